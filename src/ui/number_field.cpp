#include "ui/number_field.h"

#include "common/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

std::string WithSeparator(std::string text, char separator)
{
    const char user = GetUserDecimalPoint();
    std::ranges::replace_if(
        text, [&](char c) { return c == '.' || c == ',' || c == user; }, separator);
    return text;
}

void ReplaceKeepingSelection(CWindowRef edit, const std::string& text)
{
    DWORD start = 0;
    DWORD end = 0;
    edit.Send(EM_GETSEL, reinterpret_cast<WPARAM>(&start), &end);
    edit.SetText(text);
    edit.Send(EM_SETSEL, start, static_cast<LPARAM>(end));
}

} // namespace

std::string FormatUserNumber(double value)
{
    constexpr int kDigits = std::numeric_limits<double>::digits10;
    char text[2 * kDigits];
    char* end = std::to_chars(text, std::end(text), value, std::chars_format::general, kDigits).ptr;
    return WithSeparator({text, end}, GetUserDecimalPoint());
}

std::string FormatUserFixed(double value, int digits)
{
    constexpr int kMostDigits = std::numeric_limits<double>::digits10;
    char text[std::numeric_limits<double>::max_exponent10 + kMostDigits + 8];
    const auto [end, error] = std::to_chars(text, std::end(text), value, std::chars_format::fixed,
                                            std::clamp(digits, 0, kMostDigits));
    if (error != std::errc())
        return FormatUserNumber(value);
    return WithSeparator({text, end}, GetUserDecimalPoint());
}

std::optional<double> ParseUserNumber(const std::string& text)
{
    std::string plain = WithSeparator(Trim(text), '.');
    if (plain.starts_with('+') && !plain.starts_with("+-"))
        plain.erase(0, 1);
    double value = 0;
    const char* last = plain.data() + plain.size();
    const auto [end, error] = std::from_chars(plain.data(), last, value);
    if (error != std::errc() || end != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void DDX_TextLocaleDouble(CDataExchange& exchange, int id, double& value)
{
    const CWindowRef edit = exchange.Item(id);
    const std::string shown = FormatUserNumber(value);
    if (!exchange.IsSaving()) {
        edit.SetText(shown);
        return;
    }
    const std::string typed = edit.Text();
    const std::string text = WithSeparator(typed, GetUserDecimalPoint());
    if (text != typed)
        ReplaceKeepingSelection(edit, text);
    const std::optional<double> number = ParseUserNumber(text);
    if (!number)
        exchange.Refuse(id, "Введите число.");
    if (text != shown)
        value = *number;
}
