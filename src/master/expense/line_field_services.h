#pragma once

// Small services of the master that other parts call: a wide text compared with a narrow one, and the
// material and machine cost look-ups of a record.

#include "host/line_records.h"
#include "refdb/cost_records.h"

#include <string>

/// Whether the wide text, in the thread's ANSI code page, differs from the narrow one.
bool TextDiffersFromAnsi(const std::wstring& wide, const std::string& narrow);

/// The facade's answer for the cost of a material typed by its code; 0 without a record or the look-up.
int FindMaterialRecordByCode(BASE_MATERIAL* material);
/// The same look-ups with the facade's second set of flags.
int FindMaterialRecordByCodeEx(BASE_MATERIAL* material);
int FindMachineRecordByCodeEx(BASE_MACHINE* machine);
