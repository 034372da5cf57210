#include "master/resources/rate_resources.h"
#include "master/resources/resource_line.h"

#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/rate_amounts.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/machine_aux.h"
#include "host/price_index.h"
#include "host/resource_access.h"
#include "master/expense/expense_master.h"
#include "master/resources/hidden_resources.h"
#include "master/expense/line_kinds.h"
#include "master/resources/machinist_wages.h"
#include "master/lines/resource_record.h"
#include "platform/message_box.h"
#include "refdb/facade.h"

#include <cstring>
#include <cwchar>

namespace {

const wchar_t kCompositionChanged[] = L"Состав ресурсов расценки изменился. \nПересчитать расценку?";
const wchar_t kAccountednessChanged[] = L"Изменилась учтенность материала.\nПересчитать расценку?";
const wchar_t kComponentsChanged[] = L"Изменились составляющие ресурса расценки. \nПересчитать расценку?";
const wchar_t kMachineChanged[] = L"Изменился ресурс расценки или его составляющие. \nПересчитать расценку?";
const wchar_t kNoAccountedLeft[] =
    L"В расценке отсутствуют учтенные ресурсы, но стоимость материальных ресурсов отлична от нуля. Обнулить "
    L"стоимость учтенных материальных ресурсов в расценке?";
const wchar_t kAttention[] = L"Внимание";

/// Components below this are none.
constexpr double kSmallestCost = 0.001;

bool UserSaysYes(const wchar_t* question)
{
    return ShowMessageBox(std::wstring(question), MB_YESNO) == IDYES;
}

/// Whether a change that its caller asks about puts its question.
bool Asks(CExpenseMaster& master, bool ask)
{
    return ask && !CheckResourceChangeMode(master);
}

/// A material counts as accounted for adding and deleting when its status is exactly "used".
bool IsUsed(const EXPENSE_MATERIAL& material)
{
    return material.fUsed == UM_USED;
}

/// For changing, a material counts as accounted unless its status is one of the unaccounted ones.
bool CountsAsAccounted(const EXPENSE_MATERIAL& material)
{
    switch (material.fUsed) {
    case UM_UNUSED:
    case UM_UNUSED_BASE:
    case UM_BACK:
    case UM_EQUIPMENT:
    case UM_EQUIPMENT_BASE:
    case UM_TRANSPORT:
        return false;
    default:
        return true;
    }
}

/// The cost components that a correction may touch, to be put back when the list change fails.
struct RATE_COSTS
{
    double direct;
    double machines;
    double machSalary;
    double materials;
};

/// An opened rate line: its host line, its data and its record, and the corrections of its unit costs.
class CRate
{
public:
    CRate(CExpenseMaster& master, int32_t rateId) : m_master(master)
    {
        if (SUCCEEDED(master.GetLine(rateId, m_line.Put())) && m_line)
            m_data = QueryExpenseLine(m_line.Get());
    }

    explicit operator bool() const { return m_data != nullptr; }
    IExpenseLineData& Data() const { return *m_data; }
    IFormLine* Line() const { return m_line.Get(); }
    SINGLE_EXPENSE* Expense() const { return m_data->GetExpense(); }
    void Notify() const { m_data->SetChanged(); }

    /// The rate × price of a resource, rounded to the unit money digits when unit values are rounded.
    double Amount(double rate, double price) const
    {
        const double amount = rate * price;
        if (GetMasterPropertyInt(&m_master, Property::RoundUnitValues) == 0)
            return amount;
        return m_master.RoundValue(amount, GetMasterPropertyInt(&m_master, Property::SingleMoneyDigits));
    }

    /// Adds `x` to a component. In price-index mode the component is computed from the value that mode
    /// shows, and left alone when `x` is too small to change it. True when it changed.
    bool Correct(double SINGLE_EXPENSE::*component, double x)
    {
        SINGLE_EXPENSE& rate = *Expense();
        if (const SINGLE_EXPENSE* current = Current()) {
            const double value = current->*component + x;
            if (IsNearlyEqual(value, current->*component))
                return false;
            rate.*component = value;
        } else {
            rate.*component += x;
        }
        return true;
    }

