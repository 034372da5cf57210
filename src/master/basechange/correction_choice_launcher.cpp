#include "master/basechange/correction_choice_launcher.h"

#include "host/factor_kz.h"
#include "ui/coefficients/correction_sheet.h"

#include <utility>

namespace {

ICorrectionChoiceLauncher* g_launcher = nullptr;

} // namespace

ICorrectionChoiceLauncher* SetCorrectionChoiceLauncher(ICorrectionChoiceLauncher* launcher)
{
    return std::exchange(g_launcher, launcher);
}

bool ChooseCorrectionFactors(const FactorKZList& offered, IUnknown* form,
                             const std::vector<ComPtr<IUnknown>>& calculations, bool baseLists)
{
    if (g_launcher)
        return g_launcher->Run(offered, form, calculations, baseLists);
    // The change offers no choice of the correction factors for all calculations at once.
    CChoseCorrectSheet sheet(&offered, form, calculations, false, baseLists);
    return sheet.DoModal() == ID_WIZFINISH;
}
