#pragma once

// Small services on the attributes and blocks of one line.

#include "common/text.h"

#include <cstdint>

struct IFormLine;

/// Stores at most 99 characters of the name as the line's base-name attribute; nothing for a null line.
void SetLineBaseName(IFormLine* line, AnsiView name);

/// Gives a total line whose type-5 record lacks it the empty array of keyed records that the calculation
/// fills; true when it added one.
bool EnsureTotalIntBlock(IFormLine* line);
