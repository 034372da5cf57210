#include "master/jobkinds/expense_coefficients.h"

#include "common/host_text.h"
#include "common/host_values.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/host_document.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/line_records.h"
#include "master/expense/line_kind_table.h"
#include "master/jobkinds/factor_records.h"
#include "platform/task_memory.h"

#include <cstring>

namespace {

struct Component
{
    int code;
    const wchar_t* suffix;
};

constexpr Component kWages{SI_SALARY, L" - ЗП"};
constexpr Component kMachinistWages{SI_MACH_SALARY, L" - ЗП машинистов"};
constexpr Component kMaterials{SI_MATERIAL, L" - Материалы"};
constexpr Component kMachines{SI_MACHINE, L" - Машины и механизмы"};

const wchar_t* KindCaption(int type)
{
    switch (type) {
    case SI_NONE:
        return L"Нет типа";
    case SI_USER_DEFINED:
        return L"Пользовательский тип";
    case SI_TECH_UNIT:
        return L"Тех.части";
    case SI_INDEXING:
        return L"Индексация";
    case SI_REGIONAL:
        return L"Районный на з/п";
    case SI_TIGHTNESS:
        return L"На стесненность";
    default:
        return L"";
    }
}

/// The items of one line, each a component with its multiplier.
class ItemList
{
public:
    ItemList(std::vector<FACTOR_LIST_ITEM>& items, const FACTOR_LIST_ITEM& head, double neutral)
        : m_items(items), m_head(head), m_neutral(neutral)
    {
    }

    void Add(const EXPENSE_FACTOR& factor, const Component& component, double value)
    {
        FACTOR_LIST_ITEM& item = m_items.emplace_back(m_head);
        CopyText(item.wcKind, KindCaption(factor.iType));
        item.iComponent = component.code;
        CopyText(item.wcValue, WideView(ToWide(FormatNumberTrimmed(value, 6))));
        CopyText(item.wcName, WideView(std::wstring(TextOf(factor.wcName)) + component.suffix));
    }
    /// Adds it when its value changes something.
    void AddActing(const EXPENSE_FACTOR& factor, const Component& component, double value)
    {
        if (Acts(value))
            Add(factor, component, value);
    }
    bool Acts(double value) const { return !IsNearlyEqual(value, m_neutral); }

private:
    std::vector<FACTOR_LIST_ITEM>& m_items;
    const FACTOR_LIST_ITEM& m_head;
    double m_neutral;
};

/// The components of a user coefficient: the general multiplier on all four, or each its own.
void ListUserComponents(ItemList& list, const EXPENSE_FACTOR& factor)
{
    if (factor.dwFlags & LF_DIRECT) {
        if (list.Acts(factor.dblDir))
            for (const Component& component : {kWages, kMachinistWages, kMaterials, kMachines})
                list.Add(factor, component, factor.dblDir);
    } else if (factor.dwFlags & LF_COMPONENT) {
        list.AddActing(factor, kWages, factor.dblSal);
        list.AddActing(factor, kMachinistWages, factor.dblMachSal);
        list.AddActing(factor, kMaterials, factor.dblMat);
        list.AddActing(factor, kMachines, factor.dblMach);
    }
}

void ListRegional(ItemList& list, const EXPENSE_FACTOR& factor)
{
    if (!list.Acts(factor.dblDir))
        return;
    if (factor.dwFlags & LF_DIRECT) {
        for (const Component& component : {kWages, kMachinistWages, kMachines, kMaterials})
            list.Add(factor, component, factor.dblDir);
    } else if (factor.dwFlags & LF_FOT) {
        list.Add(factor, kWages, factor.dblDir);
        list.Add(factor, kMachinistWages, factor.dblDir);
    }
}

void ListRateFactor(ItemList& list, const EXPENSE_FACTOR& factor, int* hasOverhead, int* hasProfit)
{
    switch (factor.iType) {
    case SI_NONE:
    case SI_USER_DEFINED:
    case SI_TECH_UNIT:
        ListUserComponents(list, factor);
        break;
    case SI_INDEXING:
        if (factor.dwFlags & LF_DIRECT)
            ListUserComponents(list, factor);
        else if (factor.dwFlags & LF_COMPONENT) {
            // An index takes the workers' multiplier for the machinists' wages too.
            if (list.Acts(factor.dblSal)) {
                list.Add(factor, kWages, factor.dblSal);
                list.Add(factor, kMachinistWages, factor.dblSal);
            }
            list.AddActing(factor, kMaterials, factor.dblMat);
            list.AddActing(factor, kMachines, factor.dblMach);
        }
        break;
    case SI_REGIONAL:
        ListRegional(list, factor);
        break;
    case SI_OVERHEAD:
        *hasOverhead = 1;
        break;
    case SI_PROFIT:
        *hasProfit = 1;
        break;
    default:
        break;
    }
}

void ListFactorLineFactor(ItemList& list, const EXPENSE_FACTOR& factor)
{
    switch (factor.iType) {
    case SI_NONE:
        ListUserComponents(list, factor);
        break;
    case SI_TIGHTNESS:
        if (factor.dwFlags & LF_DIRECT) {
            if (list.Acts(factor.dblDir))
                for (const Component& component : {kWages, kMachinistWages, kMachines})
                    list.Add(factor, component, factor.dblDir);
        } else if (factor.dwFlags & LF_COMPONENT) {
            list.AddActing(factor, kWages, factor.dblSal);
            list.AddActing(factor, kMachinistWages, factor.dblMachSal);
            list.AddActing(factor, kMachines, factor.dblMach);
        }
        break;
    case SI_REGIONAL:
        ListRegional(list, factor);
        break;
    default:
        break;
    }
}

/// The ticks of one coefficient's components, and what its multipliers become.
struct Ticks
{
    bool wages, machinistWages, materials, machines;

