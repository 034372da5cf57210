#pragma once

// Host text objects, made by the host's one text factory. None of these throws: without a factory, or when
// it refuses, the text is null.

#include "common/text.h"
#include "host/host_values.h"
#include "platform/com_ptr.h"

#include <string>

/// The process-wide factory, made on the first request; while that fails, every request tries again.
ComPtr<IHostTextFactory> GetHostTextFactory();

/// E_NOTIMPL without a factory, else the factory's own answer.
HRESULT CreateHostTextW(const wchar_t* text, IHostText** result);
HRESULT CreateHostTextA(const char* text, IHostText** result);

ComPtr<IHostText> MakeEmptyHostText();
ComPtr<IHostText> MakeHostText(WideView text);
ComPtr<IHostText> MakeHostTextFromWString(const std::wstring& text);
/// From ANSI characters, which the factory converts.
ComPtr<IHostText> MakeHostTextA(AnsiView text);

/// A new text for an out argument: E_POINTER for a null one.
HRESULT MakeHostTextOut(WideView text, IHostText** result);
HRESULT MakeHostTextAOut(AnsiView text, IHostText** result);

/// The characters of a host text; empty for null.
std::wstring HostTextW(IHostText* text);
std::string HostTextA(IHostText* text);

/// Two texts of which the first is shown followed by the second.
struct MEMBER_TEXTS
{
    std::string strFirst;
    std::string strSecond;

    /// `full` gets both texts joined, `second` the second alone; either may be null. The first failure, else
    /// S_OK.
    HRESULT ReturnMemberText(IHostText** full, IHostText** second) const;
};
