#include "devhost/exchange/sync_id_map.h"
#include "devhost/exchange/xml_text.h"
#include "devhost/host/form_line.h"
#include "exchange/xml/xml_dom.h"
#include "exchange/xml/xml_factors.h"
#include "master/jobkinds/factor_records.h"
#include "platform/automation.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

#include <cwchar>

namespace {

class XmlFactorsTest : public InProcessMasterTest
{
protected:
    ComPtr<IXMLDOMDocument> document = devhost::NewXmlDocument();
    ComPtr<devhost::SyncIdMap> context = MakeCom<devhost::SyncIdMap>();

    ComPtr<IXMLDOMElement> Parsed(const wchar_t* text)
    {
        VARIANT_BOOL loaded = VARIANT_FALSE;
        EXPECT_EQ(document->loadXML(Bstr(text).Get(), &loaded), S_OK);
        ComPtr<IXMLDOMElement> root;
        document->get_documentElement(root.Put());
        return root;
    }

    static std::wstring Option(IXMLDOMElement* factor, const wchar_t* name)
    {
        for (const auto& option : SelectXmlElements(factor, L"FactorOptions/Option"))
            if (GetXmlAttributeText(option.Get(), L"name", L"") == name)
                return GetXmlAttributeText(option.Get(), L"value", L"");
        return L"<none>";
    }
};

} // namespace

TEST_F(XmlFactorsTest, FactorsTravelWithTheirOptionsAndTheKeywordsOfTheirPlace)
{
    const auto line = Add(LT_FACTOR);
    EXPENSE_FACTOR base = MakeFactorReadDefaults();
    base.iType = SI_OVERHEAD_BASE;
    base.dwFlags = LF_COMPONENT | LF_PERCENT | LF_DIVIDE;
    base.dblSal = 1.15;
    base.fSingle = 2;
    std::wcscpy(base.wcName, L"НР базовые");
    line->AddFactor(&base);

    const ComPtr<IXMLDOMElement> rate = WriteXmlFactors(document.Get(), line.Get(), FactorKeywords::Rate);
    EXPECT_EQ(Option(SelectXmlElement(rate.Get(), L"Factor").Get(), L"type"), L"overhead_base");
    const ComPtr<IXMLDOMElement> written =
        WriteXmlFactors(document.Get(), line.Get(), FactorKeywords::FactorLine);
    const ComPtr<IXMLDOMElement> factor = SelectXmlElement(written.Get(), L"Factor");
    EXPECT_EQ(Option(factor.Get(), L"type"), L"none");
    EXPECT_EQ(Option(factor.Get(), L"bycomponent"), L"Да");
    EXPECT_EQ(Option(factor.Get(), L"percent"), L"Да");
    EXPECT_EQ(Option(factor.Get(), L"bydirect"), L"Нет");
    EXPECT_EQ(Option(factor.Get(), L"one4all"), L"Нет") << "only a flag of exactly 1";

    const EXPENSE_FACTOR read = ReadXmlFactor(factor.Get(), FactorKeywords::Rate);
    EXPECT_EQ(read.dwFlags, LF_COMPONENT | LF_PERCENT);
    EXPECT_EQ(read.iType, SI_NONE);
    EXPECT_EQ(read.dblSal, 1.15);
    EXPECT_EQ(std::wstring(read.wcName), L"НР базовые");
    EXPECT_EQ(ReadXmlFactor(SelectXmlElement(rate.Get(), L"Factor").Get(), FactorKeywords::Rate).iType,
              SI_OVERHEAD_BASE);
}

TEST_F(XmlFactorsTest, MissingPartsOfAFactorTakeTheirDefaults)
{
    const EXPENSE_FACTOR bare =
        ReadXmlFactor(Parsed(L"<Factor salaryworkpeople=\"1,2\"/>").Get(), FactorKeywords::Rate);
    EXPECT_EQ(bare.dwFlags, LF_COMPONENT);
    EXPECT_EQ(bare.iType, SI_NONE);
    EXPECT_EQ(bare.dblDir, 0.0) << "a missing multiplier reads 0";
    EXPECT_EQ(bare.dblSal, 1.2);
    EXPECT_EQ(bare.cbSize, 801);

    const EXPENSE_FACTOR odd = ReadXmlFactor(
        Parsed(L"<Factor><FactorOptions><Option name=\"One4All\" value=\"Да\"/><Option name=\"one4all\" "
               L"value=\"да\"/><Option name=\"type\" value=\"Overhead\"/><Option name=\"bycomponent\" "
               L"value=\"Нет\"/></FactorOptions></Factor>")
            .Get(),
        FactorKeywords::Rate);
    EXPECT_EQ(odd.fSingle, 0);
    EXPECT_EQ(odd.iType, SI_NONE);
    EXPECT_EQ(odd.dwFlags, 0u);
}

TEST_F(XmlFactorsTest, CoefficientLinePositionReplacesTheNewLinesList)
{
    const auto line = Add(LT_FACTOR);
    ASSERT_EQ(master->InitFactorLineData(line.Get()), S_OK);
    EXPENSE_FACTOR regional = MakeFactorReadDefaults();
    regional.iType = SI_REGIONAL;
    regional.dblDir = 1.4;
    line->AddFactor(&regional);
    const ComPtr<IXMLDOMElement> position = CreateXmlElement(document.Get(), L"Position");
    ASSERT_EQ(ExportFactorPosition(*master, line.Get(), position.Get(), document.Get(), context.Get()), S_OK);
    EXPECT_TRUE(SelectXmlElement(position.Get(), L"Data"));

    const auto copy = MakeCom<devhost::FormLine>();
    copy->InitLine(kBase + LT_FACTOR, 0, 0, -1);
    ASSERT_EQ(ImportFactorPosition(*master, copy.Get(), position.Get(), context.Get()), S_OK);
    ASSERT_EQ(copy->GetCount(), 1);
    EXPENSE_FACTOR read{};
    copy->GetFactor(0, &read);
    EXPECT_EQ(read.iType, SI_REGIONAL);
    EXPECT_EQ(read.dblDir, 1.4);
}
