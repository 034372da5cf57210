#include "master/jobkinds/selection_factors.h"

#include "common/expense_factors.h"
#include "common/host_records.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/expense_master.h"
#include "host/host_document.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "master/lines/line_attributes.h"
#include "master/jobkinds/job_kind_assignment.h"
#include "master/jobkinds/job_kind_loaders.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/job_kind_sides.h"

#include <algorithm>

namespace {

using FactorList = std::vector<EXPENSE_FACTOR>;

/// Keeps of `list` only what `shared` holds as well, in its order.
void Intersect(FactorList& list, const FactorList& shared)
{
    std::erase_if(list, [&](const EXPENSE_FACTOR& factor) {
        return std::none_of(shared.begin(), shared.end(),
                            [&](const EXPENSE_FACTOR& other) { return IsSameFactor(factor, other); });
    });
}

void Append(FactorList& target, const FactorList& source)
{
    target.insert(target.end(), source.begin(), source.end());
}

/// The coefficients of the rate's base; empty for a line without a rate or a failed load.
FactorList BaseFactorsOf(CExpenseMaster& master, IFormLine* line)
{
    FactorList factors;
    const ComPtr<IExpenseLineData> data = QueryAs<IExpenseLineData>(line);
    const SINGLE_EXPENSE* rate = data ? data->GetExpense() : nullptr;
    if (!rate || !LoadFactorListFromBase(std::wstring(TextOf(rate->wcCode)),
                                         ToWide(GetLineBaseCode(master, line)), factors))
        factors.clear();
    return factors;
}

/// What the indirect-cost job kind of a line brings in corrections: for current prices, the correction
/// factors, and for base prices where the table keeps them apart.
struct LineCorrections
{
    FactorList current;
    FactorList factors;
    FactorList base;
};

LineCorrections CorrectionsOf(CExpenseMaster& master, const JOBKIND_RECORD& jobKind)
{
    const JobKindSources sources = JobKindSourcesOf(master);
    LineCorrections corrections;
    const CJobKindUsedFactors used(master.JobKindState().m_lstFactorsKZ);
    LoadJobKindIndirectCorrections(sources.normSet, sources.normYear, jobKind, corrections.current,
                                   used.Empty() ? nullptr : &used, false, sources.indirectBase);
    LoadJobKindCorrectionFactors(sources.normSet, sources.normYear, jobKind.iID, corrections.factors,
                                 sources.indirectBase, sources.basePrices);
    if (sources.basePrices) {
        const CJobKindUsedFactors baseUsed(master.JobKindState().m_lstBaseFactorsKZ);
        if (!LoadJobKindIndirectCorrections(sources.normSet, sources.normYear, jobKind, corrections.base,
                                            baseUsed.Empty() ? nullptr : &baseUsed, true,
                                            sources.indirectBase))
            corrections.base.clear();
    }
    return corrections;
}

} // namespace

void CollectSelectionFactors(CExpenseMaster& master, std::span<const int32_t> ids, bool allLines,
                             SELECTION_FACTORS& out)
{
    const ComPtr<IExpenseMaster> model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&master));
    std::vector<ComPtr<IFormLine>> lines;
    for (const int32_t id : ids) {
        ComPtr<IFormLine> line;
        if (FAILED(master.GetLine(id, line.Put())) || !line || !model)
            continue;
        LINE_TYPE_KEY key{};
        line->GetLineType(&key);
        if (!model->IsExpenseLine(key.iTypeID) && !model->IsFactorLine(key.iTypeID))
            continue;
        if (ComPtr<ICoefficient> list = QueryAs<ICoefficient>(line.Get())) {
            out.lines.push_back(std::move(list));
            lines.push_back(std::move(line));
        }
    }
    if (lines.empty())
        return;
    IFormLine* first = lines.front().Get();
    const std::span<const ComPtr<IFormLine>> further = std::span(lines).subspan(1);

    if (master.DocumentLink().Flags(DocumentFlag::None) & DocumentFlag::BaseFactors) {
        out.base = BaseFactorsOf(master, first);
        if (allLines)
            for (const ComPtr<IFormLine>& line : further)
                Intersect(out.base, BaseFactorsOf(master, line.Get()));
    }

    const uint32_t options = master.Options().jobKindOptions;
    const ComPtr<IJobKindData> own = QueryAs<IJobKindData>(static_cast<CQVKMaster*>(&master));
    const ComPtr<IJobKindData> firstData = QueryAs<IJobKindData>(first);
    const auto sourceOf = [&](const JobKindSide& side) -> IJobKindData* {
        if (options & side.selectExpense)
            return firstData.Get();
        if (options & side.selectSection)
            return own.Get();
        return nullptr;
    };
    if (IJobKindData* source = sourceOf(kIndexingSide)) {
        const FactorList indices = ReadJobKindFactors(*source, kIndexingSide);
        Append(out.indexing, indices);
        Append(out.indexingPair.first, indices);
    }
    if (allLines)
        for (const ComPtr<IFormLine>& line : further) {
            const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line.Get());
            const FactorList indices = data ? ReadJobKindFactors(*data.Get(), kIndexingSide) : FactorList();
            Append(out.indexingPair.second, indices);
            Intersect(out.indexing, indices);
        }

    if (IJobKindData* source = sourceOf(kIndirectSide)) {
        const FactorList norms = ReadJobKindFactors(*source, kIndirectSide);
        Append(out.indirect, norms);
        Append(out.indirectPair.first, norms);
        Append(out.thirdPair.first, norms);
        JOBKIND_RECORD jobKind = NoJobKind();
        source->GetIndirectJobKind(&jobKind);
        LineCorrections corrections = CorrectionsOf(master, jobKind);
        Append(out.corrections, corrections.current);
        out.correctionFactors = corrections.factors;
        out.correctionFactorPair.first = corrections.factors;
        Append(out.corrections, corrections.base);
    }
    if (allLines)
        for (const ComPtr<IFormLine>& line : further) {
            const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line.Get());
            const FactorList norms = data ? ReadJobKindFactors(*data.Get(), kIndirectSide) : FactorList();
            Append(out.indirectPair.second, norms);
            Intersect(out.indirect, norms);
            JOBKIND_RECORD jobKind = NoJobKind();
            if (data)
                data->GetIndirectJobKind(&jobKind);
            LineCorrections corrections = CorrectionsOf(master, jobKind);
            out.correctionFactorPair.second = corrections.factors;
            Append(corrections.current, corrections.base);
            Append(out.thirdPair.second, corrections.base);
            Intersect(out.corrections, corrections.current);
            Intersect(out.correctionFactors, corrections.factors);
        }
}
