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

} // namespace

uint32_t CJobKindHooks::UnpackJobKindFlags()
{
    uint32_t& options = MasterOf(*this).Options().jobKindOptions;
    const uint32_t old = options & 0xFF;
    uint32_t unpacked = old & ~0x10u;
    if (old & 0x1)
        unpacked |= 0x100;
    if (old & 0x2)
        unpacked |= 0x200;
    if (old & 0x4)
        unpacked |= 0x400;
    if (old & 0x10)
        unpacked |= 0x800;
    if (old & 0x20)
        unpacked |= 0x1000;
    if (old & 0x40)
        unpacked |= 0x2000;
    if (old & 0x80)
        unpacked |= 0x4000;
    options = unpacked;
    return unpacked;
}

uint32_t CJobKindHooks::PackJobKindFlags()
{
    const uint32_t options = MasterOf(*this).Options().jobKindOptions;
    uint32_t packed = 0;
    if (options & 0x100)
        packed = options & 0x1 ? 0x1 : options & 0x2 ? 0x2 : options & 0x4 ? 0x4 : 0;
    if ((options & 0x200) && (options & kIndexChoices))
        packed |= 0x2;
    if (options & 0x400)
        packed |= options & 0x1 ? 0x4 : options & 0x2 ? 0x2 : options & 0x4 ? 0x4 : 0;
    if (options & 0x8)
        packed |= 0x8;
    if (options & 0x800)
        packed |= 0x10;
    if (options & (0x20 | 0x1000))
        packed |= 0x20;
    if (options & (0x40 | 0x2000))
        packed |= 0x40;
    if (options & (0x80 | 0x4000))
        packed |= 0x80;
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
