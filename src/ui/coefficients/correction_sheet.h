#pragma once

// The correction-choice sheet: one step a calculation, in which the user marks the indirect-cost correction
// factors that the calculation is to use. The choice lives in CCorrectionChoiceSheet; these are its windows.

#include "ui/coefficients/correction_choice.h"
#include "ui/controls/prop_sheet_help.h"

#include <memory>
#include <vector>

class CChoseCorrectSheet;

/// The step of one calculation, template 4435.
class CChoseCorrectedPage : public CPropPageHelp
{
public:
    CChoseCorrectedPage(CChoseCorrectSheet& sheet, CCorrectionChoicePage& choice);

protected:
    void DoDataExchange(CDataExchange& exchange) override;
    bool OnInitDialog() override;
    bool OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    bool OnWizardFinish() override;

private:
    void CreateTabs();
    void FillFactorList();
    void FillUsedList();
    /// The check marks of the offered list, a row each.
    std::vector<bool> Marks() const;
    void StoreChoices();
    void OnTabSelChange();
    void OnChoose();
    void PostWizardButtons() const;

    CChoseCorrectSheet& m_sheet;
    CCorrectionChoicePage& m_choice;
    CWindowRef m_offered;
    CWindowRef m_used;
    CWindowRef m_tabs;
    bool m_applyToAll = false;
    std::string m_title;
};

/// The sheet, run modally with SetWizardMode by the normative-base change. DoModal answers ID_WIZFINISH when
/// the user finished: every calculation then holds its choice. Any other answer leaves them as they were.
class CChoseCorrectSheet : public CPropSheetHelp
{
public:
    /// `offered` (may be null) and `calculations` belong to the caller and outlive the sheet; `form` is the
    /// host form of the calling master, by whose sections the steps are named, and may be null.
    CChoseCorrectSheet(const std::vector<_FACTORKZCALC>* offered, IUnknown* form,
                       const std::vector<ComPtr<IUnknown>>& calculations, bool applyToAllAllowed,
                       bool baseLists);
    ~CChoseCorrectSheet() override;

    int DoModal();

    CCorrectionChoiceSheet& Choice() { return m_choice; }

private:
    CCorrectionChoiceSheet m_choice;
    std::vector<ComPtr<IUnknown>> m_calculations;
    std::vector<std::unique_ptr<CChoseCorrectedPage>> m_pages;
};
