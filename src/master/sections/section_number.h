#pragma once

#include <cstdint>

class CExpenseMaster;

/// The 1-based place of the master among the expense masters of its form, the number of its section in
/// reports; the number of all of them when the master is not among them, 0 without a form.
int32_t GetSectionNumber(CExpenseMaster& master);

/// The last position number (property 136) of the nearest expense master before this one on the form, into
/// `counter`; `counter` stays as it is when there is none. False only for a null `counter`.
bool GetPrecedingMasterCounter(CExpenseMaster& master, int32_t* counter);
