#include "master/basechange/resource_price_step.h"

#include "common/host_objects.h"
#include "common/text.h"
#include "host/expense_master.h"
#include "host/database_change.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/conflict_kinds.h"
#include "master/basechange/conflict_objects.h"
#include "master/basechange/conflict_search.h"
#include "master/basechange/rate_lookup.h"
#include "master/resources/cost_requests.h"
#include "master/expense/expense_master.h"
#include "master/lines/line_attributes.h"
#include "master/resources/machinist_wages.h"
#include "lineobjects/resource_marks.h"
#include "refdb/cost_converters.h"
#include "refdb/facade.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <set>

namespace {

const QVEXP::CQVExpWrapperNew& Facade()
{
    return *QVEXP::GetWrapper();
}

/// The flags of the lookups: the user's search option, and for the reduced forms the one they always pass.
constexpr int kSearchOption = 0x01;
constexpr int kReducedLookupFlags = 0x11;

/// Which switch of the parameters decides about a resource, by its status.
enum class PriceOption
{
    Skip,
    Used,
    Unused,
    Equipment,
    Returnable,
    /// A base's unaccounted material: used when the database marked it (bits 24 to 27 of its id hold 1).
    UsedWhenMarked,
};

/// The cases of the selection: with the rules of the master's kind (and then whether the mode test holds)
/// or without, in current or in base prices.
enum SelectionCase
{
    TestCurrent,
    TestBase,
    NoTestCurrent,
    NoTestBase,
    PlainCurrent,
    PlainBase,
};

SelectionCase SelectionCaseOf(CExpenseMaster& master, const PriceStepCall& call)
{
    if (!call.update)
        return call.current ? PlainCurrent : PlainBase;
    if (UsesAverageMachinistGrade(master))
        return call.current ? TestCurrent : TestBase;
    return call.current ? NoTestCurrent : NoTestBase;
}

using enum PriceOption;

/// Materials by status: UM_UNUSED, UM_USED, UM_UNUSED_BASE, UM_BACK, UM_EQUIPMENT, UM_EQUIPMENT_BASE,
/// UM_EQUIPMENT_USED, UM_RESOURCE_BACK; every other status is skipped.
constexpr uint8_t kMaterialStatuses[] = {UM_UNUSED,         UM_USED,         UM_UNUSED_BASE,
                                         UM_BACK,           UM_EQUIPMENT,    UM_EQUIPMENT_BASE,
                                         UM_EQUIPMENT_USED, UM_RESOURCE_BACK};
constexpr PriceOption kMaterialSelection[6][8] = {
    /* TestCurrent   */ {Unused, Used, Unused, Returnable, Equipment, Equipment, Used, Returnable},
    /* TestBase      */ {Skip, Skip, Skip, Skip, Skip, Skip, Skip, Skip},
    /* NoTestCurrent */ {Unused, Skip, Skip, Skip, Equipment, Skip, Skip, Skip},
    /* NoTestBase    */ {Skip, Used, UsedWhenMarked, Returnable, Skip, Equipment, Used, Returnable},
    /* PlainCurrent  */ {Skip, Skip, Skip, Skip, Skip, Skip, Skip, Skip},
    /* PlainBase     */ {Unused, Used, Unused, Returnable, Equipment, Equipment, Used, Returnable},
};

/// Machines by `fUsed` 0, 1 and 2; other values are skipped.
constexpr PriceOption kMachineSelection[6][3] = {
    /* TestCurrent   */ {Unused, Used, Unused},
    /* TestBase      */ {Skip, Skip, Skip},
    /* NoTestCurrent */ {Unused, Skip, Skip},
    /* NoTestBase    */ {Skip, Used, Unused},
    /* PlainCurrent  */ {Skip, Skip, Skip},
    /* PlainBase     */ {Unused, Used, Unused},
};

bool IsMarkedByDatabase(int32_t id)
{
    return lineobjects::ResourceMarkOf(id) == 1;
}

int OptionValue(const DATABASE_CHANGE_PARAMS& params, bool current, PriceOption option, int32_t id)
{
    switch (option) {
    case Used:
        return current ? params.fCurrentUsedMaterials : params.fBaseUsedMaterials;
    case Unused:
        return current ? params.fCurrentUnusedMaterials : params.fBaseUnusedMaterials;
    case Equipment:
        return current ? params.fCurrentEquipment : params.fBaseEquipment;
    case Returnable:
        return current ? params.fCurrentReturnableMaterials : params.fBaseReturnableMaterials;
    case UsedWhenMarked:
        return OptionValue(params, current, IsMarkedByDatabase(id) ? Used : Unused, id);
    case Skip:
        break;
    }
    return 0;
}

bool SelectsMaterial(CExpenseMaster& master, const PriceStepCall& call, const EXPENSE_MATERIAL& record)
{
    const auto* status = std::find(std::begin(kMaterialStatuses), std::end(kMaterialStatuses), record.fUsed);
    if (status == std::end(kMaterialStatuses))
        return false;
    const PriceOption option = kMaterialSelection[SelectionCaseOf(master, call)][status - kMaterialStatuses];
    return OptionValue(call.params, call.current, option, record.iOldDBID) != 0;
}

bool SelectsMachine(CExpenseMaster& master, const PriceStepCall& call, const EXP_MACHINE2& record)
{
    if (record.fUsed < 0 || record.fUsed > 2)
        return false;
    const PriceOption option = kMachineSelection[SelectionCaseOf(master, call)][record.fUsed];
    const DATABASE_CHANGE_PARAMS& params = call.params;
    if (option == Used)
        return (call.current ? params.fCurrentUsedMachines : params.fBaseUsedMachines) != 0;
    if (option == Unused)
        return (call.current ? params.fCurrentUnusedMachines : params.fBaseUnusedMachines) != 0;
    return false;
}

/// What tells the transport, loading and unloading lines apart in their selection: their switches, and the
/// kind bits of the line's state that each price takes with the rules of a master that does not change its
/// resources with the base.
struct CarriageSelection
{
    int DATABASE_CHANGE_PARAMS::*currentOption;
    int DATABASE_CHANGE_PARAMS::*baseOption;
    uint32_t currentMask;
    uint32_t baseMask;
};

constexpr CarriageSelection kTransportSelection{&DATABASE_CHANGE_PARAMS::fCurrentTransport,
                                                &DATABASE_CHANGE_PARAMS::fBaseTransport, 0x10810, 0x1008};
constexpr CarriageSelection kLadingSelection{&DATABASE_CHANGE_PARAMS::fCurrentLading,
                                             &DATABASE_CHANGE_PARAMS::fBaseLading, 0x21C0, 0x24020};
constexpr CarriageSelection kUnloadingSelection{&DATABASE_CHANGE_PARAMS::fCurrentUnloading,
                                                &DATABASE_CHANGE_PARAMS::fBaseUnloading, 0x21C0, 0x24020};

bool SelectsCarriage(CExpenseMaster& master, const PriceStepCall& call, const CarriageSelection& selection)
{
    const uint32_t state = call.line.GetCalcFlags();
    const DATABASE_CHANGE_PARAMS& params = call.params;
    const int option = params.*(call.current ? selection.currentOption : selection.baseOption);
    switch (SelectionCaseOf(master, call)) {
    case TestCurrent:
    case PlainBase:
        return option != 0;
    case NoTestCurrent:
    case NoTestBase:
        return option != 0 && (state & (call.current ? selection.currentMask : selection.baseMask)) != 0;
    case TestBase:
    case PlainCurrent:
        break;
    }
    return false;
}

template <class Kind>
bool Selects(CExpenseMaster& master, const PriceStepCall& call, const typename Kind::Record& record)
{
    if constexpr (std::is_same_v<Kind, PriceKind::Material>)
        return SelectsMaterial(master, call, record);
    else if constexpr (std::is_same_v<Kind, PriceKind::Machine>)
        return SelectsMachine(master, call, record);
    else if constexpr (std::is_same_v<Kind, PriceKind::Transport>)
        return SelectsCarriage(master, call, kTransportSelection);
    else if constexpr (std::is_same_v<Kind, PriceKind::Lading>)
        return SelectsCarriage(master, call, kLadingSelection);
    else
        return SelectsCarriage(master, call, kUnloadingSelection);
}

/// The duplicate test: a conflict of the same resource that an earlier step left open.
bool HasEarlierConflict(CExpenseMaster& master, const PriceStepCall& call, int position)
{
    std::set<int> kinds;
    if (!call.IsFree())
        kinds = call.current
                    ? std::set<int>{ConflictKind::ResourceNotFoundCurrent,
                                    ConflictKind::ResourceSeveralCurrent, ConflictKind::ResourceUnitCurrent}
                    : std::set<int>{ConflictKind::ResourceNotFound, ConflictKind::ResourceSeveral,
                                    ConflictKind::ResourceUnit};
    if (!call.IsFree() && !call.current && call.update)
        kinds.insert(ConflictKind::AccountedStateChanged);
    if (call.IsFree() && !call.current && call.update)
        kinds.insert(ConflictKind::FreeAccountedStateChanged);
    // An empty set matches nothing.
    const int lineId = call.line.GetLineID();
    const int masterId = master.GetMasterID();
    const int formId = master.FormProxy().GetFormID();
    const ConflictCriteria criteria{.kinds = &kinds,
                                    .lineId = &lineId,
                                    .masterId = &masterId,
                                    .formId = &formId,
                                    .value = call.IsFree() ? nullptr : &position};
    return master.ChangeWalkState().Find(*call.earlier, criteria, false) != nullptr;
}

/// The price that a cost not found leaves: zero, in the query and in the record.
template <class Kind>
void ZeroPrice(typename Kind::Query& query, typename Kind::Record& record)
{
    if constexpr (std::is_same_v<Kind, PriceKind::Material>) {
        query.dblBuyPrice = query.dblPrice = 0.0;
        record.dblBuyPrice = record.dblPrice = 0.0;
    } else if constexpr (std::is_same_v<Kind, PriceKind::Machine>) {
        query.dblPrice = query.dblMachSalary = 0.0;
        record.dblPrice = record.dblMachSalary = 0.0;
    } else if constexpr (std::is_same_v<Kind, PriceKind::Transport>) {
        query.dblPrice = 0.0;
        record.dblPrice = record.dblBuyPrice = 0.0;
    } else {
        if constexpr (std::is_same_v<Kind, PriceKind::Lading>)
            query.dblLoadPrice = query.dblLoadRate = 0.0;
        else
            query.dblUnloadPrice = query.dblUnloadRate = 0.0;
        record.dblPrice = record.dblRate = record.dblBuyPrice = 0.0;
    }
}

void Solve(IConflictInfo& conflict, IConflictSolution* solution)
{
    conflict.SetAttachment(solution);
    conflict.SetSolved();
}

} // namespace

