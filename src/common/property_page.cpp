#include "common/property_page.h"

#include "common/resource_proxy.h"
#include "common/text.h"
#include "platform/automation.h"
#include "platform/com_object.h"

namespace {

constexpr DWORD kFrameStyles =
    WS_POPUP | WS_VISIBLE | WS_DISABLED | WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | DS_MODALFRAME;
constexpr DWORD kPageStyles = WS_CHILD | DS_CONTROL;
constexpr int kActivatedState = 1;

/// These operations of the page interface answer yes or no, so an error is told to the user at once.
template <typename Step>
bool RunOrShowError(Step step)
{
    try {
        return step();
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}

/// A text of the page for the host, which frees it.
HRESULT HandOutText(const std::string& text, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return ComBoundary([&] { *out = Bstr(ToWide(text)).Detach(); });
}

} // namespace

CDlgPropBase::CDlgPropBase(UINT templateId, HWND parent) : CDlgPropBase(kUntitledPage, {}, templateId, parent)
{
}

CDlgPropBase::CDlgPropBase(std::string title, CCategoryIdentifier category, UINT templateId, HWND parent)
    : CDialogHelp(templateId, parent), m_category(std::move(category)), m_title(std::move(title))
{
    LockModule(); // the host may keep a page longer than the master that made it
}

CDlgPropBase::~CDlgPropBase()
{
    UnlockModule();
}

HRESULT CDlgPropBase::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDlgPropBase)
        return E_NOINTERFACE;
    *object = static_cast<IDlgPropBase*>(this);
    AddRef();
    return S_OK;
}

ULONG CDlgPropBase::AddRef()
{
    return ++m_references;
}

ULONG CDlgPropBase::Release()
{
    if (--m_references != 0)
        return m_references;
    Destroy(); // while the derived page can still receive its last messages
    delete this;
    return 0;
}

HRESULT CDlgPropBase::Create(HWND parent)
{
    return m_hWnd || RunOrShowError([&] { return CreatePageWindow(parent); }) ? S_OK : E_FAIL;
}

bool CDlgPropBase::CreatePageWindow(HWND parent)
{
    const CResourceHandleSwitch resources(GetOwnResourceInstance());
    return Create(TemplateId(), parent);
}

bool CDlgPropBaseTamsorel::CreatePageWindow(HWND parent)
{
    const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
    return Create(TemplateId(), parent);
}

HRESULT CDlgPropBase::Move(HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    return SetWindowPos(m_hWnd, insertAfter, x, y, width, height, flags) ? S_OK : E_FAIL;
}

HRESULT CDlgPropBase::Activate()
{
    if (m_hWnd) {
        Show(true);
        Enable(true);
        SetState(kActivatedState);
        Focus();
        RunOrShowError([&] { return OnActivatePage(); });
    }
    return S_OK;
}

HRESULT CDlgPropBase::Deactivate()
{
    if (m_hWnd) {
        Show(false);
        Enable(false);
    }
    return S_OK;
}

HRESULT CDlgPropBase::SetCategory(REFGUID category, REFGUID parent, const wchar_t* caption)
{
    return ComBoundary([&] { m_category = {category, parent, ToAnsi(caption)}; });
}

HRESULT CDlgPropBase::SetTitle(const wchar_t* title)
{
    return ComBoundary([&] { m_title = ToAnsi(title); });
}

HRESULT CDlgPropBase::SetState(int state)
{
    m_state = state;
    return S_OK;
}

HRESULT CDlgPropBase::GetCategoryGuid(GUID* category)
{
    if (!category)
        return E_POINTER;
    *category = m_category.category;
    return S_OK;
}

HRESULT CDlgPropBase::GetParentCategoryGuid(GUID* parent)
{
    if (!parent)
        return E_POINTER;
    *parent = m_category.parent;
    return S_OK;
}

HRESULT CDlgPropBase::GetCaption(BSTR* caption)
{
    return HandOutText(m_category.caption, caption);
}

HRESULT CDlgPropBase::GetTitle(BSTR* title)
{
    return HandOutText(m_title, title);
}

int CDlgPropBase::GetState()
{
    return m_state;
}

BOOL CDlgPropBase::SaveData()
{
    return !m_hWnd || RunOrShowError([&] { return UpdateData(true); });
}

BOOL CDlgPropBase::Apply()
{
    m_applyRefused = false;
    return RunOrShowError([&] {
        OnOK();
        return !m_applyRefused;
    });
}

BOOL CDlgPropBase::CanClose()
{
    return TRUE;
}

HWND CDlgPropBase::GetWindow()
{
    return m_hWnd;
}

HRESULT CDlgPropBase::GetCategoryIds(int* first, int* second, int* third, int* fourth)
{
    if (!first || !second || !third || !fourth)
        return E_POINTER;
    *first = m_categoryIds[0];
    *second = m_categoryIds[1];
    *third = m_categoryIds[2];
    *fourth = m_categoryIds[3];
    return S_OK;
}

HRESULT CDlgPropBase::SetCategoryIds(int first, int second, int third, int fourth)
{
    m_categoryIds = {first, second, third, fourth};
    return S_OK;
}

LRESULT CDlgPropBase::OnCreate(CREATESTRUCTA& creation)
{
    creation.style = (creation.style & ~kFrameStyles) | kPageStyles;
    return CDialogHelp::OnCreate(creation);
}

bool CDlgPropBase::OnInitDialog()
{
    CDialogHelp::OnInitDialog();
    const SIZE size = ClientSize();
    ModifyStyle(kFrameStyles, kPageStyles, SWP_FRAMECHANGED);
    // What the system does for a template that has DS_CONTROL from the start: no room for a caption, and
    // the Tab key leads into the page.
    SetClientSize(size);
    ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    UpdateData(false);
    return true;
}

bool CDlgPropBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) != IDCANCEL)
        return CDialogHelp::OnCommand(wParam, lParam);
    Parent().Send(WM_COMMAND, wParam, lParam);
    return true;
}
