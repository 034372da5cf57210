#pragma once

#include "platform/dialog.h"

#include <string>

/// The help topic of one control. A table of these ends with a control id of 0.
struct ControlHelpTopic
{
    int controlId;
    DWORD topic;
};

/// The base of the module's dialogs: context help, the host's icon, drop-downs as wide as their items.
class CDialogHelp : public CDialog
{
public:
    explicit CDialogHelp(UINT templateId, HWND parent = nullptr);
    ~CDialogHelp() override;

    /// Names the help file in the host's "Help" folder, the controls' topics (not owned; may be null) and the
    /// dialog's own topic (0 for none).
    void InitHelp(const std::string& fileName, const ControlHelpTopic* topics, DWORD topic);

    const std::string& HelpFilePath() const { return m_helpFile; }
    const std::string& GeneralHelpFilePath() const { return m_generalHelpFile; }

    virtual void FitComboDropWidth(CWindowRef combo);

protected:
    /// Called before the background is erased.
    virtual void Reserved92(HDC) {}

    bool OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    /// WM_CREATE: -1 fails the creation.
    virtual LRESULT OnCreate(CREATESTRUCTA& creation);

    /// The dialog paints its own background and the controls let it show through.
    bool m_seeThroughBackground = false;

private:
    void ShowDialogHelp();
    void ShowControlHelp(int controlId);
    LRESULT OnControlColour(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnEraseBackground(WPARAM wParam, LPARAM lParam);

    std::string m_helpFile;
    std::string m_generalHelpFile;
    const ControlHelpTopic* m_topics = nullptr;
    DWORD m_topic = 0;
};

/// False when the help file at the path exists. Otherwise opens the host's manual, if there is one, in its
/// place and answers true.
bool OpenManual(const std::string& path);

/// Widens the drop-down list of a combo box, or with `horizontal` its horizontal extent, to its widest item
/// and a margin; never narrows it.
void FitComboDropWidth(CWindowRef combo, bool horizontal = false);

/// Gives a window the icon of the host executable, as its small and its large one.
void SetHostIcon(CWindowRef window);
