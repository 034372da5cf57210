// The start of every test program: OLE on the main thread, a registry of its own, a leak check after
// each test, and no way to hang on a crash or a message box.

#include "devhost/private_registry.h"
#include "tests/support/crash_report.h"
#include "tests/support/leak_check.h"
#include "tests/support/message_boxes.h"

#include <gmock/gmock.h>

#include <ole2.h>

#include <string>

namespace {

// Before any other static object: those of the product may read settings.
[[gnu::init_priority(101)]] const devhost::PrivateUserRegistry g_registry("Software\\CorvantTests");

/// Fails the test and closes a message box that nobody has answered. One that a test expects is answered as
/// it appears, long before this timer fires.
void CALLBACK CloseForgottenMessageBox(HWND, UINT, UINT_PTR, DWORD)
{
    static HWND seenLastTime = nullptr;
    HWND box = nullptr;
    const auto find = [](HWND window, LPARAM found) CALLBACK -> BOOL {
        if (IsMessageBox(window))
            *reinterpret_cast<HWND*>(found) = window;
        return TRUE;
    };
    EnumThreadWindows(GetCurrentThreadId(), find, reinterpret_cast<LPARAM>(&box));
    if (!box || std::exchange(seenLastTime, box) != box)
        return;

    constexpr int kTextControl = 0xFFFF;
    wchar_t text[1024] = {};
    GetDlgItemTextW(box, kTextControl, text, std::size(text));
    ADD_FAILURE() << "Unexpected message box: " << text;
    EndDialog(box, IDCANCEL);
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    InstallCrashReport();
    OleInitialize(nullptr);
    InstallLeakCheck();
    constexpr UINT kMessageBoxPatienceMs = 1000;
    SetTimer(nullptr, 0, kMessageBoxPatienceMs, CloseForgottenMessageBox);
    return RUN_ALL_TESTS();
}
