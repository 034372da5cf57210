#pragma once

// What the Firebird classes share. Failures: a client-layer exception becomes E_FAIL whose description
// is the exception's full message; everything else as at any COM boundary.

#include "dataaccess/fbaccess/exceptions.h"
#include "platform/com_error.h"

#include <cstdint>
#include <type_traits>
#include <utility>

/// The client layer's number, from 1, of a column or parameter numbered from 0 here. One that cannot
/// exist becomes 0, which the client layer refuses as out of range.
constexpr int32_t EngineNumber(int32_t number)
{
    return number >= 0 && number < INT32_MAX ? number + 1 : 0;
}

/// E_FAIL with the full message of a client-layer exception.
ECOMError EngineFailure(const FbAccess::Exception& error);

/// For use inside a catch block: publishes the failure as the thread's error information, a client-layer
/// exception as EngineFailure, and returns its code.
HRESULT FbExceptionToHResult() noexcept;

/// ComBoundary for operations that may meet the client layer's exceptions.
template <class Body>
HRESULT FbBoundary(Body&& body) noexcept
{
    return ComBoundaryWith(FbExceptionToHResult, std::forward<Body>(body));
}

/// The same for an operation that answers a plain value: a failure is published and `failure` answered.
template <class Value, class Body>
Value FbValueBoundary(Value failure, Body&& body) noexcept
{
    return ComValueBoundaryWith(FbExceptionToHResult, std::move(failure), std::forward<Body>(body));
}
