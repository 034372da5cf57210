#pragma once

// The costs of a material or a machine whose code was typed, looked up by the reference-database facade.

#include "refdb/cost_records.h"

/// The facade's answer for the cost of a material typed by its code; 0 without a record or the look-up.
int FindMaterialRecordByCode(BASE_MATERIAL* material);
/// The same look-ups of a material and of a machine with the facade's second set of flags, which sends the
/// unit. Nothing in the module calls them.
int FindMaterialRecordByCodeEx(BASE_MATERIAL* material);
int FindMachineRecordByCodeEx(BASE_MACHINE* machine);
