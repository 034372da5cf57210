#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

/// A message box as the user saw it.
struct ShownMessageBox
{
    std::wstring text;
    std::wstring caption;
    /// The ids of its buttons (IDOK, IDYES...), ascending.
    std::vector<int> buttons;
};

/// Plays the user at the message boxes that open while it lives, of this program or of the DLL:
///
///     MessageBoxUser user({IDYES});
///     resources->ChangeMaterial(rate, 0, &material, /*ask=*/TRUE);
///     EXPECT_THAT(user.Shown(), ElementsAre(Field(&ShownMessageBox::text, HasSubstr("Пересчитать"))));
///
/// Each box is answered with the next button, which it must have. A box without an answer fails the test and
/// is cancelled; an answer left over fails it too. While one lives, ModalUser leaves message boxes to it.
class MessageBoxUser
{
public:
    explicit MessageBoxUser(std::initializer_list<int> answers = {});
    MessageBoxUser(const MessageBoxUser&) = delete;
    MessageBoxUser& operator=(const MessageBoxUser&) = delete;
    ~MessageBoxUser();

    void Then(int answer) { m_answers.push_back(answer); }
    const std::vector<ShownMessageBox>& Shown() const { return m_shown; }
    /// The texts of the boxes shown so far, in order.
    std::vector<std::wstring> Texts() const;

    /// True while a MessageBoxUser lives.
    static bool IsActive();

private:
    static LRESULT CALLBACK OnWindowMessage(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK OnQueuedMessage(int code, WPARAM wParam, LPARAM lParam);
    void Answer(HWND box);

    std::deque<int> m_answers;
    std::vector<ShownMessageBox> m_shown;
    HHOOK m_sentHook;
    HHOOK m_queueHook;
};

/// Unlike our own dialogs, a message box belongs to no module.
bool IsMessageBox(HWND window);
