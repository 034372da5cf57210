#pragma once

// Writing numbered fields of host objects from text.

#include "common/text.h"

#include <cstdint>

struct IFormLine;
struct IHostForm;

/// Replaces a form's value of the field by a copy that holds the text; false without the form or the
/// value.
bool SetObjectFieldText(IHostForm* form, int32_t field, AnsiView text);
/// Sets the text of the line's value of the field in place; false without the line or the field.
bool SetLineFieldValueText(IFormLine* line, int32_t field, AnsiView text);
