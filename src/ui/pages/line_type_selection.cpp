#include "ui/pages/line_type_selection.h"

#include "common/text.h"
#include "ui/resource_ids.h"

std::string LineTypeCaption(const LINE_TYPE_RECORD& type)
{
    return ToAnsi(TextOf(type.wcName));
}

CLineTypeSelectionDlg::CLineTypeSelectionDlg(std::vector<LINE_TYPE_RECORD> types, HWND parent)
    : CDialogHelp(IDD_LINE_TYPE_SELECTION, parent), m_types(std::move(types))
{
    HandleControl(IDC_LINE_TYPES, LBN_DBLCLK, [this] { OnOK(); });
}

bool CLineTypeSelectionDlg::GetSelectedType(LINE_TYPE_KEY& key) const
{
    if (!m_chosen)
        return false;
    key = *m_chosen;
    return true;
}

bool CLineTypeSelectionDlg::OnInitDialog()
{
    const CWindowRef list = Item(IDC_LINE_TYPES);
    for (const LINE_TYPE_RECORD& type : m_types)
        list.Send(LB_ADDSTRING, 0, LineTypeCaption(type).c_str());
    return CDialogHelp::OnInitDialog();
}

void CLineTypeSelectionDlg::DoDataExchange(CDataExchange& exchange)
{
    DDX_Selection(exchange, IDC_LINE_TYPES, m_selected);
}

void CLineTypeSelectionDlg::OnOK()
{
    UpdateData(true);
    m_chosen.reset();
    if (m_selected >= 0 && m_selected < static_cast<int>(m_types.size()))
        m_chosen = m_types[m_selected].key;
    EndDialog(IDOK);
}
