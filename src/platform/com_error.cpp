#include "platform/com_error.h"

#include "platform/automation.h"

#include <cwchar>
#include <iterator>
#include <memory>
#include <new>

namespace {

std::wstring SystemMessage(HRESULT code)
{
    constexpr DWORD kFlags =
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(kFlags, nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                        reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const std::unique_ptr<wchar_t, decltype(&LocalFree)> owner(buffer, &LocalFree);
    if (length != 0)
        return std::wstring(buffer, length);

    wchar_t digits[sizeof("FFFFFFFF")];
    std::swprintf(digits, std::size(digits), L"%08lX", static_cast<unsigned long>(code));
    return std::wstring(L"Ошибка! (0x") + digits + L")";
}

} // namespace

ECOMError::ECOMError(HRESULT code) : m_code(code)
{
    try {
        m_description = SystemMessage(code);
    } catch (const std::bad_alloc&) {
        // The code must reach the caller even when there is no room for its text.
    }
}

ECOMError::ECOMError(HRESULT code, const wchar_t* description, const wchar_t* source)
    : m_code(code), m_description(description ? description : L""), m_source(source ? source : L"")
{
}

ECOMError::ECOMError(HRESULT code, std::wstring description, std::wstring source)
    : m_code(code), m_description(std::move(description)), m_source(std::move(source))
{
}

void ThrowWithErrorInfo(HRESULT code, IUnknown* callee, REFIID iid)
{
    const auto support = QueryAs<ISupportErrorInfo>(callee);
    ComPtr<IErrorInfo> info;
    if (!support || FAILED(support->InterfaceSupportsErrorInfo(iid)) || FAILED(GetErrorInfo(0, &info)))
        throw ECOMError(code);

    Bstr description;
    Bstr source;
    if (info) {
        info->GetDescription(description.Put());
        info->GetSource(source.Put());
    }
    throw ECOMError(code, description.Get(), source.Get());
}

HRESULT ErrorToHResult(const ECOMError& error) noexcept
{
    ComPtr<ICreateErrorInfo> draft;
    if (SUCCEEDED(CreateErrorInfo(&draft))) {
        draft->SetDescription(const_cast<wchar_t*>(error.Description().c_str()));
        draft->SetSource(const_cast<wchar_t*>(error.Source().c_str()));
        if (const auto info = QueryAs<IErrorInfo>(draft))
            SetErrorInfo(0, info.Get());
    }
    return error.Code();
}

HRESULT CurrentExceptionToHResult() noexcept
{
    // Every branch publishes a text, or the caller would read that of an earlier failure.
    try {
        throw;
    } catch (const ECOMError& error) {
        return ErrorToHResult(error);
    } catch (const std::bad_alloc&) {
        return ErrorToHResult(EMemory());
    } catch (...) {
        return ErrorToHResult(EFail());
    }
}

void ThrowCurrentExceptionAsCOMError()
{
    try {
        throw;
    } catch (const ECOMError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw ECOMError(E_FAIL, EMemory().Description());
    } catch (...) {
        throw EFail();
    }
}

HRESULT IgnoreCurrentException() noexcept
{
    return E_FAIL;
}

HRESULT CurrentExceptionAsFail() noexcept
{
    CurrentExceptionToHResult();
    return E_FAIL;
}

HRESULT CurrentExceptionCodeOrFail() noexcept
{
    const HRESULT code = CurrentExceptionToHResult();
    try {
        throw;
    } catch (const ECOMError&) {
        return code;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT CurrentExceptionCodeUnpublished() noexcept
{
    try {
        throw;
    } catch (const ECOMError& error) {
        return error.Code();
    } catch (...) {
        return E_FAIL;
    }
}
