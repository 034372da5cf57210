#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

/// A resource of a rate known by its code and texts: in the resource dialogs, the line initialisers and the
/// hidden resources of rates, which store it raw. A cleared entry has id -1 and is zero otherwise.
struct RESOURCE_ENTRY
{
    int iID;   ///< The resource's number within its rate; -1: none.
    int iKind; ///< The record type of the resource: RecordType::Material or RecordType::Machine.
    wchar_t wcCode[20];
    wchar_t wcBaseCode[100]; ///< The price base the resource was taken from.
    wchar_t wcBaseName[100];
    wchar_t wcText[100]; ///< Filled by nothing here; carried unchanged.
    int iValue1;
    int iValue2;
    double dblValues[5];
};

#pragma pack(pop)

/// The entries of the hidden-resource lists are resource entries.
using HIDDEN_RESOURCE_ENTRY = RESOURCE_ENTRY;

static_assert(sizeof(RESOURCE_ENTRY) == 696 && offsetof(RESOURCE_ENTRY, wcCode) == 8 &&
              offsetof(RESOURCE_ENTRY, wcBaseCode) == 48 && offsetof(RESOURCE_ENTRY, wcBaseName) == 248 &&
              offsetof(RESOURCE_ENTRY, wcText) == 448 && offsetof(RESOURCE_ENTRY, iValue1) == 648 &&
              offsetof(RESOURCE_ENTRY, dblValues) == 656);
