#pragma once

// What the sub-dialogs of the coefficients page hold, without their windows: the values of one record as
// texts in the edits, its mode (one value or per component) and its check boxes, how a record fills them,
// how they are written back into the record, and which controls are enabled. The windows exchange these
// with their controls, by control id.

#include "host/expense_factor.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

/// The state of a sub-dialog's controls.
struct FACTOR_VALUES
{
    /// The radio pair: 0 one value, 1 per component, -1 before the first load.
    int mode = -1;
    std::map<int, std::string> texts;
    std::map<int, bool> checks;
    /// The definer of the general sub-dialog.
    int definer = 0;
};

/// The controls of one kind of sub-dialog, by id, for the window's exchange.
struct FACTOR_CONTROLS
{
    /// The template of the sub-dialog's window.
    int templateId = 0;
    /// The radio pair: one value, per component; 0 for none.
    std::pair<int, int> modeButtons{0, 0};
    /// Whether a click on a mode button is taken at once: the controls that the mode enables follow and the
    /// page is told. Otherwise the mode reaches the record at the next save.
    bool modeTakenAtOnce = true;
    std::vector<int> valueEdits;
    std::vector<int> checkBoxes;
    /// The edits that are linked to others: leaving one with a changed text copies it into its LinkedEdits,
    /// and only then is the page told. Leaving any other value edit tells the page at once.
    std::vector<int> linkingEdits;
    /// The check boxes whose click changes which controls are enabled, without telling the page.
    std::vector<int> optionBoxes;
    /// The edit of the definer, 0 for none.
    int definerEdit = 0;
};

/// One kind of sub-dialog: the page loads a record into it and saves it back.
class CCoeffValueEditor
{
public:
    explicit CCoeffValueEditor(FACTOR_CONTROLS controls) : m_controls(std::move(controls)) {}
    virtual ~CCoeffValueEditor() = default;

    /// Fills the values from the record; `kind` is the kind the page chose for it.
    virtual void Load(const EXPENSE_FACTOR& factor, int kind) = 0;
    /// Writes the values into the record; `value` goes where the sub-dialog puts the page's value.
    virtual void Save(EXPENSE_FACTOR& factor, double value) = 0;
    /// Which controls are enabled after a load or a change of mode; those not named keep their state.
    virtual std::map<int, bool> Enabled(int capabilities) const = 0;
    /// Where leaving linking edit `id` copies its text, for the record now loaded; none for most.
    virtual std::vector<int> LinkedEdits(int) const { return {}; }

    int TemplateId() const { return m_controls.templateId; }
    std::pair<int, int> ModeButtons() const { return m_controls.modeButtons; }
    bool ModeTakenAtOnce() const { return m_controls.modeTakenAtOnce; }
    const std::vector<int>& ValueEdits() const { return m_controls.valueEdits; }
    const std::vector<int>& CheckBoxes() const { return m_controls.checkBoxes; }
    const std::vector<int>& LinkingEdits() const { return m_controls.linkingEdits; }
    const std::vector<int>& OptionBoxes() const { return m_controls.optionBoxes; }
    int DefinerEdit() const { return m_controls.definerEdit; }

    FACTOR_VALUES values;

private:
    FACTOR_CONTROLS m_controls;
};

/// The general kinds (0 to 3, 6 to 16): seven multipliers, the definer and two options.
class CNoneValues : public CCoeffValueEditor
{
public:
    CNoneValues();
    void Load(const EXPENSE_FACTOR& factor, int kind) override;
    void Save(EXPENSE_FACTOR& factor, double value) override;
    std::map<int, bool> Enabled(int capabilities) const override;
    std::vector<int> LinkedEdits(int id) const override;

private:
    int m_type = 0;
};

/// Indexation and the index of other costs: one value or four multipliers.
class CIndexValues : public CCoeffValueEditor
{
public:
    CIndexValues();
    void Load(const EXPENSE_FACTOR& factor, int kind) override;
    void Save(EXPENSE_FACTOR& factor, double value) override;
    std::map<int, bool> Enabled(int capabilities) const override;
};

/// The territorial kind: one value or five multipliers.
class CTerritorialValues : public CCoeffValueEditor
{
public:
    CTerritorialValues();
    void Load(const EXPENSE_FACTOR& factor, int kind) override;
    void Save(EXPENSE_FACTOR& factor, double value) override;
    std::map<int, bool> Enabled(int capabilities) const override;
    std::vector<int> LinkedEdits(int id) const override;
};

/// Overhead, profit and regional coefficients: one value, on direct costs or on the wage fund.
class CProfitValues : public CCoeffValueEditor
{
public:
    CProfitValues();
    void Load(const EXPENSE_FACTOR& factor, int kind) override;
    void Save(EXPENSE_FACTOR& factor, double value) override;
    std::map<int, bool> Enabled(int capabilities) const override;
};

/// The corrections of overhead and profit: one value.
class CCorrectionValues : public CCoeffValueEditor
{
public:
    CCorrectionValues();
    void Load(const EXPENSE_FACTOR& factor, int kind) override;
    void Save(EXPENSE_FACTOR& factor, double value) override;
    std::map<int, bool> Enabled(int) const override { return {}; }
};

/// The kinds applied to the selected lines, as the entry that stands for them lists them: heaviest first,
/// each under its name (the first name of the table for a kind it lacks).
std::vector<std::pair<int, std::string>> AppliedKindItems(const std::set<int>* kinds,
                                                          const std::map<int, std::string>* names);