template <class Kind>
bool UpdateStatusForBase(CExpenseMaster& master, typename Kind::Record& record, const wchar_t* baseCode)
{
    if constexpr (std::is_same_v<Kind, PriceKind::Material>)
        return master.CheckResourceMarks(&record, baseCode);
    else if constexpr (std::is_same_v<Kind, PriceKind::Machine>)
        return master.CheckFactorMarks(&record, baseCode);
    else
        return false;
}

template <class Kind>
ComPtr<IFormLine> MarkPricedLine(CExpenseMaster& master, IFormLine& line, bool free,
                                 const typename Kind::Record& record, const typename Kind::Query& cost)
{
    const std::string base = ToAnsi(TextOf(cost.wcBaseCode));
    if constexpr (std::is_same_v<Kind, PriceKind::Material> || std::is_same_v<Kind, PriceKind::Machine>) {
        if constexpr (std::is_same_v<Kind, PriceKind::Machine>)
            if (!free)
                SetRateMachSalary(master, line.GetLineID(), record.iPos, record.wcCode, record.dblMachSalary);
        ComPtr<IFormLine> shown;
        IFormLine* target = &line;
        if (!free) {
            target = nullptr;
            if (FindResourceLineOfRate(master, shown.Put(), line.GetLineID(), record.iPos) == S_OK)
                target = shown.Get();
        }
        if (!target)
            return nullptr;
        SetLineBaseCode(target, base);
        if constexpr (std::is_same_v<Kind, PriceKind::Material>)
            master.OnMaterialCostApplied(target, &cost);
        else
            master.OnMachineCostApplied(target, &cost);
        return shown;
    } else {
        SetLineBaseCode(&line, base);
        SetLineDbText(&line, ToAnsi(TextOf(cost.wcSecondText)));
        if constexpr (std::is_same_v<Kind, PriceKind::Transport>)
            master.OnTransportCostApplied(&line, &cost);
        else if constexpr (std::is_same_v<Kind, PriceKind::Lading>)
            master.OnLadingCostApplied(&line, &cost);
        else
            master.OnUnloadingCostApplied(&line, &cost);
        return nullptr;
    }
}

