#include "devhost/console_text.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

namespace devhost {

std::string ToUtf8(WideView text)
{
    if (text.empty())
        return {};
    const auto convert = [&](char* buffer, int size) {
        return WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), buffer, size,
                                   nullptr, nullptr);
    };
    std::string bytes(static_cast<size_t>(convert(nullptr, 0)), '\0');
    convert(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

void EndLinesWithLineFeeds()
{
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

void PrintUtf8Line(WideView text, FILE* to)
{
    const std::string line = ToUtf8(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), to);
}

} // namespace devhost
