#include "exchange/xml_numbers.h"

#include "common/host_log.h"
#include "common/text.h"
#include "platform/automation.h"
#include "platform/com_error.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <string>

namespace {

/// The decimal mark of the thread's locale.
wchar_t DecimalSeparator()
{
    wchar_t separator[4] = L".";
    GetLocaleInfoW(GetThreadLocale(), LOCALE_SDECIMAL, separator, 4);
    return separator[0];
}

/// The significant digits with which the platform writes a number.
constexpr int kSignificantDigits = 15;
constexpr wchar_t kNumberFormat[] = L"%.15G";

/// True when the number lies exactly halfway between two of fifteen digits: the platform rounds it away from
/// zero, the C library to the even one. Also true of some numbers just beside the half, which costs nothing
/// but the platform's conversion.
bool IsHalfway(double value)
{
    wchar_t digits[40];
    if (std::swprintf(digits, std::size(digits), L"%.17G", value) <= 0)
        return true;
    int significant = 0;
    wchar_t last = 0;
    for (const wchar_t* character = digits; *character && *character != L'E'; ++character) {
        if (*character < L'0' || *character > L'9' || (significant == 0 && *character == L'0'))
            continue;
        ++significant;
        last = *character;
    }
    return significant == kSignificantDigits + 1 && last == L'5';
}

/// The number as the platform's conversion writes it.
std::wstring PlatformNumberText(double value)
{
    return Variant(value).ToText();
}

} // namespace

std::wstring XmlNumberText(double value)
{
    // The platform's conversion looks the locale up anew for every number and costs as much as the rest of
    // an export; the plain forms are written here. The exponent form, negative zero and the halves are left
    // to it.
    wchar_t text[32];
    const int length = std::swprintf(text, std::size(text), kNumberFormat, value);
    if (length <= 0 || !std::isfinite(value) || (std::signbit(value) && value == 0) ||
        std::wcschr(text, L'E') || IsHalfway(value))
        return PlatformNumberText(value);
    wchar_t separator[8];
    if (!GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, std::size(separator)))
        return PlatformNumberText(value);
    std::wstring number(text, static_cast<size_t>(length));
    if (const size_t point = number.find(L'.'); point != std::wstring::npos)
        number.replace(point, 1, separator);
    return number;
}

double ReadXmlNumberAttribute(IXMLDOMElement* element, const wchar_t* name, double fallback)
{
    if (!element || !name)
        return fallback;
    return ComValueBoundaryWith(IgnoreCurrentException, fallback, [&] {
        Variant value;
        if (FAILED(element->getAttribute(Bstr(name).Get(), value.Put())) || value.vt != VT_BSTR ||
            !value.bstrVal)
            return fallback;
        const std::wstring text(value.bstrVal);
        // Documents written under another locale use the other mark. The BSTR is the attribute's own copy,
        // so the mark is put in place.
        const wchar_t separator = DecimalSeparator();
        for (wchar_t* character = value.bstrVal; *character; ++character)
            if (*character == L'.' || *character == L',')
                *character = separator;
        double number = 0.0;
        if (FAILED(VarR8FromStr(value.bstrVal, GetThreadLocale(), 0, &number))) {
            if (CXmlNumberReport* report = CXmlNumberReport::Current())
                report->Add(element, name, text.c_str(), fallback);
            return fallback;
        }
        return number;
    });
}

namespace {

thread_local CXmlNumberReport* g_numberReport = nullptr;

std::wstring NodeName(IXMLDOMElement* element)
{
    Bstr name;
    if (!element || FAILED(element->get_nodeName(name.Put())) || !name.Get())
        return {};
    return std::wstring(name.View());
}

} // namespace

CXmlNumberReport::CXmlNumberReport() : m_inForce(g_numberReport == nullptr)
{
    if (m_inForce)
        g_numberReport = this;
}

CXmlNumberReport::~CXmlNumberReport()
{
    if (!m_inForce)
        return;
    g_numberReport = nullptr;
    try {
        for (const std::wstring& message : m_messages)
            ReportToHostLog(message, LogKind::Warning);
        if (m_unlisted > 0)
            ReportToHostLog(
                StrFormat(L"И ещё значений, которые не являются числами: %u. На их месте тоже взяты "
                          L"значения по умолчанию.",
                          static_cast<unsigned>(m_unlisted)),
                LogKind::Warning);
    } catch (...) {
        // A log that cannot be written to loses the report, not the import.
    }
}

CXmlNumberReport* CXmlNumberReport::Current()
{
    return g_numberReport;
}

void CXmlNumberReport::Add(IXMLDOMElement* element, const wchar_t* name, const wchar_t* text, double fallback)
{
    if (m_messages.size() >= kListed) {
        ++m_unlisted;
        return;
    }
    m_messages.push_back(
        StrFormat(L"Значение \"%s\" атрибута %s элемента %s не является числом, прочитано как %s.", text,
                  name, NodeName(element), XmlNumberText(fallback)));
}
