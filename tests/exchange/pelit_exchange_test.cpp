#include "common/extended_data.h"
#include "devhost/exchange/sync_id_map.h"
#include "devhost/exchange/xml_text.h"
#include "devhost/host/form_line.h"
#include "exchange/xml/xml_positions.h"
#include "host/exchange_interfaces.h"
#include "host/expense_factor.h"
#include "host/jobkind_interfaces.h"
#include "host/jobkind_record.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "master/expense/expense_master.h"
#include "platform/automation.h"
#include "tests/support/error_of.h"
#include "tests/support/host_lines.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <msxml2.h>

#include <cwchar>

using testing::ElementsAre;

namespace {

constexpr int kBase = 4900;
class PelitExchangeTest : public HostTest
{
protected:
    CQVKMaster& master = AddCostTable();
    ComPtr<devhost::SyncIdMap> context = MakeCom<devhost::SyncIdMap>();
    ComPtr<IXMLDOMDocument> parsed;

    void AddLine(CQVKMaster& to, int kind, const _EXTENDED_DATA* data)
    {
        auto line = AddHostLine(to, kBase + kind, data);
    }

    /// The table element of a document read from `text`, which the test keeps.
    ComPtr<IXMLDOMElement> TableOf(const wchar_t* text)
    {
        ComPtr<IXMLDOMElement> table;
        parsed = devhost::NewXmlDocument();
        VARIANT_BOOL loaded = VARIANT_FALSE;
        if (parsed->loadXML(Bstr(text).Get(), &loaded) == S_OK && loaded == VARIANT_TRUE)
            parsed->get_documentElement(table.Put());
        return table;
    }

    std::vector<int> Kinds(CQVKMaster& of)
    {
        std::vector<int> kinds;
        for (const int32_t id : LineIds(of)) {
            ComPtr<IFormLine> line;
            of.GetLine(id, line.Put());
            LINE_TYPE_KEY key{};
            line->GetLineType(&key);
            kinds.push_back(key.iTypeID - kBase);
        }
        return kinds;
    }
};

} // namespace

TEST_F(PelitExchangeTest, TableTravelsThroughTheHostsDocument)
{
    _EXTENDED_DATA rate{};
    rate.iType = RecordType::Expense;
    std::wcscpy(rate.Expense.wcCode, L"01-01-001");
    rate.Expense.dblQuantity = 2;
    AddLine(master, LT_EXPENSE, &rate);
    EXP_MATERIAL2 material{};
    std::wcscpy(material.wcCode, L"101-1");
    _EXTENDED_DATA block = MakeBlockData(material);
    AddLine(master, LT_MATERIAL, &block);

    const ComPtr<IXMLDOMDocument> document = devhost::NewXmlDocument();
    ComPtr<IXMLDOMElement> parent;
    document->createElement(Bstr(L"Exchange").Get(), parent.Put());
    const auto exchange = QueryAs<IPelitExchange>(&master);
    ASSERT_TRUE(exchange);
    ASSERT_EQ(exchange->Export(parent.Get(), document.Get(), context.Get()), S_OK);
    EXPECT_EQ(exchange->Export(parent.Get(), nullptr, context.Get()), E_INVALIDARG);

    ComPtr<IXMLDOMNode> table;
    parent->selectSingleNode(Bstr(L"ExpenseTable").Get(), table.Put());
    ASSERT_TRUE(table);
    CQVKMaster& copy = AddCostTable();
    const auto into = QueryAs<IPelitExchange>(&copy);
    EXPECT_EQ(into->Import(nullptr, context.Get()), E_INVALIDARG);
    ASSERT_EQ(into->Import(table.Get(), context.Get()), S_OK);

    const std::vector<int> kinds = Kinds(copy);
    ASSERT_GE(kinds.size(), 6u);
    EXPECT_THAT(
        std::vector<int>(kinds.end() - 6, kinds.end()),
        ElementsAre(LT_TABLE_HEADER, LT_SECTION, LT_TABLE_SUBHEADER, LT_EXPENSE, LT_MATERIAL, LT_EMPTY));
}

