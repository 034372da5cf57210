#include "exchange/xml/xml_dom.h"

#include "common/host_objects.h"
#include "exchange/xml_numbers.h"
#include "host/exchange_objects.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "platform/automation.h"
#include "platform/com_error.h"

namespace {

constexpr wchar_t kYes[] = L"Да";
constexpr wchar_t kNo[] = L"Нет";

/// The attribute's text; false when the element has no such attribute or it is no text.
bool ReadAttribute(IXMLDOMElement* element, const wchar_t* name, std::wstring& text)
{
    if (!element || !name)
        return false;
    Variant value;
    if (element->getAttribute(Bstr(name).Get(), value.Put()) != S_OK || value.vt != VT_BSTR)
        return false;
    text = value.bstrVal ? std::wstring(value.bstrVal, SysStringLen(value.bstrVal)) : std::wstring();
    return true;
}

void SetVariant(IXMLDOMElement* element, const wchar_t* name, const Variant& value)
{
    CheckXmlElementHr(element->setAttribute(Bstr(name).Get(), value), element);
}

} // namespace

HRESULT CheckXmlNodeHr(HRESULT code, IXMLDOMNode* node)
{
    return CheckResultWithErrorInfo(code, node, IID_IXMLDOMNode);
}

HRESULT CheckXmlNodeListHr(HRESULT code, IXMLDOMNodeList* list)
{
    return CheckResultWithErrorInfo(code, list, IID_IXMLDOMNodeList);
}

HRESULT CheckXmlDocumentHr(HRESULT code, IXMLDOMDocument* document)
{
    return CheckResultWithErrorInfo(code, document, IID_IXMLDOMDocument);
}

HRESULT CheckXmlElementHr(HRESULT code, IXMLDOMElement* element)
{
    return CheckResultWithErrorInfo(code, element, IID_IXMLDOMElement);
}

HRESULT CheckXmlElementHrNoRelease(HRESULT code, IXMLDOMElement* element)
{
    return CheckResultWithErrorInfo(code, element, IID_IXMLDOMElement);
}

HRESULT CheckJobKindDataHr(HRESULT code, IJobKindData* jobKinds)
{
    return CheckResultWithErrorInfo(code, jobKinds, __uuidof(IJobKindData));
}

HRESULT CheckLineDataHr(HRESULT code, IFormLine* line)
{
    return CheckResultWithErrorInfo(code, line, IID_ILineObject);
}

HRESULT CheckLineFactorsHr(HRESULT code, ICoefficient* factors)
{
    return CheckResultWithErrorInfo(code, factors, __uuidof(ICoefficient));
}

HRESULT CheckPositionDataHr(HRESULT code, ISyncIdMap* context)
{
    return CheckResultWithErrorInfo(code, context, __uuidof(ISyncIdMap));
}

ComPtr<IXMLDOMElement> CreateXmlElement(IXMLDOMDocument* document, const wchar_t* name)
{
    ComPtr<IXMLDOMElement> element;
    CheckXmlDocumentHr(document->createElement(Bstr(name).Get(), element.Put()), document);
    if (!element)
        throw ECOMError(E_FAIL);
    return element;
}

void AppendXmlChild(IXMLDOMElement* parent, IXMLDOMNode* child)
{
    ComPtr<IXMLDOMNode> appended;
    CheckXmlElementHr(parent->appendChild(child, appended.Put()), parent);
}

ComPtr<IXMLDOMElement> AppendXmlElement(IXMLDOMDocument* document, IXMLDOMElement* parent,
                                        const wchar_t* name)
{
    ComPtr<IXMLDOMElement> element = CreateXmlElement(document, name);
    AppendXmlChild(parent, element.Get());
    return element;
}

void SetXmlAttribute(IXMLDOMElement* element, const wchar_t* name, WideView text)
{
    SetVariant(element, name, Variant(std::wstring_view(text)));
}

void SetXmlAttribute(IXMLDOMElement* element, const wchar_t* name, int value)
{
    SetVariant(element, name, Variant(value));
}

void SetXmlAttribute(IXMLDOMElement* element, const wchar_t* name, double value)
{
    SetVariant(element, name, Variant(std::wstring_view(XmlNumberText(value))));
}

void SetXmlAttributeBool(IXMLDOMElement* element, const wchar_t* name, bool value)
{
    SetXmlAttribute(element, name, value ? kYes : kNo);
}

std::vector<ComPtr<IXMLDOMElement>> SelectXmlElements(IXMLDOMNode* node, const wchar_t* query)
{
    std::vector<ComPtr<IXMLDOMElement>> elements;
    if (!node)
        return elements;
    ComPtr<IXMLDOMNodeList> list;
    CheckXmlNodeHr(node->selectNodes(Bstr(query).Get(), list.Put()), node);
    if (!list)
        return elements;
    CheckXmlNodeListHr(list->reset(), list.Get());
    for (;;) {
        ComPtr<IXMLDOMNode> item;
        if (list->nextNode(item.Put()) != S_OK || !item)
            break;
        if (auto element = QueryAs<IXMLDOMElement>(item.Get(), IID_IXMLDOMElement))
            elements.push_back(std::move(element));
    }
    return elements;
}

ComPtr<IXMLDOMElement> SelectXmlElement(IXMLDOMNode* node, const wchar_t* query)
{
    if (!node)
        return nullptr;
    ComPtr<IXMLDOMNode> found;
    if (node->selectSingleNode(Bstr(query).Get(), found.Put()) != S_OK || !found)
        return nullptr;
    return QueryAs<IXMLDOMElement>(found.Get(), IID_IXMLDOMElement);
}

int GetXmlAttributeInt(IXMLDOMElement* element, const wchar_t* name, int fallback)
{
    std::wstring text;
    LONG value = 0;
    if (!ReadAttribute(element, name, text) ||
        FAILED(VarI4FromStr(text.data(), GetThreadLocale(), 0, &value)))
        return fallback;
    return static_cast<int>(value);
}

std::wstring GetXmlAttributeText(IXMLDOMElement* element, const wchar_t* name, WideView fallback)
{
    std::wstring text;
    return ReadAttribute(element, name, text) ? text : std::wstring(fallback);
}

std::string GetXmlAttributeTextA(IXMLDOMElement* element, const wchar_t* name, AnsiView fallback)
{
    std::wstring text;
    return ReadAttribute(element, name, text) ? ToAnsi(text) : std::string(fallback);
}
