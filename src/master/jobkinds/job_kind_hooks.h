#pragma once

// The steps by which a rate takes its two job kinds and their coefficients, which a master class may
// replace: the master's job-kind option word, the effective job kinds under it, their re-application to
// every rate, and the look-ups by a rate's code.

#include <cstdint>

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

protected:
    CJobKindHooks() = default;
    ~CJobKindHooks() = default;
};
