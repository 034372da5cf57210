// The retries and the solutions of the conflicts that a price step left. A retry obtains a cost record (a
// cost that the chosen base did not have is picked by the user, several costs are looked up again), a
// solution takes the one the user settled on; both then write it into the resource alike. A unit that
// differs converts the resource's norm or quantity: the retry asks for the factor, the solution carries it.
// Each attaches to the conflict a solution that holds what it wrote.

#include "common/host_objects.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/database_change.h"
#include "host/expense_master.h"
#include "host/host_document.h"
#include "host/machine_aux.h"
#include "host/resource_entry.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/conflict_kinds.h"
#include "master/basechange/conflict_call.h"
#include "master/basechange/conflict_hooks.h"
#include "master/basechange/conflict_objects.h"
#include "master/basechange/conflict_search.h"
#include "master/basechange/rate_lookup.h"
#include "master/basechange/resource_price_step.h"
#include "master/expense/expense_master.h"
#include "master/resources/machinist_wages.h"
#include "master/lines/resource_record.h"
#include "refdb/facade.h"
#include "refdb/facade_results.h"
#include "refdb/resource_operations.h"

#include <cwchar>
#include <type_traits>

namespace {

const QVEXP::CQVExpWrapperNew& Facade()
{
    return *QVEXP::GetWrapper();
}

/// The picker's flag of the cost retries.
constexpr int kPickerFlags = 0x40;

enum class CostRetry
{
    NotFound,
    Choice,
};

template <class Kind>
bool Offers(CostRetry retry)
{
    const QVEXP::CQVExpWrapperNew& facade = Facade();
    if constexpr (std::is_same_v<Kind, PriceKind::Material>)
        return retry == CostRetry::NotFound ? facade.ReplaceMaterialEx != nullptr
                                            : facade.FindMaterialCostEx != nullptr;
    else if constexpr (std::is_same_v<Kind, PriceKind::Machine>)
        return retry == CostRetry::NotFound ? facade.ReplaceMachineEx != nullptr
                                            : facade.FindMachineCostEx != nullptr;
    else if constexpr (std::is_same_v<Kind, PriceKind::Transport>)
        return retry == CostRetry::NotFound ? facade.ReplaceTransportEx != nullptr
                                            : facade.FindTransportCostEx != nullptr;
    else
        return retry == CostRetry::NotFound ? facade.ReplaceLoadUnloadEx != nullptr
                                            : facade.FindLoadUnloadCostEx != nullptr;
}

template <class Kind>
int PickCost(typename Kind::Query& query)
{
    const QVEXP::CQVExpWrapperNew& facade = Facade();
    if constexpr (std::is_same_v<Kind, PriceKind::Material>)
        return facade.ReplaceMaterialEx(&query, kPickerFlags);
    else if constexpr (std::is_same_v<Kind, PriceKind::Machine>)
        return facade.ReplaceMachineEx(&query, kPickerFlags);
    else if constexpr (std::is_same_v<Kind, PriceKind::Transport>)
        return facade.ReplaceTransportEx(&query, kPickerFlags);
    else
        return facade.ReplaceLoadUnloadEx(&query, kPickerFlags);
}

/// Whether the rate of the line came from the new base in this change.
bool WasReloaded(const DATABASE_CHANGE_PARAMS& params, const SINGLE_EXPENSE* rate, IFormLine& line)
{
    return params.fChangeNormativeBase && rate && params.HasLine(AsUnknown(&line));
}

/// The flags of the lookup of several costs again: without the check the reduced lookup; with it the
/// user's search option, which a material of a reloaded rate takes only for several costs found in base
/// prices, and other resources of a reloaded rate never.
template <class Kind>
int ChoiceFlags(const DATABASE_CHANGE_PARAMS& params, IConflictInfo& conflict, const SINGLE_EXPENSE* rate,
                IFormLine& line, int check)
{
    if (!check)
        return 0x15;
    if (!params.fCostSearchOption)
        return 0x04;
    if (!WasReloaded(params, rate, line))
        return 0x05;
    if constexpr (std::is_same_v<Kind, PriceKind::Material>)
        return conflict.GetKind() == ConflictKind::ResourceSeveral ? 0x05 : 0x04;
    else
        return 0x04;
}

/// The hidden resource of the master that recorded the conflict, which the line's stored record named, is
/// given the found cost's code, and with `withBase` its base.
void RenameHiddenResource(const DATABASE_CHANGE_PARAMS& params, IConflictInfo& conflict, IFormLine& line,
                          int dataKind, const wchar_t* code, const wchar_t* baseCode, bool withBase)
{
    const auto form = QueryAs<IHostForm>(params.pMasterSource.Get());
    ComPtr<IUnknown> recorder;
    if (!form || FAILED(form->GetFormMaster(conflict.GetMasterId(), recorder.Put())))
        return;
    const auto model = QueryAs<IExpenseMaster>(recorder);
    if (!model || !QueryAs<IHiddenResource2>(recorder))
        return;
    HiddenResourceMap* hidden = model->GetHiddenResourceMap();
    const _EXTENDED_DATA* stored = conflict.GetLineData();
    if (!hidden || !stored || stored->iType != dataKind)
        return;
    const auto entries = hidden->find(line.GetLineID());
    if (entries == hidden->end())
        return;
    // A machine's record begins as a material's does.
    const wchar_t* storedCode = stored->Material.wcCode;
    for (RESOURCE_ENTRY& entry : entries->second)
        if (std::wcsncmp(entry.wcCode, storedCode, std::size(entry.wcCode)) == 0) {
            CopyText(entry.wcCode, WideView(code));
            if (!withBase)
                return;
            CopyText(entry.wcBaseCode, WideView(baseCode));
            if (const std::optional<std::wstring> name = FindBaseName(baseCode))
                CopyText(entry.wcBaseName, WideView(*name));
            return;
        }
}

/// The machinists' wage of a rate's machine reaches the record of the machine line that shows it, and with
/// `item` its entry in that line's list of wages.
void SetShownMachineWage(CExpenseMaster& master, IFormLine* shown, const EXP_MACHINE2& machine, bool item)
{
    if (!shown)
        return;
    const CResourceRecord record(QueryExpenseLine(shown).Get());
    if (EXP_MACHINE2* whole = record.Size() == sizeof(EXP_MACHINE2) ? record.As<EXP_MACHINE2>() : nullptr)
        whole->dblMachSalary = machine.dblMachSalary;
    if (!item)
        return;
    MachineAuxMap& wages = master.ResourceState().m_lstExpRes;
    if (const auto list = wages.find(shown->GetLineID()); list != wages.end()) {
        EXPRES_ITEM found{.iPos = machine.iPos};
        CopyText(found.wcCode, WideView(machine.wcCode));
        if (FindExpResItem(list->second, &found))
            SetExpResItemValue(list->second, machine.iPos, machine.wcCode, &machine.dblMachSalary);
    }
}

/// How a cost came: looked for again, or taken from the user's solution.
enum class CostSource
{
    Retry,
    Solution,
};

/// Writes the cost found into the resource, with `check` after its unit is compared (a unit that differs
/// is recorded as a new conflict, and the cost is written all the same) and the lines and tables that
/// depend on the resource's base are brought up to date; `solution` is attached to the conflict.
template <class Kind>
void WriteFoundCost(CExpenseMaster& master, CostRetry retry, CostSource source,
                    DATABASE_CHANGE_PARAMS& params, IConflictInfo& conflict, SINGLE_EXPENSE* rate,
                    typename Kind::Record& record, IFormLine& line, int current, ConflictList* results,
                    int check, typename Kind::Query& found, IConflictSolution* solution)
{
    const CResourceTexts texts(rate, record.wcCode, record.wcName);
    if (check && std::wcscmp(found.wcUnit, record.wcUnit) != 0 && results) {
        const _EXTENDED_DATA before = ConflictLineData(Kind::kDataKind, &record, Kind::kDataSize);
        const std::string text = texts.Format(ConflictText::kResourceUnit, ConflictText::kFreeResourceUnit,
                                              ToAnsi(TextOf(record.wcUnit)), ToAnsi(TextOf(found.wcUnit)),
                                              ReportedBaseName(TextOf(found.wcBaseCode)));
        if (ComPtr<IConflictInfo> mismatch =
                CreateConflictWithNote(PriceConflictKindsOf(current != 0, rate == nullptr).unit, text,
                                       record.iPos, before, std::wstring(TextOf(found.wcUnit))))
            results->push_back(std::move(mismatch));
    }
    // A material chosen keeps the norm of the resource.
    if constexpr (std::is_same_v<Kind, PriceKind::Material>)
        if (source == CostSource::Solution)
            found.dblQuantity = record.dblRate;
    const bool keepName = params.fKeepNameOfSameResourceCode &&
                          std::wcsncmp(record.wcCode, found.wcCode, std::size(record.wcCode)) == 0;
    ApplyFoundPrice<Kind>(found, record, keepName);
    conflict.SetAttachment(AsUnknown(solution));
    if (!check)
        return;
    if constexpr (Kind::kHasAccountedState) {
        // A material chosen among several keeps the base of its hidden resource.
        const bool withBase = !(std::is_same_v<Kind, PriceKind::Material> && source == CostSource::Solution &&
                                retry == CostRetry::Choice);
        RenameHiddenResource(params, conflict, line, Kind::kDataKind, found.wcCode, found.wcBaseCode,
                             withBase);
    }
    UpdateStatusForBase<Kind>(master, record, found.wcBaseCode);
    const ComPtr<IFormLine> shown = MarkPricedLine<Kind>(master, line, rate == nullptr, record, found);
    if constexpr (std::is_same_v<Kind, PriceKind::Machine>)
        SetShownMachineWage(master, shown.Get(), record, retry == CostRetry::NotFound);
}

template <class Kind>
HRESULT RetryCost(CExpenseMaster& master, CostRetry retry, const ConflictCall& call, SINGLE_EXPENSE* rate,
                  typename Kind::Record* record, IFormLine* line, int current, int check)
{
    DATABASE_CHANGE_PARAMS* params = call.params;
    IConflictInfo* conflict = call.conflict;
    CProgressWnd* progress = call.progress;
    if (!params || !conflict || !progress || !record || !line || !Offers<Kind>(retry))
        return E_INVALIDARG;
    return ComBoundary([&] {
        const ComPtr<IExpenseLineData> data = QueryExpenseLine(line);
        const CResourceTexts texts(rate, record->wcCode, record->wcName);
        progress->SetText(texts.Format(kRateResourceProgress, kFreeResourceProgress));
        typename Kind::Query query{};
        MakePriceQuery<Kind>(query, *record, rate, *line, PriceBaseCode(*params, current != 0));
        int count = 0;
        const int found =
            retry == CostRetry::NotFound
                ? PickCost<Kind>(query)
                : LookUpPrice<Kind>(query, ChoiceFlags<Kind>(*params, *conflict, rate, *line, check), count);
        if (!found)
            throw ECOMError(E_ABORT);
        WriteFoundCost<Kind>(master, retry, CostSource::Retry, *params, *conflict, rate, *record, *line,
                             current, call.results, check, query, MakePriceSolution<Kind>(query).Get());
        if (data)
            data->SetChanged();
    });
}

/// Whether the facade offers what the solution of the kind needs, although the solution does not call it.
template <class Kind>
bool OffersSolution(CostRetry retry)
{
    const QVEXP::CQVExpWrapperNew& facade = Facade();
    if constexpr (std::is_same_v<Kind, PriceKind::Material>)
        return retry == CostRetry::NotFound ? facade.ReplaceMaterial != nullptr
                                            : facade.FindMaterialCostEx != nullptr;
    else if constexpr (std::is_same_v<Kind, PriceKind::Machine>)
        return retry == CostRetry::NotFound ? facade.ReplaceMachine != nullptr
                                            : facade.FindMachineCostEx != nullptr;
    else if constexpr (std::is_same_v<Kind, PriceKind::Transport>)
        return facade.ReplaceTransport != nullptr;
    else
        return facade.ReplaceLoadUnload != nullptr;
}

/// The cost record of the kind that the solution holds.
template <class Kind>
bool CostOfSolution(IConflictSolution& solution, typename Kind::Query& found)
{
    if constexpr (std::is_same_v<Kind, PriceKind::Material>)
        return solution.GetDBRecord7176(&found);
    else if constexpr (std::is_same_v<Kind, PriceKind::Machine>)
        return solution.GetDBRecord6948(&found);
    else if constexpr (std::is_same_v<Kind, PriceKind::Transport>)
        return solution.GetDBRecord4752(&found);
    else
        return solution.GetDBRecord4820(&found);
}

template <class Kind>
HRESULT ApplyCost(CExpenseMaster& master, CostRetry retry, const ConflictCall& call, SINGLE_EXPENSE* rate,
                  typename Kind::Record* record, IFormLine* line, int current, int check)
{
    DATABASE_CHANGE_PARAMS* params = call.params;
    IConflictInfo* conflict = call.conflict;
    IConflictSolution* solution = call.solution;
    if (!params || !conflict || !solution || !record || !line || !OffersSolution<Kind>(retry))
        return E_INVALIDARG;
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(line);
    // The carriage lines are nothing without their record.
    if (!data && !Kind::kHasAccountedState)
        return E_INVALIDARG;
    return ComBoundary([&] {
        typename Kind::Query found{};
        if (!CostOfSolution<Kind>(*solution, found))
            throw EInvalidArg();
        WriteFoundCost<Kind>(master, retry, CostSource::Solution, *params, *conflict, rate, *record, *line,
                             current, call.results, check, found, solution);
        if (data)
            data->SetChanged();
    });
}

/// Writes the labour cost found into the entry: its price and average grade; its code, name and unit stay.
void WriteFoundLabourCost(CExpenseMaster& master, IConflictInfo& conflict, SINGLE_EXPENSE* rate,
                          LabourCost& record, IFormLine& line, int current, ConflictList* results, int check,
                          const RESOURCE_COST& cost, IConflictSolution* solution)
{
    // Labour units are told apart without regard to case.
    if (check && !EqualsNoCase(TextOf(cost.wcUnit), TextOf(record.wcUnit)) && results) {
        const CResourceTexts texts(rate, record.wcCode, record.wcName);
        const _EXTENDED_DATA before = ConflictLineData(RecordType::Labour, &record, sizeof(LabourCost));
        const std::string text = texts.Format(ConflictText::kResourceUnit, ConflictText::kFreeResourceUnit,
                                              ToAnsi(TextOf(record.wcUnit)), ToAnsi(TextOf(cost.wcUnit)),
                                              ReportedBaseName(TextOf(cost.wcBaseCode)));
        if (ComPtr<IConflictInfo> mismatch =
                CreateConflictWithNote(PriceConflictKindsOf(current != 0, rate == nullptr).unit, text,
                                       record.iPos, before, std::wstring(TextOf(cost.wcUnit))))
            results->push_back(std::move(mismatch));
    }
    record.dblPrice = cost.dblPrice;
    record.dblAverageGrade = cost.dblGrade;
    conflict.SetAttachment(AsUnknown(solution));
    if (!check)
        return;
    if (!rate) {
        master.OnLabourCostApplied(&line, &cost);
        return;
    }
    ComPtr<IFormLine> shown;
    if (FindResourceLineOfRate(master, shown.Put(), line.GetLineID(), record.iPos) == S_OK && shown)
        master.OnLabourCostApplied(shown.Get(), &cost);
}

HRESULT RetryLabourCost(CExpenseMaster& master, CostRetry retry, const ConflictCall& call,
                        SINGLE_EXPENSE* rate, LabourCost* record, IFormLine* line, int current, int check)
{
    DATABASE_CHANGE_PARAMS* params = call.params;
    IConflictInfo* conflict = call.conflict;
    CProgressWnd* progress = call.progress;
    const QVEXP::CQVExpWrapperNew& facade = Facade();
    if (!params || !conflict || !progress || !record || !line ||
        !(retry == CostRetry::NotFound ? facade.ChooseLabourInBase != nullptr
                                       : facade.FindLabourCostEx != nullptr))
        return E_INVALIDARG;
    return ComBoundary([&] {
        const ComPtr<IExpenseLineData> data = QueryExpenseLine(line);
        const CResourceTexts texts(rate, record->wcCode, record->wcName);
        progress->SetText(texts.Format(kRateResourceProgress, kFreeResourceProgress));
        const std::wstring base = PriceBaseCode(*params, current != 0);
        RESOURCE_COST cost;
        InitResourceCost(cost, record, 0, 0, L"", L"", base.c_str(), nullptr);
        int flags = 0x35;
        if (check)
            flags = !params->fCostSearchOption || WasReloaded(*params, rate, *line) ? 0x24 : 0x25;
        int count = 0;
        const int found = retry == CostRetry::NotFound
                              ? facade.ChooseLabourInBase(&cost, kPickerFlags)
                              : facade.FindLabourCostEx(&cost, flags, &count, nullptr);
        if (!found)
            throw ECOMError(E_ABORT);
        WriteFoundLabourCost(master, *conflict, rate, *record, *line, current, call.results, check, cost,
                             MakeResourceCostSolution(cost).Get());
        if (data)
            data->SetChanged();
    });
}

HRESULT ApplyLabourCost(CExpenseMaster& master, CostRetry retry, const ConflictCall& call,
                        SINGLE_EXPENSE* rate, LabourCost* record, IFormLine* line, int current, int check)
{
    DATABASE_CHANGE_PARAMS* params = call.params;
    IConflictInfo* conflict = call.conflict;
    IConflictSolution* solution = call.solution;
    const QVEXP::CQVExpWrapperNew& facade = Facade();
    if (!params || !conflict || !solution || !record || !line ||
        !(retry == CostRetry::NotFound ? facade.FindLabourCostByGrade != nullptr
                                       : facade.FindLabourCostEx != nullptr))
        return E_INVALIDARG;
    return ComBoundary([&] {
        RESOURCE_COST cost{};
        if (!solution->GetDBRecord8736(&cost))
            throw EInvalidArg();
        WriteFoundLabourCost(master, *conflict, rate, *record, *line, current, call.results, check, cost,
                             solution);
        if (const ComPtr<IExpenseLineData> data = QueryExpenseLine(line))
            data->SetChanged();
    });
}

/// A unit solution: the value (none when null) multiplied by the solution's factor, the solution attached.
HRESULT ApplyUnit(const ConflictCall& call, const void* record, double* value, IFormLine* line)
{
    IConflictInfo* conflict = call.conflict;
    IConflictSolution* solution = call.solution;
    if (!call.params || !conflict || !solution || !record || !line || !Facade().AskRecalcQuantity)
        return E_INVALIDARG;
    return ComBoundary([&] {
        if (value)
            *value *= solution->GetValue();
        conflict->SetAttachment(AsUnknown(solution));
        if (const ComPtr<IExpenseLineData> data = QueryExpenseLine(line))
            data->SetChanged();
    });
}

/// The record of the resource's kind that the conflict kept of the resource when it was recorded.
template <class Description>
const Description* StoredRecord(IConflictInfo& conflict, int dataKind)
{
    void* stored = nullptr;
    switch (dataKind) {
    case RecordType::Labour:
        stored = conflict.GetRecordOfKind3();
        break;
    case RecordType::Machine:
        stored = conflict.GetRecordOfKind2();
        break;
    case RecordType::Material:
        stored = conflict.GetRecordOfKind1();
        break;
    case 6:
        stored = conflict.GetRecordOfKind6();
        break;
    case 7:
        stored = conflict.GetRecordOfKind7();
        break;
    default:
        stored = conflict.GetRecordOfKind8();
        break;
    }
    return static_cast<const Description*>(stored);
}

void WriteBack(const RESOURCE_DESCRIPTION& description, LabourCost& record, bool keepName)
{
    description.ToLabourRecord(record, keepName);
}

void WriteBack(const RESOURCE_DESCRIPTION& description, EXPENSE_MACHINE& record, bool keepName)
{
    description.ToMachineRecord(record, keepName);
}

void WriteBack(const RESOURCE_DESCRIPTION& description, EXPENSE_MATERIAL& record, bool keepName)
{
    description.ToMaterialRecord(record, keepName);
}

RESOURCE_TEXTS TextsOf(const RESOURCE_DESCRIPTION& description)
{
    return {description.code, description.name, description.unit};
}

/// A unit retry: the resource's norm or quantity `value` (the record's own quantity when null for a free
/// carriage line) converted from the unit the conflict recorded to the resource's present one.
template <class Record, class Description>
HRESULT RetryUnit(const ConflictCall& call, const SINGLE_EXPENSE* rate, Record* record, double* value,
                  IFormLine* line, int dataKind)
{
    DATABASE_CHANGE_PARAMS* params = call.params;
    IConflictInfo* conflict = call.conflict;
    CProgressWnd* progress = call.progress;
    if (!params || !conflict || !progress || !record || !line || !Facade().AskRecalcQuantity)
        return E_INVALIDARG;
    return ComBoundary([&] {
        const ComPtr<IExpenseLineData> data = QueryExpenseLine(line);
        const Description* stored = StoredRecord<Description>(*conflict, dataKind);
        if (!stored)
            throw EInvalidArg();
        const CResourceTexts texts(rate, record->wcCode, record->wcName);
        progress->SetText(texts.Format(kRateResourceProgress, kFreeResourceProgress));
        const RESOURCE_DESCRIPTION recorded(stored);
        const RESOURCE_DESCRIPTION present(static_cast<const Description*>(record));
        const RESOURCE_TEXTS before = TextsOf(recorded);
        const RESOURCE_TEXTS after = TextsOf(present);
        const double old = value ? *value : 1.0;
        if (Facade().AskRecalcQuantity(&before, &after, value, "", UnitQuestion::None) !=
            RecalcQuantityResult::Converted)
            throw ECOMError(E_ABORT);
        const bool keepName = params->fKeepNameOfSameResourceCode &&
                              std::wcsncmp(record->wcCode, stored->wcCode, std::size(record->wcCode)) == 0;
        WriteBack(present, *static_cast<Description*>(record), keepName);
        if (const ComPtr<IConflictSolution> solution = CreateConflictSolution()) {
            if (!IsNearlyEqual(old, 0.0))
                solution->SetValue((value ? *value : 1.0) / old);
            conflict->SetAttachment(solution.Get());
        }
        if (data)
            data->SetChanged();
    });
}

/// The carriage lines have no rate, and convert their own quantity.
template <class Kind>
HRESULT RetryCarriageUnit(const ConflictCall& call, typename Kind::Record* record, IFormLine* line)
{
    const CResourceRecord whole(line ? QueryExpenseLine(line).Get() : nullptr);
    double* quantity = whole ? whole.FieldOf<EXP_MATERIAL>(&EXP_MATERIAL::dblQuantity) : nullptr;
    return RetryUnit<typename Kind::Record, EXPENSE_MATERIAL>(call, nullptr, record, quantity, line,
                                                              Kind::kDataKind);
}

/// The carriage lines convert the quantity of their own record.
HRESULT ApplyCarriageUnit(const ConflictCall& call, const void* record, IFormLine* line)
{
    const CResourceRecord whole(line ? QueryExpenseLine(line).Get() : nullptr);
    double* quantity = whole ? whole.FieldOf<EXP_MATERIAL>(&EXP_MATERIAL::dblQuantity) : nullptr;
    return ApplyUnit(call, record, quantity, line);
}

} // namespace

