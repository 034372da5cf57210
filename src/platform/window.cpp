#include "platform/window.h"

#include "platform/com_error.h"
#include "platform/message_box.h"

namespace {

constexpr char kObjectProperty[] = "Corvant.Window";
constexpr UINT kKeepPlace = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;

void ModifyBits(HWND window, int index, DWORD remove, DWORD add)
{
    SetWindowLongA(window, index, (GetWindowLongA(window, index) & ~remove) | add);
}

} // namespace

bool CWindowRef::IsOfClass(const char* className) const
{
    constexpr int kLongestClassName = 256;
    char name[kLongestClassName + 1] = {};
    GetClassNameA(m_hWnd, name, sizeof(name));
    return lstrcmpiA(name, className) == 0;
}

LRESULT CWindowRef::Send(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return SendMessageA(m_hWnd, message, wParam, lParam);
}

LRESULT CWindowRef::Send(UINT message, WPARAM wParam, const void* data) const
{
    return Send(message, wParam, reinterpret_cast<LPARAM>(data));
}

std::string CWindowRef::Text() const
{
    std::string text(GetWindowTextLengthA(m_hWnd) + 1, '\0');
    text.resize(GetWindowTextA(m_hWnd, text.data(), static_cast<int>(text.size())));
    return text;
}

void CWindowRef::SetText(const std::string& text) const
{
    SetWindowTextA(m_hWnd, text.c_str());
}

void CWindowRef::ModifyStyle(DWORD remove, DWORD add, UINT positionFlags) const
{
    ModifyBits(m_hWnd, GWL_STYLE, remove, add);
    if (positionFlags)
        SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, kKeepPlace | SWP_NOSIZE | positionFlags);
}

void CWindowRef::ModifyStyleEx(DWORD remove, DWORD add) const
{
    ModifyBits(m_hWnd, GWL_EXSTYLE, remove, add);
}

SIZE CWindowRef::ClientSize() const
{
    RECT client{};
    GetClientRect(m_hWnd, &client);
    return {client.right, client.bottom};
}

void CWindowRef::SetClientSize(SIZE size) const
{
    RECT frame{0, 0, size.cx, size.cy};
    AdjustWindowRectEx(&frame, Style(), FALSE, GetWindowLongA(m_hWnd, GWL_EXSTYLE));
    SetWindowPos(m_hWnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, kKeepPlace);
}

RECT CWindowRef::Bounds() const
{
    RECT bounds{};
    GetWindowRect(m_hWnd, &bounds);
    MapWindowPoints(nullptr, GetAncestor(m_hWnd, GA_PARENT), reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

void CWindowRef::SetBounds(int x, int y, int width, int height) const
{
    MoveWindow(m_hWnd, x, y, width, height, TRUE);
}

CWindow::~CWindow()
{
    Destroy();
}

CWindow* CWindow::FromHandle(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId())
        return nullptr;
    return static_cast<CWindow*>(GetPropA(window, kObjectProperty));
}

void CWindow::Subclass(HWND window)
{
    m_hWnd = window;
    SetPropA(window, kObjectProperty, this);
    m_defaultProcW = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    m_defaultProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWindow::Receive)));
    OnSubclassed();
}

void CWindow::Detach()
{
    SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_defaultProc));
    RemovePropA(m_hWnd, kObjectProperty);
    m_hWnd = nullptr;
}

void CWindow::Destroy()
{
    if (m_hWnd)
        DestroyWindow(m_hWnd);
    // A window that is already being destroyed has not sent its last message yet.
    if (m_hWnd)
        Detach();
}

LRESULT CALLBACK CWindow::Receive(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = static_cast<CWindow*>(GetPropA(window, kObjectProperty));
    if (!self)
        return DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        self->Detach();
        return CallWindowProcA(self->m_defaultProc, window, message, wParam, lParam);
    }
    try {
        LRESULT reflected = 0;
        if (Reflect(window, message, wParam, lParam, reflected))
            return reflected;
        return self->WindowProc(message, wParam, lParam);
    } catch (...) {
        ShowCurrentException();
        return message == WM_CREATE ? -1 : 0;
    }
}

bool CWindow::Reflect(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    HWND control = nullptr;
    switch (message) {
    case WM_COMMAND:
        control = reinterpret_cast<HWND>(lParam);
        break;
    case WM_NOTIFY:
        control = reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
        break;
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        control = item.CtlType == ODT_MENU ? nullptr : item.hwndItem;
        break;
    }
    case WM_MEASUREITEM: {
        const auto& item = *reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
        control = item.CtlType == ODT_MENU ? nullptr : GetDlgItem(window, static_cast<int>(item.CtlID));
        break;
    }
    default:
        if (!IsControlColourMessage(message))
            return false;
        control = reinterpret_cast<HWND>(lParam);
        break;
    }
    CWindow* object = control && control != window ? FromHandle(control) : nullptr;
    return object && object->OnReflected(message, wParam, lParam, result);
}

