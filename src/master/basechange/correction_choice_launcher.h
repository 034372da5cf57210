#pragma once

// The way into the sheet in which the user chooses the correction factors of indirect costs again, when a
// change could not reload them. Tests play the user through a launcher of their own.

#include "host/conflicts.h"
#include "platform/com_ptr.h"

#include <vector>

class ICorrectionChoiceLauncher
{
public:
    virtual ~ICorrectionChoiceLauncher() = default;
    /// Runs the choice modally over the calculations, each of which takes the user's choice as its
    /// correction factors (and with `baseLists` those of base prices); true when the user finished it.
    virtual bool Run(const FactorKZList& offered, IUnknown* form,
                     const std::vector<ComPtr<IUnknown>>& calculations, bool baseLists) = 0;
};

/// Installs the launcher, which stays the caller's, and answers the former one; without one the sheet runs.
ICorrectionChoiceLauncher* SetCorrectionChoiceLauncher(ICorrectionChoiceLauncher* launcher);

/// The choice through the launcher installed, else through the sheet of correction factors.
bool ChooseCorrectionFactors(const FactorKZList& offered, IUnknown* form,
                             const std::vector<ComPtr<IUnknown>>& calculations, bool baseLists);
