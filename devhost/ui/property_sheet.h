#pragma once

#include "host/property_page.h"
#include "platform/com_object.h"
#include "platform/dialog.h"

#include <string>
#include <vector>

namespace devhost {

/// The host's property sheet: a tab for each page, and OK, Cancel and Apply.
///
/// As the host's sheet, it makes the window of a page when the page is first shown, and grows to the largest
/// page made. Leaving a page reads its controls, and a refusal keeps it in front. Applying reads and then
/// applies the pages that have been shown; OK also asks those whether the sheet can close. A page may press
/// OK while it is being made, and the sheet then closes before it is shown.
class PropertySheet : public ComObject<WithIids<IHostPropertySheet, IID_IUnknown>>, public CDialog
{
public:
    static constexpr int kApplyButton = 0x3021;

    PropertySheet();
    ~PropertySheet() override;

    HRESULT STDMETHODCALLTYPE AddPage(IDlgPropBase* page, int flag) override;

    std::vector<std::string> Titles() const;
    /// The flags that the pages were added with.
    const std::vector<int>& Flags() const { return m_flags; }
    IDlgPropBase& Page(size_t index) const { return *m_pages.at(index); }

    /// Shows the sheet and returns at once, where DoModal waits for the user. Both throw ECOMError when the
    /// page in front cannot be created; Select answers false for a page that cannot.
    void Open();
    /// False when the page in front refuses to be left or the page cannot be made. Throws when there is no
    /// page of that title.
    bool Select(const std::string& title);
    CWindowRef CurrentPage() const { return Page(m_current).GetWindow(); }
    /// False when a page refused.
    bool Apply();

protected:
    const DLGTEMPLATE* FindTemplate(UINT) const override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CWindowRef AddControl(const char* className, const char* text, DWORD style, int id);
    void LayOut();
    /// Makes the page's window, unless it has one.
    HRESULT MakePage(size_t index);
    bool SelectIndex(size_t index);
    bool IsShown(size_t index) const;
    /// Runs the step on every page shown, in order, until one answers false.
    bool ForShownPages(BOOL (STDMETHODCALLTYPE IDlgPropBase::*step)()) const;

    std::vector<ComPtr<IDlgPropBase>> m_pages;
    std::vector<int> m_flags;
    size_t m_current = 0;
    SIZE m_pageSize{};
    bool m_ended = false;
};

} // namespace devhost
