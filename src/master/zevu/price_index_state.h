#pragma once

// What the price-index layer adds to the master: the PI mode (the "RoundFormulaCell" option, under which
// the host rounds formula fields to the per-unit digits) and the optional texts of lines.

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>

class COuterPIModeGuard;
struct IHostText;

struct CPriceIndexState
{
    /// Optional texts by line id and field id.
    std::map<int32_t, std::map<int32_t, std::wstring>> m_mapOptionalTexts;
    /// The PI mode.
    bool m_bRoundFormulaCell = false;
    /// The outermost PI scope that is open; null when none.
    COuterPIModeGuard* m_pOuterPIScope = nullptr;

    /// The optional text filed for a line's field, as a new host text: E_POINTER for a null out argument,
    /// E_FAIL (and null) when none is filed.
    HRESULT GetOptionalText(int32_t lineId, int32_t fieldId, IHostText** text) const;
    /// Files a text, replacing one filed before.
    void SetOptionalText(int32_t lineId, int32_t fieldId, std::wstring text)
    {
        m_mapOptionalTexts[lineId][fieldId] = std::move(text);
    }
};
