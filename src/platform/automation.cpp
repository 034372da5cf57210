#include "platform/automation.h"

Bstr::Bstr(std::wstring_view text) : m_text(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())))
{
    if (!m_text)
        throw EMemory();
}

Variant::Variant(const VARIANT& value) : VARIANT{}
{
    ThrowIfFailed(VariantCopy(this, const_cast<VARIANT*>(&value)));
}

Variant::Variant(bool value) : VARIANT{}
{
    vt = VT_BOOL;
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

Variant::Variant(long value) : VARIANT{}
{
    vt = VT_I4;
    lVal = value;
}

Variant::Variant(double value) : VARIANT{}
{
    vt = VT_R8;
    dblVal = value;
}

Variant::Variant(std::wstring_view text) : VARIANT{}
{
    bstrVal = Bstr(text).Detach();
    vt = VT_BSTR;
}

Variant::Variant(IUnknown* object) : VARIANT{}
{
    vt = VT_UNKNOWN;
    punkVal = ComPtr<IUnknown>(object).Detach();
}

Variant Variant::As(VARTYPE type) const
{
    Variant result;
    ThrowIfFailed(VariantChangeType(&result, const_cast<Variant*>(this), 0, type));
    return result;
}

std::wstring Variant::ToText() const
{
    const Variant text = As(VT_BSTR);
    return text.bstrVal ? std::wstring(text.bstrVal, SysStringLen(text.bstrVal)) : std::wstring();
}
