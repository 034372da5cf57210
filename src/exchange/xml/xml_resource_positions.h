#pragma once

// The positions of stand-alone material, machine, transport, loading and unloading lines: one family,
// described by one table, written and read by one pair of operations. A line's identity travels as the
// sync id of the exchange context. Results as for the other positions.

#include <msxml2.h>

#include "common/text.h"

class CExpenseMaster;
struct EXPENSE_MATERIAL;
struct IFormLine;
struct ISyncIdMap;

/// The five kinds, in the order of the document's type table.
enum class ResourcePositionKind
{
    Material,
    Machine,
    Transport,
    Lading,
    Unloading,
};

/// The status keyword of a material; returnable materials say their kind by `iOldDBID`.
const wchar_t* MaterialKeyword(const EXPENSE_MATERIAL& material);
/// Sets the status (and the kind of a returnable material) of a keyword; another keyword changes nothing.
void ReadMaterialKeyword(WideView keyword, EXPENSE_MATERIAL& material);

HRESULT ExportResourcePosition(ResourcePositionKind kind, CExpenseMaster& master, IFormLine* line,
                               IXMLDOMElement* position, IXMLDOMDocument* document, ISyncIdMap* context);
/// E_FAIL when the position has its element but the line cannot keep the record.
HRESULT ImportResourcePosition(ResourcePositionKind kind, CExpenseMaster& master, IFormLine* line,
                               IXMLDOMElement* position, ISyncIdMap* context);

// The entries of the document's type table.
HRESULT ExportMaterialPosition(CExpenseMaster&, IFormLine*, IXMLDOMElement*, IXMLDOMDocument*, ISyncIdMap*);
HRESULT ExportMachinePosition(CExpenseMaster&, IFormLine*, IXMLDOMElement*, IXMLDOMDocument*, ISyncIdMap*);
HRESULT ExportTransportPosition(CExpenseMaster&, IFormLine*, IXMLDOMElement*, IXMLDOMDocument*, ISyncIdMap*);
HRESULT ExportLadingPosition(CExpenseMaster&, IFormLine*, IXMLDOMElement*, IXMLDOMDocument*, ISyncIdMap*);
HRESULT ExportUnloadingPosition(CExpenseMaster&, IFormLine*, IXMLDOMElement*, IXMLDOMDocument*, ISyncIdMap*);
HRESULT ImportMaterialPosition(CExpenseMaster&, IFormLine*, IXMLDOMElement*, ISyncIdMap*);
HRESULT ImportMachinePosition(CExpenseMaster&, IFormLine*, IXMLDOMElement*, ISyncIdMap*);
HRESULT ImportTransportPosition(CExpenseMaster&, IFormLine*, IXMLDOMElement*, ISyncIdMap*);
HRESULT ImportLadingPosition(CExpenseMaster&, IFormLine*, IXMLDOMElement*, ISyncIdMap*);
HRESULT ImportUnloadingPosition(CExpenseMaster&, IFormLine*, IXMLDOMElement*, ISyncIdMap*);
