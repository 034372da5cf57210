#pragma once

// The bases of a model, or the technical parts of a type, as the two lists the reference databases give:
// the price level and name of each base where the kind has levels, else the name alone.

#include "platform/task_memory.h"
#include "refdb/base_records.h"

/// Mode 1 asks for the bases of the second model by the first filter, any other mode by the second. The
/// facade's answer; 0 without the lists or on a failure.
int QueryBaseListByModel(TaskPtr<BASE_CODE_ENTRY>& first, TaskPtr<BASE_CODE_ENTRY>& second, int baseType,
                         int mode);
/// The technical parts of a type 1 to 6; 0 for any other type.
int QueryTechPartBaseList(TaskPtr<BASE_CODE_ENTRY>& first, TaskPtr<BASE_CODE_ENTRY>& second, int partType);