HRESULT CBaseChangeHooks::RetryLabourCostNotFound(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                  LabourCost* record, IFormLine* line, int current, int check)
{
    return RetryLabourCost(MasterOf(*this), CostRetry::NotFound, call, rate, record, line, current, check);
}

HRESULT CBaseChangeHooks::RetryLabourCostChoice(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                LabourCost* record, IFormLine* line, int current, int check)
{
    return RetryLabourCost(MasterOf(*this), CostRetry::Choice, call, rate, record, line, current, check);
}

HRESULT CBaseChangeHooks::RetryLabourUnitMismatch(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                  LabourCost* record, double* value, IFormLine* line, int,
                                                  int)
{
    return RetryUnit<LabourCost, LabourCost>(call, rate, record, value, line, RecordType::Labour);
}

HRESULT CBaseChangeHooks::RetryMachineCostNotFound(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                   EXP_MACHINE2* record, IFormLine* line, int current,
                                                   int check)
{
    return RetryCost<PriceKind::Machine>(MasterOf(*this), CostRetry::NotFound, call, rate, record, line,
                                         current, check);
}

HRESULT CBaseChangeHooks::RetryMachineCostChoice(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                 EXP_MACHINE2* record, IFormLine* line, int current,
                                                 int check)
{
    return RetryCost<PriceKind::Machine>(MasterOf(*this), CostRetry::Choice, call, rate, record, line,
                                         current, check);
}

