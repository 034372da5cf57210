#include "tests/support/message_boxes.h"

#include <gtest/gtest.h>

namespace {

MessageBoxUser* g_boxes = nullptr;

// The text control of a message box.
constexpr int kTextControl = 0xFFFF;

UINT AnswerMessage()
{
    return RegisterWindowMessageA("Corvant.Tests.AnswerMessageBox");
}

std::wstring WindowText(HWND window)
{
    std::wstring text(GetWindowTextLengthW(window) + 1, L'\0');
    text.resize(GetWindowTextW(window, text.data(), static_cast<int>(text.size())));
    return text;
}

std::vector<int> ButtonsOf(HWND box)
{
    std::vector<int> buttons;
    for (int id = IDOK; id <= IDCONTINUE; ++id)
        if (const HWND button = GetDlgItem(box, id); button && IsWindowVisible(button))
            buttons.push_back(id);
    return buttons;
}

} // namespace

bool IsMessageBox(HWND window)
{
    return GetClassLongPtrA(window, GCW_ATOM) == reinterpret_cast<ULONG_PTR>(WC_DIALOG) &&
           GetWindowLongPtrA(window, GWLP_HINSTANCE) == 0;
}

MessageBoxUser::MessageBoxUser(std::initializer_list<int> answers)
    : m_answers(answers),
      m_sentHook(SetWindowsHookExA(WH_CALLWNDPROC, &OnWindowMessage, nullptr, GetCurrentThreadId())),
      m_queueHook(SetWindowsHookExA(WH_GETMESSAGE, &OnQueuedMessage, nullptr, GetCurrentThreadId()))
{
    g_boxes = this;
}

MessageBoxUser::~MessageBoxUser()
{
    UnhookWindowsHookEx(m_queueHook);
    UnhookWindowsHookEx(m_sentHook);
    g_boxes = nullptr;
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " message box(es) that were expected did not open";
}

std::vector<std::wstring> MessageBoxUser::Texts() const
{
    std::vector<std::wstring> texts;
    for (const ShownMessageBox& box : m_shown)
        texts.push_back(box.text);
    return texts;
}

bool MessageBoxUser::IsActive()
{
    return g_boxes != nullptr;
}

LRESULT CALLBACK MessageBoxUser::OnWindowMessage(int code, WPARAM wParam, LPARAM lParam)
{
    // Answered once the box's own loop runs, by way of a posted message.
    const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent.message == WM_INITDIALOG && IsMessageBox(sent.hwnd))
        PostMessageA(sent.hwnd, AnswerMessage(), 0, 0);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK MessageBoxUser::OnQueuedMessage(int code, WPARAM wParam, LPARAM lParam)
{
    const auto& queued = *reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && queued.message == AnswerMessage() && g_boxes)
        g_boxes->Answer(queued.hwnd);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void MessageBoxUser::Answer(HWND box)
{
    ShownMessageBox shown{WindowText(GetDlgItem(box, kTextControl)), WindowText(box), ButtonsOf(box)};
    const std::vector<int> buttons = shown.buttons;
    m_shown.push_back(std::move(shown));
    if (m_answers.empty()) {
        ADD_FAILURE() << "Unexpected message box: " << testing::PrintToString(m_shown.back().text);
        EndDialog(box, IDCANCEL);
        return;
    }
    const int answer = m_answers.front();
    m_answers.pop_front();
    if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end()) {
        ADD_FAILURE() << "The message box " << testing::PrintToString(m_shown.back().text)
                      << " has no button " << answer;
        EndDialog(box, IDCANCEL);
        return;
    }
    SendMessageA(GetDlgItem(box, answer), BM_CLICK, 0, 0);
}
