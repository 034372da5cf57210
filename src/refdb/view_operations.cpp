#include "refdb/view_operations.h"

#include "common/text.h"
#include "platform/message_box.h"
#include "platform/task_memory.h"
#include "refdb/facade.h"
#include "refdb/exchange_objects.h"
#include "refdb/server_access.h"

namespace QVEXP {

namespace {

/// Sends a view the command that makes it read its base again.
constexpr WPARAM kRefreshCommand = 5555;

struct Category
{
    int id;
    const char* name;
    int viewMode;
};

constexpr Category kCategories[] = {
    {ViewCategory::Materials, "Материалы", 5}, {ViewCategory::Rates, "Расценки", 4},
    {ViewCategory::Machines, "Машины", 6},     {ViewCategory::LoadUnload, "Погрузка/разгрузка", 8},
    {ViewCategory::Transport, "Перевозка", 7},
};

int ViewModeOf(int category)
{
    for (const Category& known : kCategories)
        if (known.id == category)
            return known.viewMode;
    return 0;
}

/// View mode and base kind of a type of OpenTypedView and ShowTechParts.
struct TypedView
{
    int viewMode;
    int baseKind;
};

TypedView TypedViewOf(int type)
{
    constexpr TypedView kTypes[] = {{0, BaseKind::Rates},     {2, BaseKind::Prices}, {4, BaseKind::Prices},
                                    {8, BaseKind::Prices},    {6, BaseKind::Prices}, {10, BaseKind::Prices},
                                    {-1, BaseKind::TechParts}};
    return type >= 0 && type < static_cast<int>(std::size(kTypes)) ? kTypes[type]
                                                                   : TypedView{-1, BaseKind::None};
}

/// The facade object, which the views live in.
const CQVExpWrapperNew& Views()
{
    const CQVExpWrapperNew* facade = GetWrapper();
    if (!facade)
        throw ECOMError(E_FAIL, L"Нет связи с QVExp!");
    return *facade;
}

HWND WindowOf(IUnknown* view)
{
    const auto shown = QueryAs<IQVExpView>(view);
    return shown ? shown->GetWindow() : nullptr;
}

void PruneTechPartViews()
{
    std::erase_if(Views().m_lstTechPartViews, [](const ComPtr<IUnknown>& view) {
        const HWND window = WindowOf(view.Get());
        return !window || !IsWindow(window);
    });
}

/// Opens a view of the technical parts, which the facade keeps while its window lives.
void OpenTechPartView(IQVExpServer& server)
{
    ComPtr<IUnknown> created;
    CheckResultWithErrorInfo(server.CreateView(1, created.Put()), &server);
    const auto view = QueryAs<IQVExpView>(created);
    if (view && view->Create(nullptr, nullptr, 0) == S_OK)
        Views().m_lstTechPartViews.push_back(created);
}

bool IsGeneralTechPartBase(IUnknown* base)
{
    const auto parts = QueryAs<IQVExpTechPartBase>(base);
    return parts && parts->GetPartType() == kGeneralTechPart;
}

} // namespace

int GetPositionBuffer(IEnumUnknown** positions, int a, int b)
{
    return Guarded(-1, [&] { return static_cast<int>(CreateServer()->GetPositions(positions, a, b)); });
}

int ClearPositionBuffer(int index, int b)
{
    return Guarded(-1, [&] { return static_cast<int>(CreateServer()->RemovePositions(index, b)); });
}

int GetPositionBufferCount()
{
    return Guarded(-1, [&] { return CreateServer()->GetPositionCount(); });
}

int GetCategories(CATEGORY_RECORD** categories)
{
    if (!categories)
        return 0;
    return Guarded(0, [&] {
        TaskPtr<CATEGORY_RECORD> records = MakeTaskMemory<CATEGORY_RECORD>(std::size(kCategories));
        for (size_t i = 0; i < std::size(kCategories); ++i) {
            records[i].iID = kCategories[i].id;
            CopyText(records[i].wcName, AnsiView(kCategories[i].name));
        }
        *categories = records.Detach();
        return static_cast<int>(std::size(kCategories));
    });
}

int OpenCategoryViews(CATEGORY_VIEW_ENTRY* entries, int count)
{
    if (!entries)
        return 0;
    return Guarded(0, [&] {
        const ComPtr<IQVExpServer> server = CreateServer();
        for (CATEGORY_VIEW_ENTRY& entry : std::span(entries, static_cast<size_t>(std::max(count, 0)))) {
            const int mode = ViewModeOf(entry.iCategory);
            ComPtr<IUnknown> created;
            CheckResultWithErrorInfo(server->CreateView(mode, created.Put()), server);
            const auto view = QueryAs<IQVExpView>(created);
            if (!view)
                throw ECOMError(E_NOINTERFACE);
            RECT place{};
            GetClientRect(entry.hParent, &place);
            view->Create(entry.hParent, &place, mode);
            entry.hView = view->GetWindow();
            Views().m_mapViews[mode] = created;
        }
        return 1;
    });
}

int CloseCategoryViews(CATEGORY_VIEW_ENTRY* entries, int count)
{
    return Guarded(0, [&] {
        Deref(entries);
        const CQVExpWrapperNew& facade = Views();
        for (const CATEGORY_VIEW_ENTRY& entry : std::span(entries, static_cast<size_t>(std::max(count, 0)))) {
            const auto kept = facade.m_mapViews.find(ViewModeOf(entry.iCategory));
            if (kept == facade.m_mapViews.end() || !QueryAs<IQVExpView>(kept->second))
                continue;
            if (const HWND window = WindowOf(kept->second.Get()); window && IsWindow(window))
                DestroyWindow(window);
            facade.m_mapViews.erase(kept);
        }
        for (const ComPtr<IUnknown>& view : facade.m_lstTechPartViews)
            if (const HWND window = WindowOf(view.Get()); window && IsWindow(window))
                DestroyWindow(window);
        facade.m_lstTechPartViews.clear();
        return 1;
    });
}

int RedrawCategoryView(int category)
{
    const CQVExpWrapperNew& facade = Views();
    const auto kept = facade.m_mapViews.find(ViewModeOf(category));
    if (kept == facade.m_mapViews.end())
        return 0;
    const HWND window = WindowOf(kept->second.Get());
    if (!window || !IsWindow(window))
        return 0;
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASENOW);
    return 1;
}