HRESULT CBaseChangeHooks::RetryMachineUnitMismatch(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                   EXP_MACHINE2* record, double* value, IFormLine* line, int,
                                                   int)
{
    return RetryUnit<EXP_MACHINE2, EXPENSE_MACHINE>(call, rate, record, value, line, RecordType::Machine);
}

HRESULT CBaseChangeHooks::RetryMaterialCostNotFound(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                    EXPENSE_MATERIAL* record, IFormLine* line, int current,
                                                    int check)
{
    return RetryCost<PriceKind::Material>(MasterOf(*this), CostRetry::NotFound, call, rate, record, line,
                                          current, check);
}

HRESULT CBaseChangeHooks::RetryMaterialCostChoice(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                  EXPENSE_MATERIAL* record, IFormLine* line, int current,
                                                  int check)
{
    return RetryCost<PriceKind::Material>(MasterOf(*this), CostRetry::Choice, call, rate, record, line,
                                          current, check);
}

HRESULT CBaseChangeHooks::RetryMaterialUnitMismatch(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                    EXPENSE_MATERIAL* record, double* value, IFormLine* line,
                                                    int, int)
{
    return RetryUnit<EXPENSE_MATERIAL, EXPENSE_MATERIAL>(call, rate, record, value, line,
                                                         RecordType::Material);
}

