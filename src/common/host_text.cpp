#include "common/host_text.h"

#include "common/out_arguments.h"
#include "common/quellmark_client.h"

namespace {

ComPtr<IHostTextFactory>& KeptFactory()
{
    static ComPtr<IHostTextFactory> factory;
    return factory;
}

} // namespace

ComPtr<IHostTextFactory> GetHostTextFactory()
{
    ComPtr<IHostTextFactory>& factory = KeptFactory();
    if (!factory) {
        CreateHostObject(factory, CLSID_HostTextFactory);
        // It may come from the settings library, and goes before that does.
        CQuellmarkClient::Instance().OnRelease([] { KeptFactory() = nullptr; });
    }
    return factory;
}

HRESULT CreateHostTextW(const wchar_t* text, IHostText** result)
{
    const ComPtr<IHostTextFactory> factory = GetHostTextFactory();
    return factory ? factory->CreateTextW(text, result) : E_NOTIMPL;
}

HRESULT CreateHostTextA(const char* text, IHostText** result)
{
    const ComPtr<IHostTextFactory> factory = GetHostTextFactory();
    return factory ? factory->CreateTextA(text, result) : E_NOTIMPL;
}

ComPtr<IHostText> MakeEmptyHostText()
{
    return MakeHostText(L"");
}

ComPtr<IHostText> MakeHostText(WideView text)
{
    try {
        return MakeHostTextFromWString(std::wstring(text));
    } catch (const std::bad_alloc&) {
        // No room for the text: no text.
        return nullptr;
    }
}

ComPtr<IHostText> MakeHostTextFromWString(const std::wstring& text)
{
    ComPtr<IHostText> result;
    CreateHostTextW(text.c_str(), result.Put());
    return result;
}

ComPtr<IHostText> MakeHostTextA(AnsiView text)
{
    ComPtr<IHostText> result;
    try {
        CreateHostTextA(std::string(text).c_str(), result.Put());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return result;
}

HRESULT MakeHostTextOut(WideView text, IHostText** result)
{
    return ReturnInterface(MakeHostText(text), result);
}

HRESULT MakeHostTextAOut(AnsiView text, IHostText** result)
{
    return ReturnInterface(MakeHostTextA(text), result);
}

std::wstring HostTextW(IHostText* text)
{
    return text ? std::wstring(WideView(text->GetTextW())) : std::wstring();
}

std::string HostTextA(IHostText* text)
{
    return text ? std::string(AnsiView(text->GetTextA())) : std::string();
}

HRESULT MEMBER_TEXTS::ReturnMemberText(IHostText** full, IHostText** second) const
{
    HRESULT result = S_OK;
    if (second)
        result = MakeHostTextAOut(strSecond, second);
    if (full) {
        const HRESULT made = MakeHostTextAOut(strFirst + strSecond, full);
        if (SUCCEEDED(result))
            result = made;
    }
    return result;
}