    bool All() const { return wages && machinistWages && materials && machines; }
    bool None() const { return !wages && !machinistWages && !materials && !machines; }
};

void MakePerComponent(EXPENSE_FACTOR& factor)
{
    factor.dwFlags = (factor.dwFlags & ~LF_DIRECT) | LF_COMPONENT;
    factor.fSingle = 0;
}

/// True when the coefficient is to be written back.
bool UntickUser(EXPENSE_FACTOR& factor, const Ticks& ticks, double neutral)
{
    if (factor.dwFlags & LF_DIRECT) {
        if (ticks.All())
            return false;
        if (ticks.None()) {
            factor.dblDir = neutral;
            return true;
        }
        const double k = factor.dblDir;
        MakePerComponent(factor);
        factor.dblSal = factor.dblLC = ticks.wages ? k : neutral;
        factor.dblMat = ticks.materials ? k : neutral;
        factor.dblMach = ticks.machines ? k : neutral;
        factor.dblMachSal = factor.dblMachLC = ticks.machinistWages && ticks.machines ? k : neutral;
        return true;
    }
    if (factor.dwFlags & LF_COMPONENT) {
        if (!ticks.wages)
            factor.dblSal = factor.dblLC = neutral;
        if (!ticks.machinistWages)
            factor.dblMachSal = factor.dblMachLC = neutral;
        if (!ticks.materials)
            factor.dblMat = neutral;
        if (!ticks.machines)
            factor.dblMach = factor.dblMachSal = factor.dblMachLC = neutral;
    }
    return true;
}

bool UntickIndex(EXPENSE_FACTOR& factor, const Ticks& ticks)
{
    if (factor.dwFlags & LF_DIRECT) {
        if (ticks.All())
            return false;
        if (ticks.None()) {
            factor.dblDir = 1.0;
            return true;
        }
        const double k = factor.dblDir;
        MakePerComponent(factor);
        factor.dblSal = ticks.wages || ticks.machinistWages ? k : 1.0;
        factor.dblMat = ticks.materials ? k : 1.0;
        factor.dblMach = ticks.machines ? k : 1.0;
        return true;
    }
    if (factor.dwFlags & LF_COMPONENT) {
        if (!ticks.wages && !ticks.machinistWages)
            factor.dblSal = 1.0;
        if (!ticks.materials)
            factor.dblMat = 1.0;
        if (!ticks.machines)
            factor.dblMach = 1.0;
    }
    return true;
}

bool UntickRegional(EXPENSE_FACTOR& factor, const Ticks& ticks, double neutral)
{
    if (factor.dwFlags & LF_DIRECT) {
        if (ticks.All())
            return false;
        if (ticks.None())
            factor.dblDir = neutral;
        return true;
    }
    if (factor.dwFlags & LF_FOT) {
        if (ticks.wages && ticks.machinistWages)
            return false;
        if (!ticks.wages && !ticks.machinistWages)
            factor.dblDir = neutral;
    }
    return true;
}

bool UntickTightness(EXPENSE_FACTOR& factor, const Ticks& ticks)
{
    if (factor.dwFlags & LF_DIRECT) {
        if (ticks.wages && ticks.machinistWages && ticks.machines)
            return false;
        if (!ticks.wages && !ticks.machinistWages && !ticks.machines) {
            factor.dblDir = 0.0;
            return true;
        }
        const double k = factor.dblDir;
        MakePerComponent(factor);
        factor.dblSal = ticks.wages ? k : 0.0;
        factor.dblMachSal = ticks.machinistWages ? k : 0.0;
        factor.dblMach = ticks.machines ? k : 0.0;
        return true;
    }
    if (factor.dwFlags & LF_COMPONENT) {
        if (!ticks.wages)
            factor.dblSal = 0.0;
        if (!ticks.machinistWages)
            factor.dblMachSal = 0.0;
        if (!ticks.machines)
            factor.dblMach = 0.0;
    }
    return true;
}

/// Materials in use lose their price, unless they keep it; the rate's materials lose their cost with it.
void ClearUsedMaterialPrices(IFormLine* line, bool reduceMaterials)
{
    SINGLE_EXPENSE* rate = GetLineExpenseRecord(line);
    if (!rate || !rate->pMaterials)
        return;
    for (int index = 0; index < rate->iMaterialCount; ++index) {
        _EXTENDED_DATA& entry = rate->pMaterials[index];
        if (entry.iType != RecordType::Material || entry.Material.fUsed != UM_USED)
            continue;
        if (reduceMaterials)
            rate->dblMaterials -= entry.Material.dblRate * entry.Material.dblPrice;
        entry.Material.dblPrice = 0.0;
    }
}

/// The multipliers that change nothing: a rate's coefficients multiply, a coefficient line's add.
constexpr double kRateNeutral = 1.0;
constexpr double kFactorLineNeutral = 0.0;

/// What every item of a line's coefficients starts from; the walk sets `iIndex` to the coefficient at hand.
FACTOR_LIST_ITEM ItemHead(const CoefficientListing& listing, const LineEntry& entry)
{
    FACTOR_LIST_ITEM head;
    std::memset(&head, 0, sizeof head);
    head.iMasterID = listing.masterId;
    head.iLineID = entry.id;
    head.iState = 1;
    CopyText(head.wcSection, WideView(listing.section));
    return head;
}

/// Hands `visit` the index and the record of every coefficient that the line gives; a coefficient that
/// cannot be read is passed over.
template <class Visit>
void ForEachFactor(ICoefficient& coefficients, Visit visit)
{
    for (int32_t index = 0; index < coefficients.GetCount(); ++index) {
        EXPENSE_FACTOR factor = MakeFactorReadDefaults();
        if (SUCCEEDED(coefficients.GetFactor(index, &factor)))
            visit(index, factor);
    }
}

/// Hands `untick` every coefficient of the line with the ticks of its components, and writes back those it
/// changed.
template <class Untick>
void UntickEach(const CoefficientChange& change, const LineEntry& entry, ICoefficient& coefficients,
                Untick untick)
{
    ForEachFactor(coefficients, [&](int32_t index, EXPENSE_FACTOR& factor) {
        const auto state = [&](int component) {
            return change.given.FindFactorStateByKeys(component, index, entry.id, change.masterId) != 0;
        };
        const Ticks ticks{state(SI_SALARY), state(SI_MACH_SALARY), state(SI_MATERIAL), state(SI_MACHINE)};
        if (untick(factor, ticks))
            coefficients.SetFactor(index, &factor);
    });
}

} // namespace

