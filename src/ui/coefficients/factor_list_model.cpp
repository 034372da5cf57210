#include "ui/coefficients/factor_list_model.h"

#include "common/numbers.h"
#include "common/text.h"
#include "master/jobkinds/factor_records.h"

#include <algorithm>
#include <utility>

const FACTOR_KIND_CHOICE kEditorFactorKinds[9] = {
    {"<Нет>", SI_NONE},
    {"Накладные расходы", SI_OVERHEAD},
    {"Сметная прибыль", SI_PROFIT},
    {"НДС", SI_NDS},
    {"На стесненность", SI_TIGHTNESS},
    {"Налог на пользователей дорог", SI_ROADS},
    {"Зимнее удорожание", SI_WINTER},
    {"Зимнее удорожание материалов", SI_WINTER_MATERIAL},
    {"Пользовательский", SI_USER_DEFINED},
};

namespace {

/// The kind that the combo shows for a record: its own when offered, else the first.
int ShownKind(int type)
{
    const auto offered = std::find_if(std::begin(kEditorFactorKinds), std::end(kEditorFactorKinds),
                                      [type](const FACTOR_KIND_CHOICE& kind) { return kind.code == type; });
    return offered == std::end(kEditorFactorKinds) ? SI_NONE : offered->code;
}

std::string ShowValue(double value)
{
    return WithUserDecimalPoint(StrFormat("%lg", value));
}

/// Whether the edit still shows the value as the record holds it, which then keeps all its digits. The
/// record, not what was shown first, is the measure: a store on the way may have changed the value.
bool ShowsValue(const std::string& typed, double field)
{
    return typed == ShowValue(field);
}

/// A value typed anew replaces the field when it is a number.
void TakeValue(double& field, const std::string& typed)
{
    if (!ShowsValue(typed, field))
        ParseLocaleDouble(&field, typed.c_str());
}

} // namespace

EXPENSE_FACTOR MakeEditorDefaultFactor()
{
    return MakeFactorReadDefaults();
}

void CFactorListModel::SetApplied(std::vector<EXPENSE_FACTOR> records)
{
    m_lstApplied = std::move(records);
    m_nCurrent = m_lstApplied.empty() ? -1 : 0;
}

void CFactorListModel::AppendApplied(const EXPENSE_FACTOR& record)
{
    m_lstApplied.push_back(record);
    m_nCurrent = 0;
}

void CFactorListModel::SetCurrent(int index)
{
    if (index >= 0 && static_cast<size_t>(index) < m_lstApplied.size())
        m_nCurrent = index;
}

std::vector<FACTOR_BASE_ROW> CFactorListModel::BaseRows() const
{
    std::vector<FACTOR_BASE_ROW> rows;
    for (const EXPENSE_FACTOR& record : m_lstUserBase)
        rows.push_back({false, ToAnsi(TextOf(record.wcName))});
    for (const EXPENSE_FACTOR& record : m_lstDatabase)
        rows.push_back({true, ToAnsi(TextOf(record.wcName))});
    return rows;
}

const EXPENSE_FACTOR* CFactorListModel::BaseRecord(int row) const
{
    if (row < 0)
        return nullptr;
    const size_t index = static_cast<size_t>(row);
    if (index < m_lstUserBase.size())
        return &m_lstUserBase[index];
    if (index < m_lstUserBase.size() + m_lstDatabase.size())
        return &m_lstDatabase[index - m_lstUserBase.size()];
    return nullptr;
}

std::optional<FACTOR_EDIT_AREA> CFactorListModel::ShowCurrent() const
{
    if (!HasCurrent())
        return std::nullopt;
    const EXPENSE_FACTOR& factor = m_lstApplied[m_nCurrent];
    FACTOR_EDIT_AREA area;
    area.name = ToAnsi(TextOf(factor.wcName));
    area.reason = ToAnsi(TextOf(factor.wcReason));
    area.single = factor.fSingle == 1;
    // Single-value mode selects "<Нет>", for the kind does not apply to one value alone.
    area.kind = area.single ? SI_NONE : ShownKind(factor.iType);
    area.general = ShowValue(factor.dblDir);
    area.wages = ShowValue(factor.dblSal);
    area.machines = ShowValue(factor.dblMach);
    area.machinistWages = ShowValue(factor.dblMachSal);
    area.materials = ShowValue(factor.dblMat);
    area.labour = ShowValue(factor.dblLC);
    area.machinistLabour = ShowValue(factor.dblMachLC);
    area.perComponent = (factor.dwFlags & LF_COMPONENT) != 0;
    return area;
}

