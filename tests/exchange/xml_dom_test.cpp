#include "devhost/exchange/xml_text.h"
#include "exchange/xml/xml_dom.h"
#include "platform/automation.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Elements of the same names at several depths, among comments, texts and elements of other names: a name
// matches the element's name with its prefix, whatever its namespace.
constexpr wchar_t kDocument[] =
    L"<Root><A><B n=\"1\"/><!--note--><B n=\"2\"/>text<C n=\"5\"/></A><A><B n=\"3\"/></A><B n=\"0\"/>"
    L"<x:A xmlns:x=\"urn:x\"><B n=\"9\"/></x:A><A xmlns=\"urn:d\"><B n=\"8\"/></A></Root>";

std::vector<std::wstring> Numbers(const std::vector<ComPtr<IXMLDOMElement>>& elements)
{
    std::vector<std::wstring> numbers;
    for (const ComPtr<IXMLDOMElement>& element : elements)
        numbers.push_back(GetXmlAttributeText(element.Get(), L"n", L"-"));
    return numbers;
}

/// What the DOM's own query answers, which the selection must match.
std::vector<std::wstring> QueriedNumbers(IXMLDOMNode* node, const wchar_t* query)
{
    ComPtr<IXMLDOMNodeList> list;
    EXPECT_EQ(node->selectNodes(Bstr(query).Get(), list.Put()), S_OK);
    std::vector<ComPtr<IXMLDOMElement>> elements;
    for (ComPtr<IXMLDOMNode> item; list && list->nextNode(item.Put()) == S_OK && item;)
        elements.push_back(QueryAs<IXMLDOMElement>(item.Get(), IID_IXMLDOMElement));
    return Numbers(elements);
}

TEST(XmlDomTest, SelectsTheElementsOfANamePathInDocumentOrderAsTheQueryDoes)
{
    const ComPtr<IXMLDOMElement> root = devhost::ParseXml(kDocument);
    EXPECT_THAT(Numbers(SelectXmlElements(root.Get(), L"A/B")), ElementsAre(L"1", L"2", L"3", L"8"));
    EXPECT_THAT(Numbers(SelectXmlElements(root.Get(), L"B")), ElementsAre(L"0"));
    EXPECT_THAT(Numbers(SelectXmlElements(root.Get(), L"A/C")), ElementsAre(L"5"));
    EXPECT_THAT(Numbers(SelectXmlElements(root.Get(), L"A/Missing")), IsEmpty());
    EXPECT_THAT(Numbers(SelectXmlElements(root.Get(), L"a/b")), IsEmpty());
    for (const wchar_t* query : {L"A/B", L"B", L"A", L"A/C", L"A/Missing"})
        EXPECT_EQ(Numbers(SelectXmlElements(root.Get(), query)), QueriedNumbers(root.Get(), query)) << query;

    EXPECT_EQ(GetXmlAttributeText(SelectXmlElement(root.Get(), L"A/B").Get(), L"n", L"-"), L"1");
    EXPECT_EQ(SelectXmlElement(root.Get(), L"Missing"), nullptr);
    EXPECT_THAT(SelectXmlElements(nullptr, L"A"), IsEmpty());
    // Other queries go to the DOM as they stand.
    EXPECT_THAT(Numbers(SelectXmlElements(root.Get(), L"A/B[@n = \"2\"]")), ElementsAre(L"2"));
}

} // namespace
