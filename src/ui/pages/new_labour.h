#pragma once

#include "common/dialog_help.h"

/// The two kinds of labour of a rate, as the labour dialog names them.
enum LabourKind : int
{
    LabourKindNone = 0,
    LabourKindWorkers = 1,
    LabourKindMachinists = 2,
};

/// The highest grade of a kind of labour: 11 for workers, 6 for machinists.
double HighestLabourGrade(int kind);

/// The grade as the dialog keeps it: 1 when it is below 1 or above the kind's highest.
double FitLabourGrade(int kind, double grade);

/// The kind that the dialog offers checked: `wanted` when it is selectable, else the selectable one, else
/// none.
int SelectableLabourKind(int wanted, bool workersSelectable, bool machinistsSelectable);

/// Adds or edits the labour of a rate: its kind, quantity in man-hours and average grade. The caller sets the
/// members before DoModal and reads them after IDOK.
class CNewLabour : public CDialogHelp
{
public:
    explicit CNewLabour(HWND parent = nullptr);

    bool m_bWorkersSelectable = true;
    bool m_bMachinistsSelectable = true;
    /// A LabourKind; none when neither kind is selectable.
    int m_iKind = LabourKindWorkers;
    double m_dblQuantity = 0.0;
    double m_dblGrade = 1.0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& exchange) override;
    void OnOK() override;
};