int RefreshCategoryViews(int)
{
    const CQVExpWrapperNew& facade = *GetWrapper();
    for (int category = 0; category < ViewCategory::Count; ++category) {
        const auto kept = facade.m_mapViews.find(ViewModeOf(category));
        if (kept == facade.m_mapViews.end())
            continue;
        if (const HWND window = WindowOf(kept->second.Get()); window && IsWindow(window))
            SendMessageW(window, WM_COMMAND, kRefreshCommand, 0);
    }
    return 1;
}

int OpenTypedView(const char* text, const char* code, int type)
{
    return Guarded(0, [&] {
        const ComPtr<IQVExpServer> server = CreateServer();
        const TypedView view = TypedViewOf(type);
        const ComPtr<IUnknown> base = FindBaseByCode(*server, view.baseKind, std::string(AnsiView(code)));
        if (!base)
            return 0;
        CheckResultWithErrorInfo(server->SetCurrentBase(view.baseKind, base.Get()), server);
        server->SetViewMode(view.viewMode);
        CheckResultWithErrorInfo(server->SetSearchText(text ? text : "", 1), server);
        server->ShowSelection(view.baseKind == BaseKind::TechParts ? 2 : 0, 1, 1);
        return 1;
    });
}

int ShowTechParts(const char* text, const char* code, int type)
{
    return Guarded(0, [&] {
        PruneTechPartViews();
        const ComPtr<IQVExpServer> server = CreateServer();
        const int mode = type >= 0 && type < 6 ? TypedViewOf(type).viewMode : -1;
        if (code && *code) {
            ComPtr<IUnknown> base;
            const auto info = QueryAs<IQVExpBaseInfo>(server);
            if (text && *text && info) {
                CheckResultWithErrorInfo(info->FindTechPartBase(text, code, mode, base.Put()), info);
            } else {
                BASE_QUERY query{};
                query.iFlags = BaseQueryField::Code;
                query.szCode = code;
                base = FindBase(*server, query);
            }
            if (!base) {
                ShowMessageBox(std::string("База технических частей не найдена!"),
                               std::string("Техническая часть..."), MB_OK | MB_ICONEXCLAMATION);
                return 0;
            }
            CheckResultWithErrorInfo(server->SetCurrentBase(BaseKind::TechParts, base.Get()), server);
        }
        server->SetViewMode(mode);
        OpenTechPartView(*server);
        return 1;
    });
}

int ShowTechPartsOfBase()
{
    return Guarded(0, [&] {
        PruneTechPartViews();
        const ComPtr<IQVExpServer> server = CreateServer();
        ComPtr<IUnknown> base = FindCurrentBase(*server, BaseKind::TechParts);
        if (!IsGeneralTechPartBase(base.Get())) {
            base = nullptr;
            BASE_QUERY query{};
            query.iFlags = BaseQueryField::Kind;
            query.iKind = BaseKind::TechParts;
            ComPtr<IEnumUnknown> bases;
            CheckResultWithErrorInfo(server->FindBases(&query, bases.Put()), server);
            for (const ComPtr<IUnknown>& item : CollectBaseEnumItems(bases.Get()))
                if (IsGeneralTechPartBase(item.Get())) {
                    base = item;
                    break;
                }
        }
        CheckResultWithErrorInfo(server->SetCurrentBase(BaseKind::TechParts, base.Get()), server);
        OpenTechPartView(*server);
        return 1;
    });
}

} // namespace QVEXP
