// The rate loader: the fetch of the rates and the pricing of their materials, machines and labour.

#include "master/rates/expenses_loader.h"

#include "common/host_log.h"
#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/line_records.h"
#include "host/master_protocol.h"
#include "host/reference_server.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/conflict_kinds.h"
#include "master/basechange/conflict_objects.h"
#include "master/basechange/change_walk_state.h"
#include "master/basechange/conflict_search.h"
#include "master/expense/line_kinds.h"
#include "master/resources/machinist_wages.h"
#include "master/expense/simple_expense_master.h"
#include "master/persist/price_cache.h"
#include "refdb/cost_converters.h"
#include "refdb/facade.h"
#include "refdb/facade_results.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <set>

namespace {

constexpr wchar_t kBadRecord[] = L"QVExp прислал неверный формат extended data";
constexpr int kBadRecordLogKind = 0x10000;
constexpr wchar_t kSeveralRates[] = L"Одновременное добавление нескольких расценок...";
constexpr wchar_t kSuspiciousRollback[] = L"Подозрительный откат в CExpensesLoader";

/// Form property: the current rate base of the reference database joins the form's rate bases.
constexpr int32_t kWithCurrentRateBase = 323;
/// Search flags of a base change, and of its retry.
constexpr int kChangeSearchFlags = 6;
constexpr int kRetrySearchFlags = 4;
constexpr int kMaterialLookupFlags = CostFlag::LetUserSelect | CostFlag::AskUnit;
/// A base change asks for the costs as they are, and for labour by its grade.
constexpr int kReportLookupFlags = 0;
constexpr int kLabourLookupFlags = CostFlag::ByGrade;

/// A conflict's kind of current prices follows its kind of base prices at this distance.
constexpr int kCurrentKindOffset = ConflictKind::ResourceFoundCurrent - ConflictKind::ResourceFound;

constexpr int kMaterialSource = 1;
constexpr int kMachineSource = 2;

const QVEXP::CQVExpWrapperNew& Facade()
{
    return *QVEXP::GetWrapper();
}

/// A date read from a master property; month 1 of 1900 without one.
void ReadDate(CQVKMaster* master, int32_t property, int32_t& month, int32_t& year)
{
    int readMonth = 0;
    int readYear = 0;
    if (GetMasterPropertyMonthYear(master, property, &readMonth, &readYear)) {
        month = readMonth;
        year = readYear;
    } else {
        month = 1;
        year = 1900;
    }
}

std::wstring FormText(CQVKMaster* master, int32_t property)
{
    return ToWide(GetFormPropertyText(master->GetForm(), property));
}

/// The current rate base of the reference database; empty when it cannot tell.
std::wstring CurrentRateBase()
{
    return Facade().GetCurrentBase ? FindCurrentBaseCode(BaseKind::Rates) : std::wstring();
}

/// A conflict of a base change, of the loader's own making: without ids, line text or second text.
ComPtr<IConflictInfo> LoaderConflict(int kind, const std::string& text, int value, const _EXTENDED_DATA& data)
{
    return CreateConflictForLine(kind, text, value, data, {}, -1, -1, -1);
}

/// Attaches the solution and marks the conflict solved.
void Solve(IConflictInfo& conflict, IConflictSolution* solution)
{
    conflict.SetAttachment(solution);
    conflict.SetSolved();
}

/// Makes a rate base current for the user's selection, and the previous one current again however the
/// selection ends.
class CCurrentRateBaseSwitch
{
public:
    explicit CCurrentRateBaseSwitch(const std::wstring& base)
    {
        if (base.empty() || !Facade().SetCurrentRateBase || !Facade().GetCurrentBase)
            return;
        m_previous = CurrentRateBase();
        Facade().SetCurrentRateBase(base.c_str(), 1);
        m_switched = true;
    }
    CCurrentRateBaseSwitch(const CCurrentRateBaseSwitch&) = delete;
    CCurrentRateBaseSwitch& operator=(const CCurrentRateBaseSwitch&) = delete;
    ~CCurrentRateBaseSwitch()
    {
        try {
            if (m_switched && !m_previous.empty())
                Facade().SetCurrentRateBase(m_previous.c_str(), 1);
        } catch (...) {
            // The selection has ended; a base that cannot be made current again is the server's matter.
        }
    }

private:
    std::wstring m_previous;
    bool m_switched = false;
};

/// The source entry of a material or machine: where its price came from.
HIDDEN_RESOURCE_ENTRY SourceEntry(int kind, const wchar_t (&code)[20], const std::wstring& baseCode)
{
    HIDDEN_RESOURCE_ENTRY entry;
    std::memset(&entry, 0, sizeof entry);
    entry.iID = -1;
    entry.iKind = kind;
    CopyText(entry.wcCode, TextOf(code));
    CopyText(entry.wcBaseCode, baseCode);
    return entry;
}

/// Where the costs of one kind of resource are looked up: a price base and the date of its prices.
struct CCostSource
{
    std::wstring base;
    int32_t month;
    int32_t year;
};

/// The prices of one rate's resources, with the cost sources that Load fixed for them.
struct CRatePricing
{
    CQVKMaster* master;
    SINGLE_EXPENSE& rate;
    const CExpensesLoaderOptions& options;
    bool materialsNotSelected;
    CCostSource materials;
    CCostSource machines;
    std::vector<HIDDEN_RESOURCE_ENTRY>& sources;
    std::vector<EXPRES_ITEM>& wages;
    /// The price base whose costs count as current prices in the kinds of the conflicts.
    std::wstring currentReference;
    /// The master prices its resources by rules of its own in a base change.
    bool selfPricing;
    /// With change parameters every outcome is reported here.
    ConflictList& conflicts;

