#pragma once

#include "platform/guid.h"

/// A page as the host's property sheet sees it. The last release destroys the page and its window.
///
/// Texts cross as UTF-16: the page copies those it is given, and a text it hands out is a BSTR that the
/// caller frees. An out pointer that is null answers E_POINTER.
struct IDlgPropBase : IUnknown
{
    /// Makes the page's window, hidden. A page that has one already answers S_OK.
    virtual HRESULT STDMETHODCALLTYPE Create(HWND parent) = 0;
    /// The arguments are those of SetWindowPos.
    virtual HRESULT STDMETHODCALLTYPE Move(HWND insertAfter, int x, int y, int width, int height,
                                           UINT flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Activate() = 0;
    virtual HRESULT STDMETHODCALLTYPE Deactivate() = 0;

    /// A null text is the empty one.
    virtual HRESULT STDMETHODCALLTYPE SetCategory(REFGUID category, REFGUID parent,
                                                  const wchar_t* caption) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetTitle(const wchar_t* title) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetState(int state) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCategoryGuid(GUID* category) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetParentCategoryGuid(GUID* parent) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCaption(BSTR* caption) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTitle(BSTR* title) = 0;
    /// 1 once the page has been activated, unless the host has set another value since.
    virtual int STDMETHODCALLTYPE GetState() = 0;

    /// Reads the controls; false when the page refused what one of them holds.
    virtual BOOL STDMETHODCALLTYPE SaveData() = 0;
    virtual BOOL STDMETHODCALLTYPE Apply() = 0;
    virtual BOOL STDMETHODCALLTYPE CanClose() = 0;

    /// The page's window; null until Create made it.
    virtual HWND STDMETHODCALLTYPE GetWindow() = 0;

    /// Four values that the page only keeps for the host.
    virtual HRESULT STDMETHODCALLTYPE GetCategoryIds(int* first, int* second, int* third, int* fourth) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCategoryIds(int first, int second, int third, int fourth) = 0;
};
DECLARE_IID(IDlgPropBase, "E2654781-E5A1-44BA-82CE-F58320AE4003")

/// The flag of IHostPropertySheet::AddPage.
namespace AddPageFlag {
enum : int
{
    None = 0,     ///< The sheet opens where it would without this page.
    OpenHere = 1, ///< The sheet opens on this page; any non-zero flag asks the same.
};
} // namespace AddPageFlag

/// The host's property sheet.
struct IHostPropertySheet : IUnknown
{
    /// The sheet takes a reference to the page. `flag` is an AddPageFlag.
    virtual HRESULT STDMETHODCALLTYPE AddPage(IDlgPropBase* page, int flag) = 0;
};