    /// Moves `x` into the direct cost when the component it belongs to took it (always without price-index
    /// values).
    void CorrectDirect(double x, bool componentChanged)
    {
        if (componentChanged || !Current())
            Expense()->dblDirectCost += x;
    }

    void Clamp(double SINGLE_EXPENSE::*component) const
    {
        SINGLE_EXPENSE& rate = *Expense();
        if (rate.*component < kSmallestCost)
            rate.*component = 0.0;
    }

    /// The machinists' wages of a machine at the price date, rounded as an amount.
    double MachinistWage(const EXPENSE_MACHINE& machine) const
    {
        int32_t month = 1;
        int32_t year = 2001;
        std::string caption;
        m_master.GetPriceDate(1, &month, &year, &caption);
        const std::string formText = m_master.GetFormPropertyText224();
        const double wage =
            LookupMachinistWageRate(machine.wcCode, month, year, formText.c_str(), caption.c_str());
        return Amount(wage, machine.dblRate);
    }

    RATE_COSTS Costs() const
    {
        const SINGLE_EXPENSE* rate = Expense();
        if (!rate)
            return {};
        return {rate->dblDirectCost, rate->dblMachines, rate->dblMachSalary, rate->dblMaterials};
    }

    /// Puts the costs back after a list change that failed; nothing when none of them changed.
    void Restore(const RATE_COSTS& costs) const
    {
        SINGLE_EXPENSE* rate = Expense();
        if (!rate)
            return;
        const RATE_COSTS now = Costs();
        if (std::memcmp(&now, &costs, sizeof costs) == 0)
            return;
        rate->dblDirectCost = costs.direct;
        rate->dblMachines = costs.machines;
        rate->dblMachSalary = costs.machSalary;
        rate->dblMaterials = costs.materials;
        Notify();
    }

    CExpenseMaster& Master() const { return m_master; }

private:
    /// The rate's unit values as the price-index layer shows them, when the master has that layer.
    const SINGLE_EXPENSE* Current()
    {
        if (!m_currentRead) {
            m_currentRead = true;
            const auto priceIndex = QueryAs<IExpenseMasterPI>(static_cast<CQVKMaster*>(&m_master));
            m_hasCurrent = priceIndex && SUCCEEDED(priceIndex->GetLineValues(m_line.Get(), &m_current));
        }
        return m_hasCurrent ? &m_current : nullptr;
    }

    CExpenseMaster& m_master;
    ComPtr<IFormLine> m_line;
    ComPtr<IExpenseLineData> m_data;
    bool m_currentRead = false;
    bool m_hasCurrent = false;
    SINGLE_EXPENSE m_current{};
};

using ResourceLines::Entries;

// The three families of resources differ in their records, their list and their corrections; adding,
// deleting and refreshing are the same for all.

struct MaterialFamily
{
    using Record = EXPENSE_MATERIAL;
    static constexpr int kType = RecordType::Material;
    static constexpr int SINGLE_EXPENSE::*kCount = &SINGLE_EXPENSE::iMaterialCount;
    static constexpr _EXTENDED_DATA* SINGLE_EXPENSE::*kList = &SINGLE_EXPENSE::pMaterials;
    /// A missing material is not deleted.
    static constexpr bool kDeletesMissing = false;

    static HRESULT Add(IExpenseLineData& data, const Record* record, int32_t index, int32_t* position)
    {
        return data.AddMaterial(record, index, position);
    }
    static Record* Find(IExpenseLineData& data, int32_t position)
    {
        Record* record = nullptr;
        return SUCCEEDED(data.GetMaterial(position, &record)) ? record : nullptr;
    }

    static bool AsksOnAdd(const Record& material) { return IsUsed(material); }
    static void CorrectAdd(CRate& rate, const Record& material)
    {
        if (!rate.Expense())
            return;
        rate.Correct(&SINGLE_EXPENSE::dblMaterials, rate.Amount(material.dblRate, material.dblPrice));
        rate.Notify();
    }

