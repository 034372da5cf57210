#pragma once

#include "platform/window.h"

/// A check box that draws itself over its parent's background, made in place of a dialog's check box. It
/// keeps its own state, which BM_GETCHECK and BM_SETCHECK read and write as for any check box, so that the
/// dialog's data exchange works with it. A click flips the state before the parent hears BN_CLICKED.
class CSelfDrawCheckButton : public CWindow
{
public:
    int GetCheckState() const { return m_state; }
    void SetCheckState(int state);

    /// Where the caption is drawn, in client coordinates, as wide and as high as it needs.
    RECT TextRect() const;

protected:
    void OnSubclassed() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    /// What a click does to the state.
    virtual void OnClicked();
    virtual bool IsRadio() const { return false; }

private:
    void Draw(const DRAWITEMSTRUCT& item) const;
    UINT TextFormat() const;

    int m_state = 0;
};

/// The radio button of the same kind: a click checks it and clears the other radio buttons of its group.
class CSelfDrawRadioButton : public CSelfDrawCheckButton
{
protected:
    void OnClicked() override;
    bool IsRadio() const override { return true; }
};

/// A group box that draws its frame and caption over its parent's background.
class CSelfDrawGroupBox : public CWindow
{
public:
    void SetCaption(const std::string& caption);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
};
