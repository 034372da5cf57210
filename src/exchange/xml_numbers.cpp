#include "exchange/xml_numbers.h"

#include "platform/automation.h"
#include "platform/com_error.h"

#include <string>

namespace {

/// The decimal mark of the thread's locale.
wchar_t DecimalSeparator()
{
    wchar_t separator[4] = L".";
    GetLocaleInfoW(GetThreadLocale(), LOCALE_SDECIMAL, separator, 4);
    return separator[0];
}

} // namespace

double ReadXmlNumberAttribute(IXMLDOMElement* element, const wchar_t* name, double fallback)
{
    if (!element || !name)
        return fallback;
    try {
        Variant value;
        if (FAILED(element->getAttribute(Bstr(name).Get(), value.Put())) || value.vt != VT_BSTR ||
            !value.bstrVal)
            return fallback;
        // Documents written under another locale use the other mark.
        std::wstring text(value.bstrVal);
        const wchar_t separator = DecimalSeparator();
        for (wchar_t& character : text)
            if (character == L'.' || character == L',')
                character = separator;
        double number = 0.0;
        if (FAILED(VarR8FromStr(text.data(), GetThreadLocale(), 0, &number)))
            return fallback;
        return number;
    } catch (...) {
        return fallback;
    }
}
