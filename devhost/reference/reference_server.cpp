#include "devhost/reference/reference_server.h"

#include "devhost/reference/server_objects.h"

#include "common/text.h"
#include "platform/automation.h"
#include "platform/com_enumerator.h"
#include "platform/com_object.h"
#include "platform/class_factory.h"

#include <algorithm>
#include <stdexcept>

namespace devhost {

namespace {

ReferenceServer* g_running = nullptr;

/// The flag of a rate search by code that a change makes without asking the user.
constexpr int kRateSearchWithoutChoice = 0x2;

} // namespace

namespace refserver {

ReferenceServer& Installation()
{
    if (!g_running)
        throw std::logic_error("no reference server is running");
    return *g_running;
}

std::string Narrow(const char* text)
{
    return text ? std::string(text) : std::string("<null>");
}

HRESULT Publish(HRESULT code, const std::wstring& text)
{
    ComPtr<ICreateErrorInfo> info;
    if (SUCCEEDED(CreateErrorInfo(info.Put()))) {
        info->SetDescription(const_cast<LPOLESTR>(text.c_str()));
        info->SetSource(const_cast<LPOLESTR>(L"QVExp"));
        if (const auto error = QueryAs<IErrorInfo>(info))
            SetErrorInfo(0, error.Get());
    }
    return code;
}

namespace {

/// A window of the server, shown inside a window of the host.
class ServerView : public ComObject<IQVExpView>
{
public:
    ~ServerView() override
    {
        if (m_window && IsWindow(m_window))
            DestroyWindow(m_window);
    }

    HRESULT STDMETHODCALLTYPE Create(HWND parent, const RECT* place, int mode) override
    {
        Installation().Enter("View.Create", std::to_string(mode));
        const RECT area = place ? *place : RECT{0, 0, 100, 100};
        m_window = CreateWindowExW(0, L"STATIC", L"", parent ? WS_CHILD : WS_POPUP, area.left, area.top,
                                   area.right - area.left, area.bottom - area.top, parent, nullptr, nullptr,
                                   nullptr);
        return m_window ? S_OK : E_FAIL;
    }
    HWND STDMETHODCALLTYPE GetWindow() override { return m_window; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*) override { return S_FALSE; }

private:
    HWND m_window = nullptr;
};

/// The server object that the module creates for each of its operations.
class Server : public ComObject<IQVExpServer, IQVExpBaseInfo, ErrorInfoFor<>>
{
public:
    Server() { Installation().CountCreation(); }

