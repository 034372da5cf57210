#include "refdb/base_operations.h"

#include "common/registry_key.h"
#include "common/text.h"
#include "platform/automation.h"
#include "platform/task_memory.h"
#include "refdb/exchange_objects.h"
#include "refdb/server_access.h"

#include <map>
#include <optional>
#include <span>
#include <tuple>
#include <set>
#include <vector>

namespace QVEXP {

namespace {

constexpr char kCurrentPriceKey[] = "Software\\Harlenby\\RAZAD\\CurrentPrice";

/// The names of the base kinds, and of the general technical parts after them.
const char* const kKindNames[] = {"расценки",          "ценники",  "индексы",           "косвенные затраты",
                                  "техническая часть", "дайджест", "ТЧ общенормативная"};
constexpr int kGeneralTechPartName = 6;

std::wstring KindName(int kind)
{
    return kind >= 0 && kind <= kGeneralTechPartName ? ToWide(kKindNames[kind]) : std::wstring();
}

/// A property of a base; none when the base lacks it.
std::optional<std::wstring> BaseProperty(IQVExpBase& base, const char* name)
{
    Bstr value;
    if (base.GetProperty(name, value.Put()) != S_OK)
        return std::nullopt;
    return value.Text();
}

/// The old-format code without its last nine characters, which give the issue.
std::string CutIssue(const std::string& code)
{
    return code.size() < 9 ? code : code.substr(0, code.size() - 9);
}

/// The base that an old-format code stands for: the one base whose old code matches, or the one the user
/// chose among several. Null when there is none or the user declined.
ComPtr<IUnknown> MatchOldCode(IQVExpServer& server, const FACADE_REQUEST& request)
{
    const std::string code = ToAnsi(request.wcCode);
    std::string prompt = code;
    if (request.wcPromptName[0])
        prompt += "\r\nИмя базы: " + ToAnsi(request.wcPromptName);
    if (code.size() < 9)
        return nullptr;
    const std::string wanted = code.substr(0, code.size() - 9);

    ComPtr<IEnumUnknown> bases;
    CheckResultWithErrorInfo(server.EnumBases(bases.Put()), &server);
    std::vector<ComPtr<IUnknown>> candidates;
    std::string names;
    for (const ComPtr<IUnknown>& item : CollectBaseEnumItems(bases.Get())) {
        const auto base = QueryAs<IQVExpBase>(item);
        const std::optional<std::wstring> old = BaseProperty(*base, "OLDBASECODE");
        if (!old)
            continue;
        const std::string cut = CutIssue(ToAnsi(*old));
        if (CompareStringA(LOCALE_USER_DEFAULT, 0, cut.data(), static_cast<int>(cut.size()), wanted.data(),
                           static_cast<int>(wanted.size())) != CSTR_EQUAL)
            continue;
        if (!candidates.empty())
            names += ",";
        names += ToAnsi(BaseText(item.Get(), BaseText::Name));
        candidates.push_back(item);
    }
    if (candidates.size() <= 1)
        return candidates.empty() ? nullptr : candidates.front();
    int index = -1;
    if (server.ChooseFromList(prompt.c_str(), names.c_str(), &index) != S_OK || index < 0 ||
        index >= static_cast<int>(candidates.size()))
        return nullptr;
    return candidates[index];
}

void FillBaseInfo(FACADE_REQUEST& request, IUnknown* item)
{
    const auto base = QueryAs<IQVExpBase>(item);
    if (!base)
        throw ECOMError(E_NOINTERFACE);
    const std::wstring name = BaseText(item, BaseText::Name);
    CopyText(request.wcName, name);
    CopyText(request.wcPromptName, name);
    const struct
    {
        const char* name;
        std::span<wchar_t> field;
    } properties[] = {{"REGIONNAME", request.wcRegionName},
                      {"TECHPARTCODE", request.wcTechPartCode},
                      {"PRICELEVEL", request.wcPriceLevel},
                      {"UPDATEDATE", request.wcUpdateDate},
                      {"APPLYLEVELNAME", request.wcApplyLevelName}};
    for (const auto& property : properties)
        if (const std::optional<std::wstring> value = BaseProperty(*base, property.name))
            CopyText(property.field, *value);
    request.iKind = base->GetKind();
    CopyText(request.wcKindName, KindName(request.iKind));
    if (request.iKind == BaseKind::TechParts)
        if (const auto parts = QueryAs<IQVExpTechPartBase>(item)) {
            request.iTechPartType = parts->GetPartType();
            const int shown =
                request.iTechPartType == kGeneralTechPart ? kGeneralTechPartName : request.iTechPartType;
            CopyText(request.wcKindName, KindName(shown));
        }

    ComPtr<IEnumString> list;
    if (base->GetPropertyList(list.Put()) != S_OK)
        return;
    const std::vector<std::string> strings = ReadEnumStrings(list.Get());
    const size_t count = strings.size() / 2;
    TaskPtr<wchar_t*> names = MakeTaskMemory<wchar_t*>(count);
    TaskPtr<wchar_t*> values = MakeTaskMemory<wchar_t*>(count);
    std::vector<TaskPtr<wchar_t>> texts;
    constexpr size_t kTextWidth = 1000;
    for (size_t i = 0; i < 2 * count; ++i) {
        TaskPtr<wchar_t> text = MakeTaskMemory<wchar_t>(kTextWidth);
        CopyText(std::span<wchar_t>(text.Get(), kTextWidth), AnsiView(strings[i]));
        texts.push_back(std::move(text));
    }
    request.FreeLists();
    for (size_t i = 0; i < count; ++i) {
        names[i] = texts[2 * i].Detach();
        values[i] = texts[2 * i + 1].Detach();
    }
    request.ppwcPropertyNames = names.Detach();
    request.ppwcPropertyValues = values.Detach();
    request.iPropertyCount = static_cast<int>(count);
}

/// Whether a base of the second model passes the filter of GetBaseModels.
bool IsOfSecondModel(IQVExpBase& base, IUnknown* item, int kind)
{
    if (base.GetModelClass() != 1) {
        const std::optional<std::wstring> model = BaseProperty(base, "BASEMODEL");
        return model && *model == L"2";
    }
    const std::wstring code = BaseCode(item);
    switch (kind) {
    case BaseKind::Rates:
        return SplitDashField(code, 3) == L"13";
    case BaseKind::Prices:
        return SplitDashField(code, 3) == L"35";
    case BaseKind::Indices: {
        const std::wstring field = SplitDashField(code, 2);
        return field == L"030" || field == L"031";
    }
    default:
        return true;
    }
}

struct ModelSelection
{
    std::set<int> kinds;
    bool secondModelOnly;
};

ModelSelection SelectionOf(int type)
{
    switch (type) {
    case BaseModelType::PricesAndIndices:
        return {{BaseKind::Prices, BaseKind::Indices}, false};
    case BaseModelType::Prices:
        return {{BaseKind::Prices}, false};
    case BaseModelType::Indices:
    case BaseModelType::Indices7:
    case BaseModelType::Indices8:
        return {{BaseKind::Indices}, false};
    case BaseModelType::PricesAndIndicesOfModel2:
        return {{BaseKind::Prices, BaseKind::Indices}, true};
    case BaseModelType::PricesOfModel2:
        return {{BaseKind::Prices}, true};
    case BaseModelType::IndicesOfModel2:
        return {{BaseKind::Indices}, true};
    case BaseModelType::Rates:
        return {{BaseKind::Rates}, false};
    case BaseModelType::RatesOfModel2:
        return {{BaseKind::Rates}, true};
    default:
        return {{}, false};
    }
}

SYSTEMTIME DateOf(IQVExpBase& base)
{
    SYSTEMTIME date{};
    CheckResultWithErrorInfo(base.GetDate(&date), &base);
    return date;
}

std::vector<ComPtr<IUnknown>> AllBases(IQVExpServer& server)
{
    ComPtr<IEnumUnknown> bases;
    CheckResultWithErrorInfo(server.EnumBases(bases.Put()), &server);
    return CollectBaseEnumItems(bases.Get());
}

TaskPtr<BASE_CODE_ENTRY> CodeEntries(const std::vector<std::string>& texts)
{
    TaskPtr<BASE_CODE_ENTRY> entries = MakeTaskMemory<BASE_CODE_ENTRY>(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        CopyText(entries[i].wcText, AnsiView(texts[i]));
    return entries;
}

} // namespace

std::wstring SplitDashField(std::wstring_view text, size_t index)
{
    size_t start = 0;
    for (size_t field = 0;; ++field) {
        const size_t dash = text.find(L'-', start);
        if (field == index)
            return std::wstring(
                text.substr(start, dash == std::wstring_view::npos ? text.npos : dash - start));
        if (dash == std::wstring_view::npos)
            return {};
        start = dash + 1;
    }
}

int GetBaseInfo(FACADE_REQUEST* request)
{
    if (!request || !request->wcCode[0])
        return 0;
    return ComValueBoundaryWith(IgnoreCurrentException, 0, [&] {
        const ComPtr<IQVExpServer> server = CreateServer();
        const std::string code = ToAnsi(request->wcCode);
        ComPtr<IUnknown> base;
        if (!SplitDashField(ToWide(code), 8).empty()) {
            BASE_QUERY query{};
            query.iFlags = BaseQueryField::Code;
            query.szCode = code.c_str();
            base = FindBase(*server, query);
        } else {
            base = MatchOldCode(*server, *request);
        }
        if (!base)
            return 0;
        FillBaseInfo(*request, base.Get());
        return 1;
    });
}

int GetBaseModels(BASE_MODEL_GROUP** groups, int type)
{
    return Guarded(0, [&] {
        Deref(groups) = nullptr;
        const ModelSelection selection = SelectionOf(type);
        if (selection.kinds.empty())
            return 0;
        const ComPtr<IQVExpServer> server = CreateServer();
        struct EntryKey
        {
            int year;
            int month;
            bool operator<(const EntryKey& other) const
            {
                return std::tie(year, month) < std::tie(other.year, other.month);
            }
        };
        std::map<std::wstring, std::map<EntryKey, std::wstring>> found;
        for (const ComPtr<IUnknown>& item : AllBases(*server)) {
            const auto base = QueryAs<IQVExpBase>(item);
            const int kind = base->GetKind();
            if (!selection.kinds.contains(kind))
                continue;
            if (selection.secondModelOnly && !IsOfSecondModel(*base, item.Get(), kind))
                continue;
            const std::wstring group =
                BaseText(item.Get(), kind == BaseKind::Rates ? BaseText::Name : BaseText::Group);
            const std::wstring code = BaseCode(item.Get());
            const SYSTEMTIME date = DateOf(*base);
            found[group].emplace(EntryKey{date.wYear, date.wMonth}, code);
        }
        if (found.empty())
            return 0;
        TaskArray<BASE_MODEL_GROUP> result(found.size());
        std::vector<TaskPtr<BASE_MODEL_ENTRY>> entries;
        size_t index = 0;
        for (const auto& [name, issues] : found) {
            BASE_MODEL_GROUP& group = result[index++];
            CopyText(group.wcName, name);
            TaskPtr<BASE_MODEL_ENTRY> block = MakeTaskMemory<BASE_MODEL_ENTRY>(issues.size());
            size_t at = 0;
            for (const auto& [key, code] : issues) {
                BASE_MODEL_ENTRY& entry = block[at++];
                entry.iYear = key.year;
                entry.iMonth = key.month;
                CopyText(entry.wcText, code);
                CopyText(entry.wcCode, code);
            }
            group.iCount = static_cast<int>(issues.size());
            group.pEntries = block.Get();
            entries.push_back(std::move(block));
        }
        for (TaskPtr<BASE_MODEL_ENTRY>& block : entries)
            block.Detach();
        const int count = result.count;
        *groups = result.Detach().items;
        return count;
    });
}

int GetBaseTree(BASE_YEAR_GROUP** groups)
{
    return Guarded(0, [&] {
        Deref(groups) = nullptr;
        const ComPtr<IQVExpServer> server = CreateServer();
        std::map<std::wstring, std::set<int>> found;
        for (const ComPtr<IUnknown>& item : AllBases(*server)) {
            const auto base = QueryAs<IQVExpBase>(item);
            if (base->GetKind() == BaseKind::Indirect)
                found[BaseText(item.Get(), BaseText::Group)].insert(DateOf(*base).wYear);
        }
        if (found.empty())
            return 0;
        TaskArray<BASE_YEAR_GROUP> result(found.size());
        std::vector<TaskPtr<int>> years;
        size_t index = 0;
        for (const auto& [name, set] : found) {
            BASE_YEAR_GROUP& group = result[index++];
            CopyText(group.wcName, name);
            TaskPtr<int> block =
                CopyToTaskMemory(std::span<const int>(std::vector<int>(set.begin(), set.end())));
            group.iCount = static_cast<int>(set.size());
            group.pYears = block.Get();
            years.push_back(std::move(block));
        }
        for (TaskPtr<int>& block : years)
            block.Detach();
        const int count = result.count;
        *groups = result.Detach().items;
        return count;
    });
}

int GetTechPartBases(BASE_CODE_ENTRY** codes, int typeFilter)
{
    return Guarded(0, [&] {
        Deref(codes) = nullptr;
        const ComPtr<IQVExpServer> server = CreateServer();
        BASE_QUERY query{};
        query.iFlags = BaseQueryField::Kind;
        query.iKind = BaseKind::TechParts;
        ComPtr<IEnumUnknown> bases;
        CheckResultWithErrorInfo(server->FindBases(&query, bases.Put()), server);
        std::set<std::wstring> found;
        for (const ComPtr<IUnknown>& item : CollectBaseEnumItems(bases.Get())) {
            const auto parts = QueryAs<IQVExpTechPartBase>(item);
            if (!parts)
                continue;
            constexpr int kDigestParts = 5;
            if (typeFilter != 0 && parts->GetPartType() != kDigestParts)
                continue;
            found.insert(BaseCode(item.Get()));
        }
        TaskPtr<BASE_CODE_ENTRY> entries = MakeTaskMemory<BASE_CODE_ENTRY>(found.size());
        size_t index = 0;
        for (const std::wstring& code : found)
            CopyText(entries[index++].wcText, code);
        *codes = entries.Detach();
        return static_cast<int>(found.size());
    });
}

int GetBaseList(const BASE_QUERY* query, IEnumString* columns, BASE_CODE_ENTRY** first,
                BASE_CODE_ENTRY** second)
{
    if (!first)
        return 0;
    const ComPtr<IQVExpServer> server = CreateServer();
    ComPtr<IEnumString> list1;
    ComPtr<IEnumString> list2;
    server->GetBaseLists(query, columns, list1.Put(), list2.Put());
    const std::vector<std::string> texts1 = ReadEnumStrings(list1.Get());
    const std::vector<std::string> texts2 = ReadEnumStrings(list2.Get());
    TaskPtr<BASE_CODE_ENTRY> entries1 = CodeEntries(texts1);
    TaskPtr<BASE_CODE_ENTRY> entries2 = CodeEntries(texts2);
    if (second && entries2)
        *second = entries2.Detach();
    if (entries1)
        *first = entries1.Detach();
    return static_cast<int>(texts1.size());
}

int GetCurrentBase(int kind, wchar_t** name, wchar_t** code)
{
    return Guarded(0, [&] {
        Deref(name);
        Deref(code);
        const ComPtr<IQVExpServer> server = CreateServer();
        const ComPtr<IUnknown> base = FindCurrentBase(*server, kind);
        if (!base)
            return 0;
        TaskPtr<wchar_t> nameText = CopyToTaskString(BaseText(base.Get(), BaseText::Name));
        TaskPtr<wchar_t> codeText = CopyToTaskString(BaseCode(base.Get()));
        *name = nameText.Detach();
        *code = codeText.Detach();
        return 1;
    });
}

int GetCurrentRateBaseMode()
{
    const ComPtr<IQVExpServer> server = CreateServer();
    const auto base = QueryAs<IQVExpBase>(FindCurrentBase(*server, BaseKind::Rates));
    return base ? base->GetFlags() & 1 : 0;
}

int SetCurrentRateBase(const wchar_t* code, int byCode)
{
    return Guarded(0, [&] {
        const std::string text = ToAnsi(WideView(&Deref(code)));
        const ComPtr<IQVExpServer> server = CreateServer();
        BASE_QUERY query{};
        query.iKind = BaseKind::Rates;
        if (byCode) {
            query.iFlags = BaseQueryField::Kind | BaseQueryField::Code;
            query.szCode = text.c_str();
        } else {
            query.iFlags = BaseQueryField::Kind | BaseQueryField::Text2;
            query.szText2 = text.c_str();
        }
        const ComPtr<IUnknown> base = FindBase(*server, query);
        if (!base)
            return 0;
        CheckResultWithErrorInfo(server->SetCurrentBase(BaseKind::Rates, base.Get()), server);
        return 1;
    });
}

int SetCurrentResourceBase(int, int, int, int, int, const wchar_t* code)
{
    if (!code || !*code)
        return 0;
    return Guarded(0, [&] {
        const ComPtr<IQVExpServer> server = CreateServer();
        const ComPtr<IUnknown> base = FindBaseByCode(*server, BaseKind::Prices, ToAnsi(code));
        const auto info = QueryAs<IQVExpBase>(base);
        if (!info)
            return 0;
        CheckResultWithErrorInfo(server->SetCurrentBase(info->GetKind(), base.Get()), server);
        return 1;
    });
}

WORD GetServerVersion()
{
    ComPtr<IQVExpServer> server;
    CreateHostInstance(server.Put(), CLSID_QVExpServer, nullptr);
    return server ? server->GetVersion() : 0;
}

int GetSelectionMat(int mode)
{
    return Guarded(0, [&] {
        if (mode == kReadSelectionMat) {
            const CUniRegistryKey key(kCurrentPriceKey, KeyMode::Read);
            return key.GetDword("SelectionMat", 1) != 0 ? 1 : 0;
        }
        CUniRegistryKey key(kCurrentPriceKey, KeyMode::Write);
        if (!key.IsClosed())
            key.WriteDword("SelectionMat", static_cast<DWORD>(mode));
        return mode;
    });
}

int InvokeServerMethod7()
{
    return Guarded(0, [&] {
        const ComPtr<IQVExpServer> server = CreateServer();
        CheckResultWithErrorInfo(server->Method7(), server);
        return 1;
    });
}

void InvokeServerMethod8Mode0()
{
    Guarded(0, [&] {
        CreateServer()->ShowSelection(0, 1, 1);
        return 0;
    });
}

int InvokeServerMethod8Mode3()
{
    return Guarded(0, [&] {
        CreateServer()->ShowSelection(3, 1, 1);
        return 1;
    });
}

int InvokeServerMethods4And3(int a, IUnknown* b, int c, int d, int e)
{
    return Guarded(0, [&] {
        const ComPtr<IQVExpServer> server = CreateServer();
        CheckResultWithErrorInfo(server->Method4(c, d, e), server);
        CheckResultWithErrorInfo(server->Method3(a, QueryAs<IUnknown>(b).Get()), server);
        return 1;
    });
}

} // namespace QVEXP
