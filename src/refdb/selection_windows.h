#pragma once

// The way into the window in which the user selects job kinds and coefficients.

#include "host/reference_objects.h"

#include <cstdint>
#include <set>

namespace SelectionOption {
enum : std::uint32_t
{
    SearchCurrentJobKind = 0x1,
    WholeBase = 0x2,
};
} // namespace SelectionOption

/// What the window is to offer, and where it puts the choice. Each base that is given brings its pane.
struct JOBKIND_SELECT_PARAMS
{
    const char* szCode;
    const char* szName;
    const char* szIndexingJobKind;
    const char* szIndirectJobKind;
    IUnknown* pRateBase;
    IUnknown* pIndexingJobKindBase;
    IUnknown* pIndirectJobKindBase;
    /// These three may be null; on OK each receives a reference that is the caller's.
    IQVExpJobkind** ppIndexingJobKind;
    IQVExpJobkind** ppIndirectJobKind;
    IEnumUnknown** ppCoefficients;
    int iIndexingJobKindId; ///< The present job kinds; -1 for none.
    int iIndirectJobKindId;
    int fIndexingOption; ///< Out: the option chosen in the pane.
    int fIndirectOption;
    std::uint32_t dwOptions; ///< SelectionOption bits.
};

/// What the coefficients page tells the window about its positions.
struct SELECTION_CONTEXT;

/// How the window is to start.
struct SelectionLaunch
{
    HWND parent = nullptr;
    bool mtsnMode = false;
    std::set<int> offeredKinds; ///< SI_ codes.

    // Only the coefficients page gives these.
    SELECTION_CONTEXT* context = nullptr;
    void* positions = nullptr;
    HWND page = nullptr;
};

class ISelectionLauncher
{
public:
    virtual ~ISelectionLauncher() = default;
    /// Runs the window modally; true when the user confirmed it. May throw ECOMError.
    virtual bool Run(JOBKIND_SELECT_PARAMS& target, const SelectionLaunch& launch) = 0;
};

/// Installs the launcher, which stays the caller's, and answers the former one. Without a launcher every
/// selection ends as a cancelled one does.
ISelectionLauncher* SetSelectionLauncher(ISelectionLauncher* launcher);

// S_OK when the user confirmed, S_FALSE when not, else the failure.
HRESULT ShowJobKindSelectDialog(JOBKIND_SELECT_PARAMS* target);
HRESULT ShowJobKindAndTechPartDialog(JOBKIND_SELECT_PARAMS* target, SELECTION_CONTEXT* context,
                                     void* positions, HWND page);
/// Mode 1 offers the coefficient kinds of the MTSN norms.
HRESULT ShowCoefficientSelectDialog(JOBKIND_SELECT_PARAMS* target, int mode);
