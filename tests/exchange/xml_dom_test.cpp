#include "devhost/exchange/xml_text.h"
#include "exchange/xml/xml_dom.h"
#include "platform/automation.h"
#include "platform/guid.h"

#include <gmock/gmock.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// The DOM document's interface that holds its query settings.
constexpr IID kDocumentWithSettings = MakeGuid("2933BF95-7B36-11D2-B20E-00C04F983E60");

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

// A document whose queries are set to the other selection language, in which a plain name matches no element
// of a default namespace: the selection still answers what the DOM's query answers, from the root, from a
// node that is not an element.
TEST(XmlDomTest, SelectsWhatTheQueryAnswersInEitherSelectionLanguage)
{
    for (const wchar_t* language : {L"XSLPattern", L"XPath"}) {
        const ComPtr<IXMLDOMElement> root = devhost::ParseXml(kDocument);
        ComPtr<IXMLDOMDocument> owner;
        ASSERT_EQ(root->get_ownerDocument(owner.Put()), S_OK);
        const auto document = QueryAs<IXMLDOMDocument2>(owner.Get(), kDocumentWithSettings);
        ASSERT_TRUE(document);
        ASSERT_EQ(document->setProperty(Bstr(L"SelectionLanguage").Get(), Variant(language)), S_OK);
        for (const wchar_t* query : {L"A/B", L"B", L"A", L"A/C"}) {
            EXPECT_EQ(Numbers(SelectXmlElements(root.Get(), query)), QueriedNumbers(root.Get(), query))
                << language << " " << query;
            const ComPtr<IXMLDOMElement> first = SelectXmlElement(root.Get(), query);
            const std::vector<std::wstring> all = QueriedNumbers(root.Get(), query);
            EXPECT_EQ(first ? GetXmlAttributeText(first.Get(), L"n", L"-") : L"none",
                      all.empty() ? L"none" : all.front())
                << language << " " << query;
        }
        EXPECT_EQ(Numbers(SelectXmlElements(owner.Get(), L"Root/B")), QueriedNumbers(owner.Get(), L"Root/B"));
        ComPtr<IXMLDOMNode> first;
        ComPtr<IXMLDOMNode> comment;
        ASSERT_EQ(SelectXmlElement(root.Get(), L"A")->get_firstChild(first.Put()), S_OK);
        ASSERT_EQ(first->get_nextSibling(comment.Put()), S_OK);
        EXPECT_THAT(SelectXmlElements(comment.Get(), L"B"), IsEmpty());
    }
}

// A record's text field takes the attribute cut to the field, terminated and zeroed behind; the fallback
// where the attribute is missing, nothing where it is empty.
TEST(XmlDomTest, CopiesAnAttributeIntoAFixedFieldCutAndTerminated)
{
    const ComPtr<IXMLDOMElement> element =
        devhost::ParseXml(L"<Line long=\"abcdefgh\" fits=\"abc\" empty=\"\" number=\" 42 \"/>");
    struct Case
    {
        const wchar_t* name;
        const wchar_t* expected;
    };
    for (const Case& item :
         {Case{L"long", L"abc"}, Case{L"fits", L"abc"}, Case{L"empty", L""}, Case{L"missing", L"xy"}}) {
        wchar_t field[5] = {L'#', L'#', L'#', L'#', L'#'};
        CopyXmlAttributeText(element.Get(), item.name, std::span<wchar_t>(field, 4), L"xy");
        EXPECT_EQ(std::wstring(field), item.expected) << item.name;
        for (size_t i = std::wstring_view(item.expected).size(); i < 4; ++i)
            EXPECT_EQ(field[i], L'\0') << item.name << " " << i;
        EXPECT_EQ(field[4], L'#') << item.name;
    }
    EXPECT_EQ(GetXmlAttributeText(element.Get(), L"long", L""), L"abcdefgh");

    EXPECT_EQ(GetXmlAttributeInt(element.Get(), L"number", -1), 42);
    EXPECT_EQ(GetXmlAttributeInt(element.Get(), L"empty", -1), -1);
    EXPECT_EQ(GetXmlAttributeInt(element.Get(), L"missing", -1), -1);
    EXPECT_EQ(GetXmlAttributeInt(element.Get(), L"long", -1), -1);
}

} // namespace
