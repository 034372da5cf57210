#pragma once

// What the technical-part pane of the selection window knows and decides, without its window: the
// coefficients of the category shown as rows with their states, the sets of chosen, removed, blocked and
// partly applied coefficients, the rules by which a check or an uncheck goes through, and the result handed
// back on OK. The pane's window shows the rows and hands its clicks and keys here.

#include "ui/selection/coefficient_index.h"
#include "ui/selection/selection_context.h"

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class CCategoryCatalogue;

/// The state of a row's check box.
namespace RowState {
enum : int
{
    Unchecked = 0,
    Checked = 1,
    Mixed = 2,         ///< Applied on some of the selected positions.
    Blocked = 3,       ///< Its twin is chosen.
    LockedChecked = 4, ///< MTSN norms: applied and fixed.
    LockedMixed = 5,   ///< MTSN norms: partly applied and fixed.
};
} // namespace RowState

/// The kinds of category that the categories pane shows.
namespace Category {
enum : int
{
    TechParts = 0,
    User = 1,
    UserIndexing = 2,
    UserIndirect = 3,
    UserCurrentCorrections = 4,
    UserBaseCorrections = 5,
    JobKindIndexing = 6,
    JobKindIndirect = 7,
    Applied = 8,
    JobKindCorrections = 9,
    JobKindWinter = 10,
};
} // namespace Category

/// Asks the user: the text and the MB_ style; answers the button (IDYES, IDNO, IDOK).
using AskUser = std::function<int(const std::string& text, unsigned style)>;

/// What the selection window holds for its panes: how it was launched and the page's lists it fills.
struct CSelectionWindowState
{
    std::uint32_t m_dwMode = 0; ///< SelectionMode bits.
    std::set<int> m_setOfferedKinds;
    const std::vector<SELECTION_POSITION>* m_pPositionFactors = nullptr;
    /// Receives the page's coefficients that the user took off.
    std::vector<EXPENSE_FACTOR>* m_pRemovedFactors = nullptr;
    std::vector<MARKED_FACTOR>* m_pRemoveMarks = nullptr;
    std::vector<MARKED_FACTOR>* m_pApplyMarks = nullptr;
    std::set<int>* m_pTypesPresent = nullptr;
    /// The launcher's list for the records deleted from the user base; without it the window keeps its own
    /// and writes the base itself.
    std::vector<EXPENSE_FACTOR>* m_pDeletedUserFactors = nullptr;
    std::vector<EXPENSE_FACTOR> m_vecDeletedUserFactors;
    const std::vector<EXPENSE_FACTOR>* m_pUserBase = nullptr;
    int m_nCategoryOption = 0;
    std::vector<EXPENSE_FACTOR>* m_pJobKindIndexing = nullptr;
    std::vector<EXPENSE_FACTOR>* m_pJobKindIndirect = nullptr;
    std::vector<EXPENSE_FACTOR>* m_pJobKindCorrection = nullptr;
    std::vector<EXPENSE_FACTOR>* m_pJobKindWinter = nullptr;

    /// Where the records that the user deletes from the user base go.
    std::vector<EXPENSE_FACTOR>& DeletedUserFactors()
    {
        return m_pDeletedUserFactors ? *m_pDeletedUserFactors : m_vecDeletedUserFactors;
    }
    bool HasManyPositions() const { return m_pPositionFactors && m_pPositionFactors->size() > 1; }
};

/// One row of the grid.
struct TechpartRow
{
    int id = 0;
    int state = RowState::Unchecked;
    ComPtr<IQVExpCoeff> object;
    /// The cells "Шифр", "Категория", "Наименование", "Значения" and "Обоснование".
    std::array<std::string, 5> texts;
};

class CTechpartSelection
{
public:
    CTechpartSelection(CSelectionWindowState& window, AskUser ask);
    CTechpartSelection(const CTechpartSelection&) = delete;
    CTechpartSelection& operator=(const CTechpartSelection&) = delete;

