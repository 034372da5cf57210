#include "devhost/console_text.h"

#include <fcntl.h>
#include <io.h>

namespace devhost {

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
