#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

/// One job kind of a rate, stored raw wherever a format holds a job kind. "No job kind" is id -1, type 1 and
/// the name "<Нет вида работ>", every other byte 0.
struct JOBKIND_RECORD
{
    int iID; ///< In its catalogue; -1: no job kind.
    int iType;
    wchar_t wcName[255];
};

#pragma pack(pop)

static_assert(sizeof(JOBKIND_RECORD) == 518 && offsetof(JOBKIND_RECORD, wcName) == 8);

// The bits of the master's job-kind option word; by default 8770 (0x2242). Each of the two groups
// (indexation, indirect costs) chooses where a line's job kind comes from: none, the rate's own or the
// estimate's.
constexpr std::uint32_t SELECT_NONE_INDICIAL = 0x1;
constexpr std::uint32_t SELECT_EXPENSE_INDICIAL = 0x2;
constexpr std::uint32_t SELECT_SECTION_INDICIAL = 0x4;
constexpr std::uint32_t USE_INDICIAL = 0x8; ///< Indexation coefficients also go into the coefficient list.
constexpr std::uint32_t SHOW_NAME_INDICIAL = 0x20;
constexpr std::uint32_t USE_DEFAULT_JOBKIND_INDICIAL = 0x40; ///< Take the proposed job kind without asking.
constexpr std::uint32_t UPDATE_JOBKIND_COPY_INDICIAL = 0x80;
constexpr std::uint32_t SELECT_NONE_INDIRECT = 0x100;
constexpr std::uint32_t SELECT_EXPENSE_INDIRECT = 0x200;
constexpr std::uint32_t SELECT_SECTION_INDIRECT = 0x400;
/// Indirect-cost coefficients also go into the coefficient list, and correction factors are loaded.
constexpr std::uint32_t USE_JOBKIND_INDIRECT = 0x800;
constexpr std::uint32_t SHOW_NAME_INDIRECT = 0x1000;
constexpr std::uint32_t USE_DEFAULT_JOBKIND_INDIRECT = 0x2000;
constexpr std::uint32_t UPDATE_JOBKIND_COPY_INDIRECT = 0x4000;
/// Free transport, loading and unloading lines take their indirect-cost job kind by their own code.
constexpr std::uint32_t kIndirectJobKindByOwnCode = 0x8000;