    /// The categories pane, whose twins and user lists the rules read; may stay null.
    void SetCatalogue(CCategoryCatalogue* catalogue) { m_catalogue = catalogue; }
    CCategoryCatalogue* Catalogue() const { return m_catalogue; }
    /// Opened from a coefficients page: a category change makes the rows that start checked chosen.
    void SetFromPage(bool fromPage) { m_fromPage = fromPage; }
    bool Mtsn() const { return (m_window.m_dwMode & SelectionMode::Mtsn) != 0; }
    CSelectionWindowState& Window() { return m_window; }

    // What the categories pane gives.

    /// The coefficients the selected positions carry, as the page lists them.
    void SetRateFactors(const std::vector<EXPENSE_FACTOR>& factors) { m_vecRateFactors.Assign(factors); }
    const CRecordList& RateFactors() const { return m_vecRateFactors; }
    void SetAll(std::vector<ComPtr<IQVExpCoeff>> all);
    void AppendToAll(IQVExpCoeff* object);
    const std::vector<ComPtr<IQVExpCoeff>>& All() const { return m_vecAll; }
    /// The category to show next; Refill shows it.
    void SetCategory(int category, std::vector<ComPtr<IQVExpCoeff>> objects);
    int CurrentCategory() const { return m_nCategory; }
    const std::vector<ComPtr<IQVExpCoeff>>& CategoryObjects() const { return m_vecCategory; }
    /// Takes the object out of the category shown (first match).
    void RemoveFromCategory(IQVExpCoeff* object);
    void SetCommonAndPartial(std::vector<EXPENSE_FACTOR> common, std::vector<EXPENSE_FACTOR> partial);
    CCoeffViews& Views() { return m_views; }

    // Rows.

    const std::vector<TechpartRow>& Rows() const { return m_rows; }
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    /// 0 for a row that is not there.
    int GetRowState(int row) const;
    void SetRowState(int row, int state);
    int RowId(int row) const { return m_rows.at(row).id; }
    /// The row made current by the last toggle; -1 for none.
    int CurrentRow() const { return m_currentRow; }
    /// Puts the rows in the order of the ids, as the grid sorted them.
    void MatchOrder(const std::vector<int>& ids);

    /// Builds the rows of the category again, filtered by the search text ("%" separates parts that must
    /// follow each other) and, with `appliedOnly`, to the chosen coefficients.
    void RefillGrid(const std::string& searchText, bool appliedOnly);
    /// A change of category: the rows again, and from a page the checked ones become chosen.
    void ResetRows(const std::string& searchText, bool appliedOnly);
    /// The check box of the chosen ones was clicked: its new state.
    void ToggleAppliedOnly(bool appliedOnly);
    bool AppliedOnly() const { return m_appliedOnly; }

    // What the user does.

    /// A double click, or Space on the grid: checks or unchecks the row under the rules of one kind per
    /// coefficient, of twins and of the positions.
    void ToggleRow(int row);
    /// A click; the grid has turned the clicked row's check box already (SetRowState). Brings every row in
    /// line.
    void OnGridClick(int row);
    /// The rows that are checked become chosen.
    void CollectCheckedRows();
    /// "Удалить коэффициент": takes the coefficient of the row out of the user base.
    void DeleteFactor(int row);

    /// True when the window offers the kind of the object.
    bool IsKindOffered(IQVExpCoeff* object) const;

    /// "Выбрано коэффициентов: " and the number of chosen coefficients.
    std::string SelectedCountText() const;
    int SelectedCount() const;

    /// On OK: the coefficients to add, in falling kind weight; fills the page's lists as it goes.
    void ApplySelection();
    const std::vector<ComPtr<IQVExpCoeff>>& Result() const { return m_vecResult; }
    IEnumUnknown* ResultEnum() const { return m_pResultEnum.Get(); }
    /// Called when the page's removed coefficients changed.
    void SetPageNotice(std::function<void()> notice) { m_pageNotice = std::move(notice); }
    /// Called after a dialog so that the grid takes the focus again.
    void SetFocusGrid(std::function<void()> focus) { m_focusGrid = std::move(focus); }
    /// Called when the category list lost a row.
    void SetCategoriesChanged(std::function<void()> changed) { m_categoriesChanged = std::move(changed); }

