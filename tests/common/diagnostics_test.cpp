#include "common/diagnostics.h"

#include <gmock/gmock.h>

#include <vector>

namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::MatchesRegex;

TEST(DiagnosticsTest, CodesHaveTheirDebugNames)
{
    EXPECT_EQ(GetSummaryItemName(0), L"SI_NONE (0)");
    EXPECT_EQ(GetSummaryItemName(25), L"SI_OVERHEAD_BASE (25)");
    EXPECT_EQ(GetSummaryItemName(37), L"SI_MACH_SALARY_PROFIT_BASE_CORRECTION (37)");
    EXPECT_EQ(GetSummaryItemName(38), L"NO_TYPE");
    EXPECT_EQ(GetSummaryItemName(-1), L"NO_TYPE");

    std::string name = "old";
    EXPECT_TRUE(GetLineTypeDebugName(&name, 0));
    EXPECT_EQ(name, "AT_SIMPLE(0)");
    GetLineTypeDebugName(&name, 45);
    EXPECT_EQ(name, "AT_TOTAL_VALUE(45)");
    for (const int unknown : {46, -1, -2}) {
        GetLineTypeDebugName(&name, unknown);
        EXPECT_EQ(name, "AT_UNKNOWN_TYPE(-1)");
    }
    EXPECT_FALSE(GetLineTypeDebugName(nullptr, 1));
}

TEST(DiagnosticsTest, ErrorTextsComeFromTheSystemOrGiveTheCode)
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

/// A window that keeps the texts it is sent.
class TraceWindow
{
public:
    TraceWindow()
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &Receive;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "CorvantTraceWindow";
        RegisterClassA(&windowClass);
        m_window = CreateWindowA(windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 windowClass.hInstance, nullptr);
        SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_texts));
    }
    ~TraceWindow() { DestroyWindow(m_window); }

    HWND Get() const { return m_window; }
    const std::vector<std::string>& Texts() const { return m_texts; }

private:
    static LRESULT CALLBACK Receive(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != WM_COPYDATA)
            return DefWindowProcA(window, message, wParam, lParam);
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        auto* texts = reinterpret_cast<std::vector<std::string>*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        texts->emplace_back(static_cast<const char*>(data->lpData), data->cbData);
        return TRUE;
    }

    HWND m_window;
    std::vector<std::string> m_texts;
};

TEST(DiagnosticsTest, TraceLinesReachTheWindowAfterTheTime)
{
    const TraceWindow window;
    SendTraceToWindow(window.Get(), "");
    SendTraceToWindow(nullptr, "в пустоту");
    SendTraceToWindow(window.Get(), "Пересчет");
    {
        const CWindowBlockTrace block(window.Get(), "Recalc");
        const CWindowBlockTrace silent(nullptr, "Recalc");
    }

    const char* time = "\\d+:\\d+:\\d+:\\d+ ";
    EXPECT_THAT(window.Texts(),
                ElementsAre(MatchesRegex(time + std::string("Пересчет\n")),
                            MatchesRegex(time + std::string("\n\n\nВход в блок. Recalc\n\n\n")),
                            MatchesRegex(time + std::string("\n\nВыход из блока. Recalc\n\n\n\n"))));
}

} // namespace