    static bool AsksOnDelete(const Record& material) { return IsUsed(material); }
    static void CorrectDelete(CRate& rate, const Record& material)
    {
        if (!rate.Expense())
            return;
        rate.Correct(&SINGLE_EXPENSE::dblMaterials, -rate.Amount(material.dblRate, material.dblPrice));
        rate.Clamp(&SINGLE_EXPENSE::dblMaterials);
        rate.Notify();
    }
    /// With no accounted material left, a material cost that remains may be zeroed.
    static void AfterDelete(CRate& rate, bool ask)
    {
        SINGLE_EXPENSE* expense = rate.Expense();
        if (!expense)
            return;
        for (const _EXTENDED_DATA& entry : Entries(expense->iMaterialCount, expense->pMaterials)) {
            if (entry.iType == kType && IsUsed(entry.Material))
                return;
        }
        if (ask && !IsNearlyEqual(expense->dblMaterials, 0.0) &&
            ShowMessageBox(std::wstring(kNoAccountedLeft), std::wstring(kAttention),
                           MB_ICONQUESTION | MB_YESNO) == IDYES)
            expense->dblMaterials = 0.0;
    }

    static bool AsksOnDeleteAll(const SINGLE_EXPENSE& expense)
    {
        for (const _EXTENDED_DATA& entry : Entries(expense.iMaterialCount, expense.pMaterials)) {
            if (entry.iType == kType && IsUsed(entry.Material))
                return true;
        }
        return false;
    }
    static void CorrectDeleteAll(CRate& rate)
    {
        SINGLE_EXPENSE& expense = *rate.Expense();
        double sum = 0.0;
        for (const _EXTENDED_DATA& entry : Entries(expense.iMaterialCount, expense.pMaterials)) {
            if (entry.iType == kType && IsUsed(entry.Material))
                sum += rate.Amount(entry.Material.dblRate, entry.Material.dblPrice);
        }
        rate.CorrectDirect(-sum, rate.Correct(&SINGLE_EXPENSE::dblMaterials, -sum));
        rate.Clamp(&SINGLE_EXPENSE::dblMaterials);
        rate.Clamp(&SINGLE_EXPENSE::dblDirectCost);
    }
};

struct MachineFamily
{
    using Record = EXPENSE_MACHINE;
    static constexpr int kType = RecordType::Machine;
    static constexpr int SINGLE_EXPENSE::*kCount = &SINGLE_EXPENSE::iMachineCount;
    static constexpr _EXTENDED_DATA* SINGLE_EXPENSE::*kList = &SINGLE_EXPENSE::pMachines;
    static constexpr bool kDeletesMissing = true;

    static HRESULT Add(IExpenseLineData& data, const Record* record, int32_t index, int32_t* position)
    {
        return data.AddMachine(record, index, position);
    }
    static Record* Find(IExpenseLineData& data, int32_t position)
    {
        Record* record = nullptr;
        return SUCCEEDED(data.GetMachine(position, &record)) ? record : nullptr;
    }

    static bool AsksOnAdd(const Record&) { return true; }
    static void CorrectAdd(CRate& rate, const Record& machine)
    {
        if (!rate.Expense())
            return;
        rate.Correct(&SINGLE_EXPENSE::dblMachines, rate.Amount(machine.dblRate, machine.dblPrice));
        rate.Correct(&SINGLE_EXPENSE::dblMachSalary, rate.MachinistWage(machine));
        rate.Notify();
    }

    static bool AsksOnDelete(const Record&) { return true; }
    static void CorrectDelete(CRate& rate, const Record& machine)
    {
        if (!rate.Expense())
            return;
        rate.Correct(&SINGLE_EXPENSE::dblMachines, -rate.Amount(machine.dblRate, machine.dblPrice));
        rate.Clamp(&SINGLE_EXPENSE::dblMachines);
        rate.Correct(&SINGLE_EXPENSE::dblMachSalary, -rate.MachinistWage(machine));
        rate.Clamp(&SINGLE_EXPENSE::dblMachSalary);
        rate.Notify();
    }
    /// A rate without machines has no machine cost.
    static void AfterDelete(CRate& rate, bool)
    {
        SINGLE_EXPENSE* expense = rate.Expense();
        if (expense && Entries(expense->iMachineCount, expense->pMachines).empty())
            expense->dblMachines = 0.0;
    }

