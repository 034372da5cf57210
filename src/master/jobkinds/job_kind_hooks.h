#pragma once

// The steps by which a rate takes its two job kinds and their coefficients, which a master class may
// replace: the master's job-kind option word, the effective job kinds under it, their re-application to
// every rate, and the look-ups by a rate's code.

#include "host/jobkind_record.h"

#include <windows.h>

#include <cstdint>

struct IFormLine;
struct IHostText;
struct IJobKindCellData;
struct IJobKindData;

class CJobKindHooks
{
public:
    /// Converts the option word of a document older than 4.0.0 to the current form, keeps and answers it.
    virtual uint32_t UnpackJobKindFlags();
    /// The option word in the older 8-bit form; the word itself stays.
    virtual uint32_t PackJobKindFlags();
    /// Makes the option word consistent: one indexation and one indirect-cost choice at least, and no
    /// options that the chosen ones exclude. Says in the host's log what it corrected.
    virtual void FixJobKindOptions();

    // The job kind that applies to a line under the option word: the line's own, the section's or none.
    // `used` (may be null) receives the job-kind data it came from, with a reference; null for none.
    virtual int32_t GetEffectiveIndexingJobKindID(IFormLine* line, IJobKindData** used);
    /// The type of that job kind; only a choice per rate gives the line's own type.
    virtual int32_t GetEffectiveIndexingJobKindType(IFormLine* line);
    virtual int32_t GetEffectiveIndirectJobKindID(IFormLine* line, IJobKindData** used);
    virtual int32_t GetEffectiveIndirectJobKindType(IFormLine* line);

protected:
    CJobKindHooks() = default;
    ~CJobKindHooks() = default;
};
