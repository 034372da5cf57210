#pragma once

// The per-kind steps of a change of normative base, base prices, current prices, indices or indirect costs,
// and the retries and solutions of their conflicts, which a master class may replace.

class CBaseChangeHooks
{
protected:
    CBaseChangeHooks() = default;
    ~CBaseChangeHooks() = default;
};
