#pragma once

// The modal window in which the user chooses, for one position or several, the job kinds of indexation and
// of indirect costs and coefficients. It holds up to four panes, made over the placeholders of its
// template as the launch asks for them, and keeps its place, its bars and the grid's columns per user.

#include "ui/controls/splitters.h"
#include "ui/selection/categories_pane.h"
#include "ui/selection/jobkind_pane.h"
#include "ui/selection/techpart_pane.h"

#include <memory>

class CJobkindAndTechpartsSelectDialog : public CMFCDialog
{
public:
    /// The launch names the panes and, from a coefficients page, its lists.
    CJobkindAndTechpartsSelectDialog(SELECTION_REQUEST& request, const SelectionLaunch& launch);
    ~CJobkindAndTechpartsSelectDialog() override;

    /// How the user base is read when the launcher hands none; by default from the settings' folder.
    void SetUserBaseReader(CCategoryCatalogue::UserBaseReader reader);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void CreatePane(CMFCDialog& pane, UINT templateId, int placeholder);
    void SetUpBars();
    void LayoutPanes();
    void WriteBackUserBase();
    void ShowCount(const std::string& text);
    bool IsMaximized() const { return IsZoomed(Handle()); }

    SELECTION_REQUEST* m_pRequest;
    SelectionLaunch m_launch;
    /// The coefficients page that opened the window, told when the user took coefficients off; or null.
    HWND m_pCoeffPage;
    CWindowRef m_editDescription;
    CSelectionWindowState m_state;
    std::vector<EXPENSE_FACTOR> m_vecRateFactors;
    CTechpartSelection m_techparts;
    CCategoryCatalogue m_catalogue;
    CJobkindSelectDialog m_dlgIndexingJobKind;
    CJobkindSelectDialog m_dlgIndirectJobKind;
    CTechpartSelectDialog m_dlgTechparts;
    CCategoriesSelectDialog m_dlgCategories;
    CVerticalSplitter m_wndSplitterJobKinds;
    CVerticalSplitter m_wndSplitterCatTech;
    CHorizontalSplitter m_wndSplitterMiddle;
    CWindowRef m_wndSelectedCount;
    /// What the user base read found; the window writes it back only over a base read whole or missing.
    bool m_userBaseWritable = false;
    std::string m_userBasePath;
    int m_nSizeType = SIZE_RESTORED;
};

/// Makes the launcher of the facade's selections open this window, and the coefficients page offer it.
void InstallSelectionWindow();
