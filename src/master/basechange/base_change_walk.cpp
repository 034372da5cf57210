#include "master/basechange/base_change_walk.h"

#include "common/host_objects.h"
#include "host/database_change.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/job_kind_change.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"

#include <vector>

namespace {

void ThrowIfCancelled(CProgressWnd& progress)
{
    if (progress.IsCancelled())
        throw ECOMError(E_ABORT);
}

/// A line of a kind that some change treats: the other lines (totals, texts, sections, coefficients) only
/// clear the progress text.
bool IsChangedKind(const BaseChangeSteps& steps)
{
    return steps.normativeBase || steps.basePrices || steps.currentPrices || steps.baseIndirectFactors ||
           steps.indicesAndNorms || steps.indices || steps.indirectCosts;
}

/// Hands every line, as the lines stood, to `dispatch` (the line and the change steps of its kind), which
/// answers whether the kind had a step; a line of a kind that no change treats clears the progress text.
template <class Dispatch>
void WalkLines(CExpenseMaster& master, CProgressWnd& progress, Dispatch&& dispatch)
{
    // The steps insert and remove lines under the rates they change: the walk goes over the lines as they
    // stood, each held until its step is done.
    const std::vector<ComPtr<IFormLine>> lines(master.Lines().Ordered().begin(),
                                               master.Lines().Ordered().end());
    const CLineKindTable& kinds = master.LineKinds();
    const bool alternative = UsesAlternativeLineTypes(master);
    progress.SetRange(static_cast<int32_t>(lines.size()), 1);
    for (const ComPtr<IFormLine>& line : lines) {
        ThrowIfCancelled(progress);
        const LINE_TYPE_KEY key = LineKeyOf(line.Get());
        const BaseChangeSteps& steps =
            kinds.DispatchRow(master.KindOf(key.iTypeID), alternative).ChangeSteps(key.iKey);
        if (!dispatch(line.Get(), steps) && !IsChangedKind(steps))
            progress.SetText({});
        progress.Step(1);
    }
}

} // namespace

void RunBaseChangeWalk(CExpenseMaster& master, const BaseChangeWalk& walk, DATABASE_CHANGE_PARAMS* params,
                       ConflictList* conflicts, CProgressWnd* progress, const ConflictList* earlier)
{
    if (!params || !conflicts || !progress || !earlier)
        throw EInvalidArg();
    ThrowIfCancelled(*progress);
    const bool enabled = params->*walk.enabled != 0;
    if (!enabled && !walk.titleWhenOff) {
        progress->SetTitle({});
        return;
    }
    progress->SetTitle(walk.title);
    if (!enabled)
        return;
    // The steps find their lines' conflicts in the walk's lists through an index, and name each base once.
    const CChangeWalkScope scope(master.ChangeWalkState(), *conflicts, *earlier);
    const BaseChangeCall call{
        .params = params, .conflicts = conflicts, .progress = progress, .earlier = earlier};
    ThrowIfFailed((master.*walk.setup)(call));
    WalkLines(master, *progress, [&](IFormLine* line, const BaseChangeSteps& steps) {
        const BaseChangeStep step = steps.*walk.step;
        if (!step)
            return false;
        const HRESULT result = (master.*step)(call, line);
        if (walk.endsAtFailedStep)
            ThrowIfFailed(result);
        return true;
    });
}

void RunBaseChangeWalk(CExpenseMaster& master, const JobKindChangeWalk& walk, const JobKindChangeRun& run)
{
    ThrowIfCancelled(*run.call.progress);
    if (!(run.call.params->*walk.enabled)) {
        run.call.progress->SetTitle({});
        return;
    }
    run.call.progress->SetTitle(walk.title);
    ThrowIfFailed(walk.setup(master, run));
    // A free line takes the job kind of the nearest rate above it: the walk keeps that rate as it passes,
    // so that no line searches the table back for it.
    const int32_t rateType = master.LineTypes().base + LT_EXPENSE;
    run.rateAbove.emplace();
    WalkLines(master, *run.call.progress, [&](IFormLine* line, const BaseChangeSteps& steps) {
        const JobKindChangeStep step = steps.*walk.step;
        if (step)
            step(master, run, line);
        if (LineKeyOf(line).iTypeID == rateType)
            run.rateAbove = ComPtr<IFormLine>(line);
        return step != nullptr;
    });
    run.rateAbove.reset();
}
