#include "ui/pages/new_labour.h"

#include "ui/number_field.h"
#include "ui/resource_ids.h"

namespace {

constexpr double kLowestGrade = 1.0;
constexpr double kHighestWorkersGrade = 11.0;
constexpr double kHighestMachinistsGrade = 6.0;

} // namespace

double HighestLabourGrade(int kind)
{
    return kind == LabourKindMachinists ? kHighestMachinistsGrade : kHighestWorkersGrade;
}

double FitLabourGrade(int kind, double grade)
{
    return grade < kLowestGrade || grade > HighestLabourGrade(kind) ? kLowestGrade : grade;
}

int SelectableLabourKind(int wanted, bool workersSelectable, bool machinistsSelectable)
{
    if ((wanted == LabourKindWorkers && workersSelectable) ||
        (wanted == LabourKindMachinists && machinistsSelectable))
        return wanted;
    if (workersSelectable)
        return LabourKindWorkers;
    return machinistsSelectable ? LabourKindMachinists : LabourKindNone;
}

CNewLabour::CNewLabour(HWND parent) : CDialogHelp(IDD_NEW_LABOUR, parent) {}

bool CNewLabour::OnInitDialog()
{
    m_iKind = SelectableLabourKind(m_iKind, m_bWorkersSelectable, m_bMachinistsSelectable);
    CDialogHelp::OnInitDialog();
    Item(IDC_LABOUR_WORKERS).Enable(m_bWorkersSelectable);
    Item(IDC_LABOUR_MACHINISTS).Enable(m_bMachinistsSelectable);
    // The quantity is what the user came for.
    GotoControl(IDC_LABOUR_QUANTITY);
    return false;
}

void CNewLabour::DoDataExchange(CDataExchange& exchange)
{
    // The radio buttons count from 0, the kinds from 1.
    int button = m_iKind - LabourKindWorkers;
    DDX_Radio(exchange, IDC_LABOUR_WORKERS, button);
    if (exchange.IsSaving())
        m_iKind = button + LabourKindWorkers;
    DDX_TextLocaleDouble(exchange, IDC_LABOUR_QUANTITY, m_dblQuantity);
    DDX_TextLocaleDouble(exchange, IDC_LABOUR_GRADE, m_dblGrade);
}

void CNewLabour::OnOK()
{
    if (!UpdateData(true))
        return;
    m_dblGrade = FitLabourGrade(m_iKind, m_dblGrade);
    EndDialog(IDOK);
}
