#pragma once

#include <cstdint>

class CExpenseMaster;

/// The 1-based place of the master among the expense masters of its form, the number of its section in
/// reports; the number of all of them when the master is not among them, 0 without a form.
int32_t GetSectionNumber(CExpenseMaster& master);
