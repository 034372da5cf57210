#pragma once

// Rebuilding the coefficients that the indirect-cost job kinds give every rate: norms and corrections, or
// corrections alone. Each job kind is loaded from the reference base at most once per run.

class CExpenseMaster;

void UpdateAllJobKindFactors(CExpenseMaster& master);
void UpdateAllIndirectJobKindFactors(CExpenseMaster& master);
