#pragma once

// The steps by which a rate takes its two job kinds and their coefficients, which a master class may
// replace: the effective job kinds under the master's options, their re-application to every rate, and
// the look-ups by a rate's code.

class CJobKindHooks
{
protected:
    CJobKindHooks() = default;
    ~CJobKindHooks() = default;
};
