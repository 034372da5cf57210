#include "tests/support/dialog_driver.h"

#include "tests/support/message_boxes.h"
#include "tests/support/window_picture.h"

#include "common/text.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

ModalUser* g_user = nullptr;

UINT PlayMessage()
{
    return RegisterWindowMessageA("Corvant.Tests.Play");
}

} // namespace

void PumpMessages()
{
    for (MSG message; PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);)
        RouteMessage(message);
}

CWindowRef DialogDriver::Usable(int id) const
{
    EXPECT_TRUE(IsShown(id) && Item(id).IsEnabled()) << "the user cannot reach control " << id;
    return Item(id);
}

void DialogDriver::Type(int id, const std::string& text) const
{
    const CWindowRef edit = Usable(id);
    edit.Focus();
    edit.Send(EM_SETSEL, 0, -1);
    edit.Send(WM_CLEAR);
    for (const unsigned char character : text)
        edit.Send(WM_CHAR, character);
}

void DialogDriver::Click(int id) const
{
    Usable(id).Send(BM_CLICK);
}

void DialogDriver::Choose(int id, const std::string& item) const
{
    const CWindowRef control = Usable(id);
    const bool isCombo = control.IsOfClass("ComboBox");
    const LRESULT index = control.Send(isCombo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, -1, item.c_str());
    ASSERT_GE(index, 0) << "no item " << item;
    control.Send(isCombo ? CB_SETCURSEL : LB_SETCURSEL, index);
    static_assert(CBN_SELCHANGE == LBN_SELCHANGE);
    Send(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), control.Handle());
    // A combo box then tells that the choice is made, as a click in its list does.
    if (isCombo)
        Send(WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), control.Handle());
}

void DialogDriver::Press(int virtualKey) const
{
    MSG message{GetFocus(), WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 1, 0, {}};
    RouteMessage(message);
}

std::vector<std::string> DialogDriver::ComboItems(int id) const
{
    const CWindowRef combo = Item(id);
    std::vector<std::string> items;
    for (LRESULT item = 0; item < combo.Send(CB_GETCOUNT); ++item) {
        std::string text(static_cast<size_t>(combo.Send(CB_GETLBTEXTLEN, item)) + 1, '\0');
        text.resize(static_cast<size_t>(combo.Send(CB_GETLBTEXT, item, text.data())));
        items.push_back(text);
    }
    return items;
}

std::string DialogDriver::ListText(int id, int row, int column) const
{
    char text[256] = {};
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    Item(id).Send(LVM_GETITEMTEXTA, row, &item);
    return text;
}

void DialogDriver::Screenshot(const std::string& name) const
{
    const char* folder = std::getenv("CORVANT_SCREENSHOTS");
    if (folder)
        WriteBitmapFile(folder + ("/" + name) + ".bmp", TakePicture(m_hWnd));
}

ModalUser::ModalUser(Script script)
    : m_scripts{std::move(script)},
      m_sentHook(SetWindowsHookExA(WH_CALLWNDPROC, &OnWindowMessage, nullptr, GetCurrentThreadId())),
      m_queueHook(SetWindowsHookExA(WH_GETMESSAGE, &OnQueuedMessage, nullptr, GetCurrentThreadId()))
{
    g_user = this;
}

ModalUser::~ModalUser()
{
    UnhookWindowsHookEx(m_queueHook);
    UnhookWindowsHookEx(m_sentHook);
    g_user = nullptr;
    EXPECT_TRUE(m_scripts.empty()) << "a dialog that was expected did not open";
}

LRESULT CALLBACK ModalUser::OnWindowMessage(int code, WPARAM wParam, LPARAM lParam)
{
    // The posted message comes back once the dialog's own loop is running.
    const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent.message == WM_INITDIALOG && !(CWindowRef(sent.hwnd).Style() & WS_CHILD) &&
        !(MessageBoxUser::IsActive() && IsMessageBox(sent.hwnd)))
        PostMessageA(sent.hwnd, PlayMessage(), 0, 0);
    // A dialog that was behind another one when its turn came is the user's once it is usable again.
    if (code == HC_ACTION && sent.message == WM_ENABLE && sent.wParam && g_user->m_waiting.erase(sent.hwnd))
        PostMessageA(sent.hwnd, PlayMessage(), 0, 0);
    if (code == HC_ACTION && sent.message == WM_DESTROY)
        g_user->m_waiting.erase(sent.hwnd);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK ModalUser::OnQueuedMessage(int code, WPARAM wParam, LPARAM lParam)
{
    const auto& queued = *reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && queued.message == PlayMessage())
        g_user->Play(queued.hwnd);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

bool ModalUser::IsActive()
{
    return g_user != nullptr;
}

SelectionWindowsCancelled::SelectionWindowsCancelled()
    : m_hook(SetWindowsHookExA(WH_CBT, &OnWindowMessage, nullptr, GetCurrentThreadId()))
{
}

SelectionWindowsCancelled::~SelectionWindowsCancelled()
{
    UnhookWindowsHookEx(m_hook);
}

LRESULT CALLBACK SelectionWindowsCancelled::OnWindowMessage(int code, WPARAM wParam, LPARAM lParam)
{
    // The window is known by its caption. Refused before it exists, it asks nothing and reads nothing, and
    // its launcher takes the refusal as a cancellation.
    constexpr char kCaption[] = "Выбор видов работ и коэффициентов";
    if (code == HCBT_CREATEWND && !ModalUser::IsActive()) {
        const CREATESTRUCTA& created = *reinterpret_cast<const CBT_CREATEWNDA*>(lParam)->lpcs;
        // A dialog made from a template of wide texts may hand its caption on wide.
        const auto named = [&] {
            if (!created.lpszName || IS_INTRESOURCE(created.lpszName))
                return false;
            if (IsWindowUnicode(reinterpret_cast<HWND>(wParam)))
                return ToAnsi(reinterpret_cast<const wchar_t*>(created.lpszName)) == kCaption;
            return std::strcmp(created.lpszName, kCaption) == 0;
        };
        if (!(created.style & WS_CHILD) && named())
            return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void ModalUser::Play(HWND dialog)
{
    // A dialog that opened a modal one while it was being made, before the user could reach it, waits.
    if (!IsWindowEnabled(dialog)) {
        m_waiting.insert(dialog);
        return;
    }
    if (m_scripts.empty()) {
        ADD_FAILURE() << "unexpected dialog " << CWindowRef(dialog).Text();
    } else {
        const Script script = std::move(m_scripts.front());
        m_scripts.pop_front();
        EXPECT_NO_THROW(script(CWindowRef(dialog)));
    }
    // Never delivered when the script has ended the dialog.
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}
