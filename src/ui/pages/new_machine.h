#pragma once

#include "ui/pages/new_resource.h"

/// Adds or edits a machine of a rate, with the wage of its machinists.
class CNewMachine : public CNewResource
{
public:
    CNewMachine(CQVKMaster* master, IFormLine* rateLine, HWND parent = nullptr);

    double m_dblMachSalary = 0.0;
    /// Selects the caption of an edit.
    bool m_bEditMode = false;

protected:
    std::string Caption() const override;
    void DoDataExchange(CDataExchange& exchange) override;
};
