#include "devhost/host/cell_state.h"

#include "devhost/host/expression.h"

#include <cmath>
#include <cwctype>

namespace devhost {
namespace {

constexpr const wchar_t* kMonths[] = {L"Январь", L"Февраль", L"Март",     L"Апрель",  L"Май",    L"Июнь",
                                      L"Июль",   L"Август",  L"Сентябрь", L"Октябрь", L"Ноябрь", L"Декабрь"};
constexpr wchar_t kYes[] = L"Да";
constexpr wchar_t kNo[] = L"Нет";

std::wstring_view TrimmedView(std::wstring_view text)
{
    const size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

bool SameNoCase(std::wstring_view a, const wchar_t* b)
{
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b,
                          -1) == CSTR_EQUAL;
}

std::wstring TwoDigits(int value)
{
    return (value < 10 ? L"0" : L"") + std::to_wstring(value);
}

/// "DD.MM.YYYY" read back; none for anything else.
std::optional<SYSTEMTIME> ParseDate(std::wstring_view shown)
{
    const std::wstring text(shown);
    int day = 0, month = 0, year = 0;
    wchar_t rest = 0;
    if (swscanf(text.c_str(), L"%d.%d.%d%lc", &day, &month, &year, &rest) != 3)
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1601 || year > 9999)
        return std::nullopt;
    SYSTEMTIME date{static_cast<WORD>(year), static_cast<WORD>(month), 0, static_cast<WORD>(day), 0, 0, 0, 0};
    return date;
}

int ToInt(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 2147483647.0)
        return 0;
    return static_cast<int>(std::lround(value));
}

} // namespace

std::wstring FormatDate(const SYSTEMTIME& date, const std::wstring& format)
{
    std::wstring text;
    for (size_t i = 0; i < format.size();) {
        const auto starts = [&](const wchar_t* token) {
            return format.compare(i, wcslen(token), token) == 0;
        };
        if (starts(L"MMMM")) {
            text += date.wMonth >= 1 && date.wMonth <= 12 ? kMonths[date.wMonth - 1] : L"";
            i += 4;
        } else if (starts(L"YYYY")) {
            text += std::to_wstring(date.wYear);
            i += 4;
        } else if (starts(L"MM")) {
            text += TwoDigits(date.wMonth);
            i += 2;
        } else if (starts(L"DD")) {
            text += TwoDigits(date.wDay);
            i += 2;
        } else {
            text += format[i++];
        }
    }
    return text;
}

CellState::CellState(ValueClass valueClass)
    : m_class(valueClass), m_kind(valueClass == ValueClass::Number  ? CellKind::Double
                                  : valueClass == ValueClass::YesNo ? CellKind::YesNo
                                  : valueClass == ValueClass::List  ? CellKind::List
                                  : valueClass == ValueClass::Date  ? CellKind::Date
                                  : valueClass == ValueClass::Text  ? CellKind::Text
                                                                    : CellKind::Empty)
{
}

const std::wstring& CellState::DisplayFormat() const
{
    static const std::wstring plain = L"DD.MM.YYYY";
    return m_format ? *m_format : plain;
}

int CellState::Kind() const
{
    return m_class == ValueClass::General && m_empty ? CellKind::Empty : m_kind;
}

void CellState::SetInt(int value)
{
    SetDouble(value);
    if (m_class == ValueClass::General)
        m_kind = CellKind::Integer;
}

void CellState::SetDouble(double value)
{
    m_empty = false;
    m_textNumberKnown = false;
    switch (m_class) {
    case ValueClass::YesNo:
        m_number = value != 0;
        break;
    case ValueClass::List:
        m_number = ToInt(value);
        break;
    case ValueClass::Date:
        VariantTimeToSystemTime(value, &m_date);
        break;
    case ValueClass::Text:
        m_text = NumberToText(value);
        break;
    case ValueClass::General:
        m_kind = CellKind::Double;
        [[fallthrough]];
    case ValueClass::Number:
        m_number = value;
        m_text.clear();
        break;
    }
}

