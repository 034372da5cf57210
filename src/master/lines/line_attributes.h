#pragma once

// Small services on the attributes and blocks of one line.

#include "common/text.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CExpenseMaster;
struct IFormLine;

/// The line's base-code attribute, trimmed. A rate without one, or any rate while the form selects indices
/// by base, takes the code of the current base from the reference database when that gives one.
std::string GetLineBaseCode(CExpenseMaster& master, IFormLine* line);
/// Stores a changed code, and with it the name of that base in the reference database (empty for an empty
/// code or an unknown base). An unchanged code changes nothing.
void SetLineBaseCode(IFormLine* line, AnsiView code);
/// The same, with the name of the base as `findName` finds it by the base's code.
void SetLineBaseCode(IFormLine* line, AnsiView code,
                     const std::function<std::optional<std::wstring>(const std::wstring&)>& findName);

/// Stores at most 99 characters of the name as the line's base-name attribute; nothing for a null line.
void SetLineBaseName(IFormLine* line, AnsiView name);

/// The second text of the line's record in the reference database (a transport's or a loading's cost item
/// names it there); empty for a null line or one without it. The setter does nothing for a null line.
std::string GetLineDbText(IFormLine* line);
void SetLineDbText(IFormLine* line, AnsiView text);
