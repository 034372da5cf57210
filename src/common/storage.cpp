#include "common/storage.h"

#include "common/host_log.h"
#include "common/quellmark_client.h"
#include "host/host_services.h"

namespace {

constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kReadWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kReplace = STGM_CREATE | kReadWrite;

template <class Element>
std::wstring NameOf(Element& element)
{
    STATSTG status{};
    element.Stat(&status, STATFLAG_DEFAULT);
    const TaskPtr<wchar_t> name(status.pwcsName);
    return std::wstring(WideView(name.Get()));
}

/// Every message names what was wanted, of which element, and the error.
template <class Wanted, class Element>
void ReportFailure(const char* message, Wanted wanted, Element& element, const ECOMError& error)
{
    ReportToHostLogA(StrFormat(message, wanted, NameOf(element), error.Description(), error.Code()),
                     LogKind::Failure);
}

template <class Child, class Open>
ComPtr<Child> GetChild(IStorage* parent, LPCWSTR name, const char* message, Open open)
{
    if (!parent)
        ThrowNullObject("pStorage");
    try {
        ComPtr<Child> child;
        ThrowIfFailedWithErrorInfo(open(child.Put()), parent);
        return child;
    } catch (const ECOMError& error) {
        ReportFailure(message, name, *parent, error);
        throw;
    }
}

HRESULT CheckTransfer(HRESULT code, bool complete, IStream* stream)
{
    return CheckResultWithErrorInfo(SUCCEEDED(code) && !complete ? E_FAIL : code, stream);
}

} // namespace

ComPtr<IStorage> OpenSubStorage(IStorage* parent, LPCWSTR name)
{
    const char* message = "Can not open child storage %s for parent storage %s. Error: %s(0x%08X)\n";
    return GetChild<IStorage>(parent, name, message, [&](IStorage** child) {
        return parent->OpenStorage(name, nullptr, kRead, nullptr, 0, child);
    });
}

ComPtr<IStream> OpenSubStream(IStorage* parent, LPCWSTR name)
{
    const char* message = "Can not open child stream %s for parent storage %s. Error: %s(0x%08X)\n";
    return GetChild<IStream>(parent, name, message, [&](IStream** child) {
        return parent->OpenStream(name, nullptr, kRead, 0, child);
    });
}

ComPtr<IStorage> OpenOrCreateSubStorage(IStorage* parent, LPCWSTR name)
{
    const char* message =
        "Can not open or create child storage %s for parent storage %s. Error: %s(0x%08X)\n";
    return GetChild<IStorage>(parent, name, message, [&](IStorage** child) {
        const HRESULT code = parent->OpenStorage(name, nullptr, kReadWrite, nullptr, 0, child);
        return code == STG_E_FILENOTFOUND ? parent->CreateStorage(name, kReplace, 0, 0, child) : code;
    });
}

ComPtr<IStream> OpenOrCreateSubStream(IStorage* parent, LPCWSTR name)
{
    const char* message = "Can not open or create child stream %s for parent storage %s. Error: %s(0x%08X)\n";
    return GetChild<IStream>(parent, name, message, [&](IStream** child) {
        const HRESULT code = parent->OpenStream(name, nullptr, kReadWrite, 0, child);
        return code == STG_E_FILENOTFOUND ? parent->CreateStream(name, kReplace, 0, 0, child) : code;
    });
}

ComPtr<IStorage> CreateSubStorage(IStorage* parent, LPCWSTR name)
{
    const char* message = "Can not create child storage %s for parent storage %s. Error: %s(0x%08X)\n";
    return GetChild<IStorage>(parent, name, message, [&](IStorage** child) {
        return parent->CreateStorage(name, kReplace, 0, 0, child);
    });
}

ComPtr<IStorage> CreateOrClearSubStorage(IStorage* parent, LPCWSTR name)
{
    const char* message =
        "Can not create or clear child storage %s for parent storage %s. Error: %s(0x%08X)\n";
    return GetChild<IStorage>(parent, name, message, [&](IStorage** child) {
        parent->DestroyElement(name);
        return parent->CreateStorage(name, kReadWrite, 0, 0, child);
    });
}

ComPtr<IStream> CreateSubStream(IStorage* parent, LPCWSTR name)
{
    const char* message = "Can not create child stream %s for parent storage %s. Error: %s(0x%08X)\n";
    return GetChild<IStream>(parent, name, message, [&](IStream** child) {
        parent->DestroyElement(name);
        return parent->CreateStream(name, kReplace, 0, 0, child);
    });
}

ComPtr<IStorage> TryOpenSubStorage(IStorage* parent, LPCWSTR name)
{
    ComPtr<IStorage> child;
    if (!parent || FAILED(parent->OpenStorage(name, nullptr, kRead, nullptr, 0, child.Put())))
        return nullptr;
    return child;
}

ComPtr<IStream> TryOpenSubStream(IStorage* parent, LPCWSTR name)
{
    ComPtr<IStream> child;
    if (!parent || FAILED(parent->OpenStream(name, nullptr, kRead, 0, child.Put())))
        return nullptr;
    return child;
}

ComPtr<IStream> WrapForHost(IStream* stream, int32_t mode)
{
    const ComPtr<IStreamAdapter> adapter = CreateHostObjectOrThrow<IStreamAdapter>(CLSID_StreamAdapter);
    ComPtr<IStream> wrapped;
    CheckResultWithErrorInfo(adapter->Wrap(stream, wrapped.Put(), mode), adapter);
    if (!wrapped)
        throw ECOMError(E_FAIL);
    return wrapped;
}

HRESULT ReadStreamExact(IStream* stream, void* buffer, ULONG size)
{
    if (!stream)
        ThrowNullObject("pStream");
    // Streams refuse a null buffer, which is what an empty array has.
    if (size == 0)
        return S_OK;
    try {
        ULONG done = 0;
        const HRESULT code = stream->Read(buffer, size, &done);
        return CheckTransfer(code, done == size, stream);
    } catch (const ECOMError& error) {
        ReportReadFailure(stream, size, error);
        throw;
    }
}

HRESULT WriteStreamExact(IStream* stream, const void* buffer, ULONG size)
{
    if (!stream)
        ThrowNullObject("pStream");
    if (size == 0)
        return S_OK;
    try {
        ULONG done = 0;
        const HRESULT code = stream->Write(buffer, size, &done);
        return CheckTransfer(code, done == size, stream);
    } catch (const ECOMError& error) {
        ReportFailure("Can not write %d bytes to stream %s. Error: %s(0x%08X)\n", size, *stream, error);
        throw;
    }
}

void ReportReadFailure(IStream* stream, ULONG size, const ECOMError& error)
{
    ReportFailure("Can not read %d bytes from stream %s. Error: %s(0x%08X)\n", size, *stream, error);
}

void ThrowNullObject(const char* argumentName)
{
    throw ECOMError(E_POINTER, L"Некорректный объект ", ToWide(argumentName));
}
