// New rate lines, and the price insertion: a rate put into a line from the user's selection, from a base
// position or by its code, through the rate loader.

#include "common/host_log.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/expense_factor.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "host/jobkind_interfaces.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "master/expense/expense_master.h"
#include "master/rates/expenses_loader.h"
#include "master/resources/labour_defaults.h"
#include "master/lines/line_attributes.h"
#include "master/lines/line_fields.h"
#include "master/expense/line_kinds.h"
#include "master/recalc/recalc_suppress_guard.h"
#include "master/resources/record_lines.h"
#include "platform/message_box.h"
#include "platform/task_memory.h"
#include "platform/wait_cursor.h"
#include "refdb/cost_converters.h"
#include "refdb/exchange_objects.h"
#include "refdb/rate_operations.h"
#include "refdb/rate_records.h"

#include <cstring>

namespace {

constexpr wchar_t kNoRateInserted[] = L"Не вставлена расценка";
constexpr wchar_t kRateNotFound[] = L"Расценка с шифром \"%s\" не найдена в базе.";
constexpr wchar_t kAttention[] = L"Внимание";
constexpr wchar_t kCodeCaption[] = L"Шифр";
constexpr wchar_t kNameCaption[] = L"Наименование";
constexpr wchar_t kUnitCaption[] = L"ед.изм.";

/// The host log code of a new empty rate line.
constexpr int kEmptyRateLogCode = 21;

EXPENSE_FACTOR DefaultRateFactor()
{
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    factor.dwFlags = LF_COMPONENT;
    return factor;
}

void AddDefaultFactor(IFormLine* line)
{
    const EXPENSE_FACTOR factor = DefaultRateFactor();
    if (const auto coefficients = QueryAs<ICoefficient>(line))
        coefficients->AddFactor(&factor);
}

/// A rate with a direct cost but none of its components keeps the direct cost the base gave it.
void MarkDirectCostOnly(IFormLine* line)
{
    const bool only = !CheckRateComponents(GetLineExpenseRecord(line));
    const uint32_t bit = LineFlag::DirectCostOnly;
    line->SetCalcFlags(only ? 0u : bit, only ? bit : 0u);
}

/// The options of a loader of the line operations: what `request` asks for, with the master, its resource
/// change mode and its lookup text, which all of them share.
CExpensesLoaderOptions LoaderOptions(CExpenseMaster& master, CExpensesLoaderOptions request = {})
{
    request.m_pMaster = static_cast<CQVKMaster*>(&master);
    request.m_bResourceChangeMode = CheckResourceChangeMode(master);
    request.m_strLookupText = ToWide(GetFormPropertyText(master.GetFormA(), FormProperty::PriceZone));
    return request;
}

/// Forgets the hidden resources and the machinists' wages of the rate a line held before it took another
/// or was emptied: kept, they would take the numbers of the next rate's resources and hide the bases these
/// came from, give its machines the wages of the old rate's, and be stored with the line.
void ForgetFormerRate(CExpenseMaster& master, IFormLine* line)
{
    master.ResourceState().m_mapHiddenResources.erase(line->GetLineID());
    master.ResourceState().m_lstExpRes.erase(line->GetLineID());
}

} // namespace

void LabourEntry(_EXTENDED_DATA& entry, const wchar_t* code, const wchar_t* name, double grade)
{
    std::memset(&entry, 0, sizeof entry);
    entry.iType = RecordType::Labour;
    CopyText(entry.Labour.wcCode, WideView(code));
    CopyText(entry.Labour.wcName, WideView(name));
    CopyText(entry.Labour.wcUnit, WideView(kLabourHoursUnit));
    entry.Labour.dblAverageGrade = grade;
}

CExpensesLoaderOptions CLineInitHooks::RateLoaderOptions(CExpensesLoaderOptions request)
{
    CExpenseMaster& master = MasterOf(*this);
    request = LoaderOptions(master, std::move(request));
    // One base of both prices: the current prices of materials come from the base of base prices.
    request.m_bMaterialsAtBasePrices = request.m_bMaterialsAtBasePrices || HasSamePriceBases();
    return request;
}

void CLineInitHooks::KeepLoadedRateLists(const CExpensesLoader& loader, std::size_t index, int32_t lineId)
{
    CResourceState& state = MasterOf(*this).ResourceState();
    if (index < loader.ResourceSources().size() && !loader.ResourceSources()[index].empty()) {
        auto& hidden = state.m_mapHiddenResources[lineId];
        const auto& sources = loader.ResourceSources()[index];
        hidden.insert(hidden.end(), sources.begin(), sources.end());
    }
    if (index < loader.MachinistWages().size())
        state.m_lstExpRes[lineId] = loader.MachinistWages()[index];
}