HRESULT CBaseChangeHooks::RetryTransportCostNotFound(const ConflictCall& call, EXP_MATERIAL* record,
                                                     IFormLine* line, int current, int check)
{
    return RetryCost<PriceKind::Transport>(MasterOf(*this), CostRetry::NotFound, call, nullptr, record, line,
                                           current, check);
}

HRESULT CBaseChangeHooks::RetryTransportCostChoice(const ConflictCall& call, EXP_MATERIAL* record,
                                                   IFormLine* line, int current, int check)
{
    return RetryCost<PriceKind::Transport>(MasterOf(*this), CostRetry::Choice, call, nullptr, record, line,
                                           current, check);
}

HRESULT CBaseChangeHooks::RetryTransportUnitMismatch(const ConflictCall& call, EXP_MATERIAL* record,
                                                     IFormLine* line, int, int)
{
    return RetryCarriageUnit<PriceKind::Transport>(call, record, line);
}

HRESULT CBaseChangeHooks::RetryLadingCostNotFound(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                                  IFormLine* line, int current, int check)
{
    return RetryCost<PriceKind::Lading>(MasterOf(*this), CostRetry::NotFound, call, nullptr, record, line,
                                        current, check);
}

HRESULT CBaseChangeHooks::RetryLadingCostChoice(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                                IFormLine* line, int current, int check)
{
    return RetryCost<PriceKind::Lading>(MasterOf(*this), CostRetry::Choice, call, nullptr, record, line,
                                        current, check);
}

