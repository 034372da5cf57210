#pragma once

#include "host/expense_master.h"
#include "master/expense/expense_master.h"

#include <functional>

/// IExpMastersActCorrection of the expense masters.
class CActCorrection final : public ComPart<IExpMastersActCorrection>
{
public:
    CActCorrection(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    /// Empties the field that shows each priced line's transformation formula.
    HRESULT STDMETHODCALLTYPE ClearFormulaFields() override;

private:
    CExpenseMaster& m_master;
};

/// Empties one field of a line.
using FieldEmptier = std::function<void(IFormLine* line, int32_t field)>;

/// The walk of ClearFormulaFields: the field that ITransForm names for each priced line's kind, or every
/// field with a value of such a line when the master has no ITransForm, goes to `empty`.
void EmptyFormulaFields(CExpenseMaster& master, const FieldEmptier& empty);

/// Empties the formula of a line's field, its second text; the value the field shows stays as it is.
void EmptyFormulaText(IFormLine* line, int32_t field);
