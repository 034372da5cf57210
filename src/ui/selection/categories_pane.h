#pragma once

// The pane of the selection window that lists the categories of coefficients; choosing one shows its
// coefficients in the technical-part pane. A shell over CCategoryCatalogue.

#include "ui/controls/mfc_dialog.h"
#include "ui/selection/category_catalogue.h"

#include <functional>

class CCategoriesSelectDialog : public CMFCDialog
{
public:
    explicit CCategoriesSelectDialog(CCategoryCatalogue& catalogue);

    /// Called when a category was chosen, for the technical-part pane to show it.
    void SetCategoryShown(std::function<void()> shown) { m_shown = std::move(shown); }
    /// The rows of the catalogue again, with its chosen one selected.
    void ShowRows();
    /// The first row of the list whose text is the caption; -1 for none.
    int FindCategoryRow(const std::string& caption) const;

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

private:
    void OnSize();

    CCategoryCatalogue& m_catalogue;
    CWindowRef m_ctlCategories;
    std::function<void()> m_shown;
    bool m_showing = false;
};
