#pragma once

#include <msxml2.h>

#include <string>

/// The attribute as a number, written with either decimal mark; `fallback` when the element, the name or
/// the attribute is missing, or its text is no number.
double ReadXmlNumberAttribute(IXMLDOMElement* element, const wchar_t* name, double fallback);

/// The text of a number as the DOM writes it when handed the number: fifteen significant digits with the
/// user's decimal mark, as VariantChangeType gives it.
std::wstring XmlNumberText(double value);