HRESULT CBaseChangeHooks::RetryLadingUnitMismatch(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                                  IFormLine* line, int, int)
{
    return RetryCarriageUnit<PriceKind::Lading>(call, record, line);
}

HRESULT CBaseChangeHooks::RetryUnloadingCostNotFound(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                                     IFormLine* line, int current, int check)
{
    return RetryCost<PriceKind::Unloading>(MasterOf(*this), CostRetry::NotFound, call, nullptr, record, line,
                                           current, check);
}

HRESULT CBaseChangeHooks::RetryUnloadingCostChoice(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                                   IFormLine* line, int current, int check)
{
    return RetryCost<PriceKind::Unloading>(MasterOf(*this), CostRetry::Choice, call, nullptr, record, line,
                                           current, check);
}

HRESULT CBaseChangeHooks::RetryUnloadingUnitMismatch(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                                     IFormLine* line, int, int)
{
    return RetryCarriageUnit<PriceKind::Unloading>(call, record, line);
}

// The solutions of the conflicts of a price step.

HRESULT CConflictHooks::ApplyLabourCostNotFoundSolution(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                        LabourCost* record, IFormLine* line, int current,
                                                        int check)
{
    return ApplyLabourCost(MasterOf(*this), CostRetry::NotFound, call, rate, record, line, current, check);
}