CResourceTexts::CResourceTexts(const SINGLE_EXPENSE* rate, const wchar_t* code, const wchar_t* name)
    : m_code(ToAnsi(code)), m_name(ToAnsi(name)), m_free(rate == nullptr)
{
    if (rate) {
        m_rateCode = ToAnsi(TextOf(rate->wcCode));
        m_rateName = ToAnsi(TextOf(rate->wcName));
    }
}

PriceConflictKinds PriceConflictKindsOf(bool current, bool free)
{
    using namespace ConflictKind;
    if (free)
        return current ? PriceConflictKinds{FreeResourceFoundCurrent, FreeResourceNotFoundCurrent,
                                            FreeResourceSeveralCurrent, FreeResourceUnitCurrent,
                                            FreeAccountedStateChanged}
                       : PriceConflictKinds{FreeResourceFound, FreeResourceNotFound, FreeResourceSeveral,
                                            FreeResourceUnit, FreeAccountedStateChanged};
    return current ? PriceConflictKinds{ResourceFoundCurrent, ResourceNotFoundCurrent, ResourceSeveralCurrent,
                                        ResourceUnitCurrent, AccountedStateChanged}
                   : PriceConflictKinds{ResourceFound, ResourceNotFound, ResourceSeveral, ResourceUnit,
                                        AccountedStateChanged};
}

