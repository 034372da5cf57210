#pragma once

// Dropping the indexation job kind of the rates whose coefficients disagree with a job-kind option word,
// as a loaded document installs its own word.

#include <cstdint>

class CExpenseMaster;

/// Resets the indexation job kind and its coefficients of every rate that `options` does not fit: all of
/// them under "no indexation job kind", else those whose indexation or indirect-cost coefficients are there
/// while the word does not use them, or missing while it does. The master's own word is not read.
void ResetIndexingJobKindsByOptions(CExpenseMaster& master, uint32_t options);
