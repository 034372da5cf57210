#pragma once

// GUIDs written in 26 characters of the alphabet 0-9, A-V: five bits a character, taken from the least
// significant bit of Data1 on, through Data2, Data3 and the bytes of Data4 in order; the last character holds
// the remaining three bits.

#include "common/text.h"

#include <guiddef.h>

#include <string>

std::wstring GuidToText(const GUID& guid);

/// The inverse of GuidToText; characters after those needed are ignored. Throws Exception for a character
/// outside 0-9 and A-Z (W to Z read as 0 to 3), and for a text too short to fill Data1, Data2 and Data3.
GUID TextToGuid(WideView text);

/// The character of the low five bits.
wchar_t GuidTextDigit(unsigned value);
/// Throws Exception for a character that is no digit.
unsigned GuidTextDigitValue(wchar_t digit);

/// The GUIDs that integer-valued host properties stand for. The nil GUID, or 0, when the table has none.
GUID FindGuidOfId(int id);
int FindIdOfGuid(const GUID& guid);
