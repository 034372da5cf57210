#pragma once

#include "platform/window.h"

#include <string>

class CDialog;

/// One pass of CDialog::UpdateData over the dialog's controls.
class CDataExchange
{
public:
    /// Thrown by Refuse and caught by CDialog::UpdateData.
    struct Refusal
    {
    };

    CDataExchange(CDialog& dialog, bool saving) : m_dialog(dialog), m_saving(saving) {}

    /// True from the controls into the members.
    bool IsSaving() const { return m_saving; }
    CWindowRef Item(int id) const;

    /// Shows the message, puts the focus on the control and ends the exchange as failed.
    [[noreturn]] void Refuse(int id, const std::string& message) const;

private:
    CDialog& m_dialog;
    bool m_saving;
};

void DDX_Text(CDataExchange& exchange, int id, std::string& text);
/// The same for an edit into which no more than `maxLength` characters can be typed; a longer text read from
/// it is cut to that length.
void DDX_Text(CDataExchange& exchange, int id, std::string& text, int maxLength);

void DDX_Check(CDataExchange& exchange, int id, bool& checked);

/// The checked one of the radio buttons from `firstId` up to the next control with WS_GROUP, counted from 0;
/// -1 for none.
void DDX_Radio(CDataExchange& exchange, int firstId, int& index);

/// The selected item of a combo box or a list box; -1 for none.
void DDX_Selection(CDataExchange& exchange, int id, int& index);

/// Binds a member to its control; a CWindow also takes over the control's messages.
void DDX_Control(CDataExchange& exchange, int id, CWindowRef& control);
void DDX_Control(CDataExchange& exchange, int id, CWindow& control);
