#pragma once

// The choice of the indirect-cost correction factors that each calculation uses, made step by step when a
// change of normative base meets a conflict about them; without the window. One page a calculation lists
// the factors that the new base offers, to be marked, beside those the calculation uses now; with the
// base-price lists a second tab does the same for base prices.
//
// Nothing reaches a calculation before the user finishes: leaving a page keeps its choice in the sheet,
// and Finish hands every kept choice to its calculation. Cancel leaves every calculation as it was.

#include "host/factor_kz.h"
#include "host/jobkind_interfaces.h"
#include "platform/com_ptr.h"

#include <optional>
#include <string>
#include <vector>

class CCorrectionChoiceSheet;

/// PSM_SETWIZBUTTONS flags.
namespace WizardButton {
inline constexpr int Back = 0x1;
inline constexpr int Next = 0x2;
inline constexpr int Finish = 0x4;
} // namespace WizardButton

/// One row of a page's lists.
struct CORRECTION_ROW
{
    std::string name;
    std::string overhead;
    std::string profit;
    bool used;
};

/// The page of one calculation.
class CCorrectionChoicePage
{
public:
    CCorrectionChoicePage(CCorrectionChoiceSheet& sheet, size_t index, const ComPtr<IUnknown>& calculation,
                          std::string sectionName);

    /// Reads the lists that the calculation uses now. Until then the page offers nothing of its own.
    void Initialise();

    const ComPtr<IUnknown>& Calculation() const { return m_calculation; }
    const std::string& SectionName() const { return m_sectionName; }
    /// The tabs "Текущие" and "Базовые" are there.
    bool HasBaseTab() const { return m_hasBaseList; }
    bool ShowsBaseTab() const { return m_showsBase; }
    /// Keeps the marks of the tab being left and shows the other.
    void SelectTab(bool base, const std::vector<bool>& marks);

    /// The offered factors of the shown tab, with their marks.
    std::vector<CORRECTION_ROW> OfferedRows() const;
    /// The factors that the calculation used on opening, of the shown tab.
    std::vector<CORRECTION_ROW> UsedRows() const;

    /// Takes the marks of the shown tab, one a row of OfferedRows; the sheet keeps the page's choice.
    void StoreChoices(const std::vector<bool>& marks);

    bool IsApplyToAllAllowed() const;
    bool AppliesToAll() const { return m_applyToAll; }
    void SetApplyToAll(bool all) { m_applyToAll = all; }

    /// The step buttons that the page offers.
    int WizardButtons() const;

    const std::vector<_FACTORKZCALC>& CurrentChoice() const { return m_currentChoice; }
    const std::vector<_FACTORKZCALC>& BaseChoice() const { return m_baseChoice; }

private:
    /// The marks into the shown tab's choice, without keeping it for the calculation.
    void TakeMarks(const std::vector<bool>& marks);
    std::vector<_FACTORKZCALC>& ShownChoice() { return m_showsBase ? m_baseChoice : m_currentChoice; }
    const std::vector<_FACTORKZCALC>& ShownChoice() const
    {
        return m_showsBase ? m_baseChoice : m_currentChoice;
    }

    CCorrectionChoiceSheet& m_sheet;
    size_t m_index;
    ComPtr<IUnknown> m_calculation;
    std::string m_sectionName;
    std::vector<_FACTORKZCALC> m_currentChoice;
    std::vector<_FACTORKZCALC> m_baseChoice;
    std::vector<_FACTORKZCALC> m_currentUsed;
    std::vector<_FACTORKZCALC> m_baseUsed;
    bool m_hasBaseList = false;
    bool m_showsBase = false;
    bool m_applyToAll = false;
};

/// The choice over all calculations.
class CCorrectionChoiceSheet
{
public:
    /// `offered` may be null; `form` names the pages by the section of their calculation and may be null.
    CCorrectionChoiceSheet(const std::vector<_FACTORKZCALC>* offered, IUnknown* form,
                           const std::vector<ComPtr<IUnknown>>& calculations, bool applyToAllAllowed,
                           bool baseLists);
    CCorrectionChoiceSheet(const CCorrectionChoiceSheet&) = delete;
    CCorrectionChoiceSheet& operator=(const CCorrectionChoiceSheet&) = delete;

    size_t PageCount() const { return m_pages.size(); }
    CCorrectionChoicePage& Page(size_t index) { return m_pages.at(index); }
    const std::vector<_FACTORKZCALC>& Offered() const { return m_offered; }
    bool ApplyToAllAllowed() const { return m_applyToAllAllowed; }
    bool ShowsBaseLists() const { return m_baseLists; }

    /// Whether a calculation keeps a separate list for base prices that the sheet writes.
    bool WritesBaseList(IFactorsKZList& list) const;

    /// A page's choice for its own calculation, or with `all` for every calculation.
    void KeepChoice(size_t page, const std::vector<_FACTORKZCALC>& current,
                    const std::vector<_FACTORKZCALC>& base, bool all);
    /// The user finished: every kept choice goes to its calculation.
    void Finish();

private:
    struct PendingLists
    {
        std::optional<std::vector<_FACTORKZCALC>> current;
        std::optional<std::vector<_FACTORKZCALC>> base;
    };

    std::vector<_FACTORKZCALC> m_offered;
    std::vector<ComPtr<IUnknown>> m_calculations;
    std::vector<CCorrectionChoicePage> m_pages;
    std::vector<PendingLists> m_pending;
    bool m_applyToAllAllowed;
    bool m_baseLists;
};
