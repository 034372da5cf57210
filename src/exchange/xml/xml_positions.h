#pragma once

// The Common element of every Position, and the positions that carry no resource record: additional sums,
// totals and text lines. Export operations answer S_OK for a complete position and S_FALSE for a line that
// was skipped (the warning is in the host's log); import operations S_OK. Each ends with its kind's hook and
// answers what the hook answered. DOM and line failures throw ECOMError.

#include "exchange/xml/xml_dom.h"
#include "host/jobkind_record.h"

#include <msxml2.h>

class CExpenseMaster;
struct IFormLine;
struct IJobKindData;
struct ISyncIdMap;

/// The indexation (`indexing`) or indirect-cost job kind of a line or a master; "no job kind" when it keeps
/// none.
JOBKIND_RECORD JobKindOf(IJobKindData* jobKinds, bool indexing);

HRESULT ExportPositionCommon(CExpenseMaster& master, IFormLine* line, IXMLDOMElement* position,
                             IXMLDOMDocument* document, ISyncIdMap* context);
HRESULT ImportPositionCommon(CExpenseMaster& master, IFormLine* line, IXMLDOMElement* position,
                             ISyncIdMap* context);

HRESULT ExportAdditionalPosition(CExpenseMaster& master, IFormLine* line, IXMLDOMElement* position,
                                 IXMLDOMDocument* document, ISyncIdMap* context);
HRESULT ImportAdditionalPosition(CExpenseMaster& master, IFormLine* line, IXMLDOMElement* position,
                                 ISyncIdMap* context);

HRESULT ExportTextPosition(CExpenseMaster& master, IFormLine* line, IXMLDOMElement* position,
                           IXMLDOMDocument* document, ISyncIdMap* context);
HRESULT ImportTextPosition(CExpenseMaster& master, IFormLine* line, IXMLDOMElement* position,
                           ISyncIdMap* context);

HRESULT ExportTotalPosition(CExpenseMaster& master, IFormLine* line, IXMLDOMElement* position,
                            IXMLDOMDocument* document, ISyncIdMap* context);
/// A total's values are the master's to compute: only its name and options are read. E_FAIL when the line
/// cannot keep a total.
HRESULT ImportTotalPosition(CExpenseMaster& master, IFormLine* line, IXMLDOMElement* position,
                            ISyncIdMap* context);

/// The code, name and unit of a record and the attributes of its element that carry them, in the order
/// written; the one list that both directions walk.
template <class Record, class Visit>
void ForEachRecordText(Record& record, Visit visit)
{
    visit(L"code", record.wcCode);
    visit(L"name", record.wcName);
    visit(L"unit", record.wcUnit);
}

template <class Record>
void WriteXmlRecordTexts(IXMLDOMElement* element, const Record& record)
{
    ForEachRecordText(record, [&](const wchar_t* name, const auto& field) {
        SetXmlAttribute(element, name, TextOf(field));
    });
}

/// Each text cut to its field; an absent one is empty.
template <class Record>
void ReadXmlRecordTexts(IXMLDOMElement* element, Record& record)
{
    ForEachRecordText(
        record, [&](const wchar_t* name, auto& field) { CopyXmlAttributeText(element, name, field, L""); });
}

/// The line's base code and base name as the element's "basecode" and "basename", empty when it has none.
void WriteXmlBaseTexts(IXMLDOMElement* element, IFormLine* line);

/// Posts "Пропущена строка ..." for the line to the host's log and answers S_FALSE.
HRESULT SkipExportedLine(CExpenseMaster& master, IFormLine* line);