    const DATABASE_CHANGE_PARAMS* Report() const { return options.m_pChangeParams; }
    bool ResourceChangeMode() const { return options.m_bResourceChangeMode; }
    bool ZeroMaterialsFirst() const { return ResourceChangeMode() && !selfPricing; }
    bool LookUpMachines() const { return ResourceChangeMode() && !selfPricing; }
    bool LookUpLabour() const { return ResourceChangeMode() || selfPricing; }
    bool SkipMachinePricing() const { return options.m_bHiddenMode && !ResourceChangeMode(); }
    bool SkipLabour() const { return options.m_bHiddenMode && !ResourceChangeMode() && !selfPricing; }
    bool ZeroPriceWhenNotFound() const { return Report() && Report()->fZeroPriceWhenNotFound != 0; }

    /// The kind of a conflict about a cost of that base.
    int KindFor(int kind, const wchar_t* costBase) const
    {
        return WideView(costBase) == currentReference ? kind + kCurrentKindOffset : kind;
    }

    /// The text of a conflict about a resource of the rate: its code and name, the rate's, then `rest`.
    template <class Resource, class... Rest>
    std::string ResourceText(const char* format, const Resource& resource, const Rest&... rest) const
    {
        return StrFormat(format, ToAnsi(TextOf(resource.wcCode)), ToAnsi(TextOf(resource.wcName)),
                         ToAnsi(TextOf(rate.wcCode)), ToAnsi(TextOf(rate.wcName)), rest...);
    }

    void Add(ComPtr<IConflictInfo> conflict) { conflicts.push_back(std::move(conflict)); }

    /// The name of a base, and as conflict texts quote it: asked once a walk when the loader runs in one.
    std::optional<std::wstring> NameOfBase(const std::wstring& code) const
    {
        return options.m_pWalk ? options.m_pWalk->FoundBaseName(code) : FindBaseName(code);
    }
    std::string QuotedBaseName(std::wstring_view code) const
    {
        return options.m_pWalk ? options.m_pWalk->BaseName(std::wstring(code)) : ReportedBaseName(code);
    }

    /// Records where a price came from, with the name of that base; a base the reference database does
    /// not know gives way to the loader's rate base.
    void AddSource(int kind, const wchar_t (&code)[20], const std::wstring& baseCode)
    {
        std::wstring base = baseCode;
        std::optional<std::wstring> name = Facade().GetBaseInfo ? NameOfBase(base) : std::nullopt;
        if (!name && base != options.m_strBaseCode) {
            base = options.m_strBaseCode;
            name = Facade().GetBaseInfo ? NameOfBase(base) : std::nullopt;
        }
        HIDDEN_RESOURCE_ENTRY entry = SourceEntry(kind, code, base);
        if (name)
            CopyText(entry.wcBaseName, *name);
        sources.push_back(entry);
    }