std::wstring PriceBaseCode(const DATABASE_CHANGE_PARAMS& params, bool current)
{
    return ToWide(current ? params.strCurrentPricesBase : params.strBasePricesBase);
}

_EXTENDED_DATA ConflictLineData(int dataKind, const void* record, size_t size)
{
    _EXTENDED_DATA data{};
    data.iType = dataKind;
    std::memcpy(&data.Material, record, size);
    return data;
}

bool UsesAverageMachinistGrade(CExpenseMaster& master)
{
    const auto model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&master));
    return model && model->IsAverageMachinistGradeUsed() != 0;
}

template <>
void MakePriceQuery<PriceKind::Material>(BASE_MATERIAL& query, const EXPENSE_MATERIAL& record,
                                         const SINGLE_EXPENSE* rate, IFormLine&, const std::wstring& baseCode)
{
    ConvertResourceToBaseMaterial(query, record, rate);
    CopyText(query.wcBaseCode, WideView(baseCode));
}

template <>
void MakePriceQuery<PriceKind::Machine>(BASE_MACHINE& query, const EXP_MACHINE2& record,
                                        const SINGLE_EXPENSE* rate, IFormLine&, const std::wstring& baseCode)
{
    ConvertResourceToBaseMachine(query, record, rate);
    CopyText(query.wcBaseCode, WideView(baseCode));
}

template <>
void MakePriceQuery<PriceKind::Transport>(BASE_TRANSPORT& query, const EXP_MATERIAL& record,
                                          const SINGLE_EXPENSE*, IFormLine& line,
                                          const std::wstring& baseCode)
{
    ConvertResourceToBaseTransport(query, record, GetLineDbText(&line));
    CopyText(query.wcBaseCode, WideView(baseCode));
}