    // The sets, by the names of the rules.
    std::set<int> m_setApplied;
    std::set<int> m_setAppliedNeg;
    std::set<int> m_setRemoved;
    std::set<int> m_setBlocked;
    std::set<int> m_setLockedApplied;
    std::set<int> m_setLockedPartial;
    std::set<int> m_setPartial;
    std::set<int> m_setNotForAll;
    std::set<int> m_setKindIndexing;
    std::set<int> m_setKindProfit;
    std::set<int> m_setKindProfitBase;
    std::set<int> m_setKindOverhead;
    std::set<int> m_setKindOverheadBase;
    std::set<int> m_setKindWinter;
    std::set<int> m_setKindWinterMaterial;
    std::set<int> m_setKindMachSalaryProfit;
    std::set<int> m_setKindMachSalaryOverhead;
    std::set<int> m_setKindMachSalaryProfitBase;
    std::set<int> m_setKindMachSalaryOverheadBase;
    std::set<int> m_setKindCorrection;

    /// The kind set of a coefficient kind, or null for kinds without one.
    std::set<int>* KindSet(int type);

    bool IsChosen(int id) const;
    void MakeChosen(int id);
    void Drop(int id);

private:
    struct KindGroup;
    enum class GroupOutcome
    {
        Next,     ///< The group let the check go on.
        Ended,    ///< The check ended as it was.
        Applied,  ///< The check ended, the coefficient applied.
        Declined, ///< The check ended, the coefficient not applied.
    };

    /// Which twins a check blocked, to unblock them when it does not go through.
    struct TwinSnapshot
    {
        std::vector<std::pair<int, std::array<bool, 4>>> entries;
    };

    void Uncheck(int row, bool writeState, bool plainPath);
    bool Check(int row, int clickedRow, bool categoryPath, bool fromClick);
    GroupOutcome RunGroup(const KindGroup& group, int row, int noRow, int id);
    void ApplyAfterReplace(const KindGroup& group, int row, int id);
    TwinSnapshot BlockTwins(int id);
    void Restore(const TwinSnapshot& snapshot);
    void WriteMarks(int id, bool applied);
    void AddCoefficientRow(IQVExpCoeff& object, int id);
    void Refuse(int row, int id);
    void Focus();
    void UpdateSelectedCount() { ++m_countUpdates; }
    bool RunsGroups(int id) const;

    IQVExpCoeff* FirstOfAll(int id) const;
    IQVExpCoeff* FirstShown(int id) const;
    std::vector<int> TwinsOf(int first) const;
    const std::vector<std::pair<int, int>>& Twins() const;

    CSelectionWindowState& m_window;
    AskUser m_ask;
    CCategoryCatalogue* m_catalogue = nullptr;
    bool m_fromPage = false;
    bool m_appliedOnly = false;

    CRecordList m_vecRateFactors;
    CRecordList m_vecCommonFactors;
    CRecordList m_vecPartialFactors;
    std::vector<ComPtr<IQVExpCoeff>> m_vecAll;
    std::unordered_map<int, size_t> m_firstOfAll;
    std::vector<ComPtr<IQVExpCoeff>> m_vecCategory;
    std::vector<ComPtr<IQVExpCoeff>> m_vecShown;
    std::unordered_map<int, size_t> m_firstShown;
    int m_nCategory = Category::TechParts;
    std::vector<TechpartRow> m_rows;
    int m_currentRow = -1;
    int m_countUpdates = 0;

    CMarkedList m_removeMarks;
    CMarkedList m_applyMarks;
    CCoeffViews m_views;

    std::vector<ComPtr<IQVExpCoeff>> m_vecResult;
    ComPtr<IEnumUnknown> m_pResultEnum;
    std::function<void()> m_pageNotice;
    std::function<void()> m_focusGrid;
    std::function<void()> m_categoriesChanged;
};
