#include "ui/pages/manual_factor.h"

#include "common/resource_proxy.h"
#include "ui/number_field.h"
#include "ui/resource_ids.h"

CManualFactorDlg::CManualFactorDlg(int32_t kind, HWND parent)
    : CDialogHelp(IDD_MANUAL_FACTOR, parent), m_iKind(kind)
{
}

void CManualFactorDlg::DoDataExchange(CDataExchange& exchange)
{
    // The exchange's messages are the resource library's, whoever opened the dialog.
    const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
    DDX_TextLocaleDouble(exchange, IDC_MANUAL_FACTOR_VALUE, m_dblValue);
}

void CManualFactorDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}
