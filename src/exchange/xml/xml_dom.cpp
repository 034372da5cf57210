#include "exchange/xml/xml_dom.h"

#include "common/host_objects.h"
#include "exchange/xml_numbers.h"
#include "host/exchange_objects.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "platform/automation.h"
#include "platform/com_error.h"

#include <cwctype>
#include <string_view>

namespace {

constexpr wchar_t kYes[] = L"Да";
constexpr wchar_t kNo[] = L"Нет";

/// The attribute's value; false when the element has no such attribute or it is no text.
bool ReadAttributeValue(IXMLDOMElement* element, const wchar_t* name, Variant& value)
{
    return element && name && element->getAttribute(Bstr(name).Get(), value.Put()) == S_OK &&
           value.vt == VT_BSTR;
}

/// The attribute's text; false when the element has no such attribute or it is no text.
bool ReadAttribute(IXMLDOMElement* element, const wchar_t* name, std::wstring& text)
{
    Variant value;
    if (!ReadAttributeValue(element, name, value))
        return false;
    text = value.bstrVal ? std::wstring(value.bstrVal, SysStringLen(value.bstrVal)) : std::wstring();
    return true;
}

/// Whether the query is a path of plain element names, "A" or "A/B", which a walk over the children answers
/// as the query would: each query that the DOM runs builds and drops a whole evaluation context. A segment
/// that no element's name can be, one that starts with a digit or '-', finds nothing here where the DOM
/// refuses or misreads the query; the module's queries are names of its own, none built from a document.
bool IsNamePath(std::wstring_view query)
{
    bool segmentStarted = false;
    for (const wchar_t character : query) {
        if (character == L'/') {
            if (!segmentStarted)
                return false;
            segmentStarted = false;
        } else if (std::iswalnum(character) || character == L'_' || character == L'-') {
            segmentStarted = true;
        } else {
            return false;
        }
    }
    return segmentStarted;
}

/// What a walk over the children knows of a child: not an element of the name, one, or one of that name in a
/// default namespace, which the selection languages of the DOM match differently, so that only the DOM's own
/// query can answer.
enum class NameMatch
{
    No,
    Yes,
    Undecided,
};

/// Whether the node is an element of that name, prefix and all, as a name in the DOM's queries matches one.
NameMatch MatchElementName(IXMLDOMNode* node, std::wstring_view name)
{
    DOMNodeType type{};
    if (FAILED(node->get_nodeType(&type)) || type != NODE_ELEMENT)
        return NameMatch::No;
    Bstr nodeName;
    if (FAILED(node->get_nodeName(nodeName.Put())) || nodeName.View() != name)
        return NameMatch::No;
    Bstr namespaceUri;
    if (FAILED(node->get_namespaceURI(namespaceUri.Put())))
        return NameMatch::Undecided;
    return namespaceUri.View().empty() ? NameMatch::Yes : NameMatch::Undecided;
}

/// How a walk over a name path ended.
enum class Walk
{
    Done,
    /// `found` answered false.
    Stopped,
    /// An element that only the DOM's query can judge came before.
    Undecided,
};

/// Hands `found` each element that the name path reaches from `node`, in document order, until it answers
/// false.
template <class Found>
Walk WalkNamePath(IXMLDOMNode* node, std::wstring_view path, Found& found)
{
    const size_t slash = path.find(L'/');
    const std::wstring_view name = path.substr(0, slash);
    ComPtr<IXMLDOMNode> child;
    HRESULT result = CheckXmlNodeHr(node->get_firstChild(child.Put()), node);
    while (result == S_OK && child) {
        switch (MatchElementName(child.Get(), name)) {
        case NameMatch::No:
            break;
        case NameMatch::Undecided:
            return Walk::Undecided;
        case NameMatch::Yes:
            if (slash != std::wstring_view::npos) {
                if (const Walk below = WalkNamePath(child.Get(), path.substr(slash + 1), found);
                    below != Walk::Done)
                    return below;
            } else if (auto element = QueryAs<IXMLDOMElement>(child.Get(), IID_IXMLDOMElement)) {
                if (!found(std::move(element)))
                    return Walk::Stopped;
            }
            break;
        }
        ComPtr<IXMLDOMNode> next;
        result = CheckXmlNodeHr(child->get_nextSibling(next.Put()), child.Get());
        child = std::move(next);
    }
    return Walk::Done;
}

template <class Found>
Walk WalkNamePath(IXMLDOMNode* node, std::wstring_view path, Found&& found)
{
    return WalkNamePath(node, path, found);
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
    if (IsNamePath(query)) {
        const Walk walk = WalkNamePath(node, query, [&](ComPtr<IXMLDOMElement> element) {
            elements.push_back(std::move(element));
            return true;
        });
        if (walk != Walk::Undecided)
            return elements;
        elements.clear();
    }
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
    if (IsNamePath(query)) {
        ComPtr<IXMLDOMElement> first;
        const Walk walk = WalkNamePath(node, query, [&](ComPtr<IXMLDOMElement> element) {
            first = std::move(element);
            return false;
        });
        if (walk != Walk::Undecided)
            return first;
    }
    ComPtr<IXMLDOMNode> found;
    if (node->selectSingleNode(Bstr(query).Get(), found.Put()) != S_OK || !found)
        return nullptr;
    return QueryAs<IXMLDOMElement>(found.Get(), IID_IXMLDOMElement);
}

int GetXmlAttributeInt(IXMLDOMElement* element, const wchar_t* name, int fallback)
{
    Variant text;
    wchar_t empty[1] = {};
    LONG value = 0;
    if (!ReadAttributeValue(element, name, text))
        return fallback;
    wchar_t* shown = text.bstrVal ? text.bstrVal : empty;
    if (FAILED(VarI4FromStr(shown, GetThreadLocale(), 0, &value))) {
        if (CXmlNumberReport* report = CXmlNumberReport::Current())
            report->Add(element, name, shown, fallback);
        return fallback;
    }
    return static_cast<int>(value);
}

std::wstring GetXmlAttributeText(IXMLDOMElement* element, const wchar_t* name, WideView fallback)
{
    std::wstring text;
    if (!ReadAttribute(element, name, text))
        return std::wstring(fallback);
    return text;
}

void CopyXmlAttributeText(IXMLDOMElement* element, const wchar_t* name, std::span<wchar_t> field,
                          WideView fallback)
{
    Variant value;
    if (!ReadAttributeValue(element, name, value))
        CopyText(field, fallback);
    else
        CopyText(field, std::wstring_view(value.bstrVal ? value.bstrVal : L"", SysStringLen(value.bstrVal)));
}

std::string GetXmlAttributeTextA(IXMLDOMElement* element, const wchar_t* name, AnsiView fallback)
{
    std::wstring text;
    return ReadAttribute(element, name, text) ? ToAnsi(text) : std::string(fallback);
}
