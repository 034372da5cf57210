#include "master/jobkinds/job_kind_totals.h"

#include "common/form_dates.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/amount_types.h"
#include "host/host_document.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/master_protocol.h"
#include "lineobjects/correction_product.h"
#include "master/expense/expense_master.h"
#include "master/lines/line_fields.h"
#include "master/jobkinds/job_kind_loaders.h"
#include "master/jobkinds/job_kind_module.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/job_kind_sides.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

namespace {

int32_t DocumentFlags(CExpenseMaster& master)
{
    return master.DocumentLink().Flags();
}

/// The indices that indexation records give the pair: one general one, or one per component.
void SetIndices(JOBKIND_INFO& pair, const std::vector<EXPENSE_FACTOR>& factors)
{
    for (const EXPENSE_FACTOR& factor : factors) {
        if (factor.iType != SI_INDEXING)
            continue;
        if (factor.dwFlags & LF_DIRECT)
            std::fill(std::begin(pair.dblIndices), std::end(pair.dblIndices), factor.dblDir);
        else if (factor.dwFlags & LF_COMPONENT) {
            pair.dblIndices[0] = factor.dblSal;
            pair.dblIndices[1] = factor.dblMach;
            pair.dblIndices[2] = factor.dblMat;
            pair.dblIndices[3] = factor.dblMachSal;
        }
    }
}

/// The overhead and profit rates that indirect-cost records give the pair.
void SetRates(JOBKIND_INFO& pair, const std::vector<EXPENSE_FACTOR>& factors)
{
    for (const EXPENSE_FACTOR& factor : factors)
        if (factor.iType == SI_OVERHEAD)
            pair.dblOverhead = factor.dblDir;
        else if (factor.iType == SI_PROFIT)
            pair.dblProfit = factor.dblDir;
}

/// Appends ", " and the number to the text of a pair's numbers when the number is not empty and all ASCII,
/// which reads alike in every code page; false, and nothing appended, for any other. The pair of a large
/// table meets a number on every line, and needs no converted copy of each.
bool AppendAsciiNumber(std::string& numbers, const std::wstring& number)
{
    if (number.empty() || !std::ranges::all_of(number, [](wchar_t c) { return c < 0x80; }))
        return false;
    numbers += ", ";
    for (const wchar_t c : number)
        numbers += static_cast<char>(c);
    return true;
}

double AmountOf(CExpenseMaster& master, const JOBKIND_INFO& pair, int type)
{
    const AMOUNT_KEY key{0, pair.jkIndexing.iID, pair.jkIndirect.iID, type};
    return master.GetAmount(&key);
}

} // namespace

void AddJobKindInfo(CExpenseMaster& master, IFormLine* line, IJobKindData* indexingSource,
                    IJobKindData* indirectSource, uint32_t options, const std::wstring* shownNumber)
{
    AddJobKindInfo(master, line, JobKindSource{indexingSource}, JobKindSource{indirectSource}, options,
                   shownNumber);
}