CFactorStates::CFactorStates(int count, const FACTOR_LIST_ITEM* items)
{
    for (int i = 0; items && i < count; ++i) {
        const FACTOR_LIST_ITEM& item = items[i];
        // The first item of a key is the one that counts.
        m_states.emplace(std::tuple{item.iComponent, item.iIndex, item.iLineID, item.iMasterID}, item.iState);
    }
}

int CFactorStates::FindFactorStateByKeys(int component, int index, int lineId, int masterId) const
{
    const auto found = m_states.find({component, index, lineId, masterId});
    return found == m_states.end() ? 1 : found->second;
}

HRESULT CExpenseCoefficients::GetAllFactors(CountedArray<FACTOR_LIST_ITEM>* list, int* hasOverhead,
                                            int* hasProfit, int* number)
{
    if (!list)
        return E_POINTER;
    if (m_master.Lines().empty())
        return E_FAIL;
    return ComBoundary([&] {
        int overheadSink = 0;
        int profitSink = 0;
        std::wstring section;
        ComPtr<IHostSection> sectionObject;
        if (SUCCEEDED(m_master.FormProxy().FormCall48(m_master.GetSection(), sectionObject.Put())) &&
            sectionObject)
            section = HostTextW(sectionObject.Get());
        if (number)
            section = ToWide(StrFormat("№%d ", *number)) + section;

        std::vector<FACTOR_LIST_ITEM> items;
        CoefficientListing listing{.items = items,
                                   .masterId = m_master.GetMasterID(),
                                   .section = section,
                                   .hasOverhead = hasOverhead ? hasOverhead : &overheadSink,
                                   .hasProfit = hasProfit ? hasProfit : &profitSink};
        for (const LineEntry& entry : m_master.Lines()) {
            const ListCoefficientsStep step = LineKindRowOf(m_master, entry.line.Get()).coefficients.list;
            if (!step)
                continue;
            if (const ComPtr<ICoefficient> coefficients = QueryAs<ICoefficient>(entry.line.Get()))
                step(m_master, listing, entry, *coefficients.Get());
        }
        TaskArray<FACTOR_LIST_ITEM>::Adopt(*list).Reset();
        *list = TaskArray<FACTOR_LIST_ITEM>(items).Detach();
    });
}

