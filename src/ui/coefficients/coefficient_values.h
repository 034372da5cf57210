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

/// One kind of sub-dialog: the page loads a record into it and saves it back.
class CCoeffValueEditor
{
public:
    virtual ~CCoeffValueEditor() = default;

    /// The template of the sub-dialog's window.
    virtual int TemplateId() const = 0;
    /// Fills the values from the record; `kind` is the kind the page chose for it.
    virtual void Load(const EXPENSE_FACTOR& factor, int kind) = 0;
    /// Writes the values into the record; `value` goes where the sub-dialog puts the page's value.
    virtual void Save(EXPENSE_FACTOR& factor, double value) = 0;
    /// Which controls are enabled after a load or a change of mode; those not named keep their state.
    virtual std::map<int, bool> Enabled(int capabilities) const = 0;
    /// The edits that are linked to others: leaving one with a changed text copies it into LinkedEdits, and
    /// only then is the page told. Leaving any other value edit tells the page at once.
    virtual std::vector<int> LinkingEdits() const { return {}; }
    /// Where leaving edit `id` copies its text, for the record now loaded; none for most.
    virtual std::vector<int> LinkedEdits(int) const { return {}; }
    /// The check boxes whose click changes which controls are enabled, without telling the page.
    virtual std::vector<int> OptionBoxes() const { return {}; }
    /// The edit of the definer, 0 for none.
    virtual int DefinerEdit() const { return 0; }
    /// The ids of the radio pair, of the value edits and of the check boxes, for the window's exchange.
    virtual std::pair<int, int> ModeButtons() const { return {0, 0}; }
    virtual std::vector<int> ValueEdits() const = 0;
    virtual std::vector<int> CheckBoxes() const { return {}; }

    FACTOR_VALUES values;
};

/// The general kinds (0 to 3, 6 to 16): seven multipliers, the definer and two options.
class CNoneValues : public CCoeffValueEditor
{
public:
    int TemplateId() const override;
    void Load(const EXPENSE_FACTOR& factor, int kind) override;
    void Save(EXPENSE_FACTOR& factor, double value) override;
    std::map<int, bool> Enabled(int capabilities) const override;
    std::vector<int> LinkingEdits() const override;
    std::vector<int> LinkedEdits(int id) const override;
    std::vector<int> OptionBoxes() const override;
    int DefinerEdit() const override;
    std::pair<int, int> ModeButtons() const override;
    std::vector<int> ValueEdits() const override;
    std::vector<int> CheckBoxes() const override;

private:
    int m_type = 0;
};

/// Indexation and the index of other costs: one value or four multipliers.
class CIndexValues : public CCoeffValueEditor
{
public:
    int TemplateId() const override;
    void Load(const EXPENSE_FACTOR& factor, int kind) override;
    void Save(EXPENSE_FACTOR& factor, double value) override;
    std::map<int, bool> Enabled(int capabilities) const override;
    std::pair<int, int> ModeButtons() const override;
    std::vector<int> ValueEdits() const override;
    std::vector<int> CheckBoxes() const override;
};

/// The territorial kind: one value or five multipliers.
class CTerritorialValues : public CCoeffValueEditor
{
public:
    int TemplateId() const override;
    void Load(const EXPENSE_FACTOR& factor, int kind) override;
    void Save(EXPENSE_FACTOR& factor, double value) override;
    std::map<int, bool> Enabled(int capabilities) const override;
    std::vector<int> LinkingEdits() const override;
    std::vector<int> LinkedEdits(int id) const override;
    std::pair<int, int> ModeButtons() const override;
    std::vector<int> ValueEdits() const override;
    std::vector<int> CheckBoxes() const override;
};

/// Overhead, profit and regional coefficients: one value, on direct costs or on the wage fund.
class CProfitValues : public CCoeffValueEditor
{
public:
    int TemplateId() const override;
    void Load(const EXPENSE_FACTOR& factor, int kind) override;
    void Save(EXPENSE_FACTOR& factor, double value) override;
    std::map<int, bool> Enabled(int capabilities) const override;
    std::pair<int, int> ModeButtons() const override;
    std::vector<int> ValueEdits() const override;
};

/// The corrections of overhead and profit: one value.
class CCorrectionValues : public CCoeffValueEditor
{
public:
    int TemplateId() const override;
    void Load(const EXPENSE_FACTOR& factor, int kind) override;
    void Save(EXPENSE_FACTOR& factor, double value) override;
    std::map<int, bool> Enabled(int) const override { return {}; }
    std::vector<int> ValueEdits() const override;
};

/// The kinds applied to the selected lines, as the entry that stands for them lists them: heaviest first,
/// each under its name (the first name of the table for a kind it lacks).
std::vector<std::pair<int, std::string>> AppliedKindItems(const std::set<int>* kinds,
                                                          const std::map<int, std::string>* names);
