#pragma once

// The tester's log that a master of the test regime writes into: it keeps the texts as they came.

#include "host/test_log.h"
#include "platform/com_object.h"

#include <string>

namespace devhost {

class TestLog : public ComObject<ITestLog>
{
public:
    std::wstring text;
    BOOL active = TRUE;
    int intermediateDumps = 0;
    int closes = 0;

    HRESULT STDMETHODCALLTYPE WriteText(const wchar_t* line) override
    {
        text += line;
        return S_OK;
    }
    BOOL STDMETHODCALLTYPE IsActive() override { return active; }
    HRESULT STDMETHODCALLTYPE DumpIntermediate() override
    {
        ++intermediateDumps;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close(int32_t) override
    {
        ++closes;
        return S_OK;
    }
};

} // namespace devhost
