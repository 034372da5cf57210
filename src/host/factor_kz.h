#pragma once

// Indirect-cost correction factors: named multipliers of overhead and profit that a normative base defines
// per indirect-cost job kind.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

/// One correction factor, stored raw. Its first six fields are the record in which the reference database
/// delivers it.
struct _FACTORKZCALC
{
    int iID;            ///< In its normative base.
    double dblOverhead; ///< 1.0: no correction.
    double dblProfit;
    wchar_t wcCorrectFactor[255]; ///< The name, by which used flags are matched.
    wchar_t wcDocumentOverheadNames[1023];
    wchar_t wcDocumentProfitNames[1023];
    std::uint8_t bPadding[2];
    int fUsed; ///< Nonzero when the user applies it.
    std::uint32_t dwReserved1;
    std::uint32_t dwReserved2;
};

#pragma pack(pop)

/// The names of the corrections marked as used: buffers of 255 characters each. No names is a null array.
struct tagCAFactorsKZ
{
    wchar_t** ppwcNames;
    std::uint32_t uCount;
};

static_assert(sizeof(_FACTORKZCALC) == 4636 && offsetof(_FACTORKZCALC, wcCorrectFactor) == 20 &&
              offsetof(_FACTORKZCALC, wcDocumentOverheadNames) == 530 &&
              offsetof(_FACTORKZCALC, wcDocumentProfitNames) == 2576 &&
              offsetof(_FACTORKZCALC, fUsed) == 4624 && offsetof(_FACTORKZCALC, dwReserved2) == 4632);