TEST_F(PelitExchangeTest, DocumentOfWrongAndUnknownPartsReadsWithTheDefaults)
{
    const ComPtr<IXMLDOMElement> table =
        TableOf(L"<ExpenseTable><Version value=\"четыре\"/><Unknown a=\"1\"/>"
                L"<Properties><Property id=\"abc\" value=\"1\"/><Property id=\"117\"/></Properties>"
                L"<Positions><Position type=\"Expense\"/><Position/>text<Unknown/>"
                L"<Position type=\"expense\" syncId=\"много\"><Expense amount=\"abc\" year=\"x\" "
                L"direct=\"1.5\">"
                L"<Materials><Material code=\"101-1\" type=\"Accounted\" amount=\"\"/></Materials>"
                L"<Factors><Factor salaryworkpeople=\"1,25\"/><Junk/></Factors></Expense></Position>"
                L"<Position type=\"material\"><Material amount=\"2.5\" price=\"3,5\" "
                L"total=\"100\"/></Position>"
                L"<Position type=\"total\"><TotalOptions><Option name=\"IncludePrevTotal\" value=\"Нет\"/>"
                L"</TotalOptions></Position></Positions></ExpenseTable>");
    ASSERT_TRUE(table);
    const size_t logged = host.LogTexts().size();

    ASSERT_EQ(QueryAs<IPelitExchange>(&master)->Import(table.Get(), context.Get()), S_OK);

    const std::vector<int> kinds = Kinds(master);
    ASSERT_GE(kinds.size(), 7u);
    EXPECT_THAT(std::vector<int>(kinds.end() - 7, kinds.end()),
                ElementsAre(LT_TABLE_HEADER, LT_SECTION, LT_TABLE_SUBHEADER, LT_EXPENSE, LT_MATERIAL,
                            LT_TOTAL, LT_EMPTY))
        << "positions of an unknown or miscased type, and other nodes, are passed over";
    const std::vector<int32_t> ids = LineIds(master);
    const auto line = [&](size_t fromEnd) {
        ComPtr<IFormLine> found;
        master.GetLine(ids[ids.size() - fromEnd], found.Put());
        return found;
    };
    const SINGLE_EXPENSE& rate = line(4)->GetData()->Expense;
    EXPECT_EQ(rate.dblQuantity, 0) << "a number that is none reads 0";
    EXPECT_EQ(rate.dblDirectCost, 1.5);
    EXPECT_EQ(rate.iYear, 0);
    EXPECT_NE(rate.wcIDFlag, 0xABCD);
    ASSERT_EQ(rate.iMaterialCount, 1);
    EXPECT_EQ(rate.pMaterials[0].Material.fUsed, UM_UNUSED) << "a keyword in other letter case is none";
    const auto factors = QueryAs<ICoefficient>(line(4).Get());
    ASSERT_EQ(factors->GetCount(), 1);
    EXPENSE_FACTOR factor{};
    factors->GetFactor(0, &factor);
    EXPECT_EQ(factor.dblSal, 1.25);
    EXPECT_EQ(factor.dblDir, 0.0) << "a missing multiplier reads 0";
    EXPECT_EQ(factor.dwFlags, static_cast<uint32_t>(LF_COMPONENT));

    const auto* material = static_cast<const EXP_MATERIAL2*>(line(3)->GetData()->Blocks.pBlocks[0]);
    EXPECT_EQ(material->dblQuantity, 2.5);
    EXPECT_EQ(material->dblPrice, 3.5);
    EXPECT_EQ(material->fUsed, UM_USED) << "a material without its status is accounted";
    const auto* total = static_cast<const TOTAL_BLOCK*>(line(2)->GetData()->Blocks.pBlocks[LineBlock::Total]);
    EXPECT_EQ(total->dwTotalFlags & 0x2u, 0x2u) << "an option in other letter case is ignored";
    EXPECT_STREQ(total->wcCaption, L"ИТОГО:");

    const std::vector<std::wstring> log = host.LogTexts();
    EXPECT_THAT(
        std::vector<std::wstring>(log.begin() + static_cast<std::ptrdiff_t>(logged), log.end()),
        ElementsAre(L"Были исправлены опции видов работ по индексации таблицы затрат",
                    L"Были исправлены опции видов работ по косвенным затратам таблицы затрат",
                    L"Значение \"четыре\" атрибута value элемента Version не является числом, "
                    L"прочитано как 0.",
                    L"Значение \"abc\" атрибута id элемента Property не является числом, прочитано как 0.",
                    L"Значение \"abc\" атрибута amount элемента Expense не является числом, прочитано "
                    L"как 0.",
                    L"Значение \"x\" атрибута year элемента Expense не является числом, прочитано как 0.",
                    L"Значение \"\" атрибута amount элемента Material не является числом, прочитано как 0.",
                    L"Значение \"много\" атрибута syncId элемента Position не является числом, "
                    L"прочитано как -1."))
        << "a version that is no number reads as 0, and its missing options are mended; each value that is "
           "no "
           "number is told once, after the import";
}

