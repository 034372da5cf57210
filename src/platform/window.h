#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

/// A window handle with the everyday operations. Owns nothing.
class CWindowRef
{
public:
    CWindowRef(HWND window = nullptr) : m_hWnd(window) {}

    HWND Handle() const { return m_hWnd; }
    CWindowRef Item(int id) const { return GetDlgItem(m_hWnd, id); }
    CWindowRef Parent() const { return GetParent(m_hWnd); }
    bool IsOfClass(const char* className) const;

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    LRESULT Send(UINT message, WPARAM wParam, const void* data) const;

    std::string Text() const;
    void SetText(const std::string& text) const;

    bool IsChecked() const { return Send(BM_GETCHECK) == BST_CHECKED; }
    void SetCheck(bool checked) const { Send(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED); }

    bool IsEnabled() const { return IsWindowEnabled(m_hWnd); }
    void Enable(bool enable) const { EnableWindow(m_hWnd, enable); }
    void Show(bool show) const { ShowWindow(m_hWnd, show ? SW_SHOW : SW_HIDE); }
    void Focus() const { SetFocus(m_hWnd); }

    DWORD Style() const { return GetWindowLongA(m_hWnd, GWL_STYLE); }
    /// `positionFlags` are further SWP_ flags; with none the frame is not recomputed.
    void ModifyStyle(DWORD remove, DWORD add, UINT positionFlags = 0) const;
    void ModifyStyleEx(DWORD remove, DWORD add) const;

    SIZE ClientSize() const;
    /// Resizes the window so that its client area has that size.
    void SetClientSize(SIZE size) const;
    /// The window's rectangle in the client coordinates of its parent.
    RECT Bounds() const;
    void SetBounds(int x, int y, int width, int height) const;

protected:
    HWND m_hWnd;
};

/// A window whose messages come to this object. The window does not outlive the object.
///
/// Commands and notifications go to the handlers registered with the Handle... operations; for any other
/// message either register a handler or override WindowProc. No exception leaves a window procedure: one
/// that escapes a handler is shown to the user.
class CWindow : public CWindowRef
{
public:
    CWindow() = default;
    virtual ~CWindow();

    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    /// The object that receives the window's messages, or null.
    static CWindow* FromHandle(HWND window);

    /// Takes over the messages of an existing window, usually a control of a dialog.
    void Subclass(HWND window);
    void Destroy();

    /// Sees a queued message for this window or one inside it before it is dispatched. True consumes it.
    virtual bool PreTranslateMessage(MSG& message);

protected:
    /// Called when Subclass has taken the window over: a control that builds windows of its own builds them
    /// here.
    virtual void OnSubclassed() {}

    /// The parent's first look at what a control tells it about itself: WM_COMMAND, WM_NOTIFY, WM_DRAWITEM,
    /// WM_MEASUREITEM and the WM_CTLCOLOR... messages of this control come here before the parent's own
    /// handling. True gives `result` as the answer and keeps the message from the parent.
    virtual bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    /// WM_COMMAND; true when it was handled.
    virtual bool OnCommand(WPARAM wParam, LPARAM lParam);

    /// What the window would have done without this object.
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);
    /// The same with the wide form of a message, for the texts that the narrow code page lacks: the window's
    /// own procedure gets it unconverted.
    LRESULT DefaultProcW(UINT message, WPARAM wParam, LPARAM lParam) const;

    void HandleMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler);
    /// A click on a button or the choice of a menu item.
    void HandleCommand(int id, std::function<void()> handler);
    /// A WM_COMMAND notification of a control, such as EN_CHANGE.
    void HandleControl(int id, UINT code, std::function<void()> handler);
    void HandleNotify(int id, UINT code, std::function<LRESULT(NMHDR&)> handler);

private:
    using ControlEvent = std::pair<int, UINT>;

    static LRESULT CALLBACK Receive(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static bool Reflect(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void Detach();

    WNDPROC m_defaultProc = nullptr;
    WNDPROC m_defaultProcW = nullptr;
    std::map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> m_messageHandlers;
    std::map<ControlEvent, std::function<void()>> m_commandHandlers;
    std::map<ControlEvent, std::function<LRESULT(NMHDR&)>> m_notifyHandlers;
};

/// WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC: a control asks for the colours of its background.
constexpr bool IsControlColourMessage(UINT message)
{
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

/// Shows a text whose characters the thread's code page may lack, whole, in a control that holds the text as
/// the code page has it. Where the code page lacks one, the text is set through the wide functions, into a
/// control made anew as a wide window when it was a narrow one, which would keep the text in the code page:
/// of the same class, styles, place, font, id, limit of text and place in the tab order, and the narrow one
/// is destroyed. The narrow functions read such a character back as '?'. A window that an object has
/// subclassed must not be given such a text. Does nothing when the code page holds every character. Returns
/// the control that shows the text.
CWindowRef ShowWideText(CWindowRef control, std::wstring_view text);

/// The active window of this thread, the parent of the windows that the module opens on the host's behalf.
/// Null when the thread has none.
CWindowRef GetActiveCWnd();

/// Offers a queued message to PreTranslateMessage of its window and then of the windows around it, and
/// dispatches it when none consumes it.
void RouteMessage(MSG& message);

/// Shows the exception being handled in a message box. Call it from a catch block.
void ShowCurrentException();