template <>
void MakePriceQuery<PriceKind::Lading>(BASE_LOADUNLOAD& query, const EXPENSE_MATERIAL& record,
                                       const SINGLE_EXPENSE*, IFormLine& line, const std::wstring& baseCode)
{
    ConvertResourceToBaseLoadUnload(query, record, GetLineDbText(&line));
    CopyText(query.wcBaseCode, WideView(baseCode));
}

template <>
void MakePriceQuery<PriceKind::Unloading>(BASE_LOADUNLOAD& query, const EXPENSE_MATERIAL& record,
                                          const SINGLE_EXPENSE* rate, IFormLine& line,
                                          const std::wstring& baseCode)
{
    MakePriceQuery<PriceKind::Lading>(query, record, rate, line, baseCode);
}

template <>
int LookUpPrice<PriceKind::Material>(BASE_MATERIAL& query, int flags, int& count)
{
    return Facade().FindMaterialCostEx ? Facade().FindMaterialCostEx(&query, flags, &count, nullptr) : 0;
}

template <>
int LookUpPrice<PriceKind::Machine>(BASE_MACHINE& query, int flags, int& count)
{
    return Facade().FindMachineCostEx ? Facade().FindMachineCostEx(&query, flags, &count, nullptr) : 0;
}

template <>
int LookUpPrice<PriceKind::Transport>(BASE_TRANSPORT& query, int flags, int& count)
{
    return Facade().FindTransportCostEx ? Facade().FindTransportCostEx(&query, flags, &count, nullptr) : 0;
}

template <>
int LookUpPrice<PriceKind::Lading>(BASE_LOADUNLOAD& query, int flags, int& count)
{
    return Facade().FindLoadUnloadCostEx ? Facade().FindLoadUnloadCostEx(&query, flags, &count, nullptr) : 0;
}

template <>
int LookUpPrice<PriceKind::Unloading>(BASE_LOADUNLOAD& query, int flags, int& count)
{
    return LookUpPrice<PriceKind::Lading>(query, flags, count);
}

template <>
void ApplyFoundPrice<PriceKind::Material>(const BASE_MATERIAL& found, EXPENSE_MATERIAL& record, bool keepName)
{
    ConvertBaseMaterialToResource(found, record, keepName);
}

template <>
void ApplyFoundPrice<PriceKind::Machine>(const BASE_MACHINE& found, EXP_MACHINE2& record, bool keepName)
{
    ConvertBaseMachineToResource(found, record, keepName);
    record.dblMachSalary = found.dblMachSalary;
}

template <>
void ApplyFoundPrice<PriceKind::Transport>(const BASE_TRANSPORT& found, EXP_MATERIAL& record, bool keepName)
{
    ConvertBaseTransportToResource(found, record, keepName);
    record.liExpenceLineID = found.iProp25;
}

template <>
void ApplyFoundPrice<PriceKind::Lading>(const BASE_LOADUNLOAD& found, EXPENSE_MATERIAL& record, bool keepName)
{
    ConvertBaseLoadingToResource(found, record, keepName);
}

template <>
void ApplyFoundPrice<PriceKind::Unloading>(const BASE_LOADUNLOAD& found, EXPENSE_MATERIAL& record,
                                           bool keepName)
{
    ConvertBaseUnloadingToResource(found, record, keepName);
}

ComPtr<IConflictSolution> MakeBaseMaterialSolution(const BASE_MATERIAL& record)
{
    ComPtr<IConflictSolution> solution = CreateConflictSolution();
    if (solution)
        solution->SetDBRecord7176(&record);
    return solution;
}

ComPtr<IConflictSolution> MakeBaseMachineSolution(const BASE_MACHINE& record)
{
    ComPtr<IConflictSolution> solution = CreateConflictSolution();
    if (solution)
        solution->SetDBRecord6948(&record);
    return solution;
}

ComPtr<IConflictSolution> MakeBaseTransportSolution(const BASE_TRANSPORT& record)
{
    ComPtr<IConflictSolution> solution = CreateConflictSolution();
    if (solution)
        solution->SetDBRecord4752(&record);
    return solution;
}

