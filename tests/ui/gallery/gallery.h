#pragma once

// The gallery of the module's windows: each test opens a window or page as its caller does, checks that every
// text it shows is whole and is what the user should read, and keeps its picture in the documentation.

#include "master/jobkinds/coeff_page_launcher.h"
#include "tests/support/dialog_driver.h"

#include <string>
#include <vector>

/// The texts of the window that holds `window` and of every window within it that show something other than
/// a text meant for the user: a character that the code page lacks shown as "?", or a key or identifier of
/// the program (such as "LbrPriceApply" or "IDS_NAME") in place of a caption. Captions, items of lists, list
/// views, combo boxes, tabs and headers are read; each entry names the control's id and the text.
std::vector<std::string> StrayTexts(HWND window);

/// Checks the window that holds `window` as the user sees it: no caption, cell or grid cell cut and no stray
/// text, then keeps its picture as `<name>.png` in the folder of the documentation's pictures. The file is
/// written only when the picture changed, so an unchanged window leaves it as it was.
void ExpectShownWhole(CWindowRef window, const std::string& name);

/// While it lives, the masters built into the test program open the coefficient windows and the selection
/// window of the program's own objects, as the module installs its own when it loads.
class CoefficientDialogsInstalled
{
public:
    CoefficientDialogsInstalled();
    CoefficientDialogsInstalled(const CoefficientDialogsInstalled&) = delete;
    CoefficientDialogsInstalled& operator=(const CoefficientDialogsInstalled&) = delete;
    ~CoefficientDialogsInstalled() { SetCoeffPageLauncher(m_before); }

private:
    ICoeffPageLauncher* m_before = GetCoeffPageLauncher();
};