HRESULT CExpenseCoefficients::ChangeFactors(int count, const FACTOR_LIST_ITEM* items,
                                            BOOL keepUsedMaterialPrices, BOOL reduceMaterials)
{
    if (m_master.Lines().empty())
        return E_FAIL;
    return ComBoundary([&] {
        const CFactorStates given(count, items);
        const CoefficientChange change{.given = given,
                                       .masterId = m_master.GetMasterID(),
                                       .keepUsedMaterialPrices = keepUsedMaterialPrices != FALSE,
                                       .reduceMaterials = reduceMaterials != FALSE};
        for (const LineEntry& entry : m_master.Lines()) {
            const ChangeCoefficientsStep step = LineKindRowOf(m_master, entry.line.Get()).coefficients.change;
            if (!step)
                continue;
            if (const ComPtr<ICoefficient> coefficients = QueryAs<ICoefficient>(entry.line.Get()))
                step(m_master, change, entry, *coefficients.Get());
        }
    });
}

namespace ListedCoefficients {

void ListRate(CExpenseMaster&, CoefficientListing& listing, const LineEntry& entry,
              ICoefficient& coefficients)
{
    FACTOR_LIST_ITEM head = ItemHead(listing, entry);
    IFormLine* line = entry.line.Get();
    CopyText(head.wcRate, WideView(GetLinePropertyText(line, LineField::Code) + L" - " +
                                   GetLinePropertyText(line, LineField::Name)));
    ItemList items(listing.items, head, kRateNeutral);
    ForEachFactor(coefficients, [&](int32_t index, const EXPENSE_FACTOR& factor) {
        head.iIndex = index;
        ListRateFactor(items, factor, listing.hasOverhead, listing.hasProfit);
    });
}

void ChangeRate(CExpenseMaster&, const CoefficientChange& change, const LineEntry& entry,
                ICoefficient& coefficients)
{
    if (!change.keepUsedMaterialPrices)
        ClearUsedMaterialPrices(entry.line.Get(), change.reduceMaterials);
    UntickEach(change, entry, coefficients, [](EXPENSE_FACTOR& factor, const Ticks& ticks) {
        switch (factor.iType) {
        case SI_NONE:
        case SI_USER_DEFINED:
        case SI_TECH_UNIT:
            return UntickUser(factor, ticks, kRateNeutral);
        case SI_INDEXING:
            return UntickIndex(factor, ticks);
        case SI_REGIONAL:
            return UntickRegional(factor, ticks, kRateNeutral);
        default:
            return false;
        }
    });
}

void ListFactorLine(CExpenseMaster&, CoefficientListing& listing, const LineEntry& entry,
                    ICoefficient& coefficients)
{
    FACTOR_LIST_ITEM head = ItemHead(listing, entry);
    head.fFactorLine = 1;
    ItemList items(listing.items, head, kFactorLineNeutral);
    ForEachFactor(coefficients, [&](int32_t index, const EXPENSE_FACTOR& factor) {
        head.iIndex = index;
        ListFactorLineFactor(items, factor);
    });
}

void ChangeFactorLine(CExpenseMaster&, const CoefficientChange& change, const LineEntry& entry,
                      ICoefficient& coefficients)
{
    UntickEach(change, entry, coefficients, [](EXPENSE_FACTOR& factor, const Ticks& ticks) {
        switch (factor.iType) {
        case SI_NONE:
            return UntickUser(factor, ticks, kFactorLineNeutral);
        case SI_REGIONAL:
            return UntickRegional(factor, ticks, kFactorLineNeutral);
        case SI_TIGHTNESS:
            return UntickTightness(factor, ticks);
        default:
            return false;
        }
    });
}

} // namespace ListedCoefficients
