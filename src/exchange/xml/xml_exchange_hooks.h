#pragma once

// The hooks of the XML exchange: each position operation ends by calling its kind's hook with its own
// arguments and returns the hook's answer, so that a master class can write or read data of its own in the
// position. Every hook of this master does nothing.

#include <windows.h>

struct IFormLine;
struct IXMLDOMElement;
struct IXMLDOMDocument;
struct ISyncIdMap;

class CXmlExchangeHooks
{
public:
    // Export: (line, Position element, document, context).
    virtual HRESULT WriteXmlCommonPrintableExtra(IFormLine*, IXMLDOMElement*, IXMLDOMDocument*, ISyncIdMap*)
    {
        return S_OK;
    }
    virtual HRESULT WriteXmlAdditionalSumExtra(IFormLine*, IXMLDOMElement*, IXMLDOMDocument*, ISyncIdMap*)
    {
        return S_OK;
    }
    virtual HRESULT WriteXmlFactorExtra(IFormLine*, IXMLDOMElement*, IXMLDOMDocument*, ISyncIdMap*)
    {
        return S_OK;
    }
    virtual HRESULT WriteXmlTotalExtra(IFormLine*, IXMLDOMElement*, IXMLDOMDocument*, ISyncIdMap*)
    {
        return S_OK;
    }
    virtual HRESULT WriteXmlExpenseExtra(IFormLine*, IXMLDOMElement*, IXMLDOMDocument*, ISyncIdMap*)
    {
        return S_OK;
    }
    virtual HRESULT WriteXmlMaterialExtra(IFormLine*, IXMLDOMElement*, IXMLDOMDocument*, ISyncIdMap*)
    {
        return S_OK;
    }
    virtual HRESULT WriteXmlMachineExtra(IFormLine*, IXMLDOMElement*, IXMLDOMDocument*, ISyncIdMap*)
    {
        return S_OK;
    }
    virtual HRESULT WriteXmlTransportExtra(IFormLine*, IXMLDOMElement*, IXMLDOMDocument*, ISyncIdMap*)
    {
        return S_OK;
    }
    virtual HRESULT WriteXmlLadingExtra(IFormLine*, IXMLDOMElement*, IXMLDOMDocument*, ISyncIdMap*)
    {
        return S_OK;
    }
    virtual HRESULT WriteXmlUnloadingExtra(IFormLine*, IXMLDOMElement*, IXMLDOMDocument*, ISyncIdMap*)
    {
        return S_OK;
    }
    virtual HRESULT WriteXmlTextExtra(IFormLine*, IXMLDOMElement*, IXMLDOMDocument*, ISyncIdMap*)
    {
        return S_OK;
    }

    // Import: (line, Position element, context).
    virtual HRESULT ReadXmlCommonPrintableExtra(IFormLine*, IXMLDOMElement*, ISyncIdMap*) { return S_OK; }
    virtual HRESULT ReadXmlAdditionalSumDataExtra(IFormLine*, IXMLDOMElement*, ISyncIdMap*) { return S_OK; }
    virtual HRESULT ReadXmlFactorExtra(IFormLine*, IXMLDOMElement*, ISyncIdMap*) { return S_OK; }
    virtual HRESULT ReadXmlTotalExtra(IFormLine*, IXMLDOMElement*, ISyncIdMap*) { return S_OK; }
    virtual HRESULT ReadXmlExpenseExtra(IFormLine*, IXMLDOMElement*, ISyncIdMap*) { return S_OK; }
    virtual HRESULT ReadXmlMaterialExtra(IFormLine*, IXMLDOMElement*, ISyncIdMap*) { return S_OK; }
    virtual HRESULT ReadXmlMachineExtra(IFormLine*, IXMLDOMElement*, ISyncIdMap*) { return S_OK; }
    virtual HRESULT ReadXmlTransportExtra(IFormLine*, IXMLDOMElement*, ISyncIdMap*) { return S_OK; }
    virtual HRESULT ReadXmlLadingExtra(IFormLine*, IXMLDOMElement*, ISyncIdMap*) { return S_OK; }
    virtual HRESULT ReadXmlUnloadingExtra(IFormLine*, IXMLDOMElement*, ISyncIdMap*) { return S_OK; }
    virtual HRESULT ReadXmlTextExtra(IFormLine*, IXMLDOMElement*, ISyncIdMap*) { return S_OK; }

protected:
    CXmlExchangeHooks() = default;
    ~CXmlExchangeHooks() = default;
};
