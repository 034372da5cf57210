#include "common/error_texts.h"

#include "common/text.h"
#include "platform/message_box.h"

#include <memory>

namespace {

constexpr int kMegabyteShift = 20;

std::string SystemText(DWORD code)
{
    constexpr DWORD kFlags =
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER;
    char* buffer = nullptr;
    const DWORD length = FormatMessageA(kFlags, nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                        reinterpret_cast<char*>(&buffer), 0, nullptr);
    const std::unique_ptr<char, decltype(&LocalFree)> owner(buffer, &LocalFree);
    return length != 0 ? std::string(buffer, length) : StrFormat("Ошибка! (%x)", code);
}

} // namespace

std::string GetErrorMessage(DWORD code)
{
    std::string text = "Ошибка в методе GetErrorMessage";
    try {
        text = SystemText(code);
        if (code == static_cast<DWORD>(STG_E_INSUFFICIENTMEMORY)) {
            MEMORYSTATUS memory{};
            memory.dwLength = sizeof memory;
            GlobalMemoryStatus(&memory);
            text += StrFormat("Осталось свободной памяти %dMб\n",
                              static_cast<int>(memory.dwAvailPhys >> kMegabyteShift));
        }
    } catch (...) {
        // A text that cannot be made leaves the one reached so far.
    }
    return text;
}

void ShowErrorMessageBox(DWORD code, const wchar_t* caption)
{
    const bool isError = code != 0;
    const std::string title = caption ? ToAnsi(caption) : isError ? "Ошибка!" : "Информация";
    ShowMessageBox(GetErrorMessage(code), title, isError ? MB_ICONERROR : MB_ICONINFORMATION);
}

void AppendLastErrorText(std::string& text, DWORD& code)
{
    if (code == 0)
        code = GetLastError();
    if (code != 0)
        text += "\n" + GetErrorMessage(code);
}
