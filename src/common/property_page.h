#pragma once

#include "common/dialog_help.h"
#include "host/property_page.h"

#include <array>
#include <string>

inline constexpr char kUntitledPage[] = "<Нет названия>";

/// The places in the host's property sheet.
namespace PageCategory {
inline constexpr GUID Calculation = MakeGuid("A99812F7-60B4-455D-A2B5-D396D2B40EFB"); // "Расчет"
inline constexpr GUID Line = MakeGuid("45198B01-8079-4DBE-B66A-FB3EF29FB1DC");        // "Строка"
inline constexpr GUID Cell = MakeGuid("498A17BB-F9B8-4A42-8DC9-BAC933821E95");        // "Ячейка"
inline constexpr GUID Untitled = MakeGuid("AA947961-5611-462B-84A8-A46461DC752F");
} // namespace PageCategory

/// Where a page stands in the host's property sheet.
struct CCategoryIdentifier
{
    GUID category{};
    GUID parent{};
    std::string caption = kUntitledPage;
};

/// A page for the host's property sheet, with its template in the module itself.
///
/// A new page has no reference: whoever takes the first one owns it, and the last release deletes it. A page
/// applies its changes in OnOK.
class CDlgPropBase : public CDialogHelp, public IDlgPropBase
{
public:
    explicit CDlgPropBase(UINT templateId = 0, HWND parent = nullptr);
    CDlgPropBase(std::string title, CCategoryIdentifier category, UINT templateId, HWND parent = nullptr);
    ~CDlgPropBase() override;

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    using CDialogHelp::Create;
    STDMETHODIMP Create(HWND parent) override;
    STDMETHODIMP Move(HWND insertAfter, int x, int y, int width, int height, UINT flags) override;
    STDMETHODIMP Activate() override;
    STDMETHODIMP Deactivate() override;
    STDMETHODIMP SetCategory(REFGUID category, REFGUID parent, const wchar_t* caption) override;
    STDMETHODIMP SetTitle(const wchar_t* title) override;
    STDMETHODIMP SetState(int state) override;
    STDMETHODIMP GetCategoryGuid(GUID* category) override;
    STDMETHODIMP GetParentCategoryGuid(GUID* parent) override;
    STDMETHODIMP GetCaption(BSTR* caption) override;
    STDMETHODIMP GetTitle(BSTR* title) override;
    STDMETHODIMP_(int) GetState() override;
    STDMETHODIMP_(BOOL) SaveData() override;
    /// False when OnOK threw or refused what was typed; the user has then seen why.
    STDMETHODIMP_(BOOL) Apply() override;
    STDMETHODIMP_(BOOL) CanClose() override;
    STDMETHODIMP_(HWND) GetWindow() override;
    STDMETHODIMP GetCategoryIds(int* first, int* second, int* third, int* fourth) override;
    STDMETHODIMP SetCategoryIds(int first, int second, int third, int fourth) override;

    virtual bool ApplyPage() { return Apply(); }

    /// The title and the category's caption, as the page keeps them.
    const std::string& Title() const { return m_title; }
    const CCategoryIdentifier& Category() const { return m_category; }

protected:
    virtual bool OnActivatePage() { return true; }
    /// Makes the window from the module that holds the page's template.
    virtual bool CreatePageWindow(HWND parent);

    LRESULT OnCreate(CREATESTRUCTA& creation) override;
    bool OnInitDialog() override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    /// Called by an OnOK that applied nothing because a field was refused: the apply then answers false.
    void RefuseApply() { m_applyRefused = true; }

private:
    bool m_applyRefused = false;
    ULONG m_references = 0;
    int m_state = 0;
    CCategoryIdentifier m_category;
    std::string m_title;
    std::array<int, 4> m_categoryIds{};
};

/// A page whose template is in the resource library.
class CDlgPropBaseTamsorel : public CDlgPropBase
{
public:
    using CDlgPropBase::CDlgPropBase;

protected:
    bool CreatePageWindow(HWND parent) override;
};
