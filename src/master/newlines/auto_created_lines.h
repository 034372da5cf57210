#pragma once

// Lines that an importer asks for one at a time (a spreadsheet import): a rate, a material, a machine or a
// text line made from a request record and filled from it.

#include "host/exchange_interfaces.h"
#include "master/expense/expense_master.h"

/// Makes and fills the line that the request asks for, before its line (-1: before the first total line,
/// or at the end of a table without one), with no choice offered meanwhile. S_OK and the new id in
/// `lineId` (when given); S_FALSE when the master has no such line type; E_NOTIMPL for a kind it cannot
/// make; E_FAIL, with no line left behind, when the line cannot be made or filled.
HRESULT AutoCreateAnyLine(CExpenseMaster& master, int* lineId, _AutoCreateAnyLineData* request);

/// IMasterExcelImport of a master, for importers that hold the master itself; the registered class does not
/// hand it out.
class CMasterExcelImport final : public ComPart<IMasterExcelImport>
{
public:
    CMasterExcelImport(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    /// E_POINTER without a request, E_NOTIMPL for a request of another entry point.
    HRESULT STDMETHODCALLTYPE AutoCreateAnyLine(int* lineId, _AutoCreateAnyLineData* request) override;

private:
    CExpenseMaster& m_master;
};
