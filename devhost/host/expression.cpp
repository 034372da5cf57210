#include "devhost/host/expression.h"

#include <windows.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace devhost {
namespace {

constexpr int kSignificantDigits = std::numeric_limits<double>::digits10;
constexpr int kMaxNesting = 64;
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

/// Recursive descent. An unknown variable is well-formed, but has no value.
class FormulaParser
{
public:
    FormulaParser(std::wstring_view text, const Variables& variables) : m_rest(text), m_variables(variables)
    {
    }

    std::optional<double> Formula() { return Whole(Sum()); }

    std::optional<double> SignedNumber()
    {
        const double sign = Sign();
        return Whole(sign * Number());
    }

private:
    std::optional<double> Whole(double value)
    {
        SkipBlanks();
        return m_malformed || !m_rest.empty() ? std::nullopt : std::optional(value);
    }

    double Sum()
    {
        double value = Product();
        for (;;) {
            if (Take(L'+'))
                value += Product();
            else if (Take(L'-'))
                value -= Product();
            else
                return value;
        }
    }

    double Product()
    {
        double value = Operand();
        for (;;) {
            if (Take(L'*'))
                value *= Operand();
            else if (Take(L'/'))
                value /= Operand();
            else
                return value;
        }
    }

    double Operand()
    {
        const double sign = Sign();
        if (Take(L'('))
            return sign * Parenthesised();
        return sign * (!m_rest.empty() && IsCharAlphaW(m_rest.front()) ? Variable() : Number());
    }

    double Parenthesised()
    {
        if (++m_nesting > kMaxNesting)
            return Malformed();
        const double value = Sum();
        --m_nesting;
        return Take(L')') ? value : Malformed();
    }

    double Variable()
    {
        const auto name = TakeWhile([](wchar_t c) { return IsCharAlphaNumericW(c) || c == L'_'; });
        const auto found = m_variables.find(name);
        return found == m_variables.end() ? kNoValue : found->second;
    }

    double Number()
    {
        SkipBlanks();
        std::string digits;
        for (const wchar_t c : TakeWhile([](wchar_t d) { return IsDigit(d) || d == L'.' || d == L','; }))
            digits += IsDigit(c) ? static_cast<char>(c) : '.';
        double value = 0;
        const char* const end = digits.data() + digits.size();
        const auto result = std::from_chars(digits.data(), end, value);
        return result.ec == std::errc() && result.ptr == end ? value : Malformed();
    }

    double Sign()
    {
        if (Take(L'-'))
            return -1;
        Take(L'+');
        return 1;
    }

    double Malformed()
    {
        m_malformed = true;
        m_rest = {};
        return kNoValue;
    }

    bool Take(wchar_t c)
    {
        SkipBlanks();
        if (!m_rest.starts_with(c))
            return false;
        m_rest.remove_prefix(1);
        return true;
    }

    std::wstring_view TakeWhile(bool (*belongs)(wchar_t))
    {
        const std::wstring_view taken(m_rest.begin(), std::ranges::find_if_not(m_rest, belongs));
        m_rest.remove_prefix(taken.size());
        return taken;
    }

    void SkipBlanks()
    {
        TakeWhile([](wchar_t c) { return c == L' ' || c == L'\t'; });
    }

    std::wstring_view m_rest;
    const Variables& m_variables;
    int m_nesting = 0;
    bool m_malformed = false;
};

/// Drops the binary noise beyond the digits that a double holds for certain.
double ToSignificantDigits(double value)
{
    char text[2 * kSignificantDigits];
    const auto written =
        std::to_chars(text, std::end(text), value, std::chars_format::scientific, kSignificantDigits - 1);
    std::from_chars(text, written.ptr, value);
    return value;
}

} // namespace

std::optional<double> ParsePlainNumber(std::wstring_view text)
{
    return FormulaParser(text, {}).SignedNumber();
}

std::optional<double> EvaluateFormula(std::wstring_view text, const Variables& variables)
{
    const std::optional<double> value = FormulaParser(text, variables).Formula();
    return value && std::isfinite(*value) ? value : std::nullopt;
}

bool IsWellFormedFormula(std::wstring_view text)
{
    return FormulaParser(text, {}).Formula().has_value();
}

double RoundDecimal(double value, int digits)
{
    if (digits < 0 || digits > kSignificantDigits)
        return value;
    const double scale = std::pow(10.0, digits);
    if (!(std::abs(value * scale) < std::pow(10.0, kSignificantDigits)))
        return value;
    // Adding zero turns a negative zero into a plain one.
    return std::round(ToSignificantDigits(value * scale)) / scale + 0.0;
}

std::wstring NumberToText(double value)
{
    std::wstring text;
    AssignNumberText(value, text);
    return text;
}

void AssignNumberText(double value, std::wstring& text)
{
    char digits[2 * std::numeric_limits<double>::max_exponent10];
    const auto written =
        std::to_chars(digits, std::end(digits), ToSignificantDigits(value) + 0.0, std::chars_format::fixed);
    text.assign(digits, written.ptr);
}

} // namespace devhost