bool CellState::SetText(std::wstring text)
{
    m_textNumberKnown = false;
    const std::wstring_view trimmed = TrimmedView(text);
    switch (m_class) {
    case ValueClass::General:
    case ValueClass::Text:
        m_text = std::move(text);
        m_empty = false;
        if (m_class == ValueClass::General)
            m_kind = CellKind::Text;
        return true;
    case ValueClass::Number:
        if (const std::optional<double> number = trimmed.empty() ? 0.0 : NumberOf(trimmed)) {
            SetDouble(*number);
            return true;
        }
        return false;
    case ValueClass::YesNo:
        if (SameNoCase(trimmed, kYes) || trimmed == L"1") {
            SetInt(1);
            return true;
        }
        if (SameNoCase(trimmed, kNo) || trimmed == L"0" || trimmed.empty()) {
            SetInt(0);
            return true;
        }
        return false;
    case ValueClass::List:
        for (const ListItem& item : m_items)
            if (item.text == text) {
                SetInt(item.index);
                return true;
            }
        if (const std::optional<double> index = ParsePlainNumber(trimmed);
            index && *index == std::floor(*index)) {
            SetInt(static_cast<int>(*index));
            return true;
        }
        return false;
    case ValueClass::Date:
        if (const std::optional<SYSTEMTIME> date = ParseDate(trimmed)) {
            SetDate(*date);
            return true;
        }
        return false;
    }
    return false;
}

void CellState::SetDate(const SYSTEMTIME& date)
{
    m_empty = false;
    if (m_class != ValueClass::Date) {
        SetText(FormatDate(date, DisplayFormat()));
        return;
    }
    m_date = date;
}

std::optional<double> CellState::NumberOf(std::wstring_view text) const
{
    if (const std::optional<double> number = ParsePlainNumber(text))
        return number;
    return EvaluateFormula(text);
}

double CellState::TextNumber() const
{
    if (!m_textNumberKnown) {
        m_number = NumberOf(TrimmedView(m_text)).value_or(0);
        m_textNumberKnown = true;
    }
    return m_number;
}

int CellState::GetInt() const
{
    return ToInt(GetDouble());
}

double CellState::GetDouble() const
{
    switch (m_class) {
    case ValueClass::Date: {
        double value = 0;
        SYSTEMTIME date = m_date;
        return SystemTimeToVariantTime(&date, &value) ? value : 0;
    }
    case ValueClass::Text:
        return TextNumber();
    case ValueClass::General:
        if (m_kind == CellKind::Text)
            return TextNumber();
        return m_number;
    default:
        return m_number;
    }
}

std::wstring CellState::GetText() const
{
    std::wstring made;
    const std::wstring_view text = TextView(made);
    return text.data() == made.data() ? std::move(made) : std::wstring(text);
}

std::wstring_view CellState::TextView(std::wstring& made) const
{
    switch (m_class) {
    case ValueClass::General:
        if (m_empty)
            return {};
        if (m_kind == CellKind::Text)
            return m_text;
        break;
    case ValueClass::Text:
        return m_text;
    case ValueClass::Number:
        break;
    case ValueClass::YesNo:
        return m_number != 0 ? kYes : kNo;
    case ValueClass::List:
        for (const ListItem& item : m_items)
            if (item.index == GetInt())
                return item.text;
        made = std::to_wstring(GetInt());
        return made;
    case ValueClass::Date:
        made = FormatDate(m_date, DisplayFormat());
        return made;
    }
    AssignNumberText(m_number, made);
    return made;
}

SYSTEMTIME CellState::GetDate() const
{
    if (m_class == ValueClass::Date)
        return m_date;
    return kNoDate;
}

void CellState::AddItem(int index, const std::wstring& text)
{
    m_items.push_back({index, text});
}

} // namespace devhost
