// Which job kind applies to a line: the option word chooses the line's own, the section's or none.

#include "master/jobkinds/effective_job_kinds.h"

#include "common/host_records.h"
#include "host/job_kind_data.h"
#include "master/expense/expense_master.h"
#include "master/jobkinds/job_kind_sides.h"

namespace {

const JOBKIND_RECORD& NoneRecord()
{
    static const JOBKIND_RECORD none = NoJobKind();
    return none;
}

/// The choices of a side that read the line's own job kind for its id: also "none", which the registered
/// class sets and under which a line still names its job kind.
uint32_t OwnIdBits(const JobKindSide& side)
{
    return side.selectNone | side.selectExpense;
}

/// One side's job kind under the option word. `lineData` is the line's job-kind data, or null where the
/// line has none or the caller does not let this side read it.
void ReadSide(CExpenseMaster& master, IJobKindData* lineData, const JobKindSide& side, EffectiveJobKind& kind)
{
    const uint32_t options = master.Options().jobKindOptions;
    const JOBKIND_RECORD& section = (master.JobKindState().*side.section).jobKind;
    kind.jobKind = &NoneRecord();
    kind.source = nullptr;
    kind.answered = false;
    if (options & OwnIdBits(side)) {
        kind.source = lineData;
        // A host that answers without writing every field leaves "no job kind" in the others. Cleared in
        // place: every line of a recalculation asks for both sides.
        ClearJobKind(kind.read);
        if (lineData && SUCCEEDED(side.Get(*lineData, &kind.read))) {
            kind.jobKind = &kind.read;
            kind.answered = true;
        }
    } else if (options & side.selectSection) {
        kind.jobKind = &section;
        kind.source = QueryAs<IJobKindData>(static_cast<CQVKMaster*>(&master));
    }
    if (options & side.selectExpense)
        kind.type = kind.jobKind->iType;
    else
        kind.type = (options & side.selectSection ? section : NoneRecord()).iType;
}

/// The line's job-kind data where one of `bits` is chosen, else null.
ComPtr<IJobKindData> LineData(CExpenseMaster& master, IFormLine* line, uint32_t bits)
{
    return master.Options().jobKindOptions & bits ? QueryAs<IJobKindData>(line) : nullptr;
}

int32_t EffectiveId(CExpenseMaster& master, IFormLine* line, const JobKindSide& side, IJobKindData** used)
{
    EffectiveJobKind kind;
    ReadSide(master, LineData(master, line, OwnIdBits(side)).Get(), side, kind);
    if (used)
        *used = kind.source.Detach();
    return kind.jobKind->iID;
}

int32_t EffectiveType(CExpenseMaster& master, IFormLine* line, const JobKindSide& side)
{
    EffectiveJobKind kind;
    ReadSide(master, LineData(master, line, side.selectExpense).Get(), side, kind);
    return kind.type;
}

} // namespace

void ReadEffectiveJobKinds(CExpenseMaster& master, IFormLine* line, EffectiveJobKinds& kinds)
{
    const ComPtr<IJobKindData> data =
        LineData(master, line, OwnIdBits(kIndexingSide) | OwnIdBits(kIndirectSide));
    ReadSide(master, data.Get(), kIndexingSide, kinds.indexing);
    ReadSide(master, data.Get(), kIndirectSide, kinds.indirect);
}

int32_t CJobKindHooks::GetEffectiveIndexingJobKindID(IFormLine* line, IJobKindData** used)
{
    return EffectiveId(MasterOf(*this), line, kIndexingSide, used);
}

int32_t CJobKindHooks::GetEffectiveIndexingJobKindType(IFormLine* line)
{
    return EffectiveType(MasterOf(*this), line, kIndexingSide);
}

int32_t CJobKindHooks::GetEffectiveIndirectJobKindID(IFormLine* line, IJobKindData** used)
{
    return EffectiveId(MasterOf(*this), line, kIndirectSide, used);
}

int32_t CJobKindHooks::GetEffectiveIndirectJobKindType(IFormLine* line)
{
    return EffectiveType(MasterOf(*this), line, kIndirectSide);
}
