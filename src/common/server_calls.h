#pragma once

// Checks of calls into the reference-database server and into the objects it exchanges, which bring the
// callee's own error text along.

#include "host/host_values.h"
#include "host/reference_objects.h"
#include "host/reference_server.h"
#include "platform/com_error.h"

inline HRESULT CheckServerHr(HRESULT code, IQVExpServer* server)
{
    return CheckResultWithErrorInfo(code, server);
}

/// Releases the server on every way out.
inline HRESULT CheckServerHrAndRelease(HRESULT code, ComPtr<IQVExpServer> server)
{
    return ThrowIfFailedWithErrorInfoRelease(code, std::move(server));
}

// The same checks for a resource of a base, an item of a base and a value object: a success code comes back
// as it is; a failure throws, with the object's text where it gives error information for that interface.
inline HRESULT ThrowIfFailedExpResource(HRESULT code, IQVExpResource* resource)
{
    return CheckResultWithErrorInfo(code, resource);
}

inline HRESULT ThrowIfFailedExchangeItem(HRESULT code, IQVExpBase* item)
{
    return CheckResultWithErrorInfo(code, item);
}

inline HRESULT ThrowIfFailedCellData(HRESULT code, IQVCellData* value)
{
    return CheckResultWithErrorInfo(code, value);
}
