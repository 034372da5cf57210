#pragma once

// Children of a structured storage, and exact transfers. A failure posts one line to the host's message log
// and throws ECOMError, so a returned pointer is never null. Everything is opened exclusively and directly:
// let go of a child before opening it again.

#include "platform/com_error.h"

#include <objidl.h>

#include <cstdint>

/// Open for reading.
ComPtr<IStorage> OpenSubStorage(IStorage* parent, LPCWSTR name);
ComPtr<IStream> OpenSubStream(IStorage* parent, LPCWSTR name);

/// Open for reading and writing; create the child only when it does not exist.
ComPtr<IStorage> OpenOrCreateSubStorage(IStorage* parent, LPCWSTR name);
ComPtr<IStream> OpenOrCreateSubStream(IStorage* parent, LPCWSTR name);

/// Give an empty child in place of any element of that name.
ComPtr<IStorage> CreateSubStorage(IStorage* parent, LPCWSTR name);
ComPtr<IStorage> CreateOrClearSubStorage(IStorage* parent, LPCWSTR name);
ComPtr<IStream> CreateSubStream(IStorage* parent, LPCWSTR name);

/// For a child whose absence is no news: null when it cannot be opened for reading, and nothing is posted.
ComPtr<IStorage> TryOpenSubStorage(IStorage* parent, LPCWSTR name);
ComPtr<IStream> TryOpenSubStream(IStorage* parent, LPCWSTR name);

/// The host's stream over `stream`, which reads or writes it as the host's own objects expect (a
/// StreamAdapterMode). Throws ECOMError when the host cannot give one.
ComPtr<IStream> WrapForHost(IStream* stream, int32_t mode);

/// One call of the stream; fewer bytes than `size` is E_FAIL. For anything but a single block prefer
/// CStreamReader and CStreamWriter.
HRESULT ReadStreamExact(IStream* stream, void* buffer, ULONG size);
HRESULT WriteStreamExact(IStream* stream, const void* buffer, ULONG size);

/// Posts that `size` bytes could not be read from the stream.
void ReportReadFailure(IStream* stream, ULONG size, const ECOMError& error);

/// Throws E_POINTER with the name of the null argument as the source.
[[noreturn]] void ThrowNullObject(const char* argumentName);

inline HRESULT ThrowIfFailedWithErrorInfo(HRESULT code, IStorage* storage)
{
    return CheckResultWithErrorInfo(code, storage);
}
