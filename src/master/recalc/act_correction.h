#pragma once

#include "host/expense_master.h"
#include "master/expense/expense_master.h"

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

/// What the walk of ClearFormulaFields does with a priced line of a master that has no ITransForm to name
/// the line's formula field.
enum class UnmappedFormulas
{
    /// Every field of the line that has a field value loses its formula.
    EmptyEveryField,
    /// The line keeps its formulas.
    Keep,
};

/// The walk of ClearFormulaFields: each priced line loses the formula of the field that ITransForm names
/// for its kind, or, without ITransForm, as `unmapped` says. False, and nothing emptied, when the master
/// gives no enumerator of its lines.
bool EmptyFormulaFields(CExpenseMaster& master,
                        UnmappedFormulas unmapped = UnmappedFormulas::EmptyEveryField);
