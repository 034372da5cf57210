#include "exchange/xml/pelit_exchange.h"

#include "exchange/xml/xml_document.h"
#include "platform/com_error.h"

HRESULT CPelitExchange::Import(IXMLDOMNode* table, ISyncIdMap* context)
{
    if (!table || !context)
        return E_INVALIDARG;
    return ComBoundary([&] { ImportExpenseTable(m_master, table, context); });
}

HRESULT CPelitExchange::Export(IXMLDOMElement* parent, IXMLDOMDocument* document, ISyncIdMap* context)
{
    if (!parent || !document || !context)
        return E_INVALIDARG;
    return ComBoundary([&] { ExportExpenseTable(m_master, parent, document, context); });
}
