#include "common/host_objects.h"
#include "devhost/exchange/xml_text.h"
#include "platform/automation.h"

#include <gtest/gtest.h>

#include <msxml2.h>

namespace {

ComPtr<IXMLDOMElement> ElementWith(const wchar_t* attribute, const wchar_t* text)
{
    const ComPtr<IXMLDOMDocument> document = devhost::NewXmlDocument();
    ComPtr<IXMLDOMElement> element;
    document->createElement(Bstr(L"Line").Get(), element.Put());
    if (text)
        element->setAttribute(Bstr(attribute).Get(), Variant(text));
    return element;
}

TEST(XmlAttributeTest, OnlyTheExactWordSaysYes)
{
    EXPECT_TRUE(GetXmlAttributeBool(ElementWith(L"Print", L"Да").Get(), L"Print", false));
    for (const wchar_t* other : {L"да", L"1", L"Yes", L"ДА", L""})
        EXPECT_FALSE(GetXmlAttributeBool(ElementWith(L"Print", other).Get(), L"Print", true));

    const ComPtr<IXMLDOMElement> bare = ElementWith(L"Print", nullptr);
    EXPECT_TRUE(GetXmlAttributeBool(bare.Get(), L"Print", true));
    EXPECT_FALSE(GetXmlAttributeBool(bare.Get(), L"Print", false));
    EXPECT_TRUE(GetXmlAttributeBool(nullptr, L"Print", true));
    EXPECT_TRUE(GetXmlAttributeBool(bare.Get(), nullptr, true));
}

} // namespace
