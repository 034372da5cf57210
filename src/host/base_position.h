#pragma once

#include <cstddef>

#pragma pack(push, 1)

/// A rate or a resource of a reference base, as the host names it when it makes a line from that base.
struct BASE_POSITION
{
    wchar_t wcBaseCode[100]; ///< The price base into which a labour position is mapped.
    int iReserved;
    int iBaseID; ///< The base that holds the position.
    union
    {
        int iExpenseID;
        int iPositionID;
    };
    int iYear; ///< The price level.
    int iMonth;
    wchar_t wcFormText[50];
    int iMarker; ///< Tells the master whether to complete the record from its form.
};

#pragma pack(pop)

static_assert(sizeof(BASE_POSITION) == 324 && offsetof(BASE_POSITION, iBaseID) == 204 &&
              offsetof(BASE_POSITION, iPositionID) == 208 && offsetof(BASE_POSITION, wcFormText) == 220);