void CFactorListModel::StoreCurrent(const FACTOR_EDIT_AREA& area)
{
    if (!HasCurrent())
        return;
    EXPENSE_FACTOR factor = m_lstApplied[m_nCurrent];
    TakeShownText(factor.wcName, area.name);
    TakeShownText(factor.wcReason, area.reason);
    if (!m_masterMode && area.kindPicked)
        factor.iType = area.kind;
    if (area.single) {
        double value = factor.dblDir;
        if (!ShowsValue(area.general, value) && ParseLocaleDouble(&value, area.general.c_str()) != S_OK)
            value = 1.0;
        factor.dblDir = factor.dblSal = factor.dblMach = factor.dblMat = factor.dblLC = factor.dblMachLC =
            factor.dblMachSal = value;
        factor.fSingle = 1;
    } else {
        if (factor.fSingle == 1)
            factor.fSingle = 0;
        TakeValue(factor.dblSal, area.wages);
        TakeValue(factor.dblMach, area.machines);
        TakeValue(factor.dblLC, area.labour);
        TakeValue(factor.dblMachLC, area.machinistLabour);
        TakeValue(factor.dblMat, area.materials);
        TakeValue(factor.dblMachSal, area.machinistWages);
    }
    factor.dwFlags = area.perComponent ? LF_COMPONENT : LF_DIRECT;
    m_lstApplied[m_nCurrent] = factor;
}

bool CFactorListModel::MoveUp(int row)
{
    if (m_lstApplied.size() < 2 || row <= 0 || static_cast<size_t>(row) >= m_lstApplied.size())
        return false;
    std::swap(m_lstApplied[row - 1], m_lstApplied[row]);
    m_nCurrent = row - 1;
    return true;
}

bool CFactorListModel::MoveDown(int row)
{
    if (m_lstApplied.size() < 2 || row < 0 || static_cast<size_t>(row) + 1 >= m_lstApplied.size())
        return false;
    std::swap(m_lstApplied[row], m_lstApplied[row + 1]);
    m_nCurrent = row + 1;
    return true;
}

bool CFactorListModel::Delete(int row)
{
    if (m_lstApplied.size() < 2 || row < 0 || static_cast<size_t>(row) >= m_lstApplied.size())
        return false;
    m_lstApplied.erase(m_lstApplied.begin() + row);
    if (static_cast<size_t>(row) == m_lstApplied.size())
        m_nCurrent = row - 1;
    else if (m_nCurrent > row)
        --m_nCurrent; // It keeps standing for the record it stood for.
    return true;
}

bool CFactorListModel::Apply(int baseRow, int before)
{
    const EXPENSE_FACTOR* source = BaseRecord(baseRow);
    if (!source)
        return false;
    EXPENSE_FACTOR copy = *source;
    if (!m_masterMode) {
        const size_t at = before < 0 ? m_lstApplied.size() : std::min<size_t>(before, m_lstApplied.size());
        m_lstApplied.insert(m_lstApplied.begin() + at, copy);
        m_nCurrent = static_cast<int>(at);
        return true;
    }
    // An MTSN rate takes a database coefficient as its correction coefficients, on wages and machinists'
    // wages alike.
    copy.dblMachSal = copy.dblSal;
    copy.fSingle = 0;
    CopyText(copy.wcName, AnsiView(kCorrectionFactorsName));
    const auto target =
        std::find_if(m_lstApplied.begin(), m_lstApplied.end(), [&](const EXPENSE_FACTOR& factor) {
            return TextOf(factor.wcName) == TextOf(copy.wcName);
        });
    if (target == m_lstApplied.end())
        return false;
    *target = copy;
    return true;
}

bool CFactorListModel::SaveToUserBase(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= m_lstApplied.size())
        return false;
    const size_t at = std::min<size_t>(row, m_lstUserBase.size());
    m_lstUserBase.insert(m_lstUserBase.begin() + at, m_lstApplied[row]);
    return true;
}

bool CFactorListModel::DeleteFromUserBase(int baseRow)
{
    if (!IsUserBaseRow(baseRow))
        return false;
    m_lstUserBase.erase(m_lstUserBase.begin() + baseRow);
    return true;
}

void CFactorListModel::LoadTemplate(std::vector<EXPENSE_FACTOR> records)
{
    if (records.empty())
        records.push_back(MakeEditorDefaultFactor());
    m_lstApplied = std::move(records);
    m_nCurrent = 0;
}
