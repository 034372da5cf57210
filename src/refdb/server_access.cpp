#include "refdb/server_access.h"

#include "common/quellmark_client.h"
#include "platform/automation.h"
#include "platform/com_enumerator.h"

#include <vector>

namespace QVEXP {

HRESULT CreateHostInstance(IQVExpServer** server, REFCLSID classId, IUnknown* outer)
{
    if (!server)
        return E_POINTER;
    ReleaseField(*server);
    return CreateHostObject(classId, outer, __uuidof(IQVExpServer), reinterpret_cast<void**>(server));
}

ComPtr<IQVExpServer> CreateServer()
{
    ComPtr<IQVExpServer> server;
    const HRESULT code = CreateHostInstance(server.Put(), CLSID_QVExpServer, nullptr);
    ThrowUnlessCreated(code, server != nullptr);
    return server;
}

BASE_QUERY MakeCodeQuery(int kind, const std::string& code)
{
    BASE_QUERY query{};
    query.iFlags = BaseQueryField::Kind | BaseQueryField::Code;
    query.iKind = kind;
    query.szCode = code.c_str();
    return query;
}

ComPtr<IUnknown> FindBase(IQVExpServer& server, const BASE_QUERY& query)
{
    ComPtr<IEnumUnknown> bases;
    CheckResultWithErrorInfo(server.FindBases(&query, bases.Put()), &server);
    const std::vector<ComPtr<IUnknown>> items = ReadEnumItems(bases.Get());
    if (items.empty())
        return nullptr;
    if (!items.front())
        throw EFail();
    return items.front();
}

HRESULT OpenBaseByCode(const BASE_QUERY* query, IQVExpServer* server, IUnknown** base)
{
    if (!query || !base)
        return E_POINTER;
    if (!server)
        return E_FAIL;
    try {
        ComPtr<IUnknown> found = FindBase(*server, *query);
        if (!found)
            return S_FALSE;
        *base = found.Detach();
        return S_OK;
    } catch (const ECOMError& error) {
        return error.Code();
    }
}

HRESULT OpenBaseById(IQVExpServer* server, int id, IUnknown** base)
{
    if (!server || !base)
        return E_POINTER;
    BASE_QUERY query{};
    query.iFlags = BaseQueryField::Id;
    query.iID = id;
    const HRESULT code = OpenBaseByCode(&query, server, base);
    return code == S_FALSE ? S_OK : code;
}

HRESULT OpenBaseByFilter(IQVExpServer* server, int a, int b, bool indices, const char* text, IUnknown** base)
{
    if (!server || !text || !base)
        return E_POINTER;
    BASE_QUERY query{};
    query.iFlags = BaseQueryField::Kind | BaseQueryField::Text;
    query.iKind = a == -1 ? BaseKind::Indirect : indices ? BaseKind::Indices : BaseKind::Prices;
    if (a != -1) {
        query.iFlags |= BaseQueryField::Param1;
        query.iParam1 = a;
    }
    if (b != -1) {
        query.iFlags |= BaseQueryField::Param2;
        query.iParam2 = b;
    }
    query.szText = text;
    const HRESULT code = OpenBaseByCode(&query, server, base);
    return code == S_FALSE ? S_OK : code;
}

ComPtr<IUnknown> FindBaseByCode(IQVExpServer& server, int kind, const std::string& code)
{
    return FindBase(server, MakeCodeQuery(kind, code));
}

ComPtr<IUnknown> FindBaseById(IQVExpServer& server, int id)
{
    BASE_QUERY query{};
    query.iFlags = BaseQueryField::Id;
    query.iID = id;
    return FindBase(server, query);
}

ComPtr<IUnknown> FindCurrentBase(IQVExpServer& server, int kind)
{
    ComPtr<IUnknown> base;
    CheckResultWithErrorInfo(server.GetCurrentBase(kind, base.Put()), &server);
    return base;
}

BaseChoice BaseByCode(int kind, std::string code)
{
    return {BaseChoice::Way::Code, kind, std::move(code), 0};
}

BaseChoice BaseByCodeOrCurrent(int kind, std::string code)
{
    return {code.empty() ? BaseChoice::Way::Current : BaseChoice::Way::Code, kind, std::move(code), 0};
}

BaseChoice CurrentBase(int kind)
{
    return {BaseChoice::Way::Current, kind, {}, 0};
}

BaseChoice BaseById(int id)
{
    return {BaseChoice::Way::Id, BaseKind::None, {}, id};
}

ComPtr<IUnknown> OpenBase(IQVExpServer& server, const BaseChoice& choice)
{
    switch (choice.way) {
    case BaseChoice::Way::Code:
        return FindBaseByCode(server, choice.kind, choice.code);
    case BaseChoice::Way::Current:
        return FindCurrentBase(server, choice.kind);
    case BaseChoice::Way::Id:
        return FindBaseById(server, choice.id);
    }
    return nullptr;
}

std::wstring BaseText(IUnknown* base, int id)
{
    const ComPtr<IQVExpBase> info = QueryAs<IQVExpBase>(base);
    if (!info)
        return {};
    Bstr text;
    if (FAILED(info->GetText(id, text.Put())))
        return {};
    return text.Text();
}

std::wstring BaseCode(IUnknown* base)
{
    return BaseText(base, BaseText::Code);
}

} // namespace QVEXP
