#include "common/window_trace.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::MatchesRegex;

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

TEST(WindowTraceTest, TraceLinesReachTheWindowAfterTheTime)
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