ComPtr<IConflictSolution> MakeBaseLoadUnloadSolution(const BASE_LOADUNLOAD& record)
{
    ComPtr<IConflictSolution> solution = CreateConflictSolution();
    if (solution)
        solution->SetDBRecord4820(&record);
    return solution;
}

template <>
ComPtr<IConflictSolution> MakePriceSolution<PriceKind::Material>(const BASE_MATERIAL& query)
{
    return MakeBaseMaterialSolution(query);
}
template <>
ComPtr<IConflictSolution> MakePriceSolution<PriceKind::Machine>(const BASE_MACHINE& query)
{
    return MakeBaseMachineSolution(query);
}
template <>
ComPtr<IConflictSolution> MakePriceSolution<PriceKind::Transport>(const BASE_TRANSPORT& query)
{
    return MakeBaseTransportSolution(query);
}
template <>
ComPtr<IConflictSolution> MakePriceSolution<PriceKind::Lading>(const BASE_LOADUNLOAD& query)
{
    return MakeBaseLoadUnloadSolution(query);
}
template <>
ComPtr<IConflictSolution> MakePriceSolution<PriceKind::Unloading>(const BASE_LOADUNLOAD& query)
{
    return MakeBaseLoadUnloadSolution(query);
}

template <class Kind>
HRESULT RunPriceStep(CExpenseMaster& master, const PriceStepCall& call, typename Kind::Record& record)
{
    const DATABASE_CHANGE_PARAMS& params = call.params;
    const bool reduced = call.IsReduced();
    // Only an exact zero is a price not yet given.
    if (!reduced && params.fOnlyZeroPrices && record.dblPrice != 0.0)
        return S_OK;
    const std::wstring baseCode = PriceBaseCode(params, call.current);
    if (!reduced && !Selects<Kind>(master, call, record))
        return S_OK;
    if (!reduced && Kind::kChecksEarlier && call.earlier && HasEarlierConflict(master, call, record.iPos))
        return S_OK;
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(&call.line);
    const CResourceTexts texts(call.rate, record.wcCode, record.wcName);
    if (!reduced)
        call.progress->SetText(texts.Format(kRateResourceProgress, kFreeResourceProgress));
    const _EXTENDED_DATA before = ConflictLineData(Kind::kDataKind, &record, Kind::kDataSize);

    typename Kind::Query query{};
    MakePriceQuery<Kind>(query, record, call.rate, call.line, baseCode);
    const std::string baseName = master.ChangeWalkState().BaseName(std::wstring(TextOf(query.wcBaseCode)));
    int count = 0;
    const int flags = reduced ? kReducedLookupFlags : (params.fCostSearchOption ? kSearchOption : 0);
    const int found = LookUpPrice<Kind>(query, flags, count);

    const PriceConflictKinds kinds = PriceConflictKindsOf(call.current, call.IsFree());
    const auto add = [&](ComPtr<IConflictInfo> conflict) {
        if (conflict)
            call.resourceConflicts.push_back(std::move(conflict));
    };
    const auto conflict = [&](int kind, const std::string& text, const _EXTENDED_DATA& lineData) {
        return CreateConflictForLine(kind, text, record.iPos, lineData, {}, -1, -1, -1);
    };
    if (found && count > 1) {
        add(conflict(
            kinds.several,
            texts.Format(ConflictText::kResourceSeveral, ConflictText::kFreeResourceSeveral, count, baseName),
            before));
        return S_OK;
    }
    if (found) {
        ComPtr<IConflictInfo> applied = conflict(
            kinds.found,
            texts.Format(ConflictText::kResourceFound, ConflictText::kFreeResourceFound, baseName), before);
        if (applied)
            Solve(*applied.Get(), MakePriceSolution<Kind>(query).Get());
        add(std::move(applied));
        if (std::wcscmp(query.wcUnit, record.wcUnit) != 0)
            add(CreateConflictWithNote(kinds.unit,
                                       texts.Format(ConflictText::kResourceUnit,
                                                    ConflictText::kFreeResourceUnit, ToAnsi(record.wcUnit),
                                                    ToAnsi(TextOf(query.wcUnit)), baseName),
                                       record.iPos, before, std::wstring(TextOf(query.wcUnit))));
        const bool keepName =
            reduced || (params.fKeepNameOfSameResourceCode &&
                        std::wcsncmp(record.wcCode, query.wcCode, std::size(record.wcCode)) == 0);
        ApplyFoundPrice<Kind>(query, record, keepName);
        if (reduced) {
            UpdateStatusForBase<Kind>(master, record, query.wcBaseCode);
        } else if (call.update) {
            const bool changed = UpdateStatusForBase<Kind>(master, record, query.wcBaseCode);
            MarkPricedLine<Kind>(master, call.line, call.IsFree(), record, query);
            if (changed && call.current && Kind::kHasAccountedState)
                add(conflict(kinds.accounted,
                             texts.Format(ConflictText::kAccountedStateChanged,
                                          ConflictText::kFreeAccountedStateChanged),
                             ConflictLineData(Kind::kDataKind, &record, Kind::kDataSize)));
        }
        if (data)
            data->SetChanged();
        return S_OK;
    }

    ComPtr<IConflictInfo> missing = conflict(
        kinds.notFound,
        texts.Format(ConflictText::kResourceNotFound, ConflictText::kFreeResourceNotFound, baseName), before);
    // The facade answers 0 for a failed lookup too, which therefore zeroes the price as well.
    if (!reduced && params.fZeroPriceWhenNotFound) {
        ZeroPrice<Kind>(query, record);
        if (missing)
            Solve(*missing.Get(), MakePriceSolution<Kind>(query).Get());
        if (call.update)
            MarkPricedLine<Kind>(master, call.line, call.IsFree(), record, query);
        if (data)
            data->SetChanged();
    }
    add(std::move(missing));
    return S_OK;
}