bool CLineInitHooks::SetExpenseLineData(IFormLine* line, const _EXTENDED_DATA* data, int32_t definer,
                                        int32_t value)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!line || !data || data->iType != RecordType::Expense)
        return false;
    return ComValueBoundaryWith(IgnoreCurrentException, false, [&] {
        ThrowIfFailed(line->SetData(data));
        line->SetDefiner(definer);
        const auto coefficients = QueryAs<ICoefficient>(line);
        if (!coefficients || coefficients->GetCount() == 0)
            AddDefaultFactor(line);
        master.SetupExpenseLine(line);
        MarkDirectCostOnly(line);
        ResetLineExtraData(line);
        MarkLineFields(line);
        master.SetupLineJobKinds(line, data->Expense.wcCode, value);
        master.SetupExpenseLine(line);
        return true;
    });
}

bool CLineInitHooks::ApplyLoadedRate(IFormLine* line, const CExpensesLoader& loader, size_t index,
                                     int32_t value)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!line || !loader.Record(index))
        return false;
    SetLineBaseCode(line, ToAnsi(loader.BaseCode(index)));
    if (!SetExpenseLineData(line, loader.Record(index), loader.RateId(index), value))
        return false;
    if (const auto setup = QueryAs<IJobKindAndWorkTypeSetup>(static_cast<CQVKMaster*>(&master)))
        setup->SetWorkTypeText(line, loader.WorkType(index).c_str());
    return true;
}

bool CLineInitHooks::InitNewExpenseLine(IFormLine* line)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!line)
        return false;
    const CRecalcSuppressGuard quiet(master);
    const CExpensesLoader loader(RateLoaderOptions({}));
    if (loader.Count() == 0) {
        ReportToHostLog(kNoRateInserted, 0);
        return false;
    }
    std::vector<int32_t> failed;
    const int32_t position = line->GetLineID();
    for (size_t i = 0; i + 1 < loader.Count(); ++i) {
        ComPtr<IFormLine> added;
        if (FAILED(master.CreateLine(position, master.LineTypes().base + LT_EXPENSE, 0, 0, CreateMode::Filled,
                                     added.Put())) ||
            !added)
            continue;
        if (ApplyLoadedRate(added.Get(), loader, i, 0))
            KeepLoadedRateLists(loader, i, added->GetLineID());
        else
            failed.push_back(added->GetLineID());
    }
    // The form is told of the lines that could not take their rate, also when there are none.
    TaskArray<int32_t> ids{std::span<const int32_t>(failed)};
    master.NotifyForm(ids.count, ids.items, 0);
    const size_t last = loader.Count() - 1;
    const bool applied = ApplyLoadedRate(line, loader, last, 0);
    if (applied)
        KeepLoadedRateLists(loader, last, line->GetLineID());
    return applied;
}

bool CLineInitHooks::InitNewEmptyExpenseLine(IFormLine* line)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!line)
        return false;
    // A new empty rate starts with the code prefix of the last rate put in by code.
    _EXTENDED_DATA data;
    std::memset(&data, 0, sizeof data);
    data.iType = RecordType::Expense;
    CopyText(data.Expense.wcCode, AnsiView(m_strCodePrefix));
    ThrowIfFailed(line->SetData(&data));
    line->SetDefiner(0);
    AddDefaultFactor(line);
    ResetLineExtraData(line);
    MarkLineFields(line);
    master.SetupExpenseLine(line);
    SendHostLogCode(kEmptyRateLogCode);
    return true;
}

