// The master's job-kind option word and its older 8-bit form.

#include "common/host_log.h"
#include "master/expense/expense_master.h"

namespace {

// Indexation: how a rate takes its job kind, and what only a plain choice allows.
constexpr uint32_t kIndexChoices = 0x1 | 0x2 | 0x4;
constexpr uint32_t kIndexByRateOnly = 0x8 | 0x20 | 0x40 | 0x80;
// Indirect costs: the same one byte higher.
constexpr uint32_t kIndirectChoices = 0x100 | 0x200 | 0x400;
constexpr uint32_t kIndirectByRateOnly = 0x800 | 0x1000 | 0x2000 | 0x4000;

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
        options |= 0x1;
        ReportToHostLogA("Были исправлены опции видов работ по индексации таблицы затрат", 0);
    }
    if (options & 0x4)
        options &= ~kIndexByRateOnly;
    if (!(options & kIndirectChoices)) {
        options |= 0x100;
        ReportToHostLogA("Были исправлены опции видов работ по косвенным затратам таблицы затрат", 0);
    }
    if (options & 0x400)
        options &= ~kIndirectByRateOnly;
}
