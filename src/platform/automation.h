#pragma once

// Owners for OLE Automation values. They report failures as ECOMError, which the toolchain's _bstr_t and
// _variant_t do not.

#include "platform/com_error.h"

#include <oleauto.h>

#include <string>
#include <string_view>
#include <utility>

/// Owns a BSTR. Null reads as the empty text.
class Bstr
{
public:
    Bstr() = default;
    /// Throws EMemory.
    explicit Bstr(std::wstring_view text);
    Bstr(Bstr&& other) noexcept : m_text(other.Detach()) {}
    Bstr& operator=(Bstr&& other) noexcept
    {
        std::swap(m_text, other.m_text);
        return *this;
    }
    ~Bstr() { SysFreeString(m_text); }

    BSTR Get() const { return m_text; }
    std::wstring_view View() const { return {m_text ? m_text : L"", SysStringLen(m_text)}; }
    std::wstring Text() const { return std::wstring(View()); }

    /// An out argument; frees what is held.
    BSTR* Put()
    {
        SysFreeString(Detach());
        return &m_text;
    }
    /// Hands the string to a caller, who frees it.
    BSTR Detach() { return std::exchange(m_text, nullptr); }

private:
    BSTR m_text = nullptr;
};

/// A VARIANT that owns its value. Copies are deep; failures throw ECOMError.
class Variant : public VARIANT
{
public:
    Variant() : VARIANT{} {}
    Variant(const VARIANT& value);
    Variant(const Variant& other) : Variant(static_cast<const VARIANT&>(other)) {}
    Variant(Variant&& other) noexcept : VARIANT(other.Detach()) {}
    explicit Variant(bool value);
    explicit Variant(int value) : Variant(static_cast<long>(value)) {}
    explicit Variant(long value);
    explicit Variant(double value);
    explicit Variant(std::wstring_view text);
    explicit Variant(const wchar_t* text) : Variant(std::wstring_view(text ? text : L"")) {}
    explicit Variant(const char*) = delete;
    explicit Variant(IUnknown* object);
    ~Variant() { VariantClear(this); }

    Variant& operator=(Variant other) noexcept
    {
        std::swap<VARIANT>(*this, other);
        return *this;
    }

    /// An out argument; clears what is held.
    VARIANT* Put()
    {
        VariantClear(this);
        return this;
    }
    /// Hands the value to a caller, who clears it.
    VARIANT Detach() { return std::exchange<VARIANT>(*this, VARIANT{}); }

    /// The value converted by the system's rules, in the user's locale.
    Variant As(VARTYPE type) const;
    bool ToBool() const { return As(VT_BOOL).boolVal != VARIANT_FALSE; }
    int ToInt() const { return As(VT_I4).lVal; }
    double ToDouble() const { return As(VT_R8).dblVal; }
    std::wstring ToText() const;
};
