#include "common/dialog_help.h"

#include "common/paths.h"

#include <shellapi.h>

#include <algorithm>

namespace {

constexpr int kHelpHotKey = 1;

/// With the trailing backslash; empty when the executable's name holds no folder.
std::string HostFolderPrefix()
{
    const std::string path = GetHostExecutablePath();
    return path.substr(0, path.rfind('\\') + 1);
}

bool FileExists(const std::string& path)
{
    // A dialog without a help file of its own names the bare "Help" folder.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

class CHostIcon
{
public:
    CHostIcon() { SHGetFileInfoA(GetHostExecutablePath().c_str(), 0, &m_info, sizeof(m_info), SHGFI_ICON); }
    ~CHostIcon() { DestroyIcon(m_info.hIcon); }

    HICON Handle() const { return m_info.hIcon; }

private:
    SHFILEINFOA m_info{};
};

/// Measures texts in the font of a control.
class CTextMeasure
{
public:
    explicit CTextMeasure(CWindowRef control)
        : m_window(control.Handle()), m_dc(GetDC(m_window)),
          m_oldFont(SelectObject(m_dc, reinterpret_cast<HFONT>(control.Send(WM_GETFONT))))
    {
    }

    ~CTextMeasure()
    {
        SelectObject(m_dc, m_oldFont);
        ReleaseDC(m_window, m_dc);
    }

    LONG Width(const std::string& text) const
    {
        SIZE size{};
        GetTextExtentPoint32A(m_dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }

    LONG AverageCharacterWidth() const
    {
        TEXTMETRICA metrics{};
        GetTextMetricsA(m_dc, &metrics);
        return metrics.tmAveCharWidth;
    }

private:
    HWND m_window;
    HDC m_dc;
    HGDIOBJ m_oldFont;
};

std::string ComboItemText(CWindowRef combo, int index)
{
    // The slack is for an owner-drawn box without strings, which hands out its item data instead.
    std::string text(std::max<LRESULT>(combo.Send(CB_GETLBTEXTLEN, index), 0) + sizeof(LPARAM), '\0');
    combo.Send(CB_GETLBTEXT, index, text.data());
    return text.c_str();
}

} // namespace

bool OpenManual(const std::string& path)
{
    if (FileExists(path))
        return false;
    const std::string manual = HostFolderPrefix() + "Help\\Manual.pdf";
    if (FileExists(manual)) {
        SHELLEXECUTEINFOA request{};
        request.cbSize = sizeof(request);
        request.fMask = SEE_MASK_NOCLOSEPROCESS;
        request.lpFile = manual.c_str();
        request.nShow = SW_SHOWNORMAL;
        if (ShellExecuteExA(&request) && request.hProcess)
            CloseHandle(request.hProcess);
    }
    return true;
}

void FitComboDropWidth(CWindowRef combo, bool horizontal)
{
    const CTextMeasure measure(combo);
    const LONG margin = 2 * measure.AverageCharacterWidth();
    const LRESULT count = combo.Send(CB_GETCOUNT);
    LONG widest = 0;
    for (int index = 0; index < count; ++index)
        widest = std::max(widest, measure.Width(ComboItemText(combo, index)) + margin);
    // Only ever widened: the dialog may have made it wider on purpose.
    const UINT get = horizontal ? CB_GETHORIZONTALEXTENT : CB_GETDROPPEDWIDTH;
    const UINT set = horizontal ? CB_SETHORIZONTALEXTENT : CB_SETDROPPEDWIDTH;
    if (combo.Send(get) < widest)
        combo.Send(set, widest);
}

void SetHostIcon(CWindowRef window)
{
    static const CHostIcon smallIcon;
    static const CHostIcon largeIcon;
    window.Send(WM_SETICON, ICON_SMALL, smallIcon.Handle());
    window.Send(WM_SETICON, ICON_BIG, largeIcon.Handle());
}

CDialogHelp::CDialogHelp(UINT templateId, HWND parent) : CDialog(templateId, parent)
{
    InitHelp("", nullptr, 0);
    HandleCommand(IDHELP, [this] { ShowDialogHelp(); });
}

CDialogHelp::~CDialogHelp()
{
    // While WM_DESTROY still reaches this class, which gives the hot key back.
    Destroy();
}

void CDialogHelp::InitHelp(const std::string& fileName, const ControlHelpTopic* topics, DWORD topic)
{
    m_topics = topics;
    m_topic = topic;
    const std::string folder = HostFolderPrefix();
    m_helpFile = folder.empty() ? fileName : folder + "Help\\" + fileName;
    m_generalHelpFile = folder + "help.hlp";
}

void CDialogHelp::FitComboDropWidth(CWindowRef combo)
{
    const CTextMeasure measure(combo);
    const LONG slack = measure.AverageCharacterWidth();
    const LRESULT count = combo.Send(CB_GETCOUNT);
    LONG widest = 0;
    for (int index = 0; index < count; ++index)
        widest = std::max(widest, measure.Width(ComboItemText(combo, index)) + slack);
    // Room for the list's border and its scroll bar.
    combo.Send(CB_SETDROPPEDWIDTH, widest + 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL));
}

bool CDialogHelp::OnInitDialog()
{
    const bool defaultFocus = CDialog::OnInitDialog();
    SetHostIcon(*this);
    return defaultFocus;
}

LRESULT CDialogHelp::OnCreate(CREATESTRUCTA& creation)
{
    if (DefaultProc(WM_CREATE, 0, reinterpret_cast<LPARAM>(&creation)) == -1)
        return -1;
    RegisterHotKey(m_hWnd, kHelpHotKey, 0, VK_F1);
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    return 0;
}

LRESULT CDialogHelp::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnCreate(*reinterpret_cast<CREATESTRUCTA*>(lParam));
    case WM_INITDIALOG: {
        const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        for (HWND child = GetTopWindow(m_hWnd); m_hWnd && child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            if (CWindowRef(child).IsOfClass("ComboBox"))
                FitComboDropWidth(child);
        }
        return result;
    }
    case WM_DESTROY: {
        const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        UnregisterHotKey(m_hWnd, kHelpHotKey);
        return result;
    }
    case WM_HOTKEY:
        if (wParam == kHelpHotKey)
            ShowDialogHelp();
        return 0;
    case WM_HELP:
        ShowControlHelp(reinterpret_cast<const HELPINFO*>(lParam)->iCtrlId);
        return TRUE;
    case WM_CONTEXTMENU:
        return 0;
    case WM_ERASEBKGND:
        return OnEraseBackground(wParam, lParam);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return OnControlColour(message, wParam, lParam);
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}