TEST_F(PelitExchangeTest, TheValuesThatAreNoNumbersAreToldUpToALimitAndThenCounted)
{
    std::wstring positions;
    for (int i = 0; i < 25; ++i)
        positions += L"<Position type=\"material\"><Material amount=\"1,2O\" price=\"3\"/></Position>";
    const ComPtr<IXMLDOMElement> table =
        TableOf((L"<ExpenseTable><Positions>" + positions + L"</Positions></ExpenseTable>").c_str());
    ASSERT_TRUE(table);
    // What an import posts of its numbers: the document's mended job-kind options are left out.
    const auto numberMessages = [&] {
        const size_t logged = host.LogTexts().size();
        EXPECT_EQ(QueryAs<IPelitExchange>(&master)->Import(table.Get(), context.Get()), S_OK);
        const std::vector<std::wstring> log = host.LogTexts();
        std::vector<std::wstring> messages;
        for (size_t i = logged; i < log.size(); ++i)
            if (!log[i].starts_with(L"Были исправлены"))
                messages.push_back(log[i]);
        return messages;
    };

    std::vector<std::wstring> expected(20, L"Значение \"1,2O\" атрибута amount элемента Material не является "
                                           L"числом, прочитано как 0.");
    expected.push_back(
        L"И ещё значений, которые не являются числами: 5. На их месте тоже взяты значения по умолчанию.");
    EXPECT_EQ(numberMessages(), expected);
    EXPECT_EQ(numberMessages(), expected) << "the limit is for each document";
}

TEST_F(PelitExchangeTest, OlderDocumentWithBothDecimalMarksReads)
{
    const ComPtr<IXMLDOMElement> table =
        TableOf(L"<ExpenseTable><Version value=\"3\"/>"
                L"<WorkType value=\"Нет вида работ\"><Option name=\"applyto\" value=\"section\"/>"
                L"<Option name=\"useindicial\" value=\"Да\"/></WorkType>"
                L"<WorkTypeIndicial value=\"\"><Option name=\"applyto\" value=\"expense\"/>"
                L"</WorkTypeIndicial><Positions>"
                L"<Position type=\"material\"><Material price=\"2,5\" amount=\"2.5\"/></Position>"
                L"<Position type=\"additional\" description=\"Прочие\">"
                L"<Data direct=\"1.25\" salaryworkpeople=\"1,25\"/></Position>"
                L"</Positions></ExpenseTable>");
    ASSERT_TRUE(table);

    ASSERT_EQ(QueryAs<IPelitExchange>(&master)->Import(table.Get(), context.Get()), S_OK);

    // The byte 0x0C of the older document: its section bit for both kinds of job kind, and the use of
    // indices that a section choice leaves out.
    uint32_t options = 0;
    ASSERT_EQ(QueryAs<IJobKindModule>(&master)->GetOptions(&options), S_OK);
    EXPECT_EQ(options, static_cast<uint32_t>(SELECT_SECTION_INDICIAL | SELECT_SECTION_INDIRECT));
    const std::vector<int32_t> ids = LineIds(master);
    ComPtr<IFormLine> material;
    ComPtr<IFormLine> sum;
    master.GetLine(ids[ids.size() - 3], material.Put());
    master.GetLine(ids[ids.size() - 2], sum.Put());
    const auto* record = static_cast<const EXP_MATERIAL2*>(material->GetData()->Blocks.pBlocks[0]);
    EXPECT_EQ(record->dblPrice, 2.5);
    EXPECT_EQ(record->dblQuantity, 2.5);
    EXPECT_EQ(sum->GetData()->Expense.dblDirectTotal, 1.25);
    EXPECT_EQ(sum->GetData()->Expense.dblSalaryTotal, 1.25);
    EXPECT_STREQ(sum->GetData()->Expense.wcName, L"Прочие");
}

TEST_F(PelitExchangeTest, APositionWhoseLineTheHostRefusesEndsTheImportAndKeepsTheLinesBefore)
{
    const ComPtr<IXMLDOMElement> table =
        TableOf(L"<ExpenseTable><Positions>"
                L"<Position type=\"material\"><Material amount=\"1\"/></Position>"
                L"<Position type=\"material\"><Material amount=\"2\"/></Position>"
                L"<Position type=\"total\"/></Positions></ExpenseTable>");
    ASSERT_TRUE(table);
    const size_t before = LineIds(master).size();
    // The header, the section name and the sub-header come first; the second material is refused.
    form.SiteOf(master).RefuseLineAt(5);

    EXPECT_TRUE(FAILED(QueryAs<IPelitExchange>(&master)->Import(table.Get(), context.Get())));

    const std::vector<int> kinds = Kinds(master);
    ASSERT_EQ(kinds.size(), before + 4);
    EXPECT_THAT(std::vector<int>(kinds.end() - 4, kinds.end()),
                ElementsAre(LT_TABLE_HEADER, LT_SECTION, LT_TABLE_SUBHEADER, LT_MATERIAL));
    ComPtr<IFormLine> material;
    ASSERT_EQ(master.GetLine(LineIds(master).back(), material.Put()), S_OK);
    EXPECT_EQ(static_cast<const EXP_MATERIAL2*>(material->GetData()->Blocks.pBlocks[0])->dblQuantity, 1.0);
}