HRESULT CConflictHooks::ApplyLabourCostChoiceSolution(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                      LabourCost* record, IFormLine* line, int current,
                                                      int check)
{
    return ApplyLabourCost(MasterOf(*this), CostRetry::Choice, call, rate, record, line, current, check);
}

HRESULT CConflictHooks::ApplyLabourUnitSolution(const ConflictCall& call, SINGLE_EXPENSE*, LabourCost* record,
                                                double*, IFormLine* line, int, int)
{
    // The labour hours of the entry itself are converted.
    return ApplyUnit(call, record, record ? &record->dblCost : nullptr, line);
}

HRESULT CConflictHooks::ApplyMachineCostNotFoundSolution(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                         EXP_MACHINE2* record, IFormLine* line, int current,
                                                         int check)
{
    return ApplyCost<PriceKind::Machine>(MasterOf(*this), CostRetry::NotFound, call, rate, record, line,
                                         current, check);
}

HRESULT CConflictHooks::ApplyMachineCostChoiceSolution(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                       EXP_MACHINE2* record, IFormLine* line, int current,
                                                       int check)
{
    return ApplyCost<PriceKind::Machine>(MasterOf(*this), CostRetry::Choice, call, rate, record, line,
                                         current, check);
}

HRESULT CConflictHooks::ApplyMachineUnitSolution(const ConflictCall& call, SINGLE_EXPENSE*,
                                                 EXP_MACHINE2* record, double* value, IFormLine* line, int,
                                                 int)
{
    return ApplyUnit(call, record, value, line);
}

