#pragma once

// The extra data of a rate line, kept by the host line behind ILineExtraData. A new line's records are named
// "<нет>" and zero otherwise.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct SUBCONTRACTOR_DATA
{
    int iReserved; ///< Copied with the record.
    wchar_t wcName[512];
    double dblValue;
    double dblAmount; ///< The value times the master factor, filled when totals are made.
};

struct JOB_CHARACTER_DATA
{
    int iReserved;
    wchar_t wcName[512];
    double dblValue;
};

/// A header and the two records, which its pointers address. The line copies the block when it is set; read
/// the records through the pointers, which may lie elsewhere.
struct LINE_EXTRA_DATA
{
    std::uint8_t bReserved1[8];
    SUBCONTRACTOR_DATA* pSubContractor;
    JOB_CHARACTER_DATA* pJobCharacter;
    std::uint8_t bReserved2[32];
    int cbSubContractor; ///< sizeof(SUBCONTRACTOR_DATA)
    int cbJobCharacter;  ///< sizeof(JOB_CHARACTER_DATA)
    std::uint8_t bReserved3[32];
    SUBCONTRACTOR_DATA SubContractor;
    JOB_CHARACTER_DATA JobCharacter;
};

#pragma pack(pop)

static_assert(sizeof(SUBCONTRACTOR_DATA) == 1044 && offsetof(SUBCONTRACTOR_DATA, dblValue) == 1028 &&
              offsetof(SUBCONTRACTOR_DATA, dblAmount) == 1036);
static_assert(sizeof(JOB_CHARACTER_DATA) == 1036 && offsetof(JOB_CHARACTER_DATA, dblValue) == 1028);
static_assert(sizeof(void*) != 4 ||
              (sizeof(LINE_EXTRA_DATA) == 2168 && offsetof(LINE_EXTRA_DATA, pJobCharacter) == 12 &&
               offsetof(LINE_EXTRA_DATA, cbSubContractor) == 48 &&
               offsetof(LINE_EXTRA_DATA, cbJobCharacter) == 52 &&
               offsetof(LINE_EXTRA_DATA, SubContractor) == 88 &&
               offsetof(LINE_EXTRA_DATA, JobCharacter) == 1132));
