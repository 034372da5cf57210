#include "common/host_log.h"

#include "common/quellmark_client.h"

#include <cstdlib>

namespace {

ComPtr<IMessageLog> CreateLog()
{
    return CreateHostObject<IMessageLog>(CLSID_MessageLog);
}

} // namespace

void ReportToHostLog(WideView text, int kind)
{
    if (const auto log = CreateLog())
        log->PostText(std::wstring(text).c_str(), kind);
}

void ReportToHostLogA(AnsiView text, int kind)
{
    ReportToHostLog(ToWide(text), kind);
}

void ReportToHostLogEx(WideView text, int kind)
{
    if (const auto log = CreateLog())
        log->PostTextEx(std::wstring(text).c_str(), kind);
}

void SendHostLogCode(int code)
{
    if (const auto log = CreateLog())
        log->PostCode(code);
}

void SendRandomHostLogCode(const CodeList* codes)
{
    if (!codes || codes->empty())
        return;
    if (const auto log = CreateLog())
        log->PostCode((*codes)[std::rand() % codes->size()]);
}

void SendHostLogCodeEither(int first, int second)
{
    int both[] = {first, second};
    const CodeList codes{std::size(both), both};
    SendRandomHostLogCode(&codes);
}
