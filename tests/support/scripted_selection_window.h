#pragma once

// Plays the user in the selection window of job kinds and coefficients: confirms or cancels it, choosing
// what it is given, and keeps what the window was asked to offer.

#include "platform/com_ptr.h"
#include "refdb/selection_windows.h"

#include <set>
#include <string>

class ScriptedSelectionWindow : public ISelectionLauncher
{
public:
    ScriptedSelectionWindow();
    ~ScriptedSelectionWindow() override;
    ScriptedSelectionWindow(const ScriptedSelectionWindow&) = delete;
    ScriptedSelectionWindow& operator=(const ScriptedSelectionWindow&) = delete;

    bool Run(JOBKIND_SELECT_PARAMS& target, const SelectionLaunch& launch) override;

    /// A job kind of the stand-in server's base of that code, as the server hands it out.
    static ComPtr<IQVExpJobkind> ServerJobKind(const wchar_t* baseCode, int id);

    bool confirm = true;
    ComPtr<IQVExpJobkind> indexing;
    ComPtr<IQVExpJobkind> indirect;
    ComPtr<IEnumUnknown> coefficients;
    /// The options chosen in the panes.
    int indexingOption = 7;
    int indirectOption = 8;

    JOBKIND_SELECT_PARAMS seen{}; ///< Its texts are gone with the call.
    std::string code;
    std::string name;
    std::set<int> kinds;
    HWND parent = nullptr;
    int runs = 0;

private:
    ISelectionLauncher* m_former;
};
