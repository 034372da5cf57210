// The labour price step: labour is priced by its grade, from the master's labour price caches first, and
// what the base cannot price is one conflict per grade, with every labour entry of that grade as its child.

#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/database_change.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/conflict_kinds.h"
#include "master/basechange/conflict_objects.h"
#include "master/basechange/rate_lookup.h"
#include "master/basechange/resource_price_step.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "master/resources/resource_line.h"
#include "refdb/facade.h"

#include <cwchar>
#include <set>

namespace {

constexpr int kLabourLookup = 0x20;
constexpr int kLabourSearchOption = 0x01;
constexpr int kReducedLabourLookup = 0x31;

/// What one call of the labour step is given; `progress` null for the reduced form.
struct LabourStepCall
{
    DATABASE_CHANGE_PARAMS& params;
    ConflictList& resourceConflicts;
    ConflictList& conflicts;
    CProgressWnd* progress;
    SINGLE_EXPENSE* rate;
    IFormLine& line;
    bool current;
    const ConflictList& earlier;
    bool update;
};

/// Whether the switches of the call take the labour.
bool Selects(CExpenseMaster& master, const LabourStepCall& call, const LabourCost& record)
{
    const DATABASE_CHANGE_PARAMS& params = call.params;
    const bool machinists = ResourceLines::IsMachinistCode(record);
    if (call.update) {
        if (!CheckResourceChangeMode(master) || !call.current)
            return false;
        return (machinists ? params.fCurrentMachinistsLabour : params.fCurrentWorkersLabour) != 0;
    }
    if (call.current)
        return false;
    return (machinists ? params.fBaseMachinistsLabour : params.fBaseWorkersLabour) != 0;
}

/// Tells the master's hook of the applied cost: on the resource line that shows the labour under its rate,
/// or on the free line itself.
void TellApplied(CExpenseMaster& master, const LabourStepCall& call, const LabourCost& record,
                 const RESOURCE_COST& cost)
{
    if (!call.rate) {
        master.OnLabourCostApplied(&call.line, &cost);
        return;
    }
    ComPtr<IFormLine> shown;
    if (FindResourceLineOfRate(master, shown.Put(), call.line.GetLineID(), record.iPos) == S_OK && shown)
        master.OnLabourCostApplied(shown.Get(), &cost);
}

HRESULT RunLabourStep(CExpenseMaster& master, const LabourStepCall& call, LabourCost& record)
{
    const DATABASE_CHANGE_PARAMS& params = call.params;
    const bool reduced = !call.progress;
    const std::wstring baseCode = PriceBaseCode(params, call.current);
    CPriceCache& cache = call.current ? master.PriceCache() : master.BasePriceCache();
    if (!reduced && !Selects(master, call, record))
        return S_OK;
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(&call.line);
    const CResourceTexts texts(call.rate, record.wcCode, record.wcName);
    if (!reduced)
        call.progress->SetText(texts.Format(kRateResourceProgress, kFreeResourceProgress));
    const auto changed = [&] {
        if (data)
            data->SetChanged();
    };

    RESOURCE_COST cost;
    if (cache.FindCost(&record, &record.dblPrice) ||
        cache.FindSpecialCost(record.dblAverageGrade, &record.dblPrice)) {
        InitResourceCost(cost, &record, 0, 0, L"", L"", baseCode.c_str(), nullptr);
        if (!reduced && call.update)
            TellApplied(master, call, record, cost);
        changed();
        return S_OK;
    }

    // One conflict stands for all labour of one grade that the base cannot price, within a master and form.
    const int masterId = master.GetMasterID();
    const int formId = master.FormProxy().GetFormID();
    const int grade = CPriceCache::GradeKey(record.dblAverageGrade);
    const int dataKind = RecordType::Labour;
    ConflictCriteria group{.masterId = &masterId, .formId = &formId, .value = &grade, .dataKind = &dataKind};
    CChangeWalkState& walk = master.ChangeWalkState();
    std::set<int> kinds;
    if (call.current) {
        kinds = {ConflictKind::ResourceNotFoundCurrent, ConflictKind::ResourceSeveralCurrent};
    } else {
        // A grade that current prices could not price is not priced in base prices either.
        const std::set<int> currentMissing{ConflictKind::ResourceNotFoundCurrent};
        group.kinds = &currentMissing;
        if (walk.Find(call.earlier, group, false))
            return S_OK;
        kinds = {ConflictKind::ResourceNotFound, ConflictKind::ResourceSeveral};
    }
    group.kinds = &kinds;
    const int lineId = call.line.GetLineID();
    const std::string position = ToAnsi(GetLinePropertyText(&call.line, LineField::Caption));
    const _EXTENDED_DATA lineData = ConflictLineData(RecordType::Labour, &record, sizeof(LabourCost));
    const auto join = [&](IConflictInfo& owner) {
        const ComPtr<IConflictInfo> child =
            CreateConflictForLine(owner.GetKind(), owner.GetTitle(), record.iPos, lineData, {}, -1, -1, -1);
        if (const ComPtr<IConflictInfo> placed =
                CreateConflictFromSource(child.Get(), position, lineId, masterId, formId))
            owner.AddChild(placed.Get());
    };
    ComPtr<IConflictInfo> known = walk.Find(call.earlier, group, false);
    if (!known)
        known = walk.Find(call.conflicts, group, false);
    if (known) {
        join(*known.Get());
        return S_OK;
    }

    InitResourceCost(cost, &record, 0, 0, L"", L"", baseCode.c_str(), nullptr);
    int count = 0;
    const int flags =
        reduced ? kReducedLabourLookup : kLabourLookup | (params.fCostSearchOption ? kLabourSearchOption : 0);
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    const int found = facade.FindLabourCostEx ? facade.FindLabourCostEx(&cost, flags, &count, nullptr) : 0;
    const std::string baseName = walk.BaseName(std::wstring(TextOf(cost.wcBaseCode)));
    const std::string gradeText = FormatNumberTrimmed(record.dblAverageGrade, 1);
    const auto open = [&](int kind, const std::string& text) {
        const ComPtr<IConflictInfo> opened =
            CreateConflictForLine(kind, text, grade, lineData, {}, -1, masterId, formId);
        if (!opened)
            return;
        join(*opened.Get());
        call.conflicts.push_back(opened);
    };
    if (found && count > 1) {
        open(call.current ? ConflictKind::ResourceSeveralCurrent : ConflictKind::ResourceSeveral,
             StrFormat(ConflictText::kLabourSeveral, gradeText, count, baseName));
        return S_OK;
    }
    if (found) {
        if (std::wcscmp(cost.wcUnit, record.wcUnit) != 0) {
            const PriceConflictKinds unitKinds = PriceConflictKindsOf(call.current, call.rate == nullptr);
            const std::string text =
                texts.Format(ConflictText::kResourceUnit, ConflictText::kFreeResourceUnit,
                             ToAnsi(TextOf(record.wcUnit)), ToAnsi(TextOf(cost.wcUnit)), baseName);
            if (ComPtr<IConflictInfo> mismatch = CreateConflictWithNote(
                    unitKinds.unit, text, record.iPos, lineData, std::wstring(TextOf(cost.wcUnit))))
                call.resourceConflicts.push_back(std::move(mismatch));
        }
        record.dblPrice = cost.dblPrice;
        record.dblAverageGrade = cost.dblGrade;
        cache.StoreCost(&record);
        cache.StoreSpecialCost(record.dblAverageGrade, record.dblPrice);
        if (!reduced && call.update)
            TellApplied(master, call, record, cost);
        changed();
        return S_OK;
    }
    // The facade answers 0 for a failed lookup too, which therefore zeroes the price as well.
    if (!reduced && params.fZeroPriceWhenNotFound) {
        cost.dblPrice = record.dblPrice = 0.0;
        if (call.update)
            TellApplied(master, call, record, cost);
        changed();
        return S_OK;
    }
    open(call.current ? ConflictKind::ResourceNotFoundCurrent : ConflictKind::ResourceNotFound,
         StrFormat(ConflictText::kLabourNotFound, gradeText, baseName));
    return S_OK;
}

} // namespace

HRESULT CBaseChangeHooks::ChangeLabourCost(const BaseChangeCall& call, ConflictList* grades,
                                           SINGLE_EXPENSE* rate, IFormLine* line, LabourCost* record,
                                           int current, bool update)
{
    if (!call.params || !call.conflicts || !grades || !call.progress || !record || !line || !call.earlier)
        return E_INVALIDARG;
    return RunLabourStep(MasterOf(*this),
                         {*call.params, *call.conflicts, *grades, call.progress, rate, *line, current != 0,
                          *call.earlier, update},
                         *record);
}

HRESULT CBaseChangeHooks::ChangeLabourCostNoProgress(const BaseChangeCall& call, ConflictList* grades,
                                                     SINGLE_EXPENSE* rate, IFormLine* line,
                                                     LabourCost* record, int current)
{
    if (!call.params || !call.conflicts || !grades || !line || !record || !call.earlier)
        return E_INVALIDARG;
    return RunLabourStep(
        MasterOf(*this),
        {*call.params, *call.conflicts, *grades, nullptr, rate, *line, current != 0, *call.earlier, false},
        *record);
}
