// The master's job-kind option word and its older 8-bit form.

#include "common/host_log.h"
#include "host/jobkind_record.h"
#include "master/expense/expense_master.h"

namespace {

// Indexation: how a rate takes its job kind, and what only a plain choice allows.
constexpr uint32_t kIndexChoices = SELECT_NONE_INDICIAL | SELECT_EXPENSE_INDICIAL | SELECT_SECTION_INDICIAL;
constexpr uint32_t kIndexByRateOnly =
    USE_INDICIAL | SHOW_NAME_INDICIAL | USE_DEFAULT_JOBKIND_INDICIAL | UPDATE_JOBKIND_COPY_INDICIAL;
// Indirect costs: the same one byte higher.
constexpr uint32_t kIndirectChoices =
    SELECT_NONE_INDIRECT | SELECT_EXPENSE_INDIRECT | SELECT_SECTION_INDIRECT;
constexpr uint32_t kIndirectByRateOnly =
    USE_JOBKIND_INDIRECT | SHOW_NAME_INDIRECT | USE_DEFAULT_JOBKIND_INDIRECT | UPDATE_JOBKIND_COPY_INDIRECT;

/// The older form of the word is its low byte: one setting for both groups in the bits of the indexation,
/// and the indirect costs' use of their coefficients in a bit of its own.
constexpr uint32_t kOldForm = 0xFF;
constexpr uint32_t kOldUseIndirect = 0x10;

/// A bit of the older form and the bit of the indirect costs that it also stands for.
struct SharedBit
{
    uint32_t old;
    uint32_t indirect;
};

constexpr SharedBit kSharedBits[] = {
    {SELECT_NONE_INDICIAL, SELECT_NONE_INDIRECT},
    {SELECT_EXPENSE_INDICIAL, SELECT_EXPENSE_INDIRECT},
    {SELECT_SECTION_INDICIAL, SELECT_SECTION_INDIRECT},
    {kOldUseIndirect, USE_JOBKIND_INDIRECT},
    {SHOW_NAME_INDICIAL, SHOW_NAME_INDIRECT},
    {USE_DEFAULT_JOBKIND_INDICIAL, USE_DEFAULT_JOBKIND_INDIRECT},
    {UPDATE_JOBKIND_COPY_INDICIAL, UPDATE_JOBKIND_COPY_INDIRECT},
};

} // namespace

uint32_t CJobKindHooks::UnpackJobKindFlags()
{
    uint32_t& options = MasterOf(*this).Options().jobKindOptions;
    const uint32_t old = options & kOldForm;
    uint32_t unpacked = old & ~kOldUseIndirect;
    for (const SharedBit& bit : kSharedBits)
        if (old & bit.old)
            unpacked |= bit.indirect;
    options = unpacked;
    return unpacked;
}

uint32_t CJobKindHooks::PackJobKindFlags()
{
    const uint32_t options = MasterOf(*this).Options().jobKindOptions;
    uint32_t packed = 0;
    if (options & SELECT_NONE_INDIRECT)
        packed = options & SELECT_NONE_INDICIAL      ? SELECT_NONE_INDICIAL
                 : options & SELECT_EXPENSE_INDICIAL ? SELECT_EXPENSE_INDICIAL
                 : options & SELECT_SECTION_INDICIAL ? SELECT_SECTION_INDICIAL
                                                     : 0;
    if ((options & SELECT_EXPENSE_INDIRECT) && (options & kIndexChoices))
        packed |= SELECT_EXPENSE_INDICIAL;
    if (options & SELECT_SECTION_INDIRECT)
        packed |= options & SELECT_NONE_INDICIAL      ? SELECT_SECTION_INDICIAL
                  : options & SELECT_EXPENSE_INDICIAL ? SELECT_EXPENSE_INDICIAL
                  : options & SELECT_SECTION_INDICIAL ? SELECT_SECTION_INDICIAL
                                                      : 0;
    if (options & USE_INDICIAL)
        packed |= USE_INDICIAL;
    if (options & USE_JOBKIND_INDIRECT)
        packed |= kOldUseIndirect;
    if (options & (SHOW_NAME_INDICIAL | SHOW_NAME_INDIRECT))
        packed |= SHOW_NAME_INDICIAL;
    if (options & (USE_DEFAULT_JOBKIND_INDICIAL | USE_DEFAULT_JOBKIND_INDIRECT))
        packed |= USE_DEFAULT_JOBKIND_INDICIAL;
    if (options & (UPDATE_JOBKIND_COPY_INDICIAL | UPDATE_JOBKIND_COPY_INDIRECT))
        packed |= UPDATE_JOBKIND_COPY_INDICIAL;
    return packed;
}

void CJobKindHooks::FixJobKindOptions()
{
    uint32_t& options = MasterOf(*this).Options().jobKindOptions;
    if (!(options & kIndexChoices)) {
        options |= SELECT_NONE_INDICIAL;
        ReportToHostLogA("Были исправлены опции видов работ по индексации таблицы затрат", 0);
    }
    if (options & SELECT_SECTION_INDICIAL)
        options &= ~kIndexByRateOnly;
    if (!(options & kIndirectChoices)) {
        options |= SELECT_NONE_INDIRECT;
        ReportToHostLogA("Были исправлены опции видов работ по косвенным затратам таблицы затрат", 0);
    }
    if (options & SELECT_SECTION_INDIRECT)
        options &= ~kIndirectByRateOnly;
}