    static bool AsksOnDeleteAll(const SINGLE_EXPENSE&) { return true; }
    static void CorrectDeleteAll(CRate& rate)
    {
        SINGLE_EXPENSE& expense = *rate.Expense();
        double machines = 0.0;
        double wages = 0.0;
        for (const _EXTENDED_DATA& entry : Entries(expense.iMachineCount, expense.pMachines)) {
            if (entry.iType != kType)
                continue;
            machines += rate.Amount(entry.Machine.dblRate, entry.Machine.dblPrice);
            wages += rate.MachinistWage(entry.Machine);
        }
        rate.CorrectDirect(-machines, rate.Correct(&SINGLE_EXPENSE::dblMachines, -machines));
        rate.Correct(&SINGLE_EXPENSE::dblMachSalary, -wages);
        rate.Clamp(&SINGLE_EXPENSE::dblMachines);
        rate.Clamp(&SINGLE_EXPENSE::dblMachSalary);
        rate.Clamp(&SINGLE_EXPENSE::dblDirectCost);
    }
};

struct LabourFamily
{
    using Record = LabourCost;
    static constexpr int kType = RecordType::Labour;
    static constexpr int SINGLE_EXPENSE::*kCount = &SINGLE_EXPENSE::iLabourCount;
    static constexpr _EXTENDED_DATA* SINGLE_EXPENSE::*kList = &SINGLE_EXPENSE::pLabourCosts;
    static constexpr bool kDeletesMissing = true;

    static HRESULT Add(IExpenseLineData& data, const Record* record, int32_t index, int32_t* position)
    {
        return data.AddLabourCost(record, index, position);
    }
    static Record* Find(IExpenseLineData& data, int32_t position)
    {
        Record* record = nullptr;
        return SUCCEEDED(data.GetLabour(position, &record)) ? record : nullptr;
    }

    static bool AsksOnAdd(const Record&) { return false; }
    static void CorrectAdd(CRate&, const Record&) {}
    static bool AsksOnDelete(const Record&) { return false; }
    static void CorrectDelete(CRate&, const Record&) {}
    static void AfterDelete(CRate&, bool) {}
    static bool AsksOnDeleteAll(const SINGLE_EXPENSE&) { return false; }
    static void CorrectDeleteAll(CRate&) {}
};

template <class Family>
int32_t AddResource(CExpenseMaster& master, int32_t rateId, const typename Family::Record* record,
                    int32_t index, bool ask)
{
    CRate rate(master, rateId);
    if (!rate)
        return -1;
    const RATE_COSTS before = rate.Costs();
    if (record && Asks(master, ask) && Family::AsksOnAdd(*record) && UserSaysYes(kCompositionChanged))
        Family::CorrectAdd(rate, *record);
    int32_t position = -1;
    if (FAILED(Family::Add(rate.Data(), record, index, &position))) {
        rate.Restore(before);
        return -1;
    }
    return position;
}

template <class Family>
bool DeleteResource(CExpenseMaster& master, int32_t rateId, int32_t position, bool ask)
{
    CRate rate(master, rateId);
    if (!rate)
        return false;
    const typename Family::Record* resource = Family::Find(rate.Data(), position);
    if (!resource && !Family::kDeletesMissing)
        return false;
    const RATE_COSTS before = rate.Costs();
    if (resource && Asks(master, ask) && Family::AsksOnDelete(*resource) && UserSaysYes(kCompositionChanged))
        Family::CorrectDelete(rate, *resource);
    if (FAILED(rate.Data().DeleteResource(position))) {
        rate.Restore(before);
        return false;
    }
    Family::AfterDelete(rate, ask);
    return true;
}

template <class Family>
void DeleteAllResources(CExpenseMaster& master, int32_t rateId, bool ask)
{
    CRate rate(master, rateId);
    SINGLE_EXPENSE* expense = rate ? rate.Expense() : nullptr;
    if (!expense)
        return;
    if (Asks(master, ask) && Family::AsksOnDeleteAll(*expense) && UserSaysYes(kCompositionChanged))
        Family::CorrectDeleteAll(rate);
    CoTaskMemFree(expense->*Family::kList);
    expense->*Family::kList = nullptr;
    expense->*Family::kCount = 0;
    rate.Notify();
}

/// Copies the rate's resource into the resource line that shows it, and links the line to the rate. The
/// position, -1 when the line has no record or the rate no such resource.
template <class Family, class Link>
int32_t RefreshResourceLine(CExpenseMaster& master, int32_t rateId, int32_t lineId, int32_t position,
                            Link link)
{
    ComPtr<IFormLine> line;
    if (FAILED(master.GetLine(lineId, line.Put())) || !line)
        return -1;
    const ComPtr<IExpenseLineData> lineData = QueryExpenseLine(line.Get());
    const CResourceRecord record(lineData.Get());
    auto* own = record.As<typename Family::Record>();
    if (!own)
        return -1;
    if (position == -1)
        position = own->iPos;
    CRate rate(master, rateId);
    const typename Family::Record* resource = rate ? Family::Find(rate.Data(), position) : nullptr;
    if (!resource)
        return -1;
    const bool linked = link(line.Get(), record);
    if (record.Differs(resource, sizeof *resource) || !linked) {
        record.Assign(resource, sizeof *resource);
        link(line.Get(), record);
        lineData->SetChanged();
    }
    return position;
}

/// The machine that the rate's machine line or machine resource line shows, in its longer form; a machine
/// that no line shows gets its wage from the master's records.
struct SHOWN_MACHINE
{
    CResourceRecord record;
    EXP_MACHINE2 copy{};
};

} // namespace