bool CLineInitHooks::InitNewExpenseLineWithLabour(IFormLine* line)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!line)
        return false;
    double machinistsGrade = kMachinistsDefaultGrade;
    if (GetMasterPropertyInt(&master, Property::MachinistSalaryByAverageGrade) != 0)
        machinistsGrade = master.Options().averageMachinistGrade;
    _EXTENDED_DATA labour[2];
    LabourEntry(labour[0], kWorkersLabourCode, kWorkersLabourName, kWorkersDefaultGrade);
    LabourEntry(labour[1], kMachinistsLabourCode, kMachinistsLabourName, machinistsGrade);
    _EXTENDED_DATA data;
    std::memset(&data, 0, sizeof data);
    data.iType = RecordType::Expense;
    CopyText(data.Expense.wcCode, WideView(kCodeCaption));
    CopyText(data.Expense.wcName, WideView(kNameCaption));
    CopyText(data.Expense.wcUnit, WideView(kUnitCaption));
    data.Expense.iLabourCount = 2;
    data.Expense.pLabourCosts = labour;
    ThrowIfFailed(line->SetData(&data));
    line->SetDefiner(0);
    AddDefaultFactor(line);
    ResetLineExtraData(line);
    MarkLineFields(line);
    master.SelectLineIndexJobKind(line);
    master.SelectLineIndirectJobKind(line);
    master.UpdateLineUsedFactors(line);
    master.SetupExpenseLine(line);
    return true;
}

bool CLineInitHooks::FillExpenseLineFromBase(IFormLine* line, const BASE_POSITION* position)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!line || !position || position->iExpenseID == 0)
        return false;
    return ComValueBoundaryWith(IgnoreCurrentException, false, [&] {
        const CWaitCursor wait;
        const CExpensesLoader loader(
            RateLoaderOptions({.m_nRateId = position->iExpenseID, .m_nRateBaseId = position->iBaseID}));
        const CRatePositionScope from(master, *position);
        const bool applied = ApplyLoadedRate(line, loader, 0, position->iExpenseID);
        if (applied && !loader.ResourceSources().empty()) {
            auto& hidden = master.ResourceState().m_mapHiddenResources[line->GetLineID()];
            hidden.insert(hidden.end(), loader.ResourceSources()[0].begin(),
                          loader.ResourceSources()[0].end());
        }
        return applied;
    });
}

bool CLineInitHooks::FillExpenseLineFromCode(IFormLine* line, const wchar_t* code, int32_t loaderNumber,
                                             int32_t* status, bool loaderByte, const wchar_t* baseText,
                                             uint32_t flags)
{
    CExpenseMaster& master = MasterOf(*this);
    const SINGLE_EXPENSE* current = line ? GetLineExpenseRecord(line) : nullptr;
    if (!current)
        return false;
    const std::wstring formerCode(TextOf(current->wcCode));
    const std::string currentCode = Trim(ToAnsi(formerCode));
    const std::string givenCode = Trim(ToAnsi(WideView(code ? code : L"")));
    const double quantity = current->dblQuantity;
    if (!(flags & RateCodeFlag::Reload) && currentCode == givenCode)
        return false;

    if (givenCode.empty()) {
        SetLineBaseCode(line, "");
        _EXTENDED_DATA empty;
        std::memset(&empty, 0, sizeof empty);
        empty.iType = RecordType::Expense;
        ThrowIfFailed(line->SetData(&empty));
        ForgetFormerRate(master, line);
        line->SetDefiner(0);
        SetLineItemDbText(line, "");
        if (const auto jobKinds = QueryAs<IJobKindData>(line)) {
            jobKinds->SetIndexingJobKind(nullptr);
            jobKinds->SetIndirectJobKind(nullptr);
        }
        if (const auto coefficients = QueryAs<ICoefficient>(line)) {
            coefficients->ClearFactors();
            AddDefaultFactor(line);
        }
        master.SetupExpenseLine(line);
    } else {
        const CWaitCursor wait;
        const CExpensesLoader loader(LoaderOptions(master, {.m_strBaseCode = baseText ? baseText : L"",
                                                            .m_strCode = ToWide(givenCode),
                                                            .m_bSkipIfSameCode = !loaderByte,
                                                            .m_strCompareCode = formerCode,
                                                            .m_bReserved = loaderNumber != 0}));
        if (status)
            *status = loader.SearchStatus();
        if (!(flags & RateCodeFlag::Quiet) && (loader.SearchStatus() == RateSearchStatus::NotFound ||
                                               loader.SearchStatus() == RateSearchStatus::Declined))
            ShowMessageBox(StrFormat(kRateNotFound, ToWide(givenCode)), std::wstring(kAttention),
                           MB_ICONEXCLAMATION);
        if (loader.SameCode())
            return true;
        _EXTENDED_DATA* record = loader.LastRecord();
        if (!record || record->iType != RecordType::Expense)
            return false;
        const size_t last = loader.Count() - 1;
        SetLineBaseCode(line, ToAnsi(loader.BaseCode(last)));
        ThrowIfFailed(line->SetData(record));
        ForgetFormerRate(master, line);
        line->SetDefiner(loader.RateId(last));
        if (const auto coefficients = QueryAs<ICoefficient>(line)) {
            if (flags & RateCodeFlag::KeepTechFactors) {
                for (int32_t i = 0; i < coefficients->GetCount();) {
                    EXPENSE_FACTOR factor{};
                    if (SUCCEEDED(coefficients->GetFactor(i, &factor)) && factor.iType != SI_TECH_UNIT) {
                        coefficients->DeleteFactor(i);
                        i = 0;
                    } else {
                        ++i;
                    }
                }
            } else {
                coefficients->ClearFactors();
                AddDefaultFactor(line);
            }
        }
        SINGLE_EXPENSE* loaded = GetLineExpenseRecord(line);
        const std::wstring rateCode =
            loaded && loaded->wcCode[0] ? std::wstring(TextOf(loaded->wcCode)) : ToWide(givenCode);
        if (loaded && (flags & RateCodeFlag::KeepQuantity))
            loaded->dblQuantity = quantity;
        m_strCodePrefix = TextFromFirstDigit(ToAnsi(rateCode));
        if (const auto setup = QueryAs<IJobKindAndWorkTypeSetup>(static_cast<CQVKMaster*>(&master)))
            setup->SetWorkTypeText(line, loader.WorkType(last).c_str());
        master.SetupLineJobKinds(line, rateCode.c_str(), 0);
        master.SetupExpenseLine(line);
        if (!loader.ResourceSources().empty()) {
            auto& hidden = master.ResourceState().m_mapHiddenResources[line->GetLineID()];
            const auto& sources = loader.ResourceSources()[last];
            hidden.insert(hidden.end(), sources.begin(), sources.end());
        }
    }
    MarkDirectCostOnly(line);
    return true;
}

