#pragma once

// The property pages that the master adds for itself and for selected lines, which a master class may
// replace by its own.

#include <cstdint>

class CExpensesPropDlg;
struct IHostPropertySheet;

class CPageHooks
{
public:
    /// The page of the master itself, which comes before those of the lines; none without a form.
    virtual void CreateMasterPropPage(IHostPropertySheet* sheet, int32_t count, const int32_t* lineIds);
    /// Whether the master's own page is the dialog form of it rather than the plain page.
    virtual bool Reserved941() { return false; }
    /// The pages of the selected lines, chosen by the kind of the first of them. Nothing for no lines.
    virtual void AddLinePropertyPages(IHostPropertySheet* sheet, int32_t count, const int32_t* lineIds);
    /// A new page of the first of the lines, with the job kinds of that line and those that the base proposes
    /// for its rate; built with empty records and lists where the line or its rate is missing. The caller
    /// sets the page's line members and owns it until it hands it on.
    virtual CExpensesPropDlg* CreateExpensesPropPage(int32_t count, const int32_t* lineIds);

protected:
    CPageHooks() = default;
    ~CPageHooks() = default;
};