#define PRICE_KIND_INSTANCES(Kind)                                                                           \
    template bool UpdateStatusForBase<Kind>(CExpenseMaster&, Kind::Record&, const wchar_t*);                 \
    template ComPtr<IFormLine> MarkPricedLine<Kind>(CExpenseMaster&, IFormLine&, bool, const Kind::Record&,  \
                                                    const Kind::Query&);
PRICE_KIND_INSTANCES(PriceKind::Material)
PRICE_KIND_INSTANCES(PriceKind::Machine)
PRICE_KIND_INSTANCES(PriceKind::Transport)
PRICE_KIND_INSTANCES(PriceKind::Lading)
PRICE_KIND_INSTANCES(PriceKind::Unloading)
#undef PRICE_KIND_INSTANCES

template HRESULT RunPriceStep<PriceKind::Material>(CExpenseMaster&, const PriceStepCall&, EXPENSE_MATERIAL&);
template HRESULT RunPriceStep<PriceKind::Machine>(CExpenseMaster&, const PriceStepCall&, EXP_MACHINE2&);
template HRESULT RunPriceStep<PriceKind::Transport>(CExpenseMaster&, const PriceStepCall&, EXP_MATERIAL&);
template HRESULT RunPriceStep<PriceKind::Lading>(CExpenseMaster&, const PriceStepCall&, EXPENSE_MATERIAL&);
template HRESULT RunPriceStep<PriceKind::Unloading>(CExpenseMaster&, const PriceStepCall&, EXPENSE_MATERIAL&);

// The master's named price steps, which a master class may replace.

HRESULT CBaseChangeHooks::ChangeMachineCost(const BaseChangeCall& call, SINGLE_EXPENSE* rate, IFormLine* line,
                                            EXP_MACHINE2* record, int current, bool update)
{
    if (!call.params || !call.conflicts || !call.progress || !record || !line || !call.earlier)
        return E_INVALIDARG;
    return RunPriceStep<PriceKind::Machine>(
        MasterOf(*this),
        {*call.params, *call.conflicts, call.progress, rate, *line, current != 0, call.earlier, update},
        *record);
}

HRESULT CBaseChangeHooks::ChangeMachineCostNoProgress(const BaseChangeCall& call, SINGLE_EXPENSE* rate,
                                                      IFormLine* line, EXP_MACHINE2* record, int current)
{
    if (!call.params || !call.conflicts || !line || !record)
        return E_INVALIDARG;
    return RunPriceStep<PriceKind::Machine>(
        MasterOf(*this), {*call.params, *call.conflicts, nullptr, rate, *line, current != 0, nullptr, false},
        *record);
}

