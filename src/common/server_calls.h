#pragma once

// Checks of calls into the reference-database server, which bring the server's own error text along.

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
