#include "refdb/selection_windows.h"

#include "common/resource_proxy.h"
#include "host/expense_factor.h"
#include "platform/com_error.h"
#include "platform/window.h"

#include <utility>

namespace {

ISelectionLauncher* g_launcher = nullptr;

HRESULT Launch(JOBKIND_SELECT_PARAMS* target, SelectionLaunch launch)
{
    if (!target)
        return ErrorToHResult(EPointer());
    // Until a window is installed, every selection ends as a cancelled one.
    if (!g_launcher)
        return S_FALSE;
    try {
        // The window's templates and texts are those of the resource library.
        const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
        launch.parent = GetActiveCWnd().Handle();
        // A page that opens the window while its sheet is still being made finds no window active; the
        // sheet is still the one to keep disabled meanwhile.
        if (!launch.parent && launch.page)
            launch.parent = GetAncestor(launch.page, GA_ROOT);
        return g_launcher->Run(*target, launch) ? S_OK : S_FALSE;
    } catch (const ECOMError& error) {
        return ErrorToHResult(error);
    }
}

} // namespace

ISelectionLauncher* SetSelectionLauncher(ISelectionLauncher* launcher)
{
    return std::exchange(g_launcher, launcher);
}

HRESULT ShowJobKindSelectDialog(JOBKIND_SELECT_PARAMS* target)
{
    return Launch(target, {});
}

HRESULT ShowJobKindAndTechPartDialog(JOBKIND_SELECT_PARAMS* target, SELECTION_CONTEXT* context,
                                     void* positions, HWND page)
{
    SelectionLaunch launch;
    launch.context = context;
    launch.positions = positions;
    launch.page = page;
    return Launch(target, std::move(launch));
}

HRESULT ShowCoefficientSelectDialog(JOBKIND_SELECT_PARAMS* target, int mode)
{
    SelectionLaunch launch;
    launch.mtsnMode = mode == 1;
    launch.offeredKinds = {SI_NONE,   SI_TECH_UNIT, SI_INDEXING,
                           SI_PROFIT, SI_OVERHEAD,  kExternalPartFactorType};
    if (launch.mtsnMode)
        launch.offeredKinds.insert({SI_WINTER, SI_WINTER_MATERIAL, SI_MACH_SALARY_PROFIT,
                                    SI_MACH_SALARY_OVERHEAD, SI_MACH_SALARY_PROFIT_BASE,
                                    SI_MACH_SALARY_OVERHEAD_BASE, SI_OTHERS});
    else
        launch.offeredKinds.insert(
            {SI_REGIONAL, SI_USER_DEFINED, SI_PROFIT_CORRECTION, SI_OVERHEAD_CORRECTION});
    return Launch(target, std::move(launch));
}