HRESULT CConflictHooks::ApplyMaterialCostNotFoundSolution(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                          EXPENSE_MATERIAL* record, IFormLine* line,
                                                          int current, int check)
{
    return ApplyCost<PriceKind::Material>(MasterOf(*this), CostRetry::NotFound, call, rate, record, line,
                                          current, check);
}

HRESULT CConflictHooks::ApplyMaterialCostChoiceSolution(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                        EXPENSE_MATERIAL* record, IFormLine* line,
                                                        int current, int check)
{
    return ApplyCost<PriceKind::Material>(MasterOf(*this), CostRetry::Choice, call, rate, record, line,
                                          current, check);
}

HRESULT CConflictHooks::ApplyMaterialUnitSolution(const ConflictCall& call, SINGLE_EXPENSE*,
                                                  EXPENSE_MATERIAL* record, double* value, IFormLine* line,
                                                  int, int)
{
    return ApplyUnit(call, record, value, line);
}

HRESULT CConflictHooks::ApplyTransportCostNotFoundSolution(const ConflictCall& call, EXP_MATERIAL* record,
                                                           IFormLine* line, int current, int check)
{
    return ApplyCost<PriceKind::Transport>(MasterOf(*this), CostRetry::NotFound, call, nullptr, record, line,
                                           current, check);
}

