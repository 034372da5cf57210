#include "common/error_texts.h"

#include <gmock/gmock.h>

namespace {

using testing::MatchesRegex;

TEST(ErrorTextsTest, ErrorTextsComeFromTheSystemOrGiveTheCode)
{
    EXPECT_EQ(GetErrorMessage(0xA0AB00C1), "Ошибка! (a0ab00c1)");
    EXPECT_FALSE(GetErrorMessage(ERROR_FILE_NOT_FOUND).starts_with("Ошибка!"));
    EXPECT_THAT(GetErrorMessage(STG_E_INSUFFICIENTMEMORY),
                MatchesRegex(".+Осталось свободной памяти \\d+Mб\n"));

    std::string text = "Сбой";
    DWORD code = 0;
    SetLastError(0);
    AppendLastErrorText(text, code);
    EXPECT_EQ(text, "Сбой");

    SetLastError(ERROR_FILE_NOT_FOUND);
    AppendLastErrorText(text, code);
    EXPECT_EQ(code, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(text, "Сбой\n" + GetErrorMessage(ERROR_FILE_NOT_FOUND));
}

} // namespace