int32_t CResourceHooks::AddExpenseMaterial(int32_t rateId, const EXPENSE_MATERIAL* material, int32_t index,
                                           bool ask, void*)
{
    return AddResource<MaterialFamily>(MasterOf(*this), rateId, material, index, ask);
}

bool CResourceHooks::DeleteExpenseMaterial(int32_t rateId, int32_t position, bool ask)
{
    return DeleteResource<MaterialFamily>(MasterOf(*this), rateId, position, ask);
}

void CResourceHooks::DeleteAllExpenseMaterials(int32_t rateId, bool ask)
{
    DeleteAllResources<MaterialFamily>(MasterOf(*this), rateId, ask);
}

namespace {

/// The two changes of a material differ in where the price of a material that changes its accountedness
/// comes from: the source record, or the rate's own list after the master was told.
bool ChangeMaterial(CExpenseMaster& master, int32_t rateId, EXPENSE_MATERIAL* material,
                    const EXPENSE_MATERIAL* source, bool byIndex, bool ask, bool force)
{
    CRate rate(master, rateId);
    if (!rate || !material)
        return false;
    EXPENSE_MATERIAL* old = MaterialFamily::Find(rate.Data(), material->iPos);
    if (!old)
        return false;
    double quantity = material->dblRate;
    double price = material->dblPrice;
    if (Asks(master, ask)) {
        IExpenseLineData& data = rate.Data();
        if (CountsAsAccounted(*old) != CountsAsAccounted(*material)) {
            if (!byIndex && source)
                material->dblPrice = source->dblPrice;
            // What hears of the material may price it anew in the rate's list; without it the material
            // keeps the norm and price it was given.
            const auto notify = byIndex && CountsAsAccounted(*material)
                                    ? QueryAs<IMaterialAccountedNotify>(static_cast<CQVKMaster*>(&master))
                                    : nullptr;
            if (notify) {
                notify->BeforeAccounted(0, rate.Expense(), material->iPos);
                notify->Accounted(0, rate.Expense(), material->iPos);
                if (const EXPENSE_MATERIAL* listed = MaterialFamily::Find(data, material->iPos)) {
                    quantity = listed->dblRate;
                    price = listed->dblPrice;
                }
            }
            if (UserSaysYes(kAccountednessChanged) && rate.Expense()) {
                if (!CountsAsAccounted(*material))
                    ReducePositionAmounts(&master, &data, old->dblRate, old->dblPrice);
                else if (byIndex)
                    IncreasePositionAmounts(&master, &data, quantity, price);
                else
                    IncreasePositionAmounts(&master, &data, material->dblRate, material->dblPrice);
                rate.Clamp(&SINGLE_EXPENSE::dblMaterials);
                rate.Clamp(&SINGLE_EXPENSE::dblDirectCost);
            }
        } else if (IsUsed(*material) && (!IsNearlyEqual(material->dblRate, old->dblRate) ||
                                         !IsNearlyEqual(material->dblPrice, old->dblPrice))) {
            if ((force || UserSaysYes(kComponentsChanged)) && rate.Expense()) {
                IncreasePositionAmounts(&master, &data, material->dblRate, material->dblPrice);
                ReducePositionAmounts(&master, &data, old->dblRate, old->dblPrice);
                rate.Clamp(&SINGLE_EXPENSE::dblMaterials);
                rate.Clamp(&SINGLE_EXPENSE::dblDirectCost);
            }
        }
    }
    if (std::memcmp(old, material, sizeof *old) != 0) {
        std::memcpy(old, material, sizeof *old);
        if (byIndex) {
            old->dblRate = quantity;
            old->dblPrice = price;
        }
        rate.Notify();
    }
    return true;
}

} // namespace

