#pragma once

// The display formats of date values.

#include "common/text.h"
#include "host/host_values.h"

#include <string>

/// Gives a date value its display format; false for a value that is no date.
bool SetValueDisplayFormat(IQVCellData* value, WideView format);
bool SetValueDisplayFormatA(IQVCellData* value, AnsiView format);
/// The date's text in the format, computed on a clone; without a format its own text. Empty for a value
/// that is no date.
std::wstring GetValueTextInFormat(IQVCellData* value, const wchar_t* format);
