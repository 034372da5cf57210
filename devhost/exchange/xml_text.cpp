#include "devhost/exchange/xml_text.h"

#include "platform/automation.h"
#include "platform/com_error.h"
#include "platform/guid.h"

namespace devhost {

namespace {
constexpr CLSID kDomDocument30 = MakeGuid("F5078F32-C551-11D3-89B9-0000F81FE221");
} // namespace

ComPtr<IXMLDOMDocument> NewXmlDocument()
{
    ComPtr<IXMLDOMDocument> document;
    ThrowIfFailed(CoCreateInstance(kDomDocument30, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                   document.PutVoid()));
    return document;
}

ComPtr<IXMLDOMElement> ParseXml(const std::wstring& text)
{
    const ComPtr<IXMLDOMDocument> document = NewXmlDocument();
    VARIANT_BOOL loaded = VARIANT_FALSE;
    ThrowIfFailed(document->loadXML(Bstr(text).Get(), &loaded));
    ComPtr<IXMLDOMElement> root;
    if (loaded != VARIANT_TRUE || FAILED(document->get_documentElement(root.Put())) || !root)
        throw ECOMError(E_INVALIDARG);
    return root;
}

std::wstring XmlOf(IXMLDOMNode* node)
{
    Bstr text;
    ThrowIfFailed(node->get_xml(text.Put()));
    return text.Get() ? std::wstring(text.Get()) : std::wstring();
}

} // namespace devhost
