#pragma once

// The property pages that the master adds for itself and for selected lines, which a master class may
// replace by its own.

class CPageHooks
{
protected:
    CPageHooks() = default;
    ~CPageHooks() = default;
};
