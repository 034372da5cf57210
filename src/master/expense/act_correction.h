#pragma once

#include "host/expense_master.h"
#include "master/expense/expense_master.h"

/// IExpMastersActCorrection of the expense masters.
class CActCorrection final : public ComPart<IExpMastersActCorrection>
{
public:
    CActCorrection(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    HRESULT STDMETHODCALLTYPE CorrectActLines() override { return E_NOTIMPL; }
    /// Empties the field that shows each priced line's transformation formula.
    HRESULT STDMETHODCALLTYPE ClearFormulaFields() override;

private:
    CExpenseMaster& m_master;
};
