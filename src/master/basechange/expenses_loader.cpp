// The rate loader: the fetch of the rates and the pricing of their materials, machines and labour.

#include "master/basechange/expenses_loader.h"

#include "common/host_log.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/line_records.h"
#include "host/master_protocol.h"
#include "host/reference_server.h"
#include "master/expense/machinist_wages.h"
#include "master/expense/simple_expense_master.h"
#include "refdb/cost_converters.h"
#include "refdb/facade.h"
#include "refdb/facade_results.h"

#include <cstring>
#include <optional>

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

constexpr int kMaterialSource = 1;
constexpr int kMachineSource = 2;
constexpr wchar_t kMachinistsCode[] = L"2";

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

/// The prices of one rate's resources, with the texts and dates that Load fixed for them.
struct CRatePricing
{
    CQVKMaster* master;
    SINGLE_EXPENSE& rate;
    const CExpensesLoaderOptions& options;
    bool resourceChangeMode;
    bool lookUpAccountedMaterials;
    bool materialsNotSelected;
    std::wstring lookupText;
    std::wstring materialBase;
    int32_t materialMonth;
    int32_t materialYear;
    std::wstring machineBase;
    int32_t machineMonth;
    int32_t machineYear;
    std::vector<HIDDEN_RESOURCE_ENTRY>& sources;
    std::vector<EXPRES_ITEM>& wages;

    bool ZeroMaterialsFirst() const { return resourceChangeMode; }
    bool LookUpMachines() const { return resourceChangeMode; }
    bool SkipMachinePricing() const { return options.m_bHiddenMode && !resourceChangeMode; }
    bool SkipLabour() const { return options.m_bHiddenMode && !resourceChangeMode; }

    /// Records where a price came from, with the name of that base; a base the reference database does
    /// not know gives way to the loader's rate base.
    void AddSource(int kind, const wchar_t (&code)[20], const std::wstring& baseCode)
    {
        std::wstring base = baseCode;
        std::optional<std::wstring> name = Facade().GetBaseInfo ? FindBaseName(base) : std::nullopt;
        if (!name && base != options.m_strBaseCode) {
            base = options.m_strBaseCode;
            name = Facade().GetBaseInfo ? FindBaseName(base) : std::nullopt;
        }
        HIDDEN_RESOURCE_ENTRY entry = SourceEntry(kind, code, base);
        if (name)
            CopyText(entry.wcBaseName, *name);
        sources.push_back(entry);
    }

    void PriceMaterial(EXPENSE_MATERIAL& material)
    {
        if (options.m_bHiddenMode && !resourceChangeMode) {
            AddSource(kMaterialSource, material.wcCode, options.m_strBaseCode);
            return;
        }
        if (options.m_bHiddenMode && IsPassedOverWhenHidden(material.fUsed))
            return;
        if (ZeroMaterialsFirst()) {
            material.dblBuyPrice = 0.0;
            material.dblPrice = 0.0;
        } else if (material.fUsed != UM_UNUSED && !lookUpAccountedMaterials) {
            AddSource(kMaterialSource, material.wcCode, options.m_strBaseCode);
            return;
        }
        if (materialsNotSelected || !Facade().FindMaterialCostEx) {
            AddSource(kMaterialSource, material.wcCode, options.m_strBaseCode);
            return;
        }
        BASE_MATERIAL query;
        ConvertResourceToBaseMaterial(query, material, &rate);
        query.iYear = materialYear;
        query.iMonth = materialMonth;
        CopyText(query.wcFormText, lookupText);
        CopyText(query.wcBaseCode, materialBase);
        int count = 0;
        const bool found = Facade().FindMaterialCostEx(&query, kMaterialLookupFlags, &count, nullptr) != 0;
        if (found) {
            ConvertBaseMaterialToResource(query, material, false);
            if (auto* expense = dynamic_cast<CSimpleExpenseMaster*>(master))
                expense->CheckResourceMarks(&material, query.wcBaseCode);
        }
        AddSource(kMaterialSource, material.wcCode,
                  found && !materialBase.empty() ? materialBase : options.m_strBaseCode);
    }

