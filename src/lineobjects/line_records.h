#pragma once

// Functions on the records of lines that other parts of the module call directly.

#include "host/line_records.h"

#include <msxml2.h>
#include <objbase.h>

struct IFormLine;
struct IExpDataLine;
struct CQVKMaster;

namespace lineobjects {

/// Which record of a line a write replaces.
enum class RecordKind
{
    Line = 0,     ///< The whole `_EXTENDED_DATA` of the line, a rate's identity inside.
    Material = 1, ///< The line's `EXP_MATERIAL2`.
    Machine = 2,  ///< The line's `EXP_MACHINE2`.
};

/// Puts every field of `record` into the line's record of that kind but its identity (`wcIDFlag` and
/// `guidID`), which stays the line's. E_POINTER without line data or record, E_FAIL when the line holds no
/// record of the kind.
HRESULT PutLineRecord(IFormLine* line, const void* record, RecordKind kind);
HRESULT SetLineExpenseData(IFormLine* line, const _EXTENDED_DATA* record, RecordKind kind);
/// The same for the `EXP_MATERIAL2` of a material, transport, loading or unloading line, and for the
/// `EXP_MACHINE2` of a machine line.
HRESULT SetLineExpenseData(IFormLine* line, const EXP_MATERIAL2* record);
HRESULT SetLineExpenseData(IFormLine* line, const EXP_MACHINE2* record);

/// Writes the line's binding to a building model ("modelguid", "ifcguid", "binding") as attributes of the
/// element; writes nothing when a piece is missing.
void ExportLineBimBinding(IXMLDOMElement* element, CQVKMaster* master, IFormLine* line);

/// The three totals of a rate into the outputs that are not null; E_FAIL for a null record.
HRESULT GetRateTotals(double* salary, double* machines, double* materials, const SINGLE_EXPENSE* rate);

/// A rate's direct total less the unaccounted materials that follow it.
HRESULT CalcRateDirectTotalNet(double* total, CQVKMaster* master, IExpDataLine* rateObject,
                               const SINGLE_EXPENSE* rate);

/// The machinists' wage total of a machine line; S_FALSE while the master takes wages by average grade.
HRESULT GetMachineLineSalaryTotal(double* total, CQVKMaster* master, IFormLine* line);

/// What identifies a resource line across documents: its sync id and its position in the rate.
struct RESOURCE_LINE_KEY
{
    GUID guidSync;
    int iPos;
};

/// False when the object has no sync id or no position.
bool FillResourceLineKey(RESOURCE_LINE_KEY* key, IExpDataLine* object);

} // namespace lineobjects
