#pragma once

// The coefficient database browser: the coefficients handed in by the caller and those of a coefficient
// file, as a list of items with check marks and kind pictures under a text filter. OK hands back the marked
// ones. The user may delete the coefficients of the file, which is then written anew when the window closes.
// The window's placement and the filters typed last are kept in the user's settings.

#include "common/dialog_help.h"
#include "ui/coefficients/factor_bases.h"
#include "ui/coefficients/factor_browser_model.h"
#include "ui/controls/multi_line_list_box.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class CCoeffDatabase : public CDialogHelp
{
public:
    /// Every list may be null. `fileName` is the coefficient file whose records are listed after the lists,
    /// and may be deleted.
    CCoeffDatabase(const std::vector<EXPENSE_FACTOR>* applied, const std::vector<EXPENSE_FACTOR>* list1,
                   const std::vector<EXPENSE_FACTOR>* list2, const std::vector<EXPENSE_FACTOR>* list3,
                   const std::vector<EXPENSE_FACTOR>* list4, const std::set<int>* excludedKinds,
                   const std::set<int>* allowedKinds, std::string fileName, HWND parent);
    ~CCoeffDatabase() override;

    /// The records marked when the user pressed OK, in list order.
    std::vector<EXPENSE_FACTOR> GetResult() const { return m_result; }

    const CFactorBrowserModel& Model() const { return *m_model; }

    bool PreTranslateMessage(MSG& message) override;

protected:
    void DoDataExchange(CDataExchange& exchange) override;
    bool OnInitDialog() override;
    void OnOK() override;

    // What a browser of its own kind may change.
    virtual void RecalcLayout();
    /// A text after the general value of an item; none here.
    virtual std::string GetValueSuffix() const { return {}; }
    virtual void OnEntryCheckChanged(size_t /*entry*/, int /*row*/, bool /*marked*/) {}
    /// Keeps the window at least 300 by 200 dialog units while the user drags `edge` (WMSZ_).
    virtual void ClampSizingRect(UINT edge, RECT& rectangle) const;
    virtual std::string FormatFactorInfo(size_t entry) const;
    /// Refills the list from what the filter box says, keeping the filter in the history.
    virtual void ApplyFilter();
    /// True when it filled the list itself.
    virtual bool FillListCustom() { return false; }

private:
    /// The records of the file; a file that cannot be read whole gives none, and is never written over.
    std::vector<EXPENSE_FACTOR> LoadFactorBase();
    /// Writes what is left of the file's records, when the user deleted any.
    void SaveFactorBase();
    void UpdateButtons();
    void SyncChecks();
    void OnCheckChanged();
    void OnListItemRemoving(int row);
    void OnListDblClk();
    void OnDestroy();
    void RestorePlacement();
    void SavePlacement() const;
    void LoadFilterHistory();
    void SaveFilterHistory() const;
    void ShowHistory();
    CWindowRef FilterEdit() const;

    std::unique_ptr<CFactorBrowserModel> m_model;
    CFactorBaseFile m_base;
    CFilterHistory m_history;
    CMultiLineVSListBox m_list;
    std::vector<EXPENSE_FACTOR> m_result;
    bool m_initialised = false;
};

/// Runs the browser over the records of the file, offering the technical-part coefficients of `techParts`
/// when it is given. On OK `result` receives the marked records and the answer is 1; else 0.
int OpenFactorDatabase(std::vector<EXPENSE_FACTOR>& result, const std::vector<EXPENSE_FACTOR>* applied,
                       const std::vector<EXPENSE_FACTOR>* techParts, const std::string& fileName,
                       HWND parent);
