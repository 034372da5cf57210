#include "devhost/exchange/xml_text.h"
#include "exchange/xml/xml_dom.h"
#include "exchange/xml_numbers.h"
#include "platform/automation.h"
#include "platform/com_ptr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

ComPtr<IXMLDOMElement> ElementWith(const wchar_t* text)
{
    const ComPtr<IXMLDOMDocument> document = devhost::NewXmlDocument();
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

// The decimal mark is put right in the reader's own copy of the text; the document keeps what it was given.
TEST(XmlNumberTest, ReadsANumberWithoutChangingItsAttribute)
{
    struct Case
    {
        const wchar_t* text;
        double expected;
    };
    for (const Case& item : {Case{L"2,5", 2.5}, Case{L"2.5", 2.5}, Case{L"1.5E2", 150.0},
                             Case{L" 3,25 ", 3.25}, Case{L"", 7.0}, Case{L"1.2.3", 7.0}}) {
        const ComPtr<IXMLDOMElement> element = ElementWith(item.text);
        EXPECT_EQ(ReadXmlNumberAttribute(element.Get(), L"Quantity", 7), item.expected) << item.text;
        EXPECT_EQ(GetXmlAttributeText(element.Get(), L"Quantity", L"-"), item.text);
        EXPECT_EQ(ReadXmlNumberAttribute(element.Get(), L"Quantity", 7), item.expected) << item.text;
    }
}

/// What the DOM writes of a number handed to it as one.
std::wstring TextTheDomWrites(double value)
{
    const ComPtr<IXMLDOMElement> element = ElementWith(nullptr);
    element->setAttribute(Bstr(L"Quantity").Get(), Variant(value));
    Variant text;
    element->getAttribute(Bstr(L"Quantity").Get(), text.Put());
    return text.bstrVal ? std::wstring(text.bstrVal) : std::wstring();
}

TEST(XmlNumberTest, WritesNumbersAsTheDomWouldWriteThem)
{
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.5,
                                  -2.5,
                                  1.0 / 3,
                                  2.0 / 3,
                                  1000000,
                                  1e14,
                                  1e15,
                                  1e16,
                                  1.5e20,
                                  0.0001,
                                  0.00001,
                                  1e-7,
                                  -1e-7,
                                  123.45,
                                  99.995,
                                  0.1,
                                  0.7,
                                  12345678.9,
                                  -987654321.125,
                                  1e300,
                                  5e-324,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::infinity(),
                                  std::nan("")};
    // Prices, quantities and coefficients of every size, with all their digits.
    std::mt19937_64 random(20261228);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-8, 17);
    for (int i = 0; i < 2000; ++i)
        values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
    for (const double value : values) {
        const std::wstring expected = TextTheDomWrites(value);
        EXPECT_EQ(XmlNumberText(value), expected) << value;
        const ComPtr<IXMLDOMElement> element = ElementWith(nullptr);
        SetXmlAttribute(element.Get(), L"Quantity", value);
        EXPECT_EQ(GetXmlAttributeText(element.Get(), L"Quantity", L""), expected) << value;
    }
}

} // namespace
