#pragma once

// The scopes under which bulk work runs with the PI mode off. Where several guard one operation they are
// opened outer, mode, suppression (CRecalcSuppressGuard) and closed the other way round, so the outermost
// scope remembers the mode that was in force outside all of them.

#include "master/zevu/price_index_state.h"

/// Switches the PI mode off (or to `mode`) for the life of the scope and puts the old mode back.
class CPIModeGuard
{
public:
    explicit CPIModeGuard(CPriceIndexState& state, bool mode = false)
        : m_state(state), m_saved(state.m_bRoundFormulaCell)
    {
        state.m_bRoundFormulaCell = mode;
    }
    ~CPIModeGuard() { m_state.m_bRoundFormulaCell = m_saved; }

    CPIModeGuard(const CPIModeGuard&) = delete;
    CPIModeGuard& operator=(const CPIModeGuard&) = delete;

private:
    CPriceIndexState& m_state;
    bool m_saved;
};

/// Registers the outermost of nested PI scopes with the mode in force outside them; an inner one does
/// nothing.
class COuterPIModeGuard
{
public:
    explicit COuterPIModeGuard(CPriceIndexState& state) : m_state(state), m_saved(state.m_bRoundFormulaCell)
    {
        if (!state.m_pOuterPIScope) {
            state.m_pOuterPIScope = this;
            m_registered = true;
        }
    }
    ~COuterPIModeGuard()
    {
        if (m_registered)
            m_state.m_pOuterPIScope = nullptr;
    }

    COuterPIModeGuard(const COuterPIModeGuard&) = delete;
    COuterPIModeGuard& operator=(const COuterPIModeGuard&) = delete;

    /// The mode outside all the nested scopes.
    bool SavedMode() const { return m_saved; }

private:
    CPriceIndexState& m_state;
    bool m_saved;
    bool m_registered = false;
};
