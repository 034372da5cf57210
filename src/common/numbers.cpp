#include "common/numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

constexpr double kRelativeTolerance = 1e-12;
constexpr int kDefaultDecimals = 6;

// Written out because pow and repeated multiplication may miss the nearest double.
constexpr std::array<double, 64> kPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31,
    1e32, 1e33, 1e34, 1e35, 1e36, 1e37, 1e38, 1e39, 1e40, 1e41, 1e42, 1e43, 1e44, 1e45, 1e46, 1e47,
    1e48, 1e49, 1e50, 1e51, 1e52, 1e53, 1e54, 1e55, 1e56, 1e57, 1e58, 1e59, 1e60, 1e61, 1e62, 1e63};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::optional<double> ReadLeadingNumber(AnsiView source)
{
    const std::string text = WithDecimalPoint(Trim(source));
    const bool negative = text.starts_with('-');
    const char* first = text.c_str() + (negative || text.starts_with('+'));
    // Words such as "inf" and "nan" are not numbers of an estimate.
    if (!IsDigit(*first) && *first != '.')
        return std::nullopt;
    double value = 0;
    if (std::from_chars(first, text.c_str() + text.size(), value).ec != std::errc())
        return std::nullopt;
    return negative ? -value : value;
}

// The host may have switched the C locale, so the printed separator is not taken on trust.
std::string PrintFixed(double value, int decimals)
{
    return WithDecimalPoint(StrFormat("%.*f", decimals, value));
}

std::string WithoutTrailingZeros(std::string number)
{
    if (number.find('.') != std::string::npos) {
        TrimTrailingChar(number, '0');
        TrimTrailingChar(number, '.');
    }
    return number;
}

} // namespace

std::string WithDecimalPoint(std::string text)
{
    const char userPoint = GetUserDecimalPoint();
    std::ranges::replace_if(
        text, [&](char c) { return c == ',' || c == userPoint; }, '.');
    return text;
}

std::wstring WithDecimalPoint(std::wstring text)
{
    const wchar_t userPoint = FirstWideChar(std::string(1, GetUserDecimalPoint()));
    std::ranges::replace_if(
        text, [&](wchar_t c) { return c == L',' || c == userPoint; }, L'.');
    return text;
}

std::string WithUserDecimalPoint(std::string text)
{
    std::ranges::replace(text, '.', GetUserDecimalPoint());
    return text;
}

bool IsNearlyEqual(double a, double b)
{
    return std::fabs(a - b) <= std::max(std::fabs(a), std::fabs(b)) * kRelativeTolerance;
}

double RoundToDigits(double value, int digits)
{
    if (digits < 0 || digits >= static_cast<int>(kPowersOfTen.size()))
        return value;
    const double scale = kPowersOfTen[digits];
    double whole = 0;
    const double fraction = std::modf(value * scale, &whole);
    if (std::fabs(fraction) > 0.5 || IsNearlyEqual(std::fabs(fraction), 0.5))
        whole = std::copysign(std::fabs(whole) + 1, fraction);
    return whole / scale;
}

const LocaleNumberInfo& GetLocaleNumberInfo()
{
    static const LocaleNumberInfo info = [] {
        LocaleNumberInfo read{};
        GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, read.decimalSeparator,
                       sizeof read.decimalSeparator);
        GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, read.abbreviatedLanguage,
                       sizeof read.abbreviatedLanguage);
        return read;
    }();
    return info;
}

char GetUserDecimalPoint()
{
    const char point = GetLocaleNumberInfo().decimalSeparator[0];
    return point ? point : '.';
}

std::string GetUserLanguageName()
{
    char name[128] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SENGLANGUAGE, name, sizeof name);
    return std::string(TextOf(name));
}

HRESULT ParseLocaleDouble(double* value, const char* text)
{
    if (!text)
        return E_POINTER;
    const std::optional<double> number = ReadLeadingNumber(text);
    if (!number)
        return S_FALSE;
    if (value)
        *value = *number;
    return S_OK;
}

double TextToDouble(AnsiView text)
{
    return ReadLeadingNumber(text).value_or(0.0);
}

std::string IntToStr(long value)
{
    return StrFormat("%li", value);
}

std::string FormatIntZeroPadded(long value, int width)
{
    return width > 0 ? StrFormat("%0*li", width, value) : IntToStr(value);
}

std::string FormatNumberTrimmed(double value, int digits)
{
    constexpr int kMostDigits = 15;
    constexpr int kMoneyDigits = 2;
    if (digits > kMostDigits)
        digits = kMoneyDigits;
    else if (digits < 0)
        digits = kDefaultDecimals;
    const double unsignedZero = 0.0;
    return WithoutTrailingZeros(PrintFixed(value == 0 ? unsignedZero : value, digits));
}

std::string FormatUserNumberTrimmed(double value, int digits)
{
    return WithUserDecimalPoint(FormatNumberTrimmed(value, digits));
}

std::string FloatToStr(double value, int decimals)
{
    constexpr int kMostDecimals = 62;
    if (decimals < 0 || decimals > kMostDecimals)
        decimals = kDefaultDecimals;
    std::string text = PrintFixed(value, decimals);
    std::erase_if(text, [](char c) { return !IsDigit(c) && c != '-' && c != '.'; });
    return text.empty() ? "0" : WithoutTrailingZeros(text);
}

std::string DateToStr(const SYSTEMTIME& time)
{
    return StrFormat("%02d.%02d.%04d", time.wDay, time.wMonth, time.wYear);
}

std::string TimeToStr(const SYSTEMTIME& time)
{
    return StrFormat("%02d:%02d:%02d", time.wHour, time.wMinute, time.wSecond);
}
