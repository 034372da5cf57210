#include "tests/support/error_of.h"

#include "platform/automation.h"

std::wstring ThreadErrorText()
{
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.Put()) != S_OK || !info)
        return {};
    Bstr text;
    info->GetDescription(text.Put());
    return text.Text();
}
