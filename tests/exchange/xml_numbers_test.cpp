#include "exchange/xml_numbers.h"
#include "platform/automation.h"
#include "platform/com_ptr.h"

#include <gtest/gtest.h>

namespace {

constexpr CLSID kDomDocument30 = MakeGuid("F5078F32-C551-11D3-89B9-0000F81FE221");

ComPtr<IXMLDOMElement> ElementWith(const wchar_t* text)
{
    ComPtr<IXMLDOMDocument> document;
    EXPECT_EQ(CoCreateInstance(kDomDocument30, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                               document.PutVoid()),
              S_OK);
    ComPtr<IXMLDOMElement> element;
    document->createElement(Bstr(L"Line").Get(), element.Put());
    if (text)
        element->setAttribute(Bstr(L"Quantity").Get(), Variant(text));
    return element;
}

TEST(XmlNumberTest, ReadsEitherDecimalMark)
{
    EXPECT_EQ(ReadXmlNumberAttribute(ElementWith(L"2,5").Get(), L"Quantity", -1), 2.5);
    EXPECT_EQ(ReadXmlNumberAttribute(ElementWith(L"2.5").Get(), L"Quantity", -1), 2.5);
    EXPECT_EQ(ReadXmlNumberAttribute(ElementWith(L"-1000").Get(), L"Quantity", -1), -1000.0);
}

TEST(XmlNumberTest, FallsBackWhereThereIsNoNumber)
{
    EXPECT_EQ(ReadXmlNumberAttribute(ElementWith(nullptr).Get(), L"Quantity", 7), 7.0);
    EXPECT_EQ(ReadXmlNumberAttribute(ElementWith(L"много").Get(), L"Quantity", 7), 7.0);
    EXPECT_EQ(ReadXmlNumberAttribute(ElementWith(L"2").Get(), nullptr, 7), 7.0);
    EXPECT_EQ(ReadXmlNumberAttribute(nullptr, L"Quantity", 7), 7.0);
}

} // namespace