    void PriceMaterial(_EXTENDED_DATA& entry)
    {
        EXPENSE_MATERIAL& material = entry.Material;
        if (options.m_bHiddenMode && !ResourceChangeMode()) {
            AddSource(kMaterialSource, material.wcCode, options.m_strBaseCode);
            return;
        }
        if (options.m_bHiddenMode && IsPassedOverWhenHidden(material.fUsed))
            return;
        if (ZeroMaterialsFirst()) {
            material.dblBuyPrice = 0.0;
            material.dblPrice = 0.0;
        } else if (material.fUsed != UM_UNUSED && !options.m_bLookUpAccountedMaterials) {
            AddSource(kMaterialSource, material.wcCode, options.m_strBaseCode);
            return;
        }
        if ((!Report() && materialsNotSelected) || !Facade().FindMaterialCostEx) {
            AddSource(kMaterialSource, material.wcCode, options.m_strBaseCode);
            return;
        }
        BASE_MATERIAL query;
        ConvertResourceToBaseMaterial(query, material, &rate);
        query.iYear = materials.year;
        query.iMonth = materials.month;
        CopyText(query.wcFormText, options.m_strLookupText);
        CopyText(query.wcBaseCode, materials.base);
        bool found = false;
        if (Report())
            ReportMaterial(entry, query);
        else
            found = FindMaterial(material, query);
        const bool namesItsBase = (Report() || found) && !materialsNotSelected && !materials.base.empty();
        AddSource(kMaterialSource, material.wcCode, namesItsBase ? materials.base : options.m_strBaseCode);
    }

    /// Outside a base change: the material takes the cost when there is one.
    bool FindMaterial(EXPENSE_MATERIAL& material, BASE_MATERIAL& query)
    {
        int count = 0;
        if (!Facade().FindMaterialCostEx(&query, kMaterialLookupFlags, &count, nullptr))
            return false;
        TakeMaterialCost(material, query);
        return true;
    }

    /// Copies the cost into the material and marks it as of the base price base or not; true when the mark
    /// changed.
    bool TakeMaterialCost(EXPENSE_MATERIAL& material, const BASE_MATERIAL& cost)
    {
        ConvertBaseMaterialToResource(cost, material, false);
        auto* expense = dynamic_cast<CSimpleExpenseMaster*>(master);
        return expense && expense->CheckResourceMarks(&material, cost.wcBaseCode);
    }

    /// In a base change: every outcome of the lookup becomes a conflict.
    void ReportMaterial(_EXTENDED_DATA& entry, BASE_MATERIAL& query)
    {
        EXPENSE_MATERIAL& material = entry.Material;
        int count = 0;
        const bool found = Facade().FindMaterialCostEx(&query, kReportLookupFlags, &count, nullptr) != 0;
        const auto zero = [&] {
            query.dblPrice = query.dblBuyPrice = 0.0;
            material.dblPrice = material.dblBuyPrice = 0.0;
        };
        if (ReportLookup(entry, material, query, found, count, zero) && TakeMaterialCost(material, query) &&
            IsReportedAccountedState(material.fUsed))
            Add(LoaderConflict(ConflictKind::AccountedStateChanged,
                               ResourceText(ConflictText::kAccountedStateChanged, material), material.iPos,
                               entry));
    }

    static void KeepCost(IConflictSolution& solution, const BASE_MATERIAL& cost)
    {
        solution.SetDBRecord7176(&cost);
    }
    static void KeepCost(IConflictSolution& solution, const BASE_MACHINE& cost)
    {
        solution.SetDBRecord6948(&cost);
    }

    /// Reports how the cost lookup of a resource went; true when it found exactly one cost, which the
    /// caller then takes. A found cost, and a missing one that is to cost nothing (`zero`), become the
    /// solution of their conflict.
    template <class Resource, class Query, class Zero>
    bool ReportLookup(const _EXTENDED_DATA& entry, const Resource& resource, Query& query, bool found,
                      int count, Zero&& zero)
    {
        const std::string base = QuotedBaseName(TextOf(query.wcBaseCode));
        if (count > 1) {
            Add(LoaderConflict(KindFor(ConflictKind::ResourceSeveral, query.wcBaseCode),
                               ResourceText(ConflictText::kResourceSeveral, resource, count, base),
                               resource.iPos, entry));
            return false;
        }
        ComPtr<IConflictInfo> conflict =
            found ? LoaderConflict(KindFor(ConflictKind::ResourceFound, query.wcBaseCode),
                                   ResourceText(ConflictText::kResourceFound, resource, base), resource.iPos,
                                   entry)
                  : LoaderConflict(KindFor(ConflictKind::ResourceNotFound, query.wcBaseCode),
                                   ResourceText(ConflictText::kResourceNotFound, resource, base),
                                   resource.iPos, entry);
        if (found || ZeroPriceWhenNotFound()) {
            if (!found)
                zero();
            const ComPtr<IConflictSolution> solution = CreateConflictSolution();
            KeepCost(*solution.Get(), query);
            Solve(*conflict.Get(), solution.Get());
        }
        Add(std::move(conflict));
        if (found)
            ReportUnit(entry, resource, query.wcUnit, query.wcBaseCode, base);
        return found;
    }

