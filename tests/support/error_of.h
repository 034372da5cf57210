#pragma once

#include "platform/com_error.h"

#include <string>

/// The description of the thread's error information, which it takes; empty when there is none.
std::wstring ThreadErrorText();

/// The ECOMError that the body throws; one with S_OK when it throws nothing.
template <class Body>
ECOMError ErrorOf(Body body)
{
    try {
        body();
    } catch (const ECOMError& error) {
        return error;
    }
    return ECOMError(S_OK, L"nothing was thrown");
}
