#pragma once

// A job kind chosen for one rate, in a cell of the grid or on the rate's page: the line takes the job kind
// and the coefficients that the reference base gives it, in place of those the old job kind gave; the line's
// other coefficients stay.

#include "host/jobkind_record.h"

class CExpenseMaster;
struct IFormLine;

/// `byComponents`: the index applies per cost component, else to the direct cost.
void ApplyLineIndexingJobKind(CExpenseMaster& master, IFormLine& line, const JOBKIND_RECORD& jobKind,
                              bool byComponents);
/// `byComponents`: the norms apply to the wage fund, else to the direct cost.
void ApplyLineIndirectJobKind(CExpenseMaster& master, IFormLine& line, const JOBKIND_RECORD& jobKind,
                              bool byComponents);
