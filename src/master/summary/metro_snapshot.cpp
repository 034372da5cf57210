#include "master/summary/metro_snapshot.h"

#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/price_index.h"
#include "master/jobkinds/factor_sets.h"
#include "master/summary/line_comparison.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <vector>

namespace {

/// The line category whose field shows the quantity of a snapshot kind.
int CategoryOf(int kind)
{
    static constexpr int kCategories[] = {1, 2, 5, 6, 4, 3};
    return kind >= 0 && kind < 6 ? kCategories[kind] : -1;
}

int32_t QuantityField(CQVKMaster* master, int kind)
{
    const auto transForm = QueryAs<ITransForm>(master);
    int field = -1;
    if (!transForm || CategoryOf(kind) < 0 || FAILED(transForm->MapLineType(CategoryOf(kind), &field)))
        return -1;
    return field;
}

template <std::size_t N>
bool Same(const wchar_t (&a)[N], const wchar_t (&b)[N])
{
    return std::wcsncmp(a, b, N) == 0;
}

std::wstring WorkTypeText(IHostText* text)
{
    const wchar_t* characters = text ? text->GetTextW() : nullptr;
    return characters ? characters : L"";
}

/// Every entry of `reference` finds its own partner among `candidate`'s, in any order.
template <class Record, class Equal>
bool SameResources(const _EXTENDED_DATA* reference, const _EXTENDED_DATA* candidate, int count, Equal equal,
                   Record _EXTENDED_DATA::*member)
{
    std::vector<const Record*> left;
    for (int i = 0; i < count; ++i)
        left.push_back(&(candidate[i].*member));
    for (int i = 0; i < count; ++i) {
        const Record& wanted = reference[i].*member;
        const auto found =
            std::ranges::find_if(left, [&](const Record* each) { return equal(wanted, *each); });
        if (found == left.end())
            return false;
        left.erase(found);
    }
    return true;
}

bool SameRateResources(const SINGLE_EXPENSE& r, const SINGLE_EXPENSE& c, bool prices)
{
    if (r.iLabourCount != c.iLabourCount || r.iMachineCount != c.iMachineCount ||
        r.iMaterialCount != c.iMaterialCount || !r.pLabourCosts != !c.pLabourCosts ||
        !r.pMachines != !c.pMachines || !r.pMaterials != !c.pMaterials)
        return false;
    const auto labour = [&](const LabourCost& a, const LabourCost& b) {
        return Same(a.wcCode, b.wcCode) && Same(a.wcName, b.wcName) && Same(a.wcUnit, b.wcUnit) &&
               IsNearlyEqual(a.dblCost, b.dblCost) && IsNearlyEqual(a.dblAverageGrade, b.dblAverageGrade) &&
               (!prices || IsNearlyEqual(a.dblPrice, b.dblPrice));
    };
    const auto material = [](const EXPENSE_MATERIAL& a, const EXPENSE_MATERIAL& b) {
        constexpr std::uint8_t kBack = 3;
        constexpr std::uint8_t kResourceBack = 10;
        return Same(a.wcCode, b.wcCode) && Same(a.wcName, b.wcName) && Same(a.wcUnit, b.wcUnit) &&
               IsNearlyEqual(a.dblPrice, b.dblPrice) && IsNearlyEqual(a.dblRate, b.dblRate) &&
               a.fUsed == b.fUsed &&
               ((a.fUsed != kBack && a.fUsed != kResourceBack) || a.iOldDBID == b.iOldDBID);
    };
    const auto machine = [](const EXPENSE_MACHINE& a, const EXPENSE_MACHINE& b) {
        return Same(a.wcCode, b.wcCode) && Same(a.wcName, b.wcName) && Same(a.wcUnit, b.wcUnit) &&
               IsNearlyEqual(a.dblPrice, b.dblPrice) && IsNearlyEqual(a.dblRate, b.dblRate);
    };
    return SameResources(r.pLabourCosts, c.pLabourCosts, r.iLabourCount, labour, &_EXTENDED_DATA::Labour) &&
           SameResources(r.pMaterials, c.pMaterials, r.iMaterialCount, material, &_EXTENDED_DATA::Material) &&
           SameResources(r.pMachines, c.pMachines, r.iMachineCount, machine, &_EXTENDED_DATA::Machine);
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

CResumptiveDataMetro::CResumptiveDataMetro(int kind, IFormLine* line, CQVKMaster* master)
    : CResumptiveData(kind, line)
{
    if (!line)
        return;
    int digits = -1;
    const auto pi = QueryAs<IExpenseMasterPI>(master);
    if (pi && pi->GetPIMode() != 0 && master) {
        const ComPtr<IQVCellData> value = GetLineProperty(line, QuantityField(master, kind));
        if (value && master->ApplyCompatibilitySwitch(value.Get(), true))
            digits = GetMasterPropertyInt(master, Property::NumberDigits);
    }
    _EXTENDED_DATA* data = MutableData();
    if (kind == SnapshotKind::Rate && data && data->iType == RecordType::Expense) {
        // The rate's named values go into the snapshot's record, which new lines take and comparisons read.
        if (pi)
            pi->GetLineValues(line, &data->Expense);
        m_caption = FormatNumberTrimmed(data->Expense.dblQuantity, digits < 0 ? 6 : digits);
    } else if (const double* quantity = kind >= SnapshotKind::Material && kind <= SnapshotKind::Machine
                                            ? SnapshotQuantityOf(data, kind)
                                            : nullptr) {
        m_caption = FormatNumberTrimmed(*quantity, digits < 0 ? 6 : digits);
    }
    m_baseCode = GetLineItemBaseCode(line);
    m_dbText = GetLineItemDbText(line);
    m_baseName = GetLineItemBaseName(line);
}

void CResumptiveDataMetro::Merge(const CResumptiveDataMetro& other)
{
    if (other.Kind() != Kind() || Kind() < SnapshotKind::Rate || Kind() > SnapshotKind::Machine)
        return;
    const std::string caption = Trimmed(other.m_caption);
    if (caption.empty())
        return;
    if (m_caption.empty())
        m_caption = caption;
    else if (caption.front() == '-')
        m_caption += caption;
    else
        m_caption += "+" + caption;
}

void CResumptiveDataMetro::ApplyToLine(IFormLine* line, CQVKMaster* master, bool captionOnly) const
{
    if (!line)
        return;
    if (!captionOnly) {
        CResumptiveData::ApplyToLine(line);
        SetLineItemBaseCode(line, AnsiView(m_baseCode));
        SetLineItemDbText(line, AnsiView(m_dbText));
        SetLineItemBaseName(line, AnsiView(m_baseName));
    }
    // The caption is a sum of the terms ("2+3"); the line takes what it adds up to into its record as it
    // takes a cell the host writes, so that the table counts the quantity the caption reads.
    if (const int32_t field = QuantityField(master, Kind());
        field != -1 && SetLinePropertyTextW(line, field, ToWide(AnsiView(m_caption))))
        master->SyncLine(line, field);
}

bool MatchMetroSnapshot::operator()(const CResumptiveDataMetro& c) const
{
    const CResumptiveDataMetro& r = m_reference;
    if (c.Kind() != r.Kind() || c.BaseCode() != r.BaseCode() || c.DbText() != r.DbText())
        return false;
    const _EXTENDED_DATA* x = r.Data();
    const _EXTENDED_DATA* y = c.Data();
    if (!x || !y || r.Definer() != c.Definer())
        return false;
    const bool jobKinds = SameJobKindNames(r.JobKindData(), c.JobKindData());
    if (r.Kind() == SnapshotKind::Rate) {
        if (x->iType != RecordType::Expense || y->iType != RecordType::Expense)
            return false;
        const SINGLE_EXPENSE& p = x->Expense;
        const SINGLE_EXPENSE& q = y->Expense;
        constexpr uint32_t kCompared =
            LineFlag::InTotal | LineFlag::DirectCostOnly | LineFlag::OwnCorrections;
        const bool values =
            m_resourcePrices ||
            (IsNearlyEqual(p.dblDirectCost, q.dblDirectCost) && IsNearlyEqual(p.dblMachines, q.dblMachines) &&
             IsNearlyEqual(p.dblMachLabourCost, q.dblMachLabourCost) &&
             IsNearlyEqual(p.dblMachSalary, q.dblMachSalary) &&
             IsNearlyEqual(p.dblMaterials, q.dblMaterials) && IsNearlyEqual(p.dblSalary, q.dblSalary) &&
             IsNearlyEqual(p.dblMachLabourFactor, q.dblMachLabourFactor));
        const bool workTypes =
            !r.WorkType() == !c.WorkType() && WorkTypeText(r.WorkType()) == WorkTypeText(c.WorkType());
        const bool factors =
            !r.Coefficients() == !c.Coefficients() &&
            (!r.Coefficients() || AreLineFactorListsEqual(r.Coefficients(), c.Coefficients(), false));
        return Same(p.wcCode, q.wcCode) && Same(p.wcName, q.wcName) && Same(p.wcUnit, q.wcUnit) && values &&
               IsNearlyEqual(p.dblUnitScale, q.dblUnitScale) && workTypes && jobKinds &&
               (r.CalcFlags() & kCompared) == (c.CalcFlags() & kCompared) && factors &&
               SameRateResources(p, q, m_resourcePrices);
    }
    if (r.Kind() == SnapshotKind::Machine) {
        const auto* p = static_cast<const EXP_MACHINE2*>(BlockRecordOf(x, sizeof(EXP_MACHINE2)));
        const auto* q = static_cast<const EXP_MACHINE2*>(BlockRecordOf(y, sizeof(EXP_MACHINE2)));
        return p && q && Same(p->wcCode, q->wcCode) && Same(p->wcName, q->wcName) &&
               Same(p->wcUnit, q->wcUnit) && IsNearlyEqual(p->dblPrice, q->dblPrice) &&
               IsNearlyEqual(p->dblMachSalary, q->dblMachSalary) &&
               IsNearlyEqual(p->dblMachLabourCost, q->dblMachLabourCost) && p->fUsed == q->fUsed &&
               jobKinds && (r.CalcFlags() & 1) == (c.CalcFlags() & 1);
    }
    if (r.Kind() < SnapshotKind::Material || r.Kind() > SnapshotKind::Transport)
        return false;
    const auto* p = static_cast<const EXP_MATERIAL2*>(BlockRecordOf(x, sizeof(EXP_MATERIAL2)));
    const auto* q = static_cast<const EXP_MATERIAL2*>(BlockRecordOf(y, sizeof(EXP_MATERIAL2)));
    if (!p || !q || !Same(p->wcCode, q->wcCode) || !Same(p->wcName, q->wcName) ||
        !Same(p->wcUnit, q->wcUnit) || !IsNearlyEqual(p->dblPrice, q->dblPrice) || !jobKinds)
        return false;
    switch (r.Kind()) {
    case SnapshotKind::Material:
        return p->fUsed == q->fUsed && (r.CalcFlags() & 1) == (c.CalcFlags() & 1);
    case SnapshotKind::Loading:
    case SnapshotKind::Unloading:
        return IsNearlyEqual(p->dblRate, q->dblRate) && r.CalcFlags() == c.CalcFlags();
    default:
        return r.CalcFlags() == c.CalcFlags();
    }
}

std::wstring MetroBucketKey(const CResumptiveDataMetro& snapshot)
{
    std::wstring code;
    const _EXTENDED_DATA* data = snapshot.Data();
    if (snapshot.Kind() == SnapshotKind::Rate) {
        if (data && data->iType == RecordType::Expense)
            code.assign(data->Expense.wcCode, wcsnlen(data->Expense.wcCode, std::size(data->Expense.wcCode)));
    } else if (snapshot.Kind() == SnapshotKind::Machine) {
        if (const auto* machine = static_cast<const EXP_MACHINE2*>(BlockRecordOf(data, sizeof(EXP_MACHINE2))))
            code.assign(machine->wcCode, wcsnlen(machine->wcCode, std::size(machine->wcCode)));
    } else if (const auto* material =
                   static_cast<const EXP_MATERIAL2*>(BlockRecordOf(data, sizeof(EXP_MATERIAL2)))) {
        code.assign(material->wcCode, wcsnlen(material->wcCode, std::size(material->wcCode)));
    }
    constexpr wchar_t kSeparator = L'\x1f';
    return std::to_wstring(snapshot.Kind()) + kSeparator + ToWide(AnsiView(snapshot.BaseCode())) +
           kSeparator + ToWide(AnsiView(snapshot.DbText())) + kSeparator + code;
}
