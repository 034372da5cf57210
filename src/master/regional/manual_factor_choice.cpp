#include "master/regional/manual_factor_choice.h"

#include "platform/window.h"
#include "ui/pages/manual_factor.h"

#include <utility>

namespace {

IManualFactorLauncher* g_launcher = nullptr;

} // namespace

IManualFactorLauncher* SetManualFactorLauncher(IManualFactorLauncher* launcher)
{
    return std::exchange(g_launcher, launcher);
}

bool AskManualFactor(int32_t type, double& value)
{
    if (g_launcher)
        return g_launcher->Run(type, value);
    CManualFactorDlg dialog(type, GetActiveCWnd().Handle());
    if (dialog.DoModal() != IDOK)
        return false;
    value = dialog.m_dblValue;
    return true;
}
