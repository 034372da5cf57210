#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace devhost {

/// The named numbers that a formula may refer to.
using Variables = std::map<std::wstring, double, std::less<>>;

/// A signed number with "." or "," as its decimal separator and nothing but blanks around it.
std::optional<double> ParsePlainNumber(std::wstring_view text);

/// The value of a formula of numbers, variables, + - * / and parentheses; none when it is malformed, names
/// an unknown variable or has no finite value.
std::optional<double> EvaluateFormula(std::wstring_view text, const Variables& variables = {});

/// True when the text is a well-formed formula, whatever its variables and its value.
bool IsWellFormedFormula(std::wstring_view text);

/// Rounds half away from zero as on paper: 1.005 gives 1.01 although its double lies just below 1.005.
/// A negative digit count leaves the value as it is.
double RoundDecimal(double value, int digits);

/// At most 15 significant digits, "." as the separator, no exponent and no trailing zeros.
std::wstring NumberToText(double value);
/// The same text, put in place of what `text` held: a text kept for many numbers keeps its room.
void AssignNumberText(double value, std::wstring& text);

} // namespace devhost
