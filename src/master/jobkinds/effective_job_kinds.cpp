// Which job kind applies to a line: the option word chooses the line's own, the section's or none.

#include "common/host_records.h"
#include "host/job_kind_data.h"
#include "master/expense/expense_master.h"
#include "master/jobkinds/job_kind_sides.h"

namespace {

/// The job kind and the data it came from. `ownBits` are the choices that read the line's own: for the id
/// also "none", which the registered class sets and under which a line still names its job kind.
JOBKIND_RECORD EffectiveJobKind(CExpenseMaster& master, IFormLine* line, const JobKindSide& side,
                                uint32_t ownBits, IJobKindData** used)
{
    JOBKIND_RECORD jobKind = NoJobKind();
    ComPtr<IJobKindData> data;
    const uint32_t options = master.Options().jobKindOptions;
    if (options & ownBits) {
        data = QueryAs<IJobKindData>(line);
        if (data && FAILED(side.Get(*data.Get(), &jobKind)))
            jobKind = NoJobKind();
    } else if (options & side.selectSection) {
        jobKind = (master.JobKindState().*side.section).jobKind;
        data = QueryAs<IJobKindData>(static_cast<CQVKMaster*>(&master));
    }
    if (used)
        *used = data.Detach();
    return jobKind;
}

} // namespace

int32_t CJobKindHooks::GetEffectiveIndexingJobKindID(IFormLine* line, IJobKindData** used)
{
    const JobKindSide& side = kIndexingSide;
    return EffectiveJobKind(MasterOf(*this), line, side, side.selectNone | side.selectExpense, used).iID;
}

int32_t CJobKindHooks::GetEffectiveIndexingJobKindType(IFormLine* line)
{
    return EffectiveJobKind(MasterOf(*this), line, kIndexingSide, kIndexingSide.selectExpense, nullptr).iType;
}

int32_t CJobKindHooks::GetEffectiveIndirectJobKindID(IFormLine* line, IJobKindData** used)
{
    const JobKindSide& side = kIndirectSide;
    return EffectiveJobKind(MasterOf(*this), line, side, side.selectNone | side.selectExpense, used).iID;
}

int32_t CJobKindHooks::GetEffectiveIndirectJobKindType(IFormLine* line)
{
    return EffectiveJobKind(MasterOf(*this), line, kIndirectSide, kIndirectSide.selectExpense, nullptr).iType;
}