bool CResourceHooks::ChangeExpenseMaterial(int32_t rateId, EXPENSE_MATERIAL* material,
                                           const EXPENSE_MATERIAL* source, bool ask, bool force, void*)
{
    return ChangeMaterial(MasterOf(*this), rateId, material, source, false, ask, force);
}

bool CResourceHooks::ChangeExpenseMaterialByIndex(int32_t rateId, EXPENSE_MATERIAL* material, bool ask,
                                                  bool force, void*)
{
    return ChangeMaterial(MasterOf(*this), rateId, material, nullptr, true, ask, force);
}

int32_t CResourceHooks::RefreshMaterialResourceLine(int32_t rateId, int32_t lineId, int32_t position)
{
    return RefreshResourceLine<MaterialFamily>(MasterOf(*this), rateId, lineId, position,
                                               [rateId](IFormLine*, const CResourceRecord& record) {
                                                   auto* material = record.As<EXP_MATERIAL>();
                                                   if (!material)
                                                       return true;
                                                   const bool linked = material->liExpenceLineID == rateId;
                                                   material->liExpenceLineID = rateId;
                                                   return linked;
                                               });
}

int32_t CResourceHooks::AddExpenseMachine(int32_t rateId, const EXPENSE_MACHINE* machine, int32_t index,
                                          bool ask, void*)
{
    return AddResource<MachineFamily>(MasterOf(*this), rateId, machine, index, ask);
}

bool CResourceHooks::DeleteExpenseMachine(int32_t rateId, int32_t position, bool ask)
{
    return DeleteResource<MachineFamily>(MasterOf(*this), rateId, position, ask);
}

void CResourceHooks::DeleteAllExpenseMachines(int32_t rateId, bool ask)
{
    DeleteAllResources<MachineFamily>(MasterOf(*this), rateId, ask);
}

