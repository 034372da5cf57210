#include "master/basechange/base_change_walk.h"

#include "common/host_objects.h"
#include "host/database_change.h"
#include "master/basechange/change_parameters.h"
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
           steps.indicesAndNorms;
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
    ThrowIfFailed((master.*walk.setup)(params, conflicts, progress, earlier));

    // The steps insert and remove lines under the rates they change: the walk goes over the lines as they
    // stood, each held until its step is done.
    const std::vector<ComPtr<IFormLine>> lines(master.Lines().Ordered().begin(),
                                               master.Lines().Ordered().end());
    const CLineKindTable& kinds = master.LineKinds();
    const bool alternative = UsesAlternativeLineTypes(master);
    progress->SetRange(static_cast<int32_t>(lines.size()), 1);
    for (const ComPtr<IFormLine>& line : lines) {
        ThrowIfCancelled(*progress);
        const LINE_TYPE_KEY key = LineKeyOf(line.Get());
        const BaseChangeSteps& steps =
            kinds.DispatchRow(master.KindOf(key.iTypeID), alternative).ChangeSteps(key.iKey);
        if (const BaseChangeStep step = steps.*walk.step) {
            const HRESULT result = (master.*step)(params, conflicts, progress, line.Get(), earlier);
            if (walk.endsAtFailedStep)
                ThrowIfFailed(result);
        } else if (!IsChangedKind(steps)) {
            progress->SetText({});
        }
        progress->Step(1);
    }
}
