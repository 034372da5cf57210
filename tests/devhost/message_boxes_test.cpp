#include "tests/support/message_boxes.h"

#include "platform/message_box.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

namespace {

using testing::ElementsAre;

TEST(MessageBoxUserTest, AnswersInTurnAndRemembersWhatWasShown)
{
    MessageBoxUser user({IDNO, IDOK});

    EXPECT_EQ(ShowMessageBox(std::wstring(L"Пересчитать расценку?"), MB_YESNO), IDNO);
    EXPECT_EQ(ShowMessageBox(std::string("Готово"), std::string("Заголовок"), MB_OK), IDOK);

    ASSERT_EQ(user.Shown().size(), 2u);
    EXPECT_EQ(user.Shown()[0].text, L"Пересчитать расценку?");
    EXPECT_THAT(user.Shown()[0].buttons, ElementsAre(IDYES, IDNO));
    EXPECT_EQ(user.Shown()[1].caption, L"Заголовок");
    EXPECT_THAT(user.Texts(), ElementsAre(L"Пересчитать расценку?", L"Готово"));
}

TEST(MessageBoxUserTest, FailsOnABoxWithoutAnAnswerOrWithoutTheButton)
{
    EXPECT_NONFATAL_FAILURE(
        {
            MessageBoxUser user;
            ShowMessageBox(std::wstring(L"Нежданный"), MB_OK);
        },
        "Unexpected message box");
    EXPECT_NONFATAL_FAILURE(
        {
            MessageBoxUser user({IDYES});
            EXPECT_EQ(ShowMessageBox(std::wstring(L"Только OK"), MB_OK), IDCANCEL);
        },
        "has no button");
}

} // namespace
