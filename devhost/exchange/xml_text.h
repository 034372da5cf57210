#pragma once

// The host's XML exchange documents as texts: made, read and written through MSXML.

#include "platform/com_ptr.h"

#include <msxml2.h>

#include <string>

namespace devhost {

/// A new, empty DOM document of MSXML 3. Throws ECOMError.
ComPtr<IXMLDOMDocument> NewXmlDocument();
/// The document element of a text; throws ECOMError when the text is no XML.
ComPtr<IXMLDOMElement> ParseXml(const std::wstring& text);
/// The text of a node and everything below it.
std::wstring XmlOf(IXMLDOMNode* node);

} // namespace devhost