    HRESULT STDMETHODCALLTYPE Method3(int a, IUnknown*) override
    {
        return Installation().Enter("Method3", std::to_string(a));
    }
    HRESULT STDMETHODCALLTYPE Method4(int a, int b, int c) override
    {
        return Installation().Enter("Method4",
                                    std::to_string(a) + "|" + std::to_string(b) + "|" + std::to_string(c));
    }
    HRESULT STDMETHODCALLTYPE Method7() override { return Installation().Enter("Method7"); }
    HRESULT STDMETHODCALLTYPE ShowSelection(int mode, int, int) override
    {
        return Installation().Enter("ShowSelection", std::to_string(mode));
    }
    HRESULT STDMETHODCALLTYPE CreateView(int mode, IUnknown** view) override
    {
        if (const HRESULT failure = Installation().Enter("CreateView", std::to_string(mode)); failure != S_OK)
            return failure;
        if (!view)
            return E_POINTER;
        *view = MakeCom<ServerView>().Detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnumBases(IEnumUnknown** bases) override
    {
        if (const HRESULT failure = Installation().Enter("EnumBases"); failure != S_OK)
            return failure;
        return Bases([](const RefBase&) { return true; }, bases);
    }
    HRESULT STDMETHODCALLTYPE GetCurrentBase(int kind, IUnknown** base) override
    {
        if (const HRESULT failure = Installation().Enter("GetCurrentBase", std::to_string(kind));
            failure != S_OK)
            return failure;
        if (!base)
            return E_POINTER;
        const RefBase* current = Installation().data.CurrentBase(kind);
        *base = current ? MakeBaseObject(current->id).Detach() : nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetCurrentBase(int kind, IUnknown* base) override
    {
        if (const HRESULT failure = Installation().Enter("SetCurrentBase", std::to_string(kind));
            failure != S_OK)
            return failure;
        if (const int id = BaseIdOf(base))
            Installation().data.current[kind] = id;
        else
            Installation().data.current.erase(kind);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE FindBases(const BASE_QUERY* query, IEnumUnknown** bases) override
    {
        if (!query)
            return E_POINTER;
        std::string arguments = std::to_string(query->iFlags);
        if (query->iFlags & BaseQueryField::Kind)
            arguments += "|kind " + std::to_string(query->iKind);
        if (query->iFlags & BaseQueryField::Code)
            arguments += "|" + Narrow(query->szCode);
        if (query->iFlags & BaseQueryField::Id)
            arguments += "|id " + std::to_string(query->iID);
        if (const HRESULT failure = Installation().Enter("FindBases", arguments); failure != S_OK)
            return failure;
        return Bases(
            [&](const RefBase& base) {
                if ((query->iFlags & BaseQueryField::Kind) && base.kind != query->iKind)
                    return false;
                if ((query->iFlags & BaseQueryField::Code) &&
                    (!query->szCode || base.code != ToWide(query->szCode)))
                    return false;
                if ((query->iFlags & BaseQueryField::Text2) && query->szText2 &&
                    base.name != ToWide(query->szText2))
                    return false;
                if ((query->iFlags & BaseQueryField::Id) && base.id != query->iID)
                    return false;
                return true;
            },
            bases);
    }
    HRESULT STDMETHODCALLTYPE SetViewMode(int mode) override
    {
        return Installation().Enter("SetViewMode", std::to_string(mode));
    }
    HRESULT STDMETHODCALLTYPE SetSearchText(const char* text, int) override
    {
        return Installation().Enter("SetSearchText", Narrow(text));
    }
    HRESULT STDMETHODCALLTYPE GetPositions(IEnumUnknown** positions, int, int) override
    {
        if (const HRESULT failure = Installation().Enter("GetPositions"); failure != S_OK)
            return failure;
        std::vector<ComPtr<IUnknown>> items;
        for (const BufferedPosition& position : Installation().data.buffer) {
            RefBase* base = Installation().data.BaseById(position.baseId);
            if (!base)
                continue;
            if (position.isRate) {
                if (const auto found = base->rates.find(position.rateCode); found != base->rates.end())
                    items.push_back(MakeItem(Nature::Rate, found->second.item, base->id));
            } else if (const auto found = base->resources.find(position.resourceId);
                       found != base->resources.end()) {
                RefItem item = found->second;
                if (position.kind >= 0)
                    item.kind = position.kind;
                items.push_back(MakeItem(Nature::Resource, item, base->id));
            }
        }
        return HandOut(std::move(items), positions, "GetPositions");
    }
    HRESULT STDMETHODCALLTYPE RemovePositions(int index, int) override
    {
        if (const HRESULT failure = Installation().Enter("RemovePositions", std::to_string(index));
            failure != S_OK)
            return failure;
        std::vector<BufferedPosition>& buffer = Installation().data.buffer;
        if (index == -1)
            buffer.clear();
        else if (index >= 0 && index < static_cast<int>(buffer.size()))
            buffer.erase(buffer.begin() + index);
        return S_OK;
    }
    int STDMETHODCALLTYPE GetPositionCount() override
    {
        Installation().Enter("GetPositionCount");
        return static_cast<int>(Installation().data.buffer.size());
    }
    WORD STDMETHODCALLTYPE GetVersion() override
    {
        Installation().Enter("GetVersion");
        return 0x0312;
    }
    HRESULT STDMETHODCALLTYPE FindExpenses(const wchar_t* baseCodes, const wchar_t* code,
                                           IQVExpExpense** rate, int flags, int* count) override
    {
        if (const HRESULT failure = Installation().Enter("FindExpenses", ToAnsi(WideView(baseCodes)) + "|" +
                                                                             ToAnsi(WideView(code)) + "|" +
                                                                             std::to_string(flags));
            failure != S_OK)
            return failure;
        if (!code || !rate || !count)
            return E_POINTER;
        *rate = nullptr;
        if (Installation().script.declineRateSearch)
            return S_FALSE;
        std::vector<std::wstring> codes;
        const std::wstring list(WideView{baseCodes});
        for (size_t start = 0; !list.empty();) {
            const size_t comma = list.find(L',', start);
            codes.push_back(list.substr(start, comma == std::wstring::npos ? comma : comma - start));
            if (comma == std::wstring::npos)
                break;
            start = comma + 1;
        }
        std::vector<std::pair<int, const RefRate*>> matches;
        for (RefBase& base : Installation().data.bases) {
            if (base.kind != BaseKind::Rates)
                continue;
            if (!codes.empty() && std::find(codes.begin(), codes.end(), base.code) == codes.end())
                continue;
            if (const auto found = base.rates.find(code); found != base.rates.end())
                matches.emplace_back(base.id, &found->second);
        }
        *count = static_cast<int>(matches.size());
        if (matches.empty())
            return QVEXP_E_NOTFOUND;
        size_t picked = 0;
        if (matches.size() > 1) {
            std::deque<int>& chosen = Installation().script.chosenMatches;
            if ((flags & kRateSearchWithoutChoice) || chosen.empty())
                return S_OK;
            const int index = chosen.front();
            chosen.pop_front();
            if (index < 0 || static_cast<size_t>(index) >= matches.size())
                return S_FALSE;
            picked = static_cast<size_t>(index);
        }
        *rate = QueryAs<IQVExpExpense>(
                    MakeItem(Nature::Rate, matches[picked].second->item, matches[picked].first))
                    .Detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE AskUnitFactor(const char* oldUnit, const char* newUnit, const char* description,
                                            double* factor) override
    {
        if (const HRESULT failure = Installation().Enter(
                "AskUnitFactor", Narrow(oldUnit) + "|" + Narrow(newUnit) + "|" + Narrow(description));
            failure != S_OK)
            return failure;
        if (!factor)
            return E_POINTER;
        ServerScript& script = Installation().script;
        if (script.unitFactors.empty())
            return S_FALSE;
        *factor = script.unitFactors.front();
        script.unitFactors.pop_front();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE GetBaseLists(const BASE_QUERY* query, IEnumString*, IEnumString** first,
                                           IEnumString** second) override
    {
        if (const HRESULT failure = Installation().Enter("GetBaseLists"); failure != S_OK)
            return failure;
        std::vector<std::wstring> codes;
        std::vector<std::wstring> names;
        for (const RefBase& base : Installation().data.bases)
            if (!query || !(query->iFlags & BaseQueryField::Kind) || base.kind == query->iKind) {
                codes.push_back(base.code);
                names.push_back(base.name);
            }
        if (first)
            *first = MakeTaskStringEnum(codes).Detach();
        if (second)
            *second = MakeTaskStringEnum(names).Detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ChooseFromList(const char* prompt, const char* list, int* index) override
    {
        if (const HRESULT failure =
                Installation().Enter("ChooseFromList", Narrow(prompt) + "|" + Narrow(list));
            failure != S_OK)
            return failure;
        if (!index)
            return E_POINTER;
        ServerScript& script = Installation().script;
        if (script.chosenBases.empty() || script.chosenBases.front() < 0) {
            if (!script.chosenBases.empty())
                script.chosenBases.pop_front();
            return S_FALSE;
        }
        *index = script.chosenBases.front();
        script.chosenBases.pop_front();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE FindTechPartBase(const char* text, const char* code, int mode,
                                               IUnknown** base) override
    {
        if (const HRESULT failure = Installation().Enter(
                "FindTechPartBase", Narrow(text) + "|" + Narrow(code) + "|" + std::to_string(mode));
            failure != S_OK)
            return failure;
        if (!base)
            return E_POINTER;
        const RefBase* found = Installation().data.BaseByCode(ToWide(code ? code : ""));
        *base = found && found->kind == BaseKind::TechParts ? MakeBaseObject(found->id).Detach() : nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE MapPosition(BASE_MAP_REQUEST* request) override
    {
        if (!request)
            return E_POINTER;
        if (const HRESULT failure = Installation().Enter(
                "MapPosition", std::to_string(request->iPositionID) + "|" + std::to_string(request->iKind));
            failure != S_OK)
            return failure;
        RefBase* source = Installation().data.BaseById(BaseIdOf(request->pSourceBase));
        RefBase* target = Installation().data.BaseById(BaseIdOf(request->pTargetBase));
        const RefItem* resource =
            source ? source->RateResourceById(request->iPositionID, request->iKind) : nullptr;
        if (!resource || !target)
            return S_FALSE;
        for (const auto& [id, item] : target->resources)
            if (item.kind == request->iKind && item.Code() == resource->Code()) {
                if (request->piTargetID)
                    *request->piTargetID = id;
                return S_OK;
            }
        // A resource that the price base lacks comes as the rate base describes it.
        if (request->ppResource)
            *request->ppResource =
                QueryAs<IQVExpResource>(MakeItem(Nature::Resource, *resource, source->id)).Detach();
        return S_FALSE;
    }

private:
    template <class Match>
    static HRESULT Bases(Match&& match, IEnumUnknown** bases)
    {
        std::vector<ComPtr<IUnknown>> items;
        for (const RefBase& base : Installation().data.bases)
            if (match(base))
                items.push_back(MakeBaseObject(base.id));
        return HandOut(std::move(items), bases);
    }
};

} // namespace

} // namespace refserver

std::wstring ScriptedErrorText(const std::string& name)
{
    return L"Сбой сервера справочников: " + ToWide(name);
}

ReferenceServer::ReferenceServer(ReferenceData data) : data(std::move(data))
{
    if (g_running)
        throw std::logic_error("only one ReferenceServer may live at a time");
    g_running = this;
    const ComPtr<IClassFactory> factory =
        MakeCom<ClassFactory>([](IUnknown* outer, REFIID iid, void** result) {
            if (const HRESULT failure = refserver::Installation().CreationFailure(); FAILED(failure)) {
                *result = nullptr;
                return failure;
            }
            return CreateComInstance<refserver::Server>(outer, iid, result);
        });
    ThrowIfFailed(CoRegisterClassObject(CLSID_QVExpServer, factory.Get(), CLSCTX_INPROC_SERVER,
                                        REGCLS_MULTIPLEUSE, &m_cookie));
}

ReferenceServer::~ReferenceServer()
{
    Withdraw();
    g_running = nullptr;
}

ReferenceServer* ReferenceServer::Running()
{
    return g_running;
}

void ReferenceServer::Withdraw()
{
    if (m_cookie)
        CoRevokeClassObject(std::exchange(m_cookie, 0));
}

std::vector<std::string> ReferenceServer::CallNames() const
{
    std::vector<std::string> names;
    for (const std::string& call : m_calls)
        names.push_back(call.substr(0, call.find('(')));
    return names;
}

HRESULT ReferenceServer::Enter(const std::string& name, const std::string& arguments)
{
    m_calls.push_back(arguments.empty() ? name : name + "(" + arguments + ")");
    const auto failure = script.failures.find(name);
    if (failure == script.failures.end())
        return S_OK;
    return refserver::Publish(failure->second, ScriptedErrorText(name));
}

} // namespace devhost
