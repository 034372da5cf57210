#include "platform/data_exchange.h"

#include "platform/dialog.h"
#include "platform/message_box.h"

CWindowRef CDataExchange::Item(int id) const
{
    return m_dialog.Item(id);
}

void CDataExchange::Refuse(int id, const std::string& message) const
{
    ShowMessageBox(message);
    m_dialog.GotoControl(id);
    throw Refusal();
}

void DDX_Text(CDataExchange& exchange, int id, std::string& text)
{
    const CWindowRef control = exchange.Item(id);
    if (exchange.IsSaving())
        text = control.Text();
    else if (control.Text() != text) // setting the same text would move the caret
        control.SetText(text);
}

void DDX_Text(CDataExchange& exchange, int id, std::string& text, int maxLength)
{
    exchange.Item(id).Send(EM_SETLIMITTEXT, maxLength);
    DDX_Text(exchange, id, text);
    // A longer text that was put into the control by the program is not stopped by the limit.
    if (exchange.IsSaving() && text.size() > static_cast<size_t>(maxLength))
        text.resize(maxLength);
}

void DDX_Check(CDataExchange& exchange, int id, bool& checked)
{
    if (exchange.IsSaving())
        checked = exchange.Item(id).IsChecked();
    else
        exchange.Item(id).SetCheck(checked);
}

void DDX_Radio(CDataExchange& exchange, int firstId, int& index)
{
    if (exchange.IsSaving())
        index = -1;
    int position = 0;
    CWindowRef control = exchange.Item(firstId);
    do {
        if (control.Send(WM_GETDLGCODE) & DLGC_RADIOBUTTON) {
            if (!exchange.IsSaving())
                control.SetCheck(position == index);
            else if (control.IsChecked())
                index = position;
            ++position;
        }
        control = GetWindow(control.Handle(), GW_HWNDNEXT);
    } while (control.Handle() && !(control.Style() & WS_GROUP));
}

void DDX_Selection(CDataExchange& exchange, int id, int& index)
{
    const CWindowRef control = exchange.Item(id);
    const bool isCombo = control.IsOfClass("ComboBox");
    if (exchange.IsSaving())
        index = static_cast<int>(control.Send(isCombo ? CB_GETCURSEL : LB_GETCURSEL));
    else
        control.Send(isCombo ? CB_SETCURSEL : LB_SETCURSEL, index);
}

void DDX_Control(CDataExchange& exchange, int id, CWindowRef& control)
{
    control = exchange.Item(id);
}

void DDX_Control(CDataExchange& exchange, int id, CWindow& control)
{
    if (!control.Handle())
        control.Subclass(exchange.Item(id).Handle());
}
