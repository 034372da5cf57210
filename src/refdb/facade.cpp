#include "refdb/facade.h"

#include "platform/resource_handle.h"
#include "refdb/server_access.h"

namespace QVEXP {

namespace {

/// Whether the window is one of the module's own, rather than of the host or the server.
bool IsModuleWindow(HWND window)
{
    return window &&
           reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE)) == GetOwnResourceInstance();
}

} // namespace

CQVExpWrapperNew::CQVExpWrapperNew() = default;

CQVExpWrapperNew::~CQVExpWrapperNew() = default;

int CQVExpWrapperNew::Reserved1() const
{
    return 1;
}

int CQVExpWrapperNew::TranslateHostMessage(MSG* message) const
{
    if (!message)
        return 0;
    const bool ours = IsModuleWindow(message->hwnd);
    for (const auto& [mode, kept] : m_mapViews) {
        const auto view = QueryAs<IQVExpView>(kept);
        if (!view)
            continue;
        if (ours && !IsChild(view->GetWindow(), message->hwnd))
            continue;
        if (view->TranslateAccelerator(message) == S_OK)
            return 1;
    }
    if (!ours)
        return 0;
    return Guarded(0, [&] { return CreateServer()->TranslateAccelerator(message) == S_OK ? 1 : 0; });
}

namespace {

/// The stand-in in the place of the process's facade; null when there is none.
const CQVExpWrapperNew* g_standIn = nullptr;

const CQVExpWrapperNew& OwnFacade()
{
    static const CQVExpWrapperNew facade;
    return facade;
}

} // namespace

const CQVExpWrapperNew* GetWrapper()
{
    return g_standIn ? g_standIn : &OwnFacade();
}

const CQVExpWrapperNew* ReplaceWrapper(const CQVExpWrapperNew* standIn)
{
    const CQVExpWrapperNew* replaced = GetWrapper();
    g_standIn = standIn == &OwnFacade() ? nullptr : standIn;
    return replaced;
}

} // namespace QVEXP
