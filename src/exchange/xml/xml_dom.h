#pragma once

// The few DOM operations that the XML exchange uses, each checked: a failure throws ECOMError with the
// description of the DOM's error object when it has one. Attribute readers never fail: a missing or
// unreadable attribute gives the caller's default.

#include "common/text.h"
#include "platform/com_ptr.h"

#include <msxml2.h>

#include <span>
#include <string>
#include <vector>

struct ICoefficient;
struct IFormLine;
struct IJobKindData;
struct ISyncIdMap;

// The checks of the exchange code, one per interface called.
HRESULT CheckXmlNodeHr(HRESULT code, IXMLDOMNode* node);
HRESULT CheckXmlNodeListHr(HRESULT code, IXMLDOMNodeList* list);
HRESULT CheckXmlDocumentHr(HRESULT code, IXMLDOMDocument* document);
HRESULT CheckXmlElementHr(HRESULT code, IXMLDOMElement* element);
HRESULT CheckXmlElementHrNoRelease(HRESULT code, IXMLDOMElement* element);
HRESULT CheckJobKindDataHr(HRESULT code, IJobKindData* jobKinds);
HRESULT CheckLineDataHr(HRESULT code, IFormLine* line);
HRESULT CheckLineFactorsHr(HRESULT code, ICoefficient* factors);
HRESULT CheckPositionDataHr(HRESULT code, ISyncIdMap* context);

/// A new element of the document, not yet in the tree.
ComPtr<IXMLDOMElement> CreateXmlElement(IXMLDOMDocument* document, const wchar_t* name);
void AppendXmlChild(IXMLDOMElement* parent, IXMLDOMNode* child);
/// Creates the element and appends it to `parent` at once.
ComPtr<IXMLDOMElement> AppendXmlElement(IXMLDOMDocument* document, IXMLDOMElement* parent,
                                        const wchar_t* name);

// The DOM makes the text of each value.
void SetXmlAttribute(IXMLDOMElement* element, const wchar_t* name, WideView text);
void SetXmlAttribute(IXMLDOMElement* element, const wchar_t* name, int value);
void SetXmlAttribute(IXMLDOMElement* element, const wchar_t* name, double value);
/// "Да" or "Нет".
void SetXmlAttributeBool(IXMLDOMElement* element, const wchar_t* name, bool value);

/// The child elements that the query selects, in document order; other kinds of node are passed over.
std::vector<ComPtr<IXMLDOMElement>> SelectXmlElements(IXMLDOMNode* node, const wchar_t* query);
/// The first child element that the query selects; null when there is none.
ComPtr<IXMLDOMElement> SelectXmlElement(IXMLDOMNode* node, const wchar_t* query);

int GetXmlAttributeInt(IXMLDOMElement* element, const wchar_t* name, int fallback);
std::wstring GetXmlAttributeText(IXMLDOMElement* element, const wchar_t* name, WideView fallback);
/// The attribute's text, or the fallback, copied into the field and cut to it.
void CopyXmlAttributeText(IXMLDOMElement* element, const wchar_t* name, std::span<wchar_t> field,
                          WideView fallback);
/// The same in the ANSI code page.
std::string GetXmlAttributeTextA(IXMLDOMElement* element, const wchar_t* name, AnsiView fallback);