void CDialogHelp::ShowDialogHelp()
{
    if (!OpenManual(m_helpFile))
        WinHelpA(m_hWnd, m_helpFile.c_str(), m_topic ? HELP_CONTEXT : HELP_FINDER, m_topic);
}

void CDialogHelp::ShowControlHelp(int controlId)
{
    if (!m_topics || OpenManual(m_helpFile))
        return;
    for (const ControlHelpTopic* entry = m_topics; entry->controlId != 0; ++entry) {
        if (entry->controlId == controlId) {
            WinHelpA(m_hWnd, m_helpFile.c_str(), HELP_CONTEXTPOPUP, entry->topic);
            return;
        }
    }
}

LRESULT CDialogHelp::OnControlColour(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT brush = CDialog::WindowProc(message, wParam, lParam);
    if (!m_seeThroughBackground)
        return brush;
    SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
}

LRESULT CDialogHelp::OnEraseBackground(WPARAM wParam, LPARAM lParam)
{
    const HDC dc = reinterpret_cast<HDC>(wParam);
    Reserved92(dc);
    if (!m_seeThroughBackground)
        return CDialog::WindowProc(WM_ERASEBKGND, wParam, lParam);
    const SIZE size = ClientSize();
    const RECT client{0, 0, size.cx, size.cy};
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    return TRUE;
}
