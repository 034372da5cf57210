#pragma once

// One cost component of one coefficient of the table, as the host lists them all and hands them back ticked
// or not.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct FACTOR_LIST_ITEM
{
    wchar_t wcKind[255]; ///< The caption of the coefficient's kind.
    std::uint16_t wReserved1;
    int iComponent; ///< SI_SALARY, SI_MACH_SALARY, SI_MATERIAL or SI_MACHINE.
    wchar_t wcValue[255];
    wchar_t wcName[255]; ///< The coefficient's name and the component.
    int fFactorLine;     ///< 1: of a line of coefficients, 0: of a rate.
    wchar_t wcSection[255];
    wchar_t wcRate[255];
    int iMasterID;
    int iLineID;
    int iIndex; ///< In the line's list.
    int iState; ///< 1: the component acts; the host sets 0 to take it away.
    int iReserved2;
};

#pragma pack(pop)

static_assert(sizeof(FACTOR_LIST_ITEM) == 2580 && offsetof(FACTOR_LIST_ITEM, iComponent) == 512 &&
              offsetof(FACTOR_LIST_ITEM, fFactorLine) == 1536 && offsetof(FACTOR_LIST_ITEM, wcRate) == 2050 &&
              offsetof(FACTOR_LIST_ITEM, iMasterID) == 2560 && offsetof(FACTOR_LIST_ITEM, iState) == 2572);
