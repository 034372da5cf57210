#pragma once

// The calculation context of the host document, which the formula fields of priced lines need.

#include "host/host_line.h"
#include "master/expense/expense_master.h"

/// The context of the master's form from the host document, with a reference. Throws Exception without a
/// form; E_FAIL without a document or when the document's object of the form offers none.
HRESULT GetCalcContext(CExpenseMaster& master, IUnknown** context);

/// Hands the context to the line through the hook of its kind; other lines get nothing.
void HandCalcContextToLine(CExpenseMaster& master, IFormLine* line, IUnknown* context);

/// ICalcContextSetup of the expense masters.
class CCalcContextSetup final : public ComPart<ICalcContextSetup>
{
public:
    CCalcContextSetup(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    HRESULT STDMETHODCALLTYPE SetLinesCalcContext(IUnknown* context) override;
    HRESULT STDMETHODCALLTYPE GetCalcContext(IUnknown** context) override;

private:
    CExpenseMaster& m_master;
};

/// Whether a priced line's unit values are rounded on their own: "RoundUpSingle" is on and the line has
/// factors, its own or those of its external part.
bool IsSingleRoundingNeeded(CExpenseMaster& master, IFormLine* line);
