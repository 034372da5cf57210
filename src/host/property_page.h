#pragma once

#include "platform/guid.h"

#include <string>

class CWindow;

/// A page as the host's property sheet sees it. The last release destroys the page and its window.
struct IDlgPropBase : IUnknown
{
    /// Makes the page's window, hidden. A page that has one already answers S_OK.
    virtual HRESULT STDMETHODCALLTYPE Create(HWND parent) = 0;
    /// The arguments are those of SetWindowPos.
    virtual HRESULT STDMETHODCALLTYPE Move(HWND insertAfter, int x, int y, int width, int height,
                                           UINT flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Activate() = 0;
    virtual HRESULT STDMETHODCALLTYPE Deactivate() = 0;

    virtual HRESULT STDMETHODCALLTYPE SetCategory(REFGUID category, REFGUID parent, const char* caption) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetTitle(const char* title) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetState(int state) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCategoryGuid(GUID& category) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetParentCategoryGuid(GUID& parent) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCaption(std::string& caption) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTitle(std::string& title) = 0;
    /// 1 once the page has been activated, unless the host has set another value since.
    virtual int STDMETHODCALLTYPE GetState() = 0;

    /// Reads the controls; false when the page refused what one of them holds.
    virtual BOOL STDMETHODCALLTYPE SaveData() = 0;
    virtual BOOL STDMETHODCALLTYPE Apply() = 0;
    virtual BOOL STDMETHODCALLTYPE CanClose() = 0;

    virtual CWindow* STDMETHODCALLTYPE GetWindow() = 0;

    /// Four values that the page only keeps for the host.
    virtual HRESULT STDMETHODCALLTYPE GetCategoryIds(int& first, int& second, int& third, int& fourth) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCategoryIds(int first, int second, int third, int fourth) = 0;
};
DECLARE_IID(IDlgPropBase, "E2654781-E5A1-44BA-82CE-F58320AE4003")

/// The host's property sheet.
struct IHostPropertySheet : IUnknown
{
    /// The sheet takes a reference to the page. A non-zero flag asks it to open on that page.
    virtual HRESULT STDMETHODCALLTYPE AddPage(IDlgPropBase* page, int flag) = 0;
};