    /// A conflict when the cost's unit is not the resource's, with the cost's unit as its note.
    template <class Resource>
    void ReportUnit(const _EXTENDED_DATA& entry, const Resource& resource, const wchar_t* costUnit,
                    const wchar_t* costBase, const std::string& base)
    {
        if (WideView(costUnit) == TextOf(resource.wcUnit))
            return;
        Add(CreateConflictWithNote(KindFor(ConflictKind::ResourceUnit, costBase),
                                   ResourceText(ConflictText::kResourceUnit, resource,
                                                ToAnsi(TextOf(resource.wcUnit)), ToAnsi(WideView(costUnit)),
                                                base),
                                   resource.iPos, entry, std::wstring(WideView(costUnit))));
    }

    static bool IsReportedAccountedState(uint8_t status)
    {
        return status == UM_USED || status == UM_UNUSED_BASE || status == UM_EQUIPMENT_BASE ||
               status == UM_EQUIPMENT_USED;
    }

    void PriceMachine(_EXTENDED_DATA& entry)
    {
        EXPENSE_MACHINE& machine = entry.Machine;
        const bool lookedUp =
            (LookUpMachines() || options.m_bLookUpAccountedMaterials) && !SkipMachinePricing();
        // The price comes from the machine base that is asked.
        const std::wstring& askedBase =
            lookedUp && !machines.base.empty() ? machines.base : options.m_strBaseCode;
        if (!lookedUp || !Facade().FindMachineCostEx) {
            AddSource(kMachineSource, machine.wcCode, askedBase);
            return;
        }
        BASE_MACHINE query{};
        CopyText(query.wcCode, TextOf(machine.wcCode));
        CopyText(query.wcName, TextOf(machine.wcName));
        CopyText(query.wcUnit, TextOf(machine.wcUnit));
        query.dblQuantity = machine.dblRate;
        CopyText(query.wcRateCode, TextOf(rate.wcCode));
        CopyText(query.wcRateName, TextOf(rate.wcName));
        query.iYear = machines.year;
        query.iMonth = machines.month;
        CopyText(query.wcFormText, options.m_strLookupText);
        CopyText(query.wcBaseCode, machines.base);
        if (LookUpMachines())
            machine.dblPrice = 0.0;
        if (Report()) {
            AddSource(kMachineSource, machine.wcCode, askedBase);
            ReportMachine(entry, query);
        } else if (Facade().FindMachineCost(&query)) {
            ConvertBaseMachineToResource(query, machine, false);
            AddSource(kMachineSource, machine.wcCode, askedBase);
        } else {
            machine.dblPrice = 0.0;
            AddSource(kMachineSource, machine.wcCode, options.m_strBaseCode);
        }
        EXPRES_ITEM item;
        std::memset(&item, 0, sizeof item);
        item.iPos = machine.iPos;
        CopyText(item.wcCode, TextOf(machine.wcCode));
        item.dblMachSalary = query.dblMachSalary;
        AddExpResItemIfNew(wages, item);
    }

    void ReportMachine(_EXTENDED_DATA& entry, BASE_MACHINE& query)
    {
        EXPENSE_MACHINE& machine = entry.Machine;
        int count = 0;
        const bool found = Facade().FindMachineCostEx(&query, kReportLookupFlags, &count, nullptr) != 0;
        const auto zero = [&] {
            query.dblPrice = query.dblMachSalary = 0.0;
            machine.dblPrice = 0.0;
        };
        if (ReportLookup(entry, machine, query, found, count, zero))
            ConvertBaseMachineToResource(query, machine, false);
    }

