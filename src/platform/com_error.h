#pragma once

// Inside the module failures travel as exceptions; at a COM boundary they are HRESULTs with error
// information. ThrowIfFailed and CheckResultWithErrorInfo translate on the way in, ComBoundary on the way
// out.

#include "platform/com_ptr.h"

#include <exception>
#include <string>
#include <type_traits>
#include <utility>

/// Thrown as it is for a broken precondition of an internal operation; carries no data.
class Exception : public std::exception
{
};

class ECOMError : public Exception
{
public:
    /// The description is the system's text for the code.
    explicit ECOMError(HRESULT code);
    /// Null texts count as empty.
    ECOMError(HRESULT code, const wchar_t* description, const wchar_t* source = nullptr);
    ECOMError(HRESULT code, std::wstring description, std::wstring source = {});

    HRESULT Code() const { return m_code; }
    const std::wstring& Description() const { return m_description; }
    const std::wstring& Source() const { return m_source; }

private:
    HRESULT m_code;
    std::wstring m_description;
    std::wstring m_source;
};

class EMemory : public ECOMError
{
public:
    EMemory() : ECOMError(E_OUTOFMEMORY) {}
};

class EPointer : public ECOMError
{
public:
    EPointer() : ECOMError(E_POINTER) {}
};

class EInvalidArg : public ECOMError
{
public:
    EInvalidArg() : ECOMError(E_INVALIDARG) {}
};

class EFail : public ECOMError
{
public:
    EFail() : ECOMError(E_FAIL) {}
};

/// Returns a success code (S_FALSE too) unchanged; throws ECOMError for a failure.
inline HRESULT ThrowIfFailed(HRESULT code)
{
    if (FAILED(code))
        throw ECOMError(code);
    return code;
}

/// The object a pointer argument points at; throws EPointer for null: `Deref(result) = 5;`.
template <class T>
T& Deref(T* pointer)
{
    if (!pointer)
        throw EPointer();
    return *pointer;
}

/// The exception of CheckResultWithErrorInfo for a failed code.
[[noreturn]] void ThrowWithErrorInfo(HRESULT code, IUnknown* callee, REFIID iid);

/// Like ThrowIfFailed for a code that `callee` (may be null) returned through interface `iid`: when the
/// callee supports error information, the exception carries its description and source. A save checks a
/// code for every stream of every line: one that succeeded costs no call.
inline HRESULT CheckResultWithErrorInfo(HRESULT code, IUnknown* callee, REFIID iid)
{
    if (FAILED(code))
        ThrowWithErrorInfo(code, callee, iid);
    return code;
}

template <class Interface>
HRESULT CheckResultWithErrorInfo(HRESULT code, Interface* callee)
{
    return CheckResultWithErrorInfo(code, callee, __uuidof(Interface));
}

template <class Interface>
HRESULT CheckResultWithErrorInfo(HRESULT code, const ComPtr<Interface>& callee)
{
    return CheckResultWithErrorInfo(code, callee.Get());
}

/// The same check, taking over the caller's reference and releasing it on every way out.
template <class Interface>
HRESULT ThrowIfFailedWithErrorInfoRelease(HRESULT code, ComPtr<Interface> callee)
{
    return CheckResultWithErrorInfo(code, callee.Get());
}

/// The interface of `object`; throws EPointer for a null object and ECOMError when it is refused.
template <class Interface>
ComPtr<Interface> QueryOrThrow(IUnknown* object)
{
    ComPtr<Interface> result;
    ThrowIfFailed(Deref(object).QueryInterface(__uuidof(Interface), result.PutVoid()));
    return result;
}

template <class Interface, class From>
ComPtr<Interface> QueryOrThrow(const ComPtr<From>& object)
{
    return QueryOrThrow<Interface>(AsUnknown(object.Get()));
}

/// Publishes the error's description and source as the thread's error information; returns its code.
HRESULT ErrorToHResult(const ECOMError& error) noexcept;

/// For use inside a catch block: ECOMError gives its code, std::bad_alloc E_OUTOFMEMORY, the rest E_FAIL.
HRESULT CurrentExceptionToHResult() noexcept;

/// Runs the body of a COM operation so that no exception leaves it. The body returns an HRESULT, or nothing
/// for S_OK; an exception is answered by `translate`, called inside the catch block.
template <class Body>
HRESULT ComBoundaryWith(HRESULT (*translate)() noexcept, Body&& body) noexcept
{
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            return S_OK;
        } else {
            static_assert(!std::is_same_v<decltype(body()), bool>, "a bool is not an HRESULT");
            return body();
        }
    } catch (...) {
        return translate();
    }
}

/// ComBoundaryWith the module's own translation of exceptions.
template <class Body>
HRESULT ComBoundary(Body&& body) noexcept
{
    return ComBoundaryWith(CurrentExceptionToHResult, std::forward<Body>(body));
}

/// For use inside a catch block: publishes the failure as CurrentExceptionToHResult does, and answers E_FAIL
/// whatever the failure, for operations whose only failure code that is.
HRESULT CurrentExceptionAsFail() noexcept;

/// For use inside a catch block: publishes the failure as CurrentExceptionToHResult does, and answers an
/// ECOMError's code and E_FAIL for any other failure, a lack of memory among them.
HRESULT CurrentExceptionCodeOrFail() noexcept;

/// The same answer, for an operation that publishes no error information of its own: the thread's stays as it
/// was.
HRESULT CurrentExceptionCodeUnpublished() noexcept;

/// For use inside a catch block of an operation that fails only with an ECOMError, as the host's save does:
/// throws an ECOMError on as it is, and any other failure as an ECOMError of E_FAIL with its own text (a lack
/// of memory with that of E_OUTOFMEMORY).
[[noreturn]] void ThrowCurrentExceptionAsCOMError();

/// For a boundary whose failure is told by its answer alone: answers E_FAIL and publishes nothing, leaving
/// the thread's error information as it was. The module's own steps that swallow a failure take this
/// translation (a look-up that finds nothing, a stream that may be missing): only what the host calls
/// publishes error information.
HRESULT IgnoreCurrentException() noexcept;

/// The boundary of an operation that answers a value, not an HRESULT (a bool, a count, an object): the body
/// returns the answer; an exception is handed to `translate` inside the catch block, which publishes its
/// error information (IgnoreCurrentException leaves the thread's as it was), and the operation answers
/// `failure`.
template <class Value, class Body>
Value ComValueBoundaryWith(HRESULT (*translate)() noexcept, Value failure, Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        translate();
    }
    return failure;
}

/// ComValueBoundaryWith the module's own translation of exceptions.
template <class Value, class Body>
Value ComValueBoundary(Value failure, Body&& body) noexcept
{
    return ComValueBoundaryWith(CurrentExceptionToHResult, std::move(failure), std::forward<Body>(body));
}

/// The same for an operation that answers nothing: after a failure it returns, the failure handed to
/// `translate` inside the catch block.
template <class Body>
void ComVoidBoundaryWith(HRESULT (*translate)() noexcept, Body&& body) noexcept
{
    static_assert(std::is_void_v<decltype(body())>, "an operation that answers a value names its failure");
    ComBoundaryWith(translate, std::forward<Body>(body));
}

/// ComVoidBoundaryWith the module's own translation: the error information is published.
template <class Body>
void ComVoidBoundary(Body&& body) noexcept
{
    ComVoidBoundaryWith(CurrentExceptionToHResult, std::forward<Body>(body));
}
