#pragma once

#include "common/dialog_help.h"

#include <cstdint>

/// Asks the user for a coefficient of a resource that a change of base did not find in the chosen base: a
/// winter rise or an indexation. The caller reads the value after IDOK.
class CManualFactorDlg : public CDialogHelp
{
public:
    /// `kind`: the coefficient type (SI_ codes) the value is for.
    explicit CManualFactorDlg(int32_t kind, HWND parent = nullptr);

    /// The coefficient typed; 0 until the user types one.
    double m_dblValue = 0.0;
    /// The coefficient type the value is for; kept, not shown.
    int32_t m_iKind;

protected:
    void DoDataExchange(CDataExchange& exchange) override;
    /// Closes with IDOK only when the value was taken; a text that is no number keeps the dialog open.
    void OnOK() override;
};