HRESULT CConflictHooks::ApplyTransportCostChoiceSolution(const ConflictCall& call, EXP_MATERIAL* record,
                                                         IFormLine* line, int current, int check)
{
    return ApplyCost<PriceKind::Transport>(MasterOf(*this), CostRetry::Choice, call, nullptr, record, line,
                                           current, check);
}

HRESULT CConflictHooks::ApplyTransportUnitSolution(const ConflictCall& call, EXP_MATERIAL* record,
                                                   IFormLine* line, int, int)
{
    return ApplyCarriageUnit(call, record, line);
}

HRESULT CConflictHooks::ApplyLadingCostNotFoundSolution(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                                        IFormLine* line, int current, int check)
{
    return ApplyCost<PriceKind::Lading>(MasterOf(*this), CostRetry::NotFound, call, nullptr, record, line,
                                        current, check);
}

HRESULT CConflictHooks::ApplyLadingCostChoiceSolution(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                                      IFormLine* line, int current, int check)
{
    return ApplyCost<PriceKind::Lading>(MasterOf(*this), CostRetry::Choice, call, nullptr, record, line,
                                        current, check);
}

HRESULT CConflictHooks::ApplyLadingUnitSolution(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                                IFormLine* line, int, int)
{
    return ApplyCarriageUnit(call, record, line);
}

HRESULT CConflictHooks::ApplyUnloadingCostNotFoundSolution(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                                           IFormLine* line, int current, int check)
{
    return ApplyCost<PriceKind::Unloading>(MasterOf(*this), CostRetry::NotFound, call, nullptr, record, line,
                                           current, check);
}

HRESULT CConflictHooks::ApplyUnloadingCostChoiceSolution(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                                         IFormLine* line, int current, int check)
{
    return ApplyCost<PriceKind::Unloading>(MasterOf(*this), CostRetry::Choice, call, nullptr, record, line,
                                           current, check);
}

HRESULT CConflictHooks::ApplyUnloadingUnitSolution(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                                   IFormLine* line, int, int)
{
    return ApplyCarriageUnit(call, record, line);
}
