#pragma once

// The interfaces of the regional cost table's master: the tuning of its lines, and two marks of the
// calculation that it follows, which the host asks for and which have no operations of their own.

#include "platform/guid.h"

#include <cstdint>

/// Tunes the lines of a regional table.
struct ITuneExpenseMsk : IUnknown
{
    /// Every rate, material, machine and transport line starts again from quantity 0; S_OK.
    virtual HRESULT STDMETHODCALLTYPE TuneAllLines() = 0;
    /// The same for the line of an id; E_FAIL when no line has it.
    virtual HRESULT STDMETHODCALLTYPE TuneLine(int32_t lineId) = 0;
    /// Every rate of the table read again from the rate base, keeping the materials' prices and usages;
    /// `rebuildTechPart` non-zero: with its technical-part coefficients taken anew from the base.
    virtual HRESULT STDMETHODCALLTYPE ReloadRatesFromBase(int32_t rebuildTechPart) = 0;
    /// 1: the master tunes its lines.
    virtual int32_t STDMETHODCALLTYPE IsAvailable() = 0;
};
DECLARE_IID(ITuneExpenseMsk, "D2A127A7-158E-4F31-90C7-D2105D8FAA49")

/// The master computes unaccounted materials as the calculation of version 4.0.7 does.
struct INewCalcUnusedMat407x : IUnknown
{
};
DECLARE_IID(INewCalcUnusedMat407x, "C4646A12-D794-4A79-809B-1B657DF7258A")

/// The master counts the quantities of a rate's resources as the calculation of version 4.1.2.3 does.
struct IMtsnCmltResQtyCount4123 : IUnknown
{
};
DECLARE_IID(IMtsnCmltResQtyCount4123, "6E134A02-A468-423A-B8F9-AE0307A69F82")
