#pragma once

// The position of a rate line: the rate's own values, its option, its coefficients and its materials,
// machines and labour, with its identity as the sync id of the exchange context.

#include <msxml2.h>

class CExpenseMaster;
struct IFormLine;
struct ISyncIdMap;

HRESULT ExportExpensePosition(CExpenseMaster& master, IFormLine* line, IXMLDOMElement* position,
                              IXMLDOMDocument* document, ISyncIdMap* context);
/// E_FAIL when the line cannot keep a rate.
HRESULT ImportExpensePosition(CExpenseMaster& master, IFormLine* line, IXMLDOMElement* position,
                              ISyncIdMap* context);