namespace {

/// A line of a host that cannot list its fields.
class UnlistedLine : public devhost::FormLine
{
public:
    HRESULT STDMETHODCALLTYPE GetPropertyIds(int32_t** ids, int32_t* count) override
    {
        *ids = nullptr;
        *count = 0;
        return E_OUTOFMEMORY;
    }
};

} // namespace

TEST_F(PelitExchangeTest, ATextLineThatCannotListItsFieldsFailsTheExportInsteadOfLosingItsText)
{
    const auto text = MakeCom<UnlistedLine>();
    text->InitLine(kBase + LT_TEXT, 0, 0, -1);
    master.AddLine(-1, text.Get(), 0);
    const ComPtr<IXMLDOMDocument> document = devhost::NewXmlDocument();
    ComPtr<IXMLDOMElement> parent;
    document->createElement(Bstr(L"Exchange").Get(), parent.Put());

    EXPECT_EQ(QueryAs<IPelitExchange>(&master)->Export(parent.Get(), document.Get(), context.Get()),
              E_OUTOFMEMORY);

    ComPtr<IXMLDOMNode> table;
    parent->get_firstChild(table.Put());
    EXPECT_FALSE(table) << "the host's element stays as it was";
}

TEST_F(PelitExchangeTest, ATextLineThatCannotListItsFieldsFailsTheImportOfItsText)
{
    const auto line = MakeCom<UnlistedLine>();
    line->InitLine(kBase + LT_TEXT, 0, 0, -1);
    master.AddLine(-1, line.Get(), 0);
    const ComPtr<IXMLDOMElement> position = TableOf(L"<Position><Data>A B</Data></Position>");
    ASSERT_TRUE(position);

    EXPECT_EQ(ErrorOf([&] {
                  ImportTextPosition(dynamic_cast<CExpenseMaster&>(master), line.Get(), position.Get(),
                                     context.Get());
              }).Code(),
              E_OUTOFMEMORY);
}

TEST_F(PelitExchangeTest, ARateReadsOnlyTheFirstOfEachOfItsListsAsItDoesItsCoefficients)
{
    const ComPtr<IXMLDOMElement> table =
        TableOf(L"<ExpenseTable><Positions><Position type=\"expense\"><Expense code=\"01-01\">"
                L"<ExpenseOptions><Option name=\"recalcdirect\" value=\"Нет\"/></ExpenseOptions>"
                L"<ExpenseOptions><Option name=\"recalcdirect\" value=\"Да\"/></ExpenseOptions>"
                L"<Factors><Factor name=\"K1\"/></Factors><Factors><Factor name=\"K2\"/></Factors>"
                L"<Materials><Material code=\"101-1\"/></Materials>"
                L"<Materials><Material code=\"101-2\"/></Materials>"
                L"<Machines><Machine code=\"M-1\"/></Machines><Machines><Machine code=\"M-2\"/></Machines>"
                L"<LabourCosts><LabourCost code=\"1\"/></LabourCosts>"
                L"<LabourCosts><LabourCost code=\"2\"/></LabourCosts>"
                L"</Expense></Position></Positions></ExpenseTable>");
    ASSERT_TRUE(table);

    ASSERT_EQ(QueryAs<IPelitExchange>(&master)->Import(table.Get(), context.Get()), S_OK);

    const std::vector<int32_t> ids = LineIds(master);
    ComPtr<IFormLine> line;
    ASSERT_EQ(master.GetLine(ids[ids.size() - 2], line.Put()), S_OK);
    const SINGLE_EXPENSE& rate = line->GetData()->Expense;
    ASSERT_EQ(rate.iMaterialCount, 1);
    EXPECT_STREQ(rate.pMaterials[0].Material.wcCode, L"101-1");
    ASSERT_EQ(rate.iMachineCount, 1);
    EXPECT_STREQ(rate.pMachines[0].Machine.wcCode, L"M-1");
    ASSERT_EQ(rate.iLabourCount, 1);
    EXPECT_STREQ(rate.pLabourCosts[0].Labour.wcCode, L"1");
    EXPECT_TRUE(line->GetCalcFlags() & LineFlag::DirectCostOnly)
        << "the first options say: do not recalculate";
    const auto factors = QueryAs<ICoefficient>(line.Get());
    ASSERT_EQ(factors->GetCount(), 1);
}