    void PriceMachine(EXPENSE_MACHINE& machine)
    {
        const bool lookedUp = (LookUpMachines() || lookUpAccountedMaterials) && !SkipMachinePricing();
        if (!lookedUp || !Facade().FindMachineCostEx) {
            AddSource(kMachineSource, machine.wcCode,
                      lookedUp && !machineBase.empty() ? machineBase : options.m_strBaseCode);
            return;
        }
        BASE_MACHINE query{};
        CopyText(query.wcCode, TextOf(machine.wcCode));
        CopyText(query.wcName, TextOf(machine.wcName));
        CopyText(query.wcUnit, TextOf(machine.wcUnit));
        query.dblQuantity = machine.dblRate;
        CopyText(query.wcRateCode, TextOf(rate.wcCode));
        CopyText(query.wcRateName, TextOf(rate.wcName));
        query.iYear = machineYear;
        query.iMonth = machineMonth;
        CopyText(query.wcFormText, lookupText);
        CopyText(query.wcBaseCode, machineBase);
        if (LookUpMachines())
            machine.dblPrice = 0.0;
        if (Facade().FindMachineCost(&query)) {
            ConvertBaseMachineToResource(query, machine, false);
            // The price came from the machine base that was asked.
            AddSource(kMachineSource, machine.wcCode,
                      machineBase.empty() ? options.m_strBaseCode : machineBase);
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

    /// Outside a base change labour loses its price, which the calculation takes from the labour prices.
    void PriceLabour(LabourCost& labour)
    {
        if (SkipLabour())
            return;
        labour.dblPrice = 0.0;
        if (TextOf(labour.wcCode) == kMachinistsCode && options.m_dblAverageMachinistGrade >= 0.0 &&
            options.m_pChangeParams)
            labour.dblAverageGrade = options.m_dblAverageMachinistGrade;
    }

    static bool IsPassedOverWhenHidden(uint8_t status)
    {
        switch (status) {
        case 0:
        case 2:
        case 3:
        case 4:
        case 5:
        case 10:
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
    int32_t numberDigits = 2;
    int32_t moneyDigits = 2;
    master->GetPrecision(&numberDigits, &moneyDigits);

    if (m_options.m_nRateId != 0) {
        FetchById();
        if (!LastRecord())
            return;
    } else if (m_options.m_pGivenRecord) {
        m_refList.Allocate(1, true);
        m_refList.SetItem(0, m_options.m_strBaseCode.c_str(), nullptr, 0);
        m_records = {m_options.m_pGivenRecord};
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
    m_vecExpResItems.assign(m_records.size(), {});
    m_vecResourceSources.assign(m_records.size(), {});
    const bool noPositionNumbers = m_options.m_pChangeParams ? m_options.m_bNoPositionNumbers : true;
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (i > 0)
            ReportToHostLog(kSeveralRates, 0);
        Load(static_cast<int32_t>(i), numberDigits, m_options.m_nBaseMonth, m_options.m_nBaseYear,
             m_options.m_nCurrentMonth, m_options.m_nCurrentYear, m_options.m_strLookupText,
             m_options.m_bResourceChangeMode, noPositionNumbers, m_options.m_bLookUpAccountedMaterials);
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
        if (!record)
            return;
        m_records = {record.get()};
        m_owned.push_back(std::move(record));
    } catch (...) {
        ReportToHostLog(L"Exception. By GetExpenseByID", 0);
    }
}

void CExpensesLoader::FetchByCode(const std::wstring& baseList)
{
    m_refList.Allocate(1, true);
    m_records = {nullptr};
    try {
        const int flags = !m_options.m_pChangeParams ? 0
                          : m_options.m_bRetry       ? kRetrySearchFlags
                                                     : kChangeSearchFlags;
        int matchCount = 0;
        ExpenseRecordPtr record(Facade().GetExpenseByCode(
            m_options.m_strCode.c_str(), &m_nVariant, baseList.c_str(), &m_refList.ppwcBaseCodes[0],
            &m_nSearchStatus, flags, &matchCount, &m_refList.ppwcTexts[0], &m_refList.piValues[0]));
        m_nMatchCount = matchCount;
        m_records = {record.get()};
        if (record)
            m_owned.push_back(std::move(record));
        const _EXTENDED_DATA* found = m_records[0];
        if (m_options.m_bSkipIfSameCode && !m_options.m_strCompareCode.empty() && found &&
            found->iType == RecordType::Expense &&
            TextOf(found->Expense.wcCode) == m_options.m_strCompareCode)
            m_bSameCode = true;
    } catch (...) {
        ReportToHostLog(L"Exception. By GetExpenseByCode", 0);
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
        m_owned = TakeExpenseRecords(records, count);
        m_records.clear();
        for (const ExpenseRecordPtr& record : m_owned)
            m_records.push_back(record.get());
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

void CExpensesLoader::Load(int32_t index, int32_t numberDigits, int32_t baseMonth, int32_t baseYear,
                           int32_t currentMonth, int32_t currentYear, const std::wstring& lookupText,
                           bool resourceChangeMode, bool noPositionNumbers, bool lookUpAccountedMaterials)
{
    if (index < 0 || static_cast<size_t>(index) >= m_records.size())
        return;
    if (m_vecResourceSources.size() < m_records.size()) {
        m_vecResourceSources.resize(m_records.size());
        m_vecExpResItems.resize(m_records.size());
    }
    _EXTENDED_DATA* record = m_records[index];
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
    const std::wstring current = FormText(master, FormProperty::CurrentPriceBase);
    const std::wstring basePrices = FormText(master, FormProperty::BasePriceBase);
    CRatePricing pricing{master,
                         rate,
                         m_options,
                         resourceChangeMode,
                         lookUpAccountedMaterials,
                         m_bMaterialsNotSelected,
                         lookupText,
                         m_options.m_bMaterialsAtBasePrices ? basePrices : current,
                         m_options.m_bMaterialsAtBasePrices ? baseMonth : currentMonth,
                         m_options.m_bMaterialsAtBasePrices ? baseYear : currentYear,
                         basePrices,
                         baseMonth,
                         baseYear,
                         sources,
                         wages};
    if (resourceChangeMode) {
        pricing.machineBase = pricing.materialBase;
        pricing.machineMonth = pricing.materialMonth;
        pricing.machineYear = pricing.materialYear;
    }

    int32_t position = m_options.m_nFirstPosition;
    const auto number = [&]() -> int16_t { return noPositionNumbers ? 0 : static_cast<int16_t>(position++); };
    for (int i = 0; i < rate.iMaterialCount && rate.pMaterials; ++i) {
        _EXTENDED_DATA& entry = rate.pMaterials[i];
        if (entry.iType != RecordType::Material)
            continue;
        entry.Material.iPos = number();
        pricing.PriceMaterial(entry.Material);
    }
    for (int i = 0; i < rate.iMachineCount && rate.pMachines; ++i) {
        _EXTENDED_DATA& entry = rate.pMachines[i];
        if (entry.iType != RecordType::Machine)
            continue;
        entry.Machine.iPos = number();
        pricing.PriceMachine(entry.Machine);
    }
    bool machinistsMet = false;
    for (int i = 0; i < rate.iLabourCount && rate.pLabourCosts; ++i) {
        _EXTENDED_DATA& entry = rate.pLabourCosts[i];
        if (entry.iType != RecordType::Labour)
            continue;
        entry.Labour.iPos = number();
        if (TextOf(entry.Labour.wcCode) == kMachinistsCode) {
            rate.dblMachLabourCost = RoundByMaster(master, entry.Labour.dblCost, numberDigits);
            machinistsMet = true;
        }
        pricing.PriceLabour(entry.Labour);
    }
    if (!machinistsMet)
        rate.dblMachLabourCost =
            RoundByMaster(master, rate.dblMachLabourFactor * rate.dblMachSalary, numberDigits);
}
