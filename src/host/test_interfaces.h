#pragma once

// The built-in test regime. Reached only through the class; the IIDs are the module's own.

#include "platform/guid.h"

struct IFormLine;

struct IBaseTestMaster : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE DetachTestHost() = 0;
};
DECLARE_IID(IBaseTestMaster, "2C9B7E05-A6D1-4F38-9E42-C07B58D3A1E6")

struct ITestExpenseMaster : IUnknown
{
    /// Writes a rate line into a test log target.
    virtual HRESULT STDMETHODCALLTYPE DumpRateLine(IFormLine* line, void* target) = 0;
    /// 1 when the test regime is off.
    virtual HRESULT STDMETHODCALLTYPE SendTestSettings() = 0;
};
DECLARE_IID(ITestExpenseMaster, "7E4D21A9-F35C-4B80-8D17-E69A0B2C54F3")