    /// Labour loses its price, which the calculation takes from the labour prices; only a base change asks
    /// for it, once per grade for the whole estimate.
    void PriceLabour(_EXTENDED_DATA& entry)
    {
        LabourCost& labour = entry.Labour;
        if (SkipLabour())
            return;
        labour.dblPrice = 0.0;
        if (!Report() || !LookUpLabour())
            return;
        const bool machinists = TextOf(labour.wcCode) == kMachinistsLabourCode;
        if (machinists && options.m_dblAverageMachinistGrade >= 0.0)
            labour.dblAverageGrade = options.m_dblAverageMachinistGrade;
        if (IsNearlyEqual(labour.dblAverageGrade, 0.0))
            return;
        if (PriceFromCache(labour, machinists))
            return;
        const int32_t gradeKey = CPriceCache::GradeKey(labour.dblAverageGrade);
        if (const ComPtr<IConflictInfo> known = FindGradeConflict(gradeKey)) {
            AddGradeChild(*known.Get(), entry);
            return;
        }
        const auto cost = std::make_unique<RESOURCE_COST>();
        // Labour is asked by its grade alone: no price date and no rate go with the query.
        InitResourceCost(*cost, &labour, 0, 0, L"", L"", materials.base.c_str(), nullptr);
        int count = 0;
        const bool found = Facade().FindLabourCostEx &&
                           Facade().FindLabourCostEx(cost.get(), kLabourLookupFlags, &count, nullptr) != 0;
        const std::string base = QuotedBaseName(TextOf(cost->wcBaseCode));
        const std::string grade = FormatNumberTrimmed(labour.dblAverageGrade, 1);
        if (count > 1) {
            AddGradeConflict(KindFor(ConflictKind::ResourceSeveral, cost->wcBaseCode),
                             StrFormat(ConflictText::kLabourSeveral, grade, count, base), gradeKey, entry);
            return;
        }
        if (!found) {
            if (!ZeroPriceWhenNotFound())
                AddGradeConflict(KindFor(ConflictKind::ResourceNotFound, cost->wcBaseCode),
                                 StrFormat(ConflictText::kLabourNotFound, grade, base), gradeKey, entry);
            return;
        }
        ReportUnit(entry, labour, cost->wcUnit, cost->wcBaseCode, base);
        labour.dblPrice = cost->dblPrice;
        labour.dblAverageGrade = cost->dblGrade;
        if (CPriceCache* cache = options.m_pPriceCache) {
            cache->StoreCost(&labour);
            cache->StoreSpecialCost(labour.dblAverageGrade, labour.dblPrice);
        }
    }

    /// The price that the master's labour prices already hold for the code or the grade.
    bool PriceFromCache(LabourCost& labour, bool machinists) const
    {
        CPriceCache* cache = options.m_pPriceCache;
        if (!cache)
            return false;
        double price = 0.0;
        if (cache->FindCost(&labour, &price) || cache->FindSpecialCost(labour.dblAverageGrade, &price)) {
            labour.dblPrice = price;
            return true;
        }
        if (!cache->FindGradeCost(labour.dblAverageGrade, &price, machinists))
            return false;
        labour.dblPrice = price;
        cache->StoreCost(&labour);
        return true;
    }

    /// The labour conflict of the grade at current prices that this master and form already have.
    ComPtr<IConflictInfo> FindGradeConflict(int32_t gradeKey) const
    {
        static const std::set<int> kinds = {ConflictKind::ResourceNotFoundCurrent,
                                            ConflictKind::ResourceSeveralCurrent};
        const int masterId = master->GetMasterID();
        const int formId = FormId();
        const int dataKind = RecordType::Labour;
        ConflictCriteria criteria;
        criteria.kinds = &kinds;
        criteria.masterId = &masterId;
        criteria.formId = &formId;
        criteria.value = &gradeKey;
        criteria.dataKind = &dataKind;
        for (const ConflictList* list : {options.m_pKnownEstimateConflicts,
                                         static_cast<const ConflictList*>(options.m_pNewEstimateConflicts)})
            if (list)
                if (ComPtr<IConflictInfo> found = options.m_pWalk
                                                      ? options.m_pWalk->Find(*list, criteria, true)
                                                      : FindConflict(*list, criteria, true))
                    return found;
        return nullptr;
    }

    /// A labour conflict of the whole estimate, keyed by the grade; this resource becomes its first child.
    void AddGradeConflict(int kind, const std::string& text, int32_t gradeKey, const _EXTENDED_DATA& entry)
    {
        const ComPtr<IConflictInfo> conflict =
            CreateConflictForLine(kind, text, gradeKey, entry, {}, -1, master->GetMasterID(), FormId());
        AddGradeChild(*conflict.Get(), entry);
        if (options.m_pNewEstimateConflicts)
            options.m_pNewEstimateConflicts->push_back(conflict);
    }

