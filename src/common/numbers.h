#pragma once

#include "common/text.h"

#include <windows.h>

#include <string>

/// Equal within a purely relative tolerance of 1e-12: only 0 equals 0, and a NaN equals nothing.
bool IsNearlyEqual(double a, double b);

/// Rounds halves, and what is nearly a half, away from zero. Digits outside 0..63 leave the value as it is.
double RoundToDigits(double value, int digits);

/// Settings of the user's default locale, read once for the life of the process.
struct LocaleNumberInfo
{
    char decimalSeparator[128];
    char abbreviatedLanguage[128];
};
const LocaleNumberInfo& GetLocaleNumberInfo();

inline const LocaleNumberInfo& GetLocaleInfoCacheUi()
{
    return GetLocaleNumberInfo();
}

/// The first character of the user's decimal separator; '.' when the system gives none.
char GetUserDecimalPoint();

/// The English name of the user's language.
std::string GetUserLanguageName();

/// The text with '.' in place of ',' and of the user's decimal separator, as the parsers of numbers read it.
std::string WithDecimalPoint(std::string text);
std::wstring WithDecimalPoint(std::wstring text);
/// The text of a number written with '.', with the user's decimal separator in its place, as windows show it.
std::string WithUserDecimalPoint(std::string text);

/// Reads the number that the text begins with, written with '.', ',' or the user's separator.
/// S_FALSE when there is none (`value` stays), E_POINTER for a null text. `value` may be null.
HRESULT ParseLocaleDouble(double* value, const char* text);

/// In place of `atof`: the number that the text begins with, else 0. Takes either separator and does not
/// depend on the C locale.
double TextToDouble(AnsiView text);

std::string IntToStr(long value);

/// At least `width` digits, as in "07".
std::string FormatIntZeroPadded(long value, int width);

/// The value with up to `digits` decimals after a '.', without trailing zeros. A negative count means 6,
/// one above 15 means 2.
std::string FormatNumberTrimmed(double value, int digits);
/// The same with the user's decimal separator, as windows show it.
std::string FormatUserNumberTrimmed(double value, int digits);

/// The same for SQL texts: only digits, sign and '.', and a count outside 0..62 means 6.
std::string FloatToStr(double value, int decimals);

/// "31.12.2020" and "23:59:07".
std::string DateToStr(const SYSTEMTIME& time);
std::string TimeToStr(const SYSTEMTIME& time);
