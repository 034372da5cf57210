#include "platform/dialog.h"

#include "platform/resource_handle.h"

#include <algorithm>

namespace {

/// Subclasses a dialog's window as soon as it exists, so that the object also sees the messages that come
/// before WM_INITDIALOG.
class CCreationHook
{
public:
    explicit CCreationHook(CWindow& window)
        : m_hook(SetWindowsHookExA(WH_CBT, &Proc, nullptr, GetCurrentThreadId()))
    {
        s_waiting = &window;
    }

    ~CCreationHook()
    {
        s_waiting = nullptr;
        UnhookWindowsHookEx(m_hook);
    }

private:
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam)
    {
        constexpr char kDialogClass[] = "#32770";
        const CWindowRef created(reinterpret_cast<HWND>(wParam));
        // Another hook may refuse the window; then it is never made, and nothing may take it over.
        const LRESULT refused = CallNextHookEx(nullptr, code, wParam, lParam);
        if (!refused && code == HCBT_CREATEWND && s_waiting && created.IsOfClass(kDialogClass))
            std::exchange(s_waiting, nullptr)->Subclass(created.Handle());
        return refused;
    }

    static inline CWindow* s_waiting = nullptr;
    HHOOK m_hook;
};

/// Keeps the user away from the owner of a modal dialog.
class COwnerLock
{
public:
    explicit COwnerLock(HWND owner) : m_owner(owner), m_wasEnabled(owner && !EnableWindow(owner, FALSE)) {}

    ~COwnerLock()
    {
        if (!m_wasEnabled)
            return;
        EnableWindow(m_owner, TRUE);
        SetActiveWindow(m_owner);
    }

private:
    HWND m_owner;
    bool m_wasEnabled;
};

class CFlagScope
{
public:
    explicit CFlagScope(bool& flag) : m_flag(flag), m_before(std::exchange(flag, true)) {}
    ~CFlagScope() { m_flag = m_before; }

private:
    bool& m_flag;
    bool m_before;
};

void CentreOver(CWindowRef window, HWND owner)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoA(MonitorFromWindow(owner ? owner : window.Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& screen = monitor.rcWork;
    RECT area = screen;
    if (owner && IsWindowVisible(owner) && !IsIconic(owner))
        GetWindowRect(owner, &area);

    const RECT bounds = window.Bounds();
    const LONG width = bounds.right - bounds.left;
    const LONG height = bounds.bottom - bounds.top;
    const LONG x = std::min((area.left + area.right - width) / 2, screen.right - width);
    const LONG y = std::min((area.top + area.bottom - height) / 2, screen.bottom - height);
    window.SetBounds(std::max(x, screen.left), std::max(y, screen.top), width, height);
}

bool IsAt(const RECT& bounds, const RECT& other)
{
    return bounds.left == other.left && bounds.top == other.top;
}

} // namespace

CDialog::CDialog(UINT templateId, HWND parent) : m_templateId(templateId), m_parent(parent)
{
    HandleCommand(IDOK, [this] { OnOK(); });
    HandleCommand(IDCANCEL, [this] { OnCancel(); });
}

const DLGTEMPLATE* CDialog::FindTemplate(UINT templateId) const
{
    // The templates of the module itself are found whichever module is current.
    for (const HINSTANCE module : {GetCurrentResourceHandle(), GetOwnResourceInstance()}) {
        if (const HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(templateId), RT_DIALOG))
            return static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(module, found)));
    }
    return nullptr;
}

bool CDialog::Create(UINT templateId, HWND parent)
{
    const DLGTEMPLATE* layout = FindTemplate(templateId);
    if (!layout || m_hWnd)
        return false;
    m_result.reset();
    {
        const CCreationHook hook(*this);
        CreateDialogIndirectParamA(GetCurrentResourceHandle(), layout, parent, &DialogProc, 0);
    }
    if (m_initError) {
        Destroy();
        std::rethrow_exception(std::exchange(m_initError, nullptr));
    }
    return m_hWnd != nullptr;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM, LPARAM)
{
    auto* self = message == WM_INITDIALOG ? static_cast<CDialog*>(FromHandle(window)) : nullptr;
    if (!self)
        return FALSE;
    try {
        const RECT before = self->Bounds();
        const bool defaultFocus = self->OnInitDialog();
        // A dialog that has placed itself stays where it wants to be.
        if (self->m_modal && IsAt(self->Bounds(), before))
            CentreOver(*self, ::GetWindow(window, GW_OWNER));
        return defaultFocus;
    } catch (...) {
        self->m_initError = std::current_exception();
        return FALSE;
    }
}

int CDialog::DoModal()
{
    const HWND owner = GetAncestor(m_parent ? m_parent : GetActiveWindow(), GA_ROOT);
    const CFlagScope modal(m_modal);
    if (!Create(m_templateId, owner))
        return kNotCreated;
    if (!m_result) {
        const COwnerLock lock(owner);
        Show(true);
        RunModalLoop();
    }
    Destroy();
    return m_result.value_or(IDCANCEL);
}

void CDialog::RunModalLoop()
{
    while (!m_result && m_hWnd) {
        MSG message{};
        if (GetMessageA(&message, nullptr, 0, 0) <= 0) {
            // The request to quit is meant for the application's own loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        RouteMessage(message);
    }
}

void CDialog::EndDialog(int result)
{
    m_result = result;
    if (m_modal)
        PostMessageA(m_hWnd, WM_NULL, 0, 0); // wakes the loop when the call came in a sent message
    else
        Show(false);
}

bool CDialog::UpdateData(bool save)
{
    const CFlagScope exchanging(m_exchanging);
    CDataExchange exchange(*this, save);
    try {
        DoDataExchange(exchange);
        return true;
    } catch (const CDataExchange::Refusal&) {
        return false;
    }
}

void CDialog::GotoControl(int id) const
{
    const CWindowRef control = Item(id);
    control.Focus();
    if (control.Send(WM_GETDLGCODE) & DLGC_HASSETSEL)
        control.Send(EM_SETSEL, 0, -1);
}

bool CDialog::PreTranslateMessage(MSG& message)
{
    // The keys of a dialog that is a control of another are the outer one's business.
    const bool embedded = (Style() & WS_CHILD) && (Style() & DS_CONTROL);
    const bool isKey = message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST;
    return isKey && !embedded && IsDialogMessageA(m_hWnd, &message);
}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CDialog::OnOK()
{
    if (UpdateData(true))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && m_exchanging)
        return 0;
    return CWindow::WindowProc(message, wParam, lParam);
}

SIZE CDialog::ToPixels(SIZE units) const
{
    RECT rect{0, 0, units.cx, units.cy};
    MapDialogRect(m_hWnd, &rect);
    return {rect.right, rect.bottom};
}
