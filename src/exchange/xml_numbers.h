#pragma once

#include <msxml2.h>

/// The attribute as a number, written with either decimal mark; `fallback` when the element, the name or
/// the attribute is missing, or its text is no number.
double ReadXmlNumberAttribute(IXMLDOMElement* element, const wchar_t* name, double fallback);
