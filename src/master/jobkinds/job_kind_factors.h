#pragma once

// A job kind with its coefficient list, as the master keeps the job kinds of its section, and its stream
// form.

#include "host/expense_factor.h"
#include "host/jobkind_record.h"

#include <objidl.h>

#include <cstdint>
#include <vector>

struct JOBKIND_FACTORS
{
    JOBKIND_FACTORS();

    JOBKIND_RECORD jobKind;
    std::vector<EXPENSE_FACTOR> factors;
    /// Which of the master's two job kinds this is; written, never read back.
    int32_t kind = 0;

    /// Kind and id; for a job kind other than "none" also the name (not the type), the count and the
    /// records. S_OK, E_INVALIDARG for a null stream, or the failure of the write.
    HRESULT Write(IStream* stream) const;
    /// The same order. A job kind "none" keeps its name and list; a negative count reads as none.
    HRESULT Read(IStream* stream);
    /// "No job kind" and no coefficients.
    void Clear();
};
