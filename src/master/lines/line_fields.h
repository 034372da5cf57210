#pragma once

// Small services on the numbered fields and the state of one line, and on its extra data.

#include <string>

struct IFormLine;

/// Gives the line's extra data the empty sub-contractor and job-characteristic records; nothing for a line
/// without them.
void ResetLineExtraData(IFormLine* line);
/// Marks fields 103, 104 and 105 of the line in the marking colour; nothing for a null line.
void MarkLineFields(IFormLine* line);
/// Copies state bits 0 and 24 of one line onto the other, each only when it differs.
void SyncLineStateFlags(IFormLine* source, IFormLine* target);

/// Field 0 of the line as narrow text; empty when the line has none.
std::string GetLineCodeText(IFormLine* line);
