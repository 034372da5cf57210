#include "devhost/ui/factor_line_designer.h"

#include "platform/window.h"

#include <string_view>

namespace devhost {
namespace {

FactorLineDesignersConfirmed* g_confirmer = nullptr;

bool IsDesigner(HWND window)
{
    const CWindowRef dialog(window);
    return !(dialog.Style() & WS_CHILD) && dialog.Text() == FactorLineDesignersConfirmed::kCaption;
}

} // namespace

FactorLineDesignersConfirmed::FactorLineDesignersConfirmed(std::function<bool()> standAside)
    : m_standAside(std::move(standAside)),
      m_hook(SetWindowsHookExA(WH_CALLWNDPROCRET, &OnMessageHandled, nullptr, GetCurrentThreadId()))
{
    g_confirmer = this;
}

FactorLineDesignersConfirmed::~FactorLineDesignersConfirmed()
{
    UnhookWindowsHookEx(m_hook);
    g_confirmer = nullptr;
}

LRESULT CALLBACK FactorLineDesignersConfirmed::OnMessageHandled(int code, WPARAM wParam, LPARAM lParam)
{
    // The designer has its caption once it has handled WM_INITDIALOG; OK reaches it when its loop runs.
    const auto& handled = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && handled.message == WM_INITDIALOG && g_confirmer &&
        !(g_confirmer->m_standAside && g_confirmer->m_standAside()) && IsDesigner(handled.hwnd)) {
        ++g_confirmer->m_confirmed;
        PostMessageA(handled.hwnd, WM_COMMAND, IDOK, 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace devhost
