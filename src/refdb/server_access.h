#pragma once

// How every operation of the facade reaches the reference-database server: it creates a server of its
// own, finds a base, asks the base for the interface of its kind and calls it. A failure on the way is an
// ECOMError, which the operation turns into its failure value with Guarded.
//
//     return AskBase<IQVExpRateBase>(0, BaseByCode(BaseKind::Rates, code), [&](const BaseAccess& base) {
//         ...
//         return 1;
//     });

#include "host/reference_server.h"
#include "platform/com_error.h"

#include <string>

namespace QVEXP {

/// Creates a host object as the module does: through the settings library's class objects when it is
/// loaded, else through COM. Whatever `server` held is released first.
HRESULT CreateHostInstance(IQVExpServer** server, REFCLSID classId, IUnknown* outer);

/// A new server object; throws ECOMError when none can be made.
ComPtr<IQVExpServer> CreateServer();

/// A zeroed query for the bases of a kind with that code (mask 0x11). `code` must outlive the query.
BASE_QUERY MakeCodeQuery(int kind, const std::string& code);

/// The first base that the query finds: S_OK with `*base` set, S_FALSE (1) when there is none and `*base`
/// untouched, or the failure.
HRESULT OpenBaseByCode(const BASE_QUERY* query, IQVExpServer* server, IUnknown** base);
/// The base of that id; S_OK also when there is none, and then `*base` is untouched.
HRESULT OpenBaseById(IQVExpServer* server, int id, IUnknown** base);
/// A base of indices or prices (`a` -1: of indirect costs) by a text and two numbers.
HRESULT OpenBaseByFilter(IQVExpServer* server, int a, int b, bool indices, const char* text, IUnknown** base);

/// The same searches, throwing their failures. Null when no base was found.
ComPtr<IUnknown> FindBase(IQVExpServer& server, const BASE_QUERY& query);
ComPtr<IUnknown> FindBaseByCode(IQVExpServer& server, int kind, const std::string& code);
ComPtr<IUnknown> FindBaseById(IQVExpServer& server, int id);
/// The current base of the kind; may be null.
ComPtr<IUnknown> FindCurrentBase(IQVExpServer& server, int kind);

/// The interface of a base; throws E_NOINTERFACE for a null base or one of another kind.
template <class Interface>
ComPtr<Interface> BaseInterface(IUnknown* base)
{
    ComPtr<Interface> result = QueryAs<Interface>(base);
    if (!result)
        throw ECOMError(E_NOINTERFACE);
    return result;
}

/// Which base an operation works on.
struct BaseChoice
{
    enum class Way
    {
        Code,    ///< The base of the kind with that code.
        Current, ///< The current base of the kind.
        Id,      ///< The base of that id, whatever its kind.
    };
    Way way;
    int kind;
    std::string code;
    int id;
};

/// The base of the kind with that code.
BaseChoice BaseByCode(int kind, std::string code);
/// The same, but the current base of the kind for an empty code.
BaseChoice BaseByCodeOrCurrent(int kind, std::string code);
BaseChoice CurrentBase(int kind);
BaseChoice BaseById(int id);

/// The base that `choice` names; null when there is none.
ComPtr<IUnknown> OpenBase(IQVExpServer& server, const BaseChoice& choice);

/// What an operation holds while it works on a base.
template <class Interface>
struct BaseAccess
{
    IQVExpServer& server;
    IUnknown& base;
    Interface& face;

    /// Checks a result of the interface, with the base's error information.
    HRESULT Check(HRESULT code) const { return CheckResultWithErrorInfo(code, &face); }
};

/// Runs the body; an ECOMError that leaves it gives `failure`. Other exceptions pass.
template <class Result, class Body>
Result Guarded(Result failure, Body&& body)
{
    try {
        return body();
    } catch (const ECOMError&) {
        return failure;
    }
}

/// The one way of an operation into a base: creates the server, opens the base, asks it for the interface
/// of its kind (E_NOINTERFACE when there is no such base) and runs the body with them; an ECOMError gives
/// `failure`. Everything is released on the way out.
template <class Interface, class Result, class Body>
Result AskBase(Result failure, const BaseChoice& choice, Body&& body)
{
    return Guarded(failure, [&]() -> Result {
        const ComPtr<IQVExpServer> server = CreateServer();
        const ComPtr<IUnknown> base = OpenBase(*server, choice);
        const ComPtr<Interface> face = BaseInterface<Interface>(base.Get());
        return body(BaseAccess<Interface>{*server, *base.Get(), *face.Get()});
    });
}

/// Text 0 of a base (null: empty).
std::wstring BaseCode(IUnknown* base);
/// A text of a base; empty when it has none.
std::wstring BaseText(IUnknown* base, int id);

} // namespace QVEXP