bool CResourceHooks::ChangeExpenseMachine(int32_t rateId, const EXP_MACHINE2* machine, bool ask)
{
    CExpenseMaster& master = MasterOf(*this);
    CRate rate(master, rateId);
    if (!rate || !machine)
        return false;
    EXPENSE_MACHINE* old = MachineFamily::Find(rate.Data(), machine->iPos);
    if (!old)
        return false;

    // The record of the line that shows the machine, or a stand-in with the wage the master keeps for it.
    // A line's record may be the bare machine: what lies beyond it is not there, and so not compared.
    SHOWN_MACHINE shown;
    shown.record = FindMaterialLine(master, rateId, *old);
    if (!shown.record) {
        const std::string code = ToAnsi(TextOf(machine->wcCode));
        master.UpdateLineResourceEntry(rateId, machine->iPos, code.c_str(), &shown.copy.dblMachSalary, false);
        std::memcpy(&shown.copy, old, sizeof *old);
        shown.record = CResourceRecord(&shown.copy, sizeof shown.copy);
    }
    const auto* before = shown.record.As<EXPENSE_MACHINE>();
    if (!before)
        return false;

    if (Asks(master, ask) &&
        !(std::wcsncmp(machine->wcCode, before->wcCode, std::size(machine->wcCode)) == 0 &&
          IsNearlyEqual(machine->dblRate, before->dblRate) &&
          IsNearlyEqual(machine->dblPrice, before->dblPrice)) &&
        UserSaysYes(kMachineChanged) && rate.Expense()) {
        const double change =
            rate.Amount(machine->dblRate, machine->dblPrice) - rate.Amount(before->dblRate, before->dblPrice);
        rate.CorrectDirect(change, rate.Correct(&SINGLE_EXPENSE::dblMachines, change));
        rate.Clamp(&SINGLE_EXPENSE::dblMachines);
        rate.Clamp(&SINGLE_EXPENSE::dblDirectCost);
        rate.Correct(&SINGLE_EXPENSE::dblMachSalary,
                     rate.MachinistWage(*machine) - rate.MachinistWage(*before));
        rate.Clamp(&SINGLE_EXPENSE::dblMachSalary);
    }
    if (shown.record.Differs(machine, sizeof *machine)) {
        shown.record.Assign(machine, sizeof *machine);
        std::memcpy(old, machine, sizeof *old);
        rate.Notify();
    }
    return true;
}

int32_t CResourceHooks::RefreshMachineResourceLine(int32_t rateId, int32_t lineId, int32_t position)
{
    return RefreshResourceLine<MachineFamily>(MasterOf(*this), rateId, lineId, position,
                                              [rateId](IFormLine* line, const CResourceRecord&) {
                                                  SetLinePropertyInt(line, LineField::ParentRate, rateId);
                                                  return true;
                                              });
}

int32_t CResourceHooks::AddExpenseLabour(int32_t rateId, const LabourCost* labour, int32_t index, bool ask,
                                         void*)
{
    return AddResource<LabourFamily>(MasterOf(*this), rateId, labour, index, ask);
}

bool CResourceHooks::DeleteExpenseLabour(int32_t rateId, int32_t position, bool ask)
{
    return DeleteResource<LabourFamily>(MasterOf(*this), rateId, position, ask);
}

void CResourceHooks::DeleteAllExpenseLabour(int32_t rateId, bool ask)
{
    DeleteAllResources<LabourFamily>(MasterOf(*this), rateId, ask);
}

bool CResourceHooks::ChangeExpenseLabour(int32_t rateId, const LabourCost* labour, bool)
{
    CRate rate(MasterOf(*this), rateId);
    LabourCost* old = rate && labour ? LabourFamily::Find(rate.Data(), labour->iPos) : nullptr;
    if (!old)
        return false;
    if (std::memcmp(old, labour, sizeof *old) != 0) {
        std::memcpy(old, labour, sizeof *old);
        rate.Notify();
    }
    return true;
}

int32_t CResourceHooks::RefreshLabourResourceLine(int32_t rateId, int32_t lineId, int32_t position)
{
    return RefreshResourceLine<LabourFamily>(MasterOf(*this), rateId, lineId, position,
                                             [rateId](IFormLine* line, const CResourceRecord&) {
                                                 SetLinePropertyInt(line, LineField::ParentRate, rateId);
                                                 return true;
                                             });
}

void CResourceHooks::UpdateLineResourceEntry(int32_t rateId, int32_t position, const char* code,
                                             double* value, bool store)
{
    CExpenseMaster& master = MasterOf(*this);
    const std::wstring wide = ToWide(code ? code : "");
    EXPRES_ITEM item{};
    item.iPos = position;
    CopyText(item.wcCode, wide);
    item.dblMachSalary = store && value ? *value : 0.0;
    MachineAuxMap& wages = master.ResourceState().m_lstExpRes;
    const auto found = wages.find(rateId);
    std::vector<EXPRES_ITEM>& items = found == wages.end() ? wages[rateId] : found->second;
    if (found == wages.end())
        AddExpResItemIfNew(items, item);
    else if (store && !SetExpResItemValue(items, position, item.wcCode, &item.dblMachSalary))
        AddExpResItemIfNew(items, item);
    if (!value)
        return;
    for (const EXPRES_ITEM& existing : items) {
        if (existing.iPos == position && TextOf(existing.wcCode) == wide) {
            *value = existing.dblMachSalary;
            return;
        }
    }
}