std::string CLineInitHooks::TextFromFirstDigit(std::string code) const
{
    // Where the code's digits begin is found, but no part of the code is kept: the prefix stays empty.
    [[maybe_unused]] const size_t firstDigit = code.find_first_of("0123456789");
    return {};
}

bool CLineInitHooks::InsertExpenseLineFromRecord(int32_t beforeId, IQVExpObject* given)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!given)
        throw ECOMError(E_POINTER);
    const LINE_TYPE_KEY key{master.LineTypes().base + LT_EXPENSE, 0, 0};
    if (!master.CanInsertLine(&key, beforeId))
        throw ECOMError(E_FAIL);
    const auto rate = QueryAs<IQVExpExpense>(given);
    _EXTENDED_DATA* made = nullptr;
    CheckResultWithErrorInfo(MakeExpenseRecord(rate.Get(), &made), given);
    const ExpenseRecordPtr record(made);
    if (!record)
        throw ECOMError(E_FAIL);

    // The rate is loaded again by its code from the base it came from, so that the line carries the base's
    // rate id as its definer and the rate's resources as the base prices them now.
    std::wstring code = QVEXP::RequiredText(*given, ExpText::RateCode);
    if (code.empty())
        throw ECOMError(E_FAIL); // an empty code would ask the user to pick the rate
    const CExpensesLoader loader(
        LoaderOptions(master, {.m_strBaseCode = RecordBaseCode(*given), .m_strCode = std::move(code)}));
    if (!loader.LastRecord())
        throw ECOMError(E_FAIL);

    ComPtr<IFormLine> line;
    if (FAILED(master.CreateLine(beforeId, key.iTypeID, key.iSubID, key.iKey, CreateMode::FromRecord,
                                 line.Put())) ||
        !line)
        throw ECOMError(E_FAIL);
    if (!ApplyLoadedRate(line.Get(), loader, 0, 0))
        throw ECOMError(E_FAIL);
    if (!loader.ResourceSources().empty() && !loader.ResourceSources()[0].empty()) {
        auto& hidden = master.ResourceState().m_mapHiddenResources[line->GetLineID()];
        hidden.insert(hidden.end(), loader.ResourceSources()[0].begin(), loader.ResourceSources()[0].end());
    }
    master.SetMachinistGrade(line.Get(), master.Options().averageMachinistGrade);
    if (const auto setup = QueryAs<IJobKindAndWorkTypeSetup>(static_cast<CQVKMaster*>(&master)))
        setup->SetWorkTypeText(line.Get(), QVEXP::TextOrEmpty(*given, ExpText::WorkType).c_str());
    master.SetupExpenseLine(line.Get());
    return true;
}