void AddJobKindInfo(CExpenseMaster& master, IFormLine* line, JobKindSource indexingSource,
                    JobKindSource indirectSource, uint32_t options, const std::wstring* shownNumber)
{
    if (!line || !indexingSource.data || !indirectSource.data)
        return;
    // A side is read into an empty record, and only where its source brings no answer.
    JOBKIND_RECORD indexingRead;
    JOBKIND_RECORD indirectRead;
    if (!indexingSource.answered) {
        indexingRead = JOBKIND_RECORD{};
        if (FAILED(indexingSource.data->GetIndexingJobKind(&indexingRead)))
            return;
        indexingSource.answered = &indexingRead;
    }
    if (!indirectSource.answered) {
        indirectRead = JOBKIND_RECORD{};
        if (FAILED(indirectSource.data->GetIndirectJobKind(&indirectRead)))
            return;
        indirectSource.answered = &indirectRead;
    }
    const JOBKIND_RECORD& indexing = *indexingSource.answered;
    const JOBKIND_RECORD& indirect = *indirectSource.answered;
    const bool numbered = (options & (SELECT_EXPENSE_INDICIAL | SELECT_EXPENSE_INDIRECT)) &&
                          !(DocumentFlags(master) & DocumentFlag::NoJobKindNumbers);
    std::vector<JOBKIND_INFO>& pairs = master.JobKindState().jobKinds;
    for (JOBKIND_INFO& pair : pairs) {
        if (!pair.HasPair(indexing.iID, indirect.iID))
            continue;
        if (!numbered)
            return;
        if (shownNumber && !pair.strIndexText.empty() &&
            !(DocumentFlags(master) & DocumentFlag::JobKindNumberRanges) &&
            AppendAsciiNumber(pair.strIndexText, *shownNumber))
            return;
        const std::string number = shownNumber ? ToAnsi(*shownNumber) : GetLineCodeText(line);
        if (number.empty())
            return;
        if (pair.strIndexText.empty())
            pair.strIndexText = number;
        else if (!(DocumentFlags(master) & DocumentFlag::JobKindNumberRanges))
            pair.strIndexText.append(", ").append(number);
        else
            AppendNumberToRangeText(pair.strIndexText, number);
        return;
    }
    JOBKIND_INFO pair;
    CopyJobKindRecord(pair.jkIndexing, indexing);
    CopyJobKindRecord(pair.jkIndirect, indirect);
    if (numbered)
        pair.strIndexText = shownNumber ? ToAnsi(*shownNumber) : GetLineCodeText(line);
    master.GetLineIndexationFactors(indexingSource.data, indirectSource.data, &pair);
    pairs.push_back(pair);
}

void CJobKindHooks::GetLineIndexationFactors(IJobKindData* indexingSource, IJobKindData* indirectSource,
                                             JOBKIND_INFO* pair)
{
    if (!indexingSource || !indirectSource || !pair)
        return;
    std::fill(std::begin(pair->dblIndices), std::end(pair->dblIndices), 1.0);
    pair->dblReserved = 0.0;
    pair->dblProfit = 0.0;
    pair->dblOverhead = 0.0;
    SetIndices(*pair, ReadJobKindFactors(*indexingSource, kIndexingSide));
    SetRates(*pair, ReadJobKindFactors(*indirectSource, kIndirectSide));
}

bool FillJobKindInfoTotals(CExpenseMaster& master)
{
    std::vector<JOBKIND_INFO>& pairs = master.JobKindState().jobKinds;
    if (pairs.empty())
        return false;
    // The totals are kept in the order direct cost, wages, machines, machinists' wages, materials, labour.
    constexpr int kTypes[7] = {AT_DIRECT,    AT_SALARY,      AT_MACHINES,        AT_MACH_SALARY,
                               AT_MATERIALS, AT_LABOUR_COST, AT_MACH_LABOUR_COST};
    for (JOBKIND_INFO& pair : pairs)
        for (int index = 0; index < 7; ++index)
            pair.dblTotals[index] = AmountOf(master, pair, kTypes[index]);
    return true;
}

namespace {

/// The values of the table as a whole (definer 0) go to the pair of their job kinds.
void AddTotalsOfPairs(std::vector<JOBKIND_INFO>& pairs, const KeyedTotalValues& totals)
{
    std::map<std::pair<int32_t, int32_t>, JOBKIND_INFO*> byJobKinds;
    for (JOBKIND_INFO& pair : pairs)
        byJobKinds.emplace(std::pair{pair.jkIndexing.iID, pair.jkIndirect.iID}, &pair);
    for (const auto& [key, value] : totals) {
        if (key.iDefiner != 0)
            continue;
        const auto found = byJobKinds.find({key.iIndexJobKindID, key.iIndirectJobKindID});
        if (found == byJobKinds.end())
            continue;
        double* sums = found->second->dblTotals;
        const double values[] = {value.dblDir, value.dblSal, value.dblMach,  value.dblMachSal,
                                 value.dblMat, value.dblLC,  value.dblMachLC};
        for (size_t index = 0; index < std::size(values); ++index)
            sums[index] += values[index];
    }
}

} // namespace

