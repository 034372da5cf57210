#pragma once

// What the price-index layer adds to the master: the PI mode (the "RoundFormulaCell" option, under which
// the host rounds formula fields to the per-unit digits) and the optional texts of lines.

#include <cstdint>
#include <map>
#include <string>

class COuterPIModeGuard;

struct CPriceIndexState
{
    /// Optional texts by line id and field id.
    std::map<int32_t, std::map<int32_t, std::wstring>> optionalTexts;
    bool piMode = false;
    /// The outermost PI scope that is open; null when none.
    COuterPIModeGuard* outerScope = nullptr;
};
