#pragma once

// The test regime: a log that a tester attaches to a master, into which recalculations and dumps write, and
// the test host that takes the calculation engine's own output.

#include "platform/guid.h"

#include <cstdint>

struct ICalcEngineTest;

struct ITestLog : IUnknown
{
    /// Appends the text as it stands; line breaks are the caller's.
    virtual HRESULT STDMETHODCALLTYPE WriteText(const wchar_t* text) = 0;
    virtual BOOL STDMETHODCALLTYPE IsActive() = 0;
    /// A recalculation handed its items to the engine.
    virtual HRESULT STDMETHODCALLTYPE DumpIntermediate() = 0;
    /// A recalculation ended; `trace` is its block-trace flag.
    virtual HRESULT STDMETHODCALLTYPE Close(int32_t trace) = 0;
};
DECLARE_IID(ITestLog, "0BE2348C-90E0-4B45-9A89-DDBE05067D59")

struct ITestHost : IUnknown
{
    UNUSED_SLOT(3)
    UNUSED_SLOT(4)
    UNUSED_SLOT(5)
    UNUSED_SLOT(6)
    UNUSED_SLOT(7)
    UNUSED_SLOT(8)
    /// Non-zero when the host takes engine output now.
    virtual int32_t STDMETHODCALLTYPE IsReady() = 0;
    UNUSED_SLOT(10)
    UNUSED_SLOT(11)
    UNUSED_SLOT(12)
    UNUSED_SLOT(13)
    UNUSED_SLOT(14)
    UNUSED_SLOT(15)
    UNUSED_SLOT(16)
    UNUSED_SLOT(17)
    UNUSED_SLOT(18)
    UNUSED_SLOT(19)
    UNUSED_SLOT(20)
    UNUSED_SLOT(21)
    /// Takes the engine's test output; the host keeps a reference.
    virtual HRESULT STDMETHODCALLTYPE TakeEngineOutput(ICalcEngineTest* engine) = 0;
};
DECLARE_IID(ITestHost, "E4EC9CD9-0FD3-42C1-9F82-D5D66B40B004")
