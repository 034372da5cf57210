#pragma once

// The coefficient list editor without its window: the edited list of a line's coefficients, the current
// one, the editor's own user base and the coefficients of the reference database beside them, the commands
// on them, and the edit area as texts.

#include "host/expense_factor.h"

#include <optional>
#include <string>
#include <vector>

/// What the edit area shows of the current coefficient, as its controls hold it.
struct FACTOR_EDIT_AREA
{
    std::string name;
    std::string reason;
    /// The code of the kind selected in the combo.
    int kind = SI_NONE;
    /// Set when the user chose the kind, in the combo or by ticking single-value mode; until then a store
    /// keeps the record's kind, also one that the combo does not offer.
    bool kindPicked = false;
    bool single = false;
    /// К, Кзп, Кэмм, Кзпм, Кмат, Ктзт and Ктзтм.
    std::string general, wages, machines, machinistWages, materials, labour, machinistLabour;
    /// Per cost component, else on the direct cost.
    bool perComponent = true;
};

/// A row of the base list: a coefficient of the user base ("П") or of the reference database ("Б").
struct FACTOR_BASE_ROW
{
    bool fromDatabase;
    std::string name;
};

/// The kinds that the editor's combo offers, in its order.
struct FACTOR_KIND_CHOICE
{
    const char* text;
    int code;
};
extern const FACTOR_KIND_CHOICE kEditorFactorKinds[9];

/// The record that the editor makes wherever it needs a new one.
EXPENSE_FACTOR MakeEditorDefaultFactor();

class CFactorListModel
{
public:
    /// `masterMode`: the list of an MTSN rate, whose kinds, value mode, names and user base are locked.
    explicit CFactorListModel(bool masterMode) : m_masterMode(masterMode) {}

    bool IsMasterMode() const { return m_masterMode; }

    // The lists.
    const std::vector<EXPENSE_FACTOR>& Applied() const { return m_lstApplied; }
    /// Replaces the edited list; the first record becomes current (none for an empty list).
    void SetApplied(std::vector<EXPENSE_FACTOR> records);
    void AppendApplied(const EXPENSE_FACTOR& record);
    int Current() const { return m_nCurrent; }
    bool HasCurrent() const
    {
        return m_nCurrent >= 0 && static_cast<size_t>(m_nCurrent) < m_lstApplied.size();
    }
    /// Makes another record current; the caller stores the edit area first.
    void SetCurrent(int index);

    const std::vector<EXPENSE_FACTOR>& UserBase() const { return m_lstUserBase; }
    void SetUserBase(std::vector<EXPENSE_FACTOR> records) { m_lstUserBase = std::move(records); }
    const std::vector<EXPENSE_FACTOR>& Database() const { return m_lstDatabase; }
    void AppendDatabase(const EXPENSE_FACTOR& record) { m_lstDatabase.push_back(record); }

    /// The user base first, then the database.
    std::vector<FACTOR_BASE_ROW> BaseRows() const;
    /// The record that a row of the base list stands for; null for a row that is none.
    const EXPENSE_FACTOR* BaseRecord(int row) const;
    bool IsUserBaseRow(int row) const { return row >= 0 && static_cast<size_t>(row) < m_lstUserBase.size(); }

    // The edit area.
    /// What the controls are to show of the current record; nothing without one.
    std::optional<FACTOR_EDIT_AREA> ShowCurrent() const;
    /// Takes the controls back into the current record. A value whose text is as the record's value shows
    /// keeps every digit, and a text that is no number leaves the value.
    void StoreCurrent(const FACTOR_EDIT_AREA& area);

    // The commands. Each answers whether it changed anything; the caller stores the edit area before.
    bool MoveUp(int row);
    bool MoveDown(int row);
    /// The last coefficient stays.
    bool Delete(int row);
    /// Puts the record of base row `baseRow` before applied row `before` (-1: at the end), or in master mode
    /// in place of the correction coefficients.
    bool Apply(int baseRow, int before);
    /// A copy of applied row `row` into the user base at the same place, or at its end.
    bool SaveToUserBase(int row);
    bool DeleteFromUserBase(int baseRow);
    /// The records of a loaded template; none gives one default record.
    void LoadTemplate(std::vector<EXPENSE_FACTOR> records);

private:
    bool m_masterMode;
    std::vector<EXPENSE_FACTOR> m_lstApplied;
    int m_nCurrent = -1;
    std::vector<EXPENSE_FACTOR> m_lstUserBase;
    std::vector<EXPENSE_FACTOR> m_lstDatabase;
};

/// The name of the MTSN rate's record that a database coefficient replaces.
inline constexpr char kCorrectionFactorsName[] = "Поправочные коэффициенты";