    /// Records under a labour conflict of the estimate that this resource of this line has it too.
    void AddGradeChild(IConflictInfo& parent, const _EXTENDED_DATA& entry) const
    {
        const ComPtr<IConflictInfo> child =
            LoaderConflict(parent.GetKind(), parent.GetTitle(), entry.Labour.iPos, entry);
        IFormLine* line = options.m_pLine.Get();
        const std::string lineText =
            line ? ToAnsi(GetLinePropertyText(line, LineField::Caption)) : std::string();
        parent.AddChild(CreateConflictFromSource(child.Get(), lineText, line ? line->GetLineID() : -1,
                                                 master->GetMasterID(), FormId())
                            .Get());
    }

    int FormId() const
    {
        IHostForm* form = master->GetForm();
        return form ? form->GetFormID() : -1;
    }

    static bool IsPassedOverWhenHidden(uint8_t status)
    {
        switch (status) {
        case UM_UNUSED:
        case UM_UNUSED_BASE:
        case UM_BACK:
        case UM_EQUIPMENT:
        case UM_EQUIPMENT_BASE:
        case UM_RESOURCE_BACK:
        // Two statuses that have no name of their own.
        case 14:
        case 15:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

CExpensesLoader::CExpensesLoader(CExpensesLoaderOptions options) : m_options(std::move(options))
{
    try {
        Fetch();
    } catch (...) {
        ReportToHostLog(kSuspiciousRollback, 0);
    }
}

CExpensesLoader::~CExpensesLoader() = default;

_EXTENDED_DATA* CExpensesLoader::Record(size_t index) const
{
    if (index >= m_ppRecords.size())
        return nullptr;
    const CFetchedRecord& fetched = m_ppRecords[index];
    const auto* owned = std::get_if<ExpenseRecordPtr>(&fetched);
    return owned ? owned->get() : std::get<_EXTENDED_DATA*>(fetched);
}

void CExpensesLoader::HoldRecord(ExpenseRecordPtr record)
{
    m_ppRecords.clear();
    m_ppRecords.emplace_back(std::move(record));
}

std::wstring CExpensesLoader::BaseCode(size_t index) const
{
    return index < m_refList.uCount && m_refList.ppwcBaseCodes && m_refList.ppwcBaseCodes[index]
               ? m_refList.ppwcBaseCodes[index]
               : std::wstring();
}

std::wstring CExpensesLoader::WorkType(size_t index) const
{
    return index < m_refList.uCount && m_refList.ppwcTexts && m_refList.ppwcTexts[index]
               ? m_refList.ppwcTexts[index]
               : std::wstring();
}

int32_t CExpensesLoader::RateId(size_t index) const
{
    return index < m_refList.uCount && m_refList.piValues ? m_refList.piValues[index] : 0;
}

void CExpensesLoader::Fetch()
{
    const QVEXP::CQVExpWrapperNew& facade = Facade();
    CQVKMaster* master = m_options.m_pMaster.Get();
    if (!facade.SelectExpenses || !facade.GetExpenseByCode || !facade.FreeExpense || !master)
        return;
    m_vecExpResItems.clear();
    if (m_options.m_nBaseYear == 0 && m_options.m_nBaseMonth == 0)
        ReadDate(master, Property::BaseDate, m_options.m_nBaseMonth, m_options.m_nBaseYear);
    if (m_options.m_nCurrentYear == 0 && m_options.m_nCurrentMonth == 0)
        ReadDate(master, Property::PriceDate, m_options.m_nCurrentMonth, m_options.m_nCurrentYear);
    int32_t moneyDigits = 2;
    master->GetPrecision(&m_nNumberDigits, &moneyDigits);

    if (m_options.m_nRateId != 0) {
        FetchById();
        if (!LastRecord())
            return;
    } else if (m_options.m_pGivenRecord) {
        m_refList.Allocate(1, true);
        m_refList.SetItem(0, m_options.m_strBaseCode.c_str(), nullptr, 0);
        m_ppRecords.clear();
        m_ppRecords.emplace_back(m_options.m_pGivenRecord);
    } else {
        const std::wstring baseList = RateBaseList();
        if (!m_options.m_strCode.empty() || (m_options.m_pChangeParams && !m_options.m_bNoCode)) {
            FetchByCode(baseList);
            if (m_bSameCode)
                return;
        } else {
            FetchSelection();
        }
    }

    if (facade.GetSelectionMat)
        m_bMaterialsNotSelected = facade.GetSelectionMat(QVEXP::kReadSelectionMat) == 0;
    if (!BaseCode(0).empty())
        m_options.m_strBaseCode = BaseCode(0);

    // Every rate has its lists, even one that cannot be priced, so that they line up with the rates.
    m_vecExpResItems.assign(Count(), {});
    m_vecResourceSources.assign(Count(), {});
    for (size_t i = 0; i < Count(); ++i) {
        if (i > 0)
            ReportToHostLog(kSeveralRates, 0);
        Load(static_cast<int32_t>(i));
    }
}

void CExpensesLoader::FetchById()
{
    m_refList.Allocate(1, true);
    try {
        BASE_POSITION position{};
        position.iBaseID = m_options.m_nRateBaseId;
        position.iExpenseID = m_options.m_nRateId;
        ExpenseRecordPtr record(Facade().GetExpenseByID(&position, 0, &m_refList.ppwcBaseCodes[0],
                                                        &m_refList.ppwcTexts[0], &m_refList.piValues[0]));
        if (record)
            HoldRecord(std::move(record));
    } catch (...) {
        ReportToHostLog(L"Exception. By GetExpenseByID", 0);
    }
}

void CExpensesLoader::FetchByCode(const std::wstring& baseList)
{
    m_refList.Allocate(1, true);
    HoldRecord(nullptr);
    try {
        const int flags = !m_options.m_pChangeParams ? 0
                          : m_options.m_bRetry       ? kRetrySearchFlags
                                                     : kChangeSearchFlags;
        int matchCount = 0;
        ExpenseRecordPtr record(Facade().GetExpenseByCode(
            m_options.m_strCode.c_str(), &m_nVariant, baseList.c_str(), &m_refList.ppwcBaseCodes[0],
            &m_nSearchStatus, flags, &matchCount, &m_refList.ppwcTexts[0], &m_refList.piValues[0]));
        m_nMatchCount = matchCount;
        HoldRecord(std::move(record));
        if (m_options.m_pChangeParams)
            ReportRateSearch(baseList);
        const _EXTENDED_DATA* found = Record(0);
        if (m_options.m_bSkipIfSameCode && !m_options.m_strCompareCode.empty() && found &&
            found->iType == RecordType::Expense &&
            TextOf(found->Expense.wcCode) == m_options.m_strCompareCode)
            m_bSameCode = true;
    } catch (...) {
        ReportToHostLog(L"Exception. By GetExpenseByCode", 0);
    }
}

void CExpensesLoader::ReportRateSearch(const std::wstring& baseList)
{
    // The conflict keeps the line's rate as it was, without its resources.
    _EXTENDED_DATA current;
    std::memset(&current, 0, sizeof current);
    current.iType = RecordType::Expense;
    if (const SINGLE_EXPENSE* rate =
            m_options.m_pLine ? GetLineExpenseRecord(m_options.m_pLine.Get()) : nullptr) {
        current.Expense = *rate;
        current.Expense.iMaterialCount = current.Expense.iMachineCount = current.Expense.iLabourCount = 0;
        current.Expense.pMaterials = current.Expense.pMachines = current.Expense.pLabourCosts = nullptr;
    }
    const std::string base =
        m_options.m_pWalk ? m_options.m_pWalk->BaseName(baseList) : ReportedBaseName(baseList);
    const std::string code = ToAnsi(m_options.m_strDisplayCode);
    const _EXTENDED_DATA* found = Record(0);
    if (found && found->iType == RecordType::Expense) {
        ComPtr<IConflictInfo> conflict = LoaderConflict(
            ConflictKind::RateFound, StrFormat(ConflictText::kRateFound, code, base), -1, current);
        Solve(*conflict.Get(), MakeRateSolution(found->Expense, baseList).Get());
        m_vecConflicts.push_back(std::move(conflict));
    } else if (m_nMatchCount > 1) {
        m_vecConflicts.push_back(
            LoaderConflict(ConflictKind::RateSeveral,
                           StrFormat(ConflictText::kRateSeveral, code, m_nMatchCount, base), -1, current));
    } else {
        m_vecConflicts.push_back(LoaderConflict(
            ConflictKind::RateNotFound,
            StrFormat(ConflictText::kRateNotFound, code, ToAnsi(m_options.m_strRateName), base), -1,
            current));
    }
}

void CExpensesLoader::FetchSelection()
{
    try {
        const CCurrentRateBaseSwitch current(FormText(m_options.m_pMaster.Get(), FormProperty::RateBase));
        if (!Facade().GetExpenses)
            return;
        int count = 0;
        _EXTENDED_DATA** records =
            Facade().GetExpenses(0, m_options.m_nBaseMonth, m_options.m_nBaseYear, &count, &m_refList);
        m_ppRecords.clear();
        for (ExpenseRecordPtr& record : TakeExpenseRecords(records, count))
            m_ppRecords.emplace_back(std::move(record));
    } catch (...) {
        ReportToHostLog(L"Exception. By GetExpenses", 0);
    }
}

std::wstring CExpensesLoader::RateBaseList() const
{
    if (!m_options.m_strBaseCode.empty())
        return m_options.m_strBaseCode;
    CQVKMaster* master = m_options.m_pMaster.Get();
    std::wstring list = FormText(master, FormProperty::RateBase);
    if (GetFormPropertyInt(master->GetForm(), kWithCurrentRateBase) != 0) {
        const std::wstring current = CurrentRateBase();
        if (list.empty())
            list = current;
        else if (!current.empty() && current != list)
            list += L"," + current;
    }
    return list;
}

void CExpensesLoader::Load(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= Count())
        return;
    if (m_vecResourceSources.size() < Count()) {
        m_vecResourceSources.resize(Count());
        m_vecExpResItems.resize(Count());
    }
    _EXTENDED_DATA* record = Record(index);
    std::vector<HIDDEN_RESOURCE_ENTRY>& sources = m_vecResourceSources[index];
    std::vector<EXPRES_ITEM>& wages = m_vecExpResItems[index];
    sources.clear();
    wages.clear();
    if (!record || record->iType != RecordType::Expense) {
        ReportToHostLog(kBadRecord, kBadRecordLogKind);
        return;
    }
    CQVKMaster* master = m_options.m_pMaster.Get();
    SINGLE_EXPENSE& rate = record->Expense;
    // The lists are made at their full size at once: growing them leaves freed blocks behind for every rate.
    sources.reserve(static_cast<size_t>(std::max(rate.iMaterialCount, 0)) + std::max(rate.iMachineCount, 0) +
                    std::max(rate.iLabourCount, 0));
    wages.reserve(static_cast<size_t>(std::max(rate.iMachineCount, 0)));
    const CCostSource current{.base = FormText(master, FormProperty::CurrentPriceBase),
                              .month = m_options.m_nCurrentMonth,
                              .year = m_options.m_nCurrentYear};
    const CCostSource basePrices{.base = FormText(master, FormProperty::BasePriceBase),
                                 .month = m_options.m_nBaseMonth,
                                 .year = m_options.m_nBaseYear};
    const CCostSource& materials = m_options.m_bMaterialsAtBasePrices ? basePrices : current;
    CRatePricing pricing{.master = master,
                         .rate = rate,
                         .options = m_options,
                         .materialsNotSelected = m_bMaterialsNotSelected,
                         .materials = materials,
                         .machines = m_options.m_bResourceChangeMode ? materials : basePrices,
                         .sources = sources,
                         .wages = wages,
                         .currentReference = current.base,
                         .selfPricing = m_options.m_pChangeParams && IsSelfPricingVariant(master),
                         .conflicts = m_vecConflicts};

    int32_t position = m_options.m_nFirstPosition;
    // Outside a base change the resources have no position numbers.
    const bool numbered = m_options.m_pChangeParams && !m_options.m_bNoPositionNumbers;
    const auto number = [&]() -> int16_t { return numbered ? static_cast<int16_t>(position++) : 0; };
    for (int i = 0; i < rate.iMaterialCount && rate.pMaterials; ++i) {
        _EXTENDED_DATA& entry = rate.pMaterials[i];
        if (entry.iType != RecordType::Material)
            continue;
        entry.Material.iPos = number();
        pricing.PriceMaterial(entry);
    }
    for (int i = 0; i < rate.iMachineCount && rate.pMachines; ++i) {
        _EXTENDED_DATA& entry = rate.pMachines[i];
        if (entry.iType != RecordType::Machine)
            continue;
        entry.Machine.iPos = number();
        pricing.PriceMachine(entry);
    }
    bool machinistsMet = false;
    for (int i = 0; i < rate.iLabourCount && rate.pLabourCosts; ++i) {
        _EXTENDED_DATA& entry = rate.pLabourCosts[i];
        if (entry.iType != RecordType::Labour)
            continue;
        entry.Labour.iPos = number();
        if (TextOf(entry.Labour.wcCode) == kMachinistsLabourCode) {
            rate.dblMachLabourCost = RoundByMaster(master, entry.Labour.dblCost, m_nNumberDigits);
            machinistsMet = true;
        }
        pricing.PriceLabour(entry);
    }
    if (!machinistsMet)
        rate.dblMachLabourCost =
            RoundByMaster(master, rate.dblMachLabourFactor * rate.dblMachSalary, m_nNumberDigits);
}
