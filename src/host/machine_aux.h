#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

/// What the recalculation keeps of a machine resource for the calculation engine, and stores in the stream
/// "ExpenseMachineAux". Stored raw, so the padding is part of the format and written as zero.
struct EXPRES_ITEM
{
    int iPos; ///< The machine's number within its rate; -1 in a new entry.
    wchar_t wcCode[20];
    std::uint8_t bPadding[4];
    double dblMachSalary; ///< From the machine's record.
    double dblValue;      ///< From the master's hook.
};

#pragma pack(pop)

static_assert(sizeof(EXPRES_ITEM) == 64 && offsetof(EXPRES_ITEM, bPadding) == 44 &&
              offsetof(EXPRES_ITEM, dblMachSalary) == 48 && offsetof(EXPRES_ITEM, dblValue) == 56);
