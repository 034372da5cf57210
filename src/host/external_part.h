#pragma once

// The calculator of a rate's external part: it applies the rate's external-part coefficients to a cost
// value and rounds as the master does. The master owns one and attaches it to each rate in turn.

#include "platform/guid.h"

struct IFormLine;

struct IExternalPartCalculator : IUnknown
{
    /// Attaches the calculator to a rate line of its master: 0, or 1 when that line is attached already.
    /// Anything else detaches it and answers E_FAIL.
    virtual HRESULT STDMETHODCALLTYPE SetLine(IFormLine* line) = 0;
    /// Applies the external-part coefficients for a component (1, 2, 3 or 10) to `*value`: 0 when one was
    /// applied, 1 when none was, E_FAIL when nothing could be applied.
    virtual HRESULT STDMETHODCALLTYPE ApplyFactors(double* value, int component) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved5(void* first, void* second) = 0;
    /// The same as ApplyFactors.
    virtual HRESULT STDMETHODCALLTYPE ApplyFactors2(double* value, int component) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved7(void* argument) = 0;
    virtual HRESULT STDMETHODCALLTYPE ApplyFactorsUnrounded(double* value, int component) = 0;
    /// 0 after rounding, 1 when the value is left alone.
    virtual HRESULT STDMETHODCALLTYPE RoundMoney(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE RoundNumber(double* value) = 0;
    /// Answers 1; the line objects ask it whether a resource kind takes the external part.
    virtual HRESULT STDMETHODCALLTYPE Reserved11(int kind) = 0;
};
DECLARE_IID(IExternalPartCalculator, "7485361E-0860-4B95-AF12-21C908EABEB7")