double LookupMachinistWageRate(const wchar_t* code, int32_t month, int32_t year, const char* formText,
                               const char* caption)
{
    return ComValueBoundary(0.0, [&] {
        const QVEXP::CQVExpWrapperNew* facade = QVEXP::GetWrapper();
        if (!facade || !facade->FindMachineCost)
            return 0.0;
        BASE_MACHINE request{};
        CopyText(request.wcCode, WideView(code ? code : L""));
        CopyText(request.wcBaseCode, AnsiView(caption ? caption : ""));
        request.iYear = year;
        request.iMonth = month;
        CopyText(request.wcFormText, AnsiView(formText ? formText : ""));
        return facade->FindMachineCost(&request) ? request.dblMachSalary : 0.0;
    });
}

namespace {

bool ShowsMachine(const EXPENSE_MACHINE& record, const EXPENSE_MACHINE& machine)
{
    return record.wcCode[0] != 0 && TextOf(record.wcCode) == TextOf(machine.wcCode) &&
           TextOf(record.wcName) == TextOf(machine.wcName) &&
           TextOf(record.wcUnit) == TextOf(machine.wcUnit) && record.iPos == machine.iPos &&
           IsNearlyEqual(record.dblPrice, machine.dblPrice) && IsNearlyEqual(record.dblRate, machine.dblRate);
}

/// The first line from `startId` on (that line included when `fromStart`) of the kind whose record shows
/// the machine; when `withinRate` the walk ends where the lines of the rate at `startId` end. It walks the
/// master's own tree: a snapshot of every line for each call would cost the whole table each time.
CResourceRecord FindMachineRecord(CExpenseMaster& master, int32_t startId, const EXPENSE_MACHINE& machine,
                                  int32_t kind, bool fromStart, bool withinRate)
{
    const auto model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&master));
    if (withinRate && !model)
        return {};
    const CLineTree& lines = master.Lines();
    CLineTree::iterator entry = lines.Find(startId);
    if (entry == lines.end())
        return {};
    if (!fromStart)
        ++entry;
    for (; entry != lines.end(); ++entry) {
        IFormLine* line = entry->line.Get();
        const int32_t lineKind = LineKindOf(master, line);
        if (lineKind == kind) {
            const ComPtr<IExpenseLineData> data = QueryExpenseLine(line);
            const CResourceRecord record(data.Get());
            if (const auto* shown = record.As<EXPENSE_MACHINE>(); shown && ShowsMachine(*shown, machine))
                return record;
        } else if (withinRate && line && EndsMachineLineSearch(*model.Get(), line)) {
            return {};
        }
    }
    return {};
}

} // namespace

bool EndsMachineLineSearch(IExpenseMaster& model, IFormLine* line)
{
    LINE_TYPE_KEY key{};
    line->GetLineType(&key);
    const int type = key.iTypeID;
    return model.IsExpenseLine(type) || model.IsMaterialLine(type) || model.IsTransportLine(type) ||
           model.IsMachineLine(type) || model.IsLoadingLine(line) || model.IsUnloadingLine(line);
}

CResourceRecord FindMaterialLine(CExpenseMaster& master, int32_t rateId, const EXPENSE_MACHINE& machine)
{
    return FindMachineRecord(master, rateId, machine, LT_MACHINE_RESOURCE, false, true);
}

CResourceRecord FindMachineLineByRecord(CExpenseMaster& master, int32_t startId,
                                        const EXPENSE_MACHINE& machine)
{
    return FindMachineRecord(master, startId, machine, LT_MACHINE, true, false);
}
