#pragma once

// The norm values of a rate of the table: the indicator and the parameter of the rate itself and of the
// rates before and after it, between which the unit price is interpolated. Each is a labour entry of the
// rate whose code is the value's name.

#include <cstddef>
#include <string>

struct IFormLine;
struct SINGLE_EXPENSE;

namespace NormValue {
inline constexpr wchar_t Indicator[] = L"P";
inline constexpr wchar_t Parameter[] = L"A";
inline constexpr wchar_t PrevIndicator[] = L"prevP";
inline constexpr wchar_t PrevParameter[] = L"prevA";
inline constexpr wchar_t NextIndicator[] = L"nextP";
inline constexpr wchar_t NextParameter[] = L"nextA";
} // namespace NormValue

/// Writes the value into the rate's first labour entry of that name, or appends an entry for it through the
/// line when there is none. False for a null record or line, an empty name, or a line that takes no
/// resources.
bool SetNormValue(SINGLE_EXPENSE* rate, IFormLine* line, const wchar_t* name, double value);

/// The longest unit a rate's record holds, and the length the message about it names.
inline constexpr std::size_t kRateUnitLimit = 49;
inline constexpr int kRateUnitLimitShown = 50;

/// Cuts the unit to what the record holds; true when it had to be cut.
bool FitRateUnit(std::string& unit);
