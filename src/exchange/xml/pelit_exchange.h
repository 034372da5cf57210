#pragma once

// IPelitExchange: the master's whole table as the "ExpenseTable" element of the host's XML document.

#include "host/exchange_interfaces.h"
#include "platform/com_object.h"

class CExpenseMaster;

class CPelitExchange final : public ComPart<IPelitExchange>
{
public:
    CPelitExchange(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    /// E_INVALIDARG for a null argument; the failure of the step that failed, with its error info. What was
    /// read before a failure stays.
    HRESULT STDMETHODCALLTYPE Import(IXMLDOMNode* table, ISyncIdMap* context) override;
    /// E_INVALIDARG for a null argument; on failure `parent` is unchanged.
    HRESULT STDMETHODCALLTYPE Export(IXMLDOMElement* parent, IXMLDOMDocument* document,
                                     ISyncIdMap* context) override;

private:
    CExpenseMaster& m_master;
};