bool CWindow::OnReflected(UINT, WPARAM, LPARAM, LRESULT&)
{
    return false;
}

LRESULT CWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && OnCommand(wParam, lParam))
        return 0;
    if (message == WM_NOTIFY) {
        NMHDR& header = *reinterpret_cast<NMHDR*>(lParam);
        const auto found = m_notifyHandlers.find({static_cast<int>(header.idFrom), header.code});
        if (found != m_notifyHandlers.end())
            return found->second(header);
    }
    const auto found = m_messageHandlers.find(message);
    if (found != m_messageHandlers.end())
        return found->second(wParam, lParam);
    return DefaultProc(message, wParam, lParam);
}

bool CWindow::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Menus and accelerators name no control, and count as clicks.
    const UINT code = lParam ? HIWORD(wParam) : BN_CLICKED;
    const auto found = m_commandHandlers.find({LOWORD(wParam), code});
    if (found == m_commandHandlers.end())
        return false;
    found->second();
    return true;
}

bool CWindow::PreTranslateMessage(MSG&)
{
    return false;
}

LRESULT CWindow::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcA(m_defaultProc, m_hWnd, message, wParam, lParam);
}

LRESULT CWindow::DefaultProcW(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return CallWindowProcW(m_defaultProcW, m_hWnd, message, wParam, lParam);
}

void CWindow::HandleMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler)
{
    m_messageHandlers[message] = std::move(handler);
}

void CWindow::HandleCommand(int id, std::function<void()> handler)
{
    HandleControl(id, BN_CLICKED, std::move(handler));
}

void CWindow::HandleControl(int id, UINT code, std::function<void()> handler)
{
    m_commandHandlers[{id, code}] = std::move(handler);
}

void CWindow::HandleNotify(int id, UINT code, std::function<LRESULT(NMHDR&)> handler)
{
    m_notifyHandlers[{id, code}] = std::move(handler);
}

CWindowRef GetActiveCWnd()
{
    return GetActiveWindow();
}

void RouteMessage(MSG& message)
{
    try {
        for (HWND window = message.hwnd; window; window = GetAncestor(window, GA_PARENT)) {
            CWindow* object = CWindow::FromHandle(window);
            if (object && object->PreTranslateMessage(message))
                return;
        }
    } catch (...) {
        ShowCurrentException();
        return;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

void ShowCurrentException()
{
    try {
        throw;
    } catch (const ECOMError& error) {
        ShowMessageBox(error.Description(), MB_ICONERROR);
    } catch (...) {
        ShowMessageBox("Не удалось выполнить операцию.", MB_ICONERROR);
    }
}

namespace {

bool CodePageLacksACharacterOf(const std::wstring& text)
{
    BOOL lost = FALSE;
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, &lost);
    return lost;
}

/// A wide window in the place of the narrow control, or null when none could be made.
HWND MakeWide(HWND narrow)
{
    wchar_t className[64] = {};
    GetClassNameW(narrow, className, static_cast<int>(std::size(className)));
    const RECT at = CWindowRef(narrow).Bounds();
    const HWND wide = CreateWindowExW(
        GetWindowLongW(narrow, GWL_EXSTYLE), className, L"", GetWindowLongW(narrow, GWL_STYLE), at.left,
        at.top, at.right - at.left, at.bottom - at.top, GetParent(narrow),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(GetDlgCtrlID(narrow))),
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(narrow, GWLP_HINSTANCE)), nullptr);
    if (!wide)
        return nullptr;
    SendMessageW(wide, WM_SETFONT, SendMessageW(narrow, WM_GETFONT, 0, 0), FALSE);
    if (lstrcmpiW(className, L"Edit") == 0)
        SendMessageW(wide, EM_SETLIMITTEXT, SendMessageW(narrow, EM_GETLIMITTEXT, 0, 0), 0);
    SetWindowPos(wide, narrow, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    const bool focused = GetFocus() == narrow;
    DestroyWindow(narrow);
    if (focused)
        SetFocus(wide);
    return wide;
}

} // namespace

CWindowRef ShowWideText(CWindowRef control, std::wstring_view text)
{
    const std::wstring whole(text);
    HWND shown = control.Handle();
    if (!CodePageLacksACharacterOf(whole))
        return shown;
    if (!IsWindowUnicode(shown))
        if (const HWND wide = MakeWide(shown))
            shown = wide;
    SetWindowTextW(shown, whole.c_str());
    return shown;
}
