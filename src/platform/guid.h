#pragma once

#include <windows.h>
#include <unknwn.h>

#include <cstring>

/// The GUID written as "C05B829A-7899-4DD4-8A5B-0E64A9BA7E2C". A malformed text does not compile.
consteval GUID MakeGuid(const char (&text)[37])
{
    const auto hex = [&](int first, int digits) {
        unsigned long value = 0;
        for (int i = first; i < first + digits; ++i) {
            const char c = text[i];
            const bool isDigit = c >= '0' && c <= '9';
            if (!isDigit && (c < 'A' || c > 'F'))
                throw "a GUID is written in upper-case hexadecimal digits";
            value = value * 16 + (isDigit ? c - '0' : c - 'A' + 10);
        }
        return value;
    };
    GUID guid{hex(0, 8), static_cast<WORD>(hex(9, 4)), static_cast<WORD>(hex(14, 4)), {}};
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = static_cast<BYTE>(hex(i < 2 ? 19 + 2 * i : 20 + 2 * i, 2));
    return guid;
}

/// Orders GUIDs by their bytes in memory, for maps and sets.
struct GuidLess
{
    bool operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
};

/// Defines IID_<Interface> and makes __uuidof(Interface) work. Use at global scope.
#define DECLARE_IID(Interface, text)                                                                         \
    inline constexpr IID IID_##Interface = MakeGuid(text);                                                   \
    template <>                                                                                              \
    constexpr const GUID& __mingw_uuidof<Interface>()                                                        \
    {                                                                                                        \
        return IID_##Interface;                                                                              \
    }                                                                                                        \
    template <>                                                                                              \
    constexpr const GUID& __mingw_uuidof<Interface*>()                                                       \
    {                                                                                                        \
        return IID_##Interface;                                                                              \
    }

/// Pads a slot of an interface that the module neither calls nor implements, to keep the later ones in
/// place.
#define UNUSED_SLOT(number)                                                                                  \
    virtual HRESULT STDMETHODCALLTYPE UnusedSlot##number()                                                   \
    {                                                                                                        \
        return E_NOTIMPL;                                                                                    \
    }