void AddJobKindTotals(CExpenseMaster& master, const KeyedTotalValues* totals)
{
    std::vector<JOBKIND_INFO>& pairs = master.JobKindState().jobKinds;
    if (totals)
        AddTotalsOfPairs(pairs, *totals);
    const uint32_t flags = master.Options().calcFlags;
    // The amounts as the table keeps them, in the units of the totals they are added to; what a master
    // class hands out as an amount may be scaled.
    const auto stored = [&](const JOBKIND_INFO& pair, int type) {
        return GetSummaryValue(master, {0, pair.jkIndexing.iID, pair.jkIndirect.iID, type}, true);
    };
    for (JOBKIND_INFO& pair : pairs) {
        if (flags & CalcFlag::SumUnusedMaterials)
            pair.dblTotals[4] += stored(pair, AT_UNUSED_MATERIALS) + stored(pair, AT_EQUIPMENT);
        if (flags & CalcFlag::SumUnusedMachines) {
            pair.dblTotals[2] += stored(pair, AT_UNUSED_MACHINES);
            pair.dblTotals[3] += stored(pair, AT_UNUSED_MACH_SALARY);
            pair.dblTotals[6] += stored(pair, AT_UNUSED_MACH_LABOUR_COST);
        }
    }
}

void ClearJobKindInfo(CExpenseMaster& master)
{
    master.JobKindState().jobKinds.clear();
    // The amounts were gathered for those pairs: whoever asks for them after this sees none.
    master.EngineState().resourceTotals.clear();
    master.EngineState().secondTotals.clear();
}

std::wstring AppendJobKindNames(CExpenseMaster& master, IFormLine* line, const std::wstring& name)
{
    const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line);
    JOBKIND_RECORD indexing{};
    JOBKIND_RECORD indirect{};
    if (!data || FAILED(data->GetIndexingJobKind(&indexing)) || FAILED(data->GetIndirectJobKind(&indirect)))
        return name;
    const uint32_t options = master.Options().jobKindOptions;
    std::wstring suffix;
    if (options & SHOW_NAME_INDICIAL)
        suffix = TextOf(indexing.wcName);
    if (options & SHOW_NAME_INDIRECT) {
        if (!suffix.empty())
            suffix += L"; ";
        suffix += TextOf(indirect.wcName);
    }
    const std::wstring trimmed = Trim(WideView(name));
    if (trimmed.empty())
        return L" " + suffix;
    return suffix.empty() ? trimmed : trimmed + L"; " + suffix;
}

void LoadIndexJobKindFactors(CExpenseMaster& master, JOBKIND_INFO& pair)
{
    std::fill(std::begin(pair.dblIndices), std::end(pair.dblIndices), 1.0);
    pair.dblReserved = 0.0;
    IHostForm* form = master.GetFormA();
    const auto [month, year] = GetFormPropertyMonthYearOr(form, FormProperty::PriceDate, kDefaultPriceDate);
    std::vector<EXPENSE_FACTOR> factors;
    LoadJobKindIndexingFactors(GetFormPropertyText(form, FormProperty::PriceZone), year, month,
                               pair.jkIndexing, factors,
                               ToWide(GetFormPropertyText(form, FormProperty::IndexBase)));
    SetIndices(pair, factors);
}

void LoadIndirectJobKindFactors(CExpenseMaster& master, JOBKIND_INFO& pair)
{
    pair.dblProfit = 0.0;
    pair.dblOverhead = 0.0;
    IHostForm* form = master.GetFormA();
    std::vector<EXPENSE_FACTOR> norms;
    LoadJobKindIndirectNorms(master.GetFormPropertyText283(), master.GetDefaultCapacity(), pair.jkIndirect,
                             norms, false, ToWide(GetFormPropertyText(form, FormProperty::IndirectCostBase)));
    SetRates(pair, norms);
}