HRESULT CBaseChangeHooks::ChangeMaterialCost(const BaseChangeCall& call, SINGLE_EXPENSE* rate,
                                             IFormLine* line, EXPENSE_MATERIAL* record, int current,
                                             bool update)
{
    if (!call.params || !call.conflicts || !call.progress || !record || !line || !call.earlier)
        return E_INVALIDARG;
    return RunPriceStep<PriceKind::Material>(
        MasterOf(*this),
        {*call.params, *call.conflicts, call.progress, rate, *line, current != 0, call.earlier, update},
        *record);
}

HRESULT CBaseChangeHooks::ChangeMaterialCostNoProgress(const BaseChangeCall& call, SINGLE_EXPENSE* rate,
                                                       IFormLine* line, EXPENSE_MATERIAL* record, int current)
{
    if (!call.params || !call.conflicts || !line || !record)
        return E_INVALIDARG;
    return RunPriceStep<PriceKind::Material>(
        MasterOf(*this), {*call.params, *call.conflicts, nullptr, rate, *line, current != 0, nullptr, false},
        *record);
}

namespace {

/// The steps of the free carriage lines: transport, loading and unloading. `progress` null: the form
/// without progress.
template <class Kind>
HRESULT CarriageStep(CExpenseMaster& master, const BaseChangeCall& call, CProgressWnd* progress,
                     IFormLine* line, typename Kind::Record* record, int current, bool update)
{
    const ConflictList* earlier = progress ? call.earlier : nullptr;
    if (!call.params || !call.conflicts || !line || !record || (progress && !earlier))
        return E_INVALIDARG;
    return RunPriceStep<Kind>(
        master,
        {*call.params, *call.conflicts, progress, nullptr, *line, current != 0, earlier, progress && update},
        *record);
}

} // namespace

HRESULT CBaseChangeHooks::ChangeTransportCost(const BaseChangeCall& call, IFormLine* line,
                                              EXP_MATERIAL* record, int current, bool update)
{
    if (!call.progress)
        return E_INVALIDARG;
    return CarriageStep<PriceKind::Transport>(MasterOf(*this), call, call.progress, line, record, current,
                                              update);
}

HRESULT CBaseChangeHooks::ChangeTransportCostNoProgress(const BaseChangeCall& call, IFormLine* line,
                                                        EXP_MATERIAL* record, int current)
{
    return CarriageStep<PriceKind::Transport>(MasterOf(*this), call, nullptr, line, record, current, false);
}

HRESULT CBaseChangeHooks::ChangeLadingCost(const BaseChangeCall& call, IFormLine* line,
                                           EXPENSE_MATERIAL* record, int current, bool update)
{
    if (!call.progress)
        return E_INVALIDARG;
    return CarriageStep<PriceKind::Lading>(MasterOf(*this), call, call.progress, line, record, current,
                                           update);
}

HRESULT CBaseChangeHooks::ChangeLadingCostNoProgress(const BaseChangeCall& call, IFormLine* line,
                                                     EXPENSE_MATERIAL* record, int current)
{
    return CarriageStep<PriceKind::Lading>(MasterOf(*this), call, nullptr, line, record, current, false);
}

HRESULT CBaseChangeHooks::ChangeUnloadingCost(const BaseChangeCall& call, IFormLine* line,
                                              EXPENSE_MATERIAL* record, int current, bool update)
{
    if (!call.progress)
        return E_INVALIDARG;
    return CarriageStep<PriceKind::Unloading>(MasterOf(*this), call, call.progress, line, record, current,
                                              update);
}

HRESULT CBaseChangeHooks::ChangeUnloadingCostNoProgress(const BaseChangeCall& call, IFormLine* line,
                                                        EXPENSE_MATERIAL* record, int current)
{
    return CarriageStep<PriceKind::Unloading>(MasterOf(*this), call, nullptr, line, record, current, false);
}
