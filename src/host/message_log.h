#pragma once

#include "platform/guid.h"

/// Kinds of a log text: a word of flags, whose effect is the host's business.
namespace LogKind {
constexpr int Note = 0;
constexpr int Warning = 0x30;
constexpr int Failure = 0x10000;
} // namespace LogKind

/// The host's message log.
struct IMessageLog : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE PostText(LPCWSTR text, int kind) = 0;
    /// The host's second way of presenting a text.
    virtual HRESULT STDMETHODCALLTYPE PostTextEx(LPCWSTR text, int kind) = 0;
    /// Property pages pass their page number when they are activated.
    virtual HRESULT STDMETHODCALLTYPE PostCode(int code) = 0;
};
DECLARE_IID(IMessageLog, "7500EBE8-DAAC-4699-B8A4-0478DBC2C05F")

inline constexpr CLSID CLSID_MessageLog = MakeGuid("9672DE66-FD97-4C8B-83A9-0DA64D392A65");
