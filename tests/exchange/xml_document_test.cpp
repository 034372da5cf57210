#include "common/host_values.h"
#include "devhost/exchange/sync_id_map.h"
#include "devhost/exchange/xml_text.h"
#include "devhost/reference/reference_server.h"
#include "exchange/xml/xml_document.h"
#include "exchange/xml/xml_dom.h"
#include "exchange/xml/xml_positions.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/jobkind_record.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "platform/automation.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

#include <cwchar>
#include <map>

using testing::ElementsAre;

namespace {

class XmlDocumentTest : public InProcessMasterTest
{
protected:
    ComPtr<IXMLDOMDocument> document = devhost::NewXmlDocument();
    ComPtr<IXMLDOMElement> parent = AppendRoot();
    ComPtr<devhost::SyncIdMap> context = MakeCom<devhost::SyncIdMap>();

    ComPtr<IXMLDOMElement> AppendRoot()
    {
        ComPtr<IXMLDOMElement> root = CreateXmlElement(document.Get(), L"Exchange");
        ComPtr<IXMLDOMNode> appended;
        document->appendChild(root.Get(), appended.Put());
        return root;
    }

    ComPtr<IXMLDOMElement> Exported()
    {
        ExportExpenseTable(*master, parent.Get(), document.Get(), context.Get());
        return SelectXmlElement(parent.Get(), L"ExpenseTable");
    }

    /// The element of a hand-written document.
    ComPtr<IXMLDOMNode> Parsed(const wchar_t* text)
    {
        VARIANT_BOOL loaded = VARIANT_FALSE;
        EXPECT_EQ(document->loadXML(Bstr(text).Get(), &loaded), S_OK);
        EXPECT_EQ(loaded, VARIANT_TRUE);
        ComPtr<IXMLDOMNode> table;
        document->selectSingleNode(Bstr(L"ExpenseTable").Get(), table.Put());
        return table;
    }

    /// A second master on the form, as the host makes one to import into.
    CExpenseMaster& NewMaster()
    {
        ComPtr<IUnknown> object;
        EXPECT_EQ(CreateExpenseTabrelonInstance(nullptr, IID_IUnknown, object.PutVoid()), S_OK);
        CQVKMaster& added = form.AddMaster(object.Get());
        added.InitNew();
        return dynamic_cast<CExpenseMaster&>(added);
    }

    static std::vector<std::wstring> Options(IXMLDOMElement* block, const wchar_t* attribute)
    {
        std::vector<std::wstring> values;
        for (const auto& option : SelectXmlElements(block, L"Option"))
            values.push_back(GetXmlAttributeText(option.Get(), attribute, L"?"));
        return values;
    }

    static std::vector<int> Kinds(CExpenseMaster& of)
    {
        std::vector<int> kinds;
        for (const LineEntry& entry : of.Lines()) {
            LINE_TYPE_KEY key{};
            entry.line->GetLineType(&key);
            kinds.push_back(key.iTypeID - kBase);
        }
        return kinds;
    }
};

} // namespace

TEST_F(XmlDocumentTest, ExportWritesTheDocumentLevel)
{
    const ComPtr<IXMLDOMElement> table = Exported();
    ASSERT_TRUE(table);
    EXPECT_EQ(GetXmlAttributeText(table.Get(), L"object", L""), L"{C05B829A-7899-4DD4-8A5B-0E64A9BA7E2C}");
    EXPECT_EQ(GetXmlAttributeInt(SelectXmlElement(table.Get(), L"Version").Get(), L"value", 0), 4);

    const auto properties = SelectXmlElements(table.Get(), L"Properties/Property");
    ASSERT_FALSE(properties.empty());
    EXPECT_EQ(GetXmlAttributeInt(properties.front().Get(), L"id", 0), 117);
    EXPECT_EQ(GetXmlAttributeText(properties.front().Get(), L"name", L""), L"Числовое округление");
    std::vector<int> ids;
    for (const auto& property : properties)
        ids.push_back(GetXmlAttributeInt(property.Get(), L"id", 0));
    EXPECT_THAT(ids, ElementsAre(117, 118, 120, 124, 130, 138, 142, 143, 157, 178, 179, 199, 227, 257, 275,
                                 289, 297, 320, 373));

    const ComPtr<IXMLDOMElement> workType = SelectXmlElement(table.Get(), L"WorkType");
    EXPECT_EQ(GetXmlAttributeText(workType.Get(), L"value", L""), L"Нет вида работ");
    EXPECT_THAT(Options(workType.Get(), L"name"),
                ElementsAre(L"applyto", L"showworktype", L"usedefaultworktype", L"useindicial",
                            L"useindirect", L"updateoncopy"));
    const ComPtr<IXMLDOMElement> indicial = SelectXmlElement(table.Get(), L"WorkTypeIndicial");
    EXPECT_EQ(GetXmlAttributeText(indicial.Get(), L"value", L""), L"<Нет вида работ>");
    EXPECT_EQ(Options(indicial.Get(), L"value").front(), L"expense")
        << "the default options choose the rate's";
    EXPECT_THAT(
        Options(SelectXmlElement(table.Get(), L"WorkTypeIndirect").Get(), L"name"),
        ElementsAre(L"applyto", L"showworktype", L"usedefaultworktype", L"useindirect", L"updateoncopy"));

    const ComPtr<IXMLDOMElement> calc = SelectXmlElement(table.Get(), L"CalcOptions");
    EXPECT_EQ(Options(calc.Get(), L"name").size(), 7u);
    EXPECT_EQ(Options(calc.Get(), L"description")[2], L"округлять единичные значения");
}

TEST_F(XmlDocumentTest, OptionsAndPropertiesComeBackIntoANewMaster)
{
    SetMasterPropertyInt(master, Property::SumUnusedMaterials, 1);
    SetMasterPropertyInt(master, Property::FactorOnUnusedMaterials, 1);
    master->Options().jobKindOptions = SELECT_EXPENSE_INDICIAL | SHOW_NAME_INDICIAL | SELECT_SECTION_INDIRECT;
    master->FixJobKindOptions();
    const uint32_t options = master->Options().jobKindOptions;
    const ComPtr<IXMLDOMElement> table = Exported();

    CExpenseMaster& copy = NewMaster();
    ImportExpenseTable(copy, table.Get(), context.Get());

    EXPECT_EQ(GetMasterPropertyInt(&copy, Property::SumUnusedMaterials), 1);
    EXPECT_EQ(GetMasterPropertyInt(&copy, Property::FactorOnUnusedMaterials), 1);
    EXPECT_EQ(GetMasterPropertyInt(&copy, Property::ComputedColumn), 0) << "the registered class forces it";
    EXPECT_EQ(copy.Options().jobKindOptions, options);
    const std::vector<int> kinds = Kinds(copy);
    ASSERT_GE(kinds.size(), 4u);
    EXPECT_THAT(std::vector<int>(kinds.end() - 4, kinds.end()),
                ElementsAre(LT_TABLE_HEADER, LT_SECTION, LT_TABLE_SUBHEADER, LT_EMPTY));
}

TEST_F(XmlDocumentTest, OlderDocumentTakesItsOptionsFromTheByte)
{
    CExpenseMaster& expected = NewMaster();
    expected.Options().jobKindOptions = 0x04 | 0x08;
    expected.UnpackJobKindFlags();
    expected.FixJobKindOptions();

    ImportExpenseTable(*master,
                       Parsed(LR"(<ExpenseTable>
        <WorkType value="x">
          <Option name="applyto" value="section"/>
          <Option name="useindicial" value="Да"/>
          <Option name="showworktype" value="да"/>
        </WorkType>
        <WorkTypeIndicial value="y"><Option name="applyto" value="expense"/></WorkTypeIndicial>
        <CalcOptions>
          <Option name="directwithunaccounted" value="Да"/>
          <Option name="roundupsingle" value="1"/>
        </CalcOptions>
      </ExpenseTable>)")
                           .Get(),
                       context.Get());

    EXPECT_EQ(master->Options().jobKindOptions, expected.Options().jobKindOptions);
    EXPECT_EQ(GetMasterPropertyInt(master, Property::SumUnusedMaterials), 1);
    EXPECT_EQ(GetMasterPropertyInt(master, Property::RoundUnitValues), 0) << "only the exact word says yes";
}

TEST_F(XmlDocumentTest, CurrentDocumentWithoutWorkTypeBlocksChoosesNone)
{
    ImportExpenseTable(*master,
                       Parsed(L"<ExpenseTable><Version value=\"5\"/><Properties><Property id=\"999\" "
                              L"value=\"1\"/><Property/></Properties></ExpenseTable>")
                           .Get(),
                       context.Get());

    EXPECT_EQ(master->Options().jobKindOptions & (SELECT_NONE_INDICIAL | SELECT_NONE_INDIRECT),
              SELECT_NONE_INDICIAL | SELECT_NONE_INDIRECT);
}

TEST_F(XmlDocumentTest, AdditionalSumsAndTextsTravelAsPositions)
{
    _EXTENDED_DATA sum{};
    sum.iType = RecordType::Expense;
    std::wcscpy(sum.Expense.wcName, L"Непредвиденные");
    sum.Expense.dblDirectTotal = 12.5;
    sum.Expense.dblMachSalaryTotal = 3;
    sum.Expense.dblMachLabourCostTotal = 0.25;
    Add(LT_ADDITIONAL_SUM, &sum)->SetDefiner(7);
    const auto text = Add(LT_TEXT);
    SetLinePropertyText(text.Get(), 1, L"A");
    SetLinePropertyText(text.Get(), 2, L"");
    SetLinePropertyText(text.Get(), 3, L"B");
    int32_t count = 0;
    Add(LT_ADDITIONAL_SUM); // no record: skipped with a warning

    const ComPtr<IXMLDOMElement> table = Exported();
    const auto positions = SelectXmlElements(table.Get(), L"Positions/Position");
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_EQ(GetXmlAttributeText(positions[0].Get(), L"type", L""), L"additional");
    EXPECT_EQ(GetXmlAttributeText(positions[0].Get(), L"description", L""), L"Непредвиденные");
    EXPECT_EQ(GetXmlAttributeInt(SelectXmlElement(positions[0].Get(), L"Common/Definer").Get(), L"value", 0),
              7);
    EXPECT_EQ(
        GetXmlAttributeText(SelectXmlElement(positions[0].Get(), L"Common/WorkType").Get(), L"value", L"?"),
        L"Нет вида работ");
    EXPECT_EQ(GetXmlAttributeText(positions[1].Get(), L"type", L""), L"text");
    Bstr content;
    const ComPtr<IXMLDOMElement> data = SelectXmlElement(positions[1].Get(), L"Data");
    ASSERT_TRUE(data);
    data->get_text(content.Put());
    EXPECT_EQ(std::wstring(content.Get()), L"A B");
    const std::vector<std::wstring> log = host.LogTexts();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find(L"Пропущена строка"), std::wstring::npos);

    // A document written where the decimal mark is a comma reads the same.
    SelectXmlElement(positions[0].Get(), L"Data")->setAttribute(Bstr(L"direct").Get(), Variant(L"12,5"));
    CExpenseMaster& copy = NewMaster();
    ImportExpenseTable(copy, table.Get(), context.Get());

    std::vector<ComPtr<IFormLine>> imported;
    for (const LineEntry& entry : copy.Lines()) {
        const int kind = LineKindOf(copy, entry.line.Get());
        if (kind == LT_ADDITIONAL_SUM || kind == LT_TEXT)
            imported.push_back(entry.line);
    }
    ASSERT_EQ(imported.size(), 2u);
    const SINGLE_EXPENSE& read = imported[0]->GetData()->Expense;
    EXPECT_EQ(std::wstring(read.wcName), L"Непредвиденные");
    EXPECT_EQ(read.dblDirectTotal, 12.5);
    EXPECT_EQ(read.dblMachSalaryTotal, 3);
    EXPECT_EQ(read.dblMachLabourCostTotal, 0.25);
    int32_t definer = 0;
    imported[0]->GetDefiner(&definer);
    EXPECT_EQ(definer, 7);
    // The host's new text line lists only the number field that every line has, which takes the text.
    TaskPtr<int32_t> readIds;
    imported[1]->GetPropertyIds(readIds.Put(), &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(GetLinePropertyText(imported[1].Get(), 0), L"A B");
}

TEST_F(XmlDocumentTest, ALineTravelsAsThePositionOfItsKindAndVariant)
{
    const auto loading = Add(LT_LOAD_UNLOAD);
    ASSERT_EQ(master->InitLoadingLineData(loading.Get()), S_OK);
    const auto unloading = Add(LT_LOAD_UNLOAD, nullptr, 1);
    ASSERT_EQ(master->InitUnloadingLineData(unloading.Get()), S_OK);
    const auto byCode = Add(LT_MATERIAL, nullptr, 1);
    ASSERT_EQ(master->InitMaterialLineData(byCode.Get()), S_OK);

    const ComPtr<IXMLDOMElement> table = Exported();
    std::vector<std::wstring> types;
    for (const auto& position : SelectXmlElements(table.Get(), L"Positions/Position"))
        types.push_back(GetXmlAttributeText(position.Get(), L"type", L""));
    EXPECT_THAT(types, ElementsAre(L"lading", L"unloading", L"material"));

    CExpenseMaster& copy = NewMaster();
    ImportExpenseTable(copy, table.Get(), context.Get());
    std::vector<std::pair<int, int>> kinds;
    for (const LineEntry& entry : copy.Lines())
        if (const int kind = LineKindOf(copy, entry.line.Get());
            kind == LT_LOAD_UNLOAD || kind == LT_MATERIAL)
            kinds.emplace_back(kind, LineKeyOf(entry.line.Get()).iKey);
    EXPECT_THAT(kinds, ElementsAre(std::pair{LT_LOAD_UNLOAD, 0}, std::pair{LT_LOAD_UNLOAD, 1},
                                   std::pair{LT_MATERIAL, 0}));
}

TEST_F(XmlDocumentTest, TextGoesWholeIntoTheFirstField)
{
    const auto line = Add(LT_TEXT);
    SetLinePropertyText(line.Get(), 0, L"old");
    SetLinePropertyText(line.Get(), 2, L"kept");
    const ComPtr<IXMLDOMNode> table =
        Parsed(L"<ExpenseTable><Position><Data>A B</Data></Position></ExpenseTable>");
    const ComPtr<IXMLDOMElement> position = SelectXmlElement(table.Get(), L"Position");

    EXPECT_EQ(ImportTextPosition(*master, line.Get(), position.Get(), context.Get()), S_OK);

    EXPECT_EQ(GetLinePropertyText(line.Get(), 0), L"A B");
    EXPECT_EQ(GetLinePropertyText(line.Get(), 2), L"kept");
    EXPECT_EQ(ImportTextPosition(*master, line.Get(), position.Get(), nullptr), E_INVALIDARG);
}

TEST_F(XmlDocumentTest, TotalsTravelWithTheirOptionsButNotTheirValues)
{
    ComPtr<IFormLine> line;
    ASSERT_EQ(master->CreateTotalLine(line.Put()), S_OK);
    ASSERT_EQ(master->InitTotalLineData(line.Get()), S_OK);
    auto* total = static_cast<TOTAL_BLOCK*>(line->GetData()->Blocks.pBlocks[LineBlock::Total]);
    total->dwTotalFlags = TotalFlag::IncludePrevious | TotalFlag::ByDefiner;
    total->iDefiner = 3;
    std::wcscpy(total->wcCaption, L"Итого по разделу");

    const ComPtr<IXMLDOMElement> table = Exported();
    ComPtr<IXMLDOMElement> written;
    for (const auto& position : SelectXmlElements(table.Get(), L"Positions/Position"))
        if (GetXmlAttributeText(position.Get(), L"description", L"") == L"Итого по разделу")
            written = position;
    ASSERT_TRUE(written);
    EXPECT_EQ(GetXmlAttributeText(written.Get(), L"type", L""), L"total");
    EXPECT_THAT(Options(SelectXmlElement(written.Get(), L"TotalOptions").Get(), L"value"),
                ElementsAre(L"Да", L"Нет", L"Да", L"3"));
    EXPECT_TRUE(SelectXmlElement(written.Get(), L"Data"));

    const ComPtr<IXMLDOMNode> document = Parsed(LR"(<ExpenseTable><Position type="total">
        <TotalOptions><Option name="IncludePrevTotal" value="Нет"/><Option name="bydefiner" value="Да"/>
          <Option name="definer" value="x"/></TotalOptions></Position></ExpenseTable>)");
    const auto imported = MakeCom<devhost::FormLine>();
    imported->InitLine(kBase + LT_TOTAL, 0, 0, -1);
    ASSERT_EQ(ImportTotalPosition(*master, imported.Get(),
                                  SelectXmlElement(document.Get(), L"Position").Get(), context.Get()),
              S_OK);
    const auto* read = static_cast<const TOTAL_BLOCK*>(imported->GetData()->Blocks.pBlocks[LineBlock::Total]);
    EXPECT_EQ(std::wstring(read->wcCaption), L"ИТОГО:");
    EXPECT_EQ(read->dwTotalFlags, TotalFlag::IncludePrevious | TotalFlag::ByDefiner) << "names are exact";
    EXPECT_EQ(read->iDefiner, 0);
}

namespace {

/// The work types of a document, looked up in the stand-in index and indirect-cost bases.
class XmlWorkTypeTest : public XmlDocumentTest
{
protected:
    XmlWorkTypeTest()
    {
        form.SetProperty(FormProperty::IndexBase, devhost::ValueClass::Text, devhost::sample::kIndices2020);
        form.SetProperty(FormProperty::IndirectCostBase, devhost::ValueClass::Text,
                         devhost::sample::kIndirect2020);
    }

    static JOBKIND_RECORD Indexing(IJobKindData* data)
    {
        JOBKIND_RECORD record{};
        data->GetIndexingJobKind(&record);
        return record;
    }
    static JOBKIND_RECORD Indirect(IJobKindData* data)
    {
        JOBKIND_RECORD record{};
        data->GetIndirectJobKind(&record);
        return record;
    }

    devhost::ReferenceServer server;
};

} // namespace

TEST_F(XmlWorkTypeTest, WorkTypesAreFoundByNameAndLinesKeepTheirOwn)
{
    CExpenseMaster& copy = NewMaster();
    const ComPtr<IXMLDOMNode> table = Parsed(
        L"<ExpenseTable><Version value=\"4\"/>"
        L"<WorkTypeIndicial value=\"Земляные работы\"><Option name=\"applyto\" "
        L"value=\"expense\"/></WorkTypeIndicial>"
        L"<WorkTypeIndirect value=\"Земляные работы, выполняемые механизированным способом\">"
        L"<Option name=\"applyto\" value=\"section\"/></WorkTypeIndirect>"
        L"<Positions>"
        L"<Position type=\"text\"><Common><WorkType value=\"Земляные работы\"/>"
        L"<WorkTypeIndirect value=\"Кровли\"/></Common></Position>"
        L"<Position type=\"text\"><Common><WorkType value=\"Кровли\"/>"
        L"<WorkTypeIndirect value=\"Земляные работы, выполняемые механизированным способом\"/></Common>"
        L"</Position>"
        L"<Position type=\"text\"><Common><WorkTypeIndicial value=\"Кровли\"/></Common></Position>"
        L"</Positions></ExpenseTable>");
    const size_t logged = host.LogTexts().size();
    server.ClearCalls();

    ImportExpenseTable(copy, table.Get(), context.Get());

    std::map<std::string, int> asked;
    for (const std::string& call : server.CallNames())
        ++asked[call];
    for (const auto& [call, times] : asked)
        EXPECT_LE(times, 4) << call << ": the base is asked once for each of the two names of each kind";
    const auto own = QueryAs<IJobKindData>(static_cast<CQVKMaster*>(&copy));
    EXPECT_EQ(Indexing(own.Get()).iID, devhost::sample::kEarthWorksId);
    EXPECT_EQ(Indirect(own.Get()).iID, devhost::sample::kMechanisedEarthWorksId);
    EXPECT_EQ(copy.Options().jobKindOptions, SELECT_EXPENSE_INDICIAL | SELECT_SECTION_INDIRECT);

    std::vector<std::pair<int, int>> lines;
    for (const LineEntry& entry : copy.Lines())
        if (LineKindOf(copy, entry.line.Get()) == LT_TEXT) {
            const auto data = QueryAs<IJobKindData>(entry.line.Get());
            ASSERT_TRUE(data);
            lines.push_back({Indexing(data.Get()).iID, Indirect(data.Get()).iID});
        }
    EXPECT_THAT(lines,
                ElementsAre(std::pair{devhost::sample::kEarthWorksId, -1},
                            std::pair{-1, devhost::sample::kMechanisedEarthWorksId}, std::pair{-1, -1}));
    EXPECT_EQ(Indirect(own.Get()).iID, devhost::sample::kMechanisedEarthWorksId)
        << "a line's indirect work type is the line's alone";
    const std::vector<std::wstring> log = host.LogTexts();
    const std::vector<std::wstring> messages(log.begin() + static_cast<std::ptrdiff_t>(logged), log.end());
    EXPECT_THAT(messages, ElementsAre(L"В базе не определен вид работ \"Кровли\"",
                                      L"В базе не определен вид работ \"Кровли\"",
                                      L"В базе не определен вид работ \"Кровли\""))
        << "one message for each element that names an unknown work type, the base asked once";
}

TEST_F(XmlWorkTypeTest, KnownIndirectWorkTypeOfALineLeavesTheMastersOwn)
{
    CExpenseMaster& copy = NewMaster();
    const ComPtr<IXMLDOMNode> table =
        Parsed(L"<ExpenseTable><Version value=\"4\"/>"
               L"<WorkTypeIndicial value=\"\"><Option name=\"applyto\" value=\"none\"/></WorkTypeIndicial>"
               L"<WorkTypeIndirect value=\"\"><Option name=\"applyto\" value=\"none\"/></WorkTypeIndirect>"
               L"<Positions><Position type=\"text\"><Common>"
               L"<WorkTypeIndirect value=\"Земляные работы, выполняемые механизированным способом\"/>"
               L"</Common></Position></Positions></ExpenseTable>");

    ImportExpenseTable(copy, table.Get(), context.Get());

    std::vector<int> lines;
    for (const LineEntry& entry : copy.Lines())
        if (LineKindOf(copy, entry.line.Get()) == LT_TEXT)
            lines.push_back(Indirect(QueryAs<IJobKindData>(entry.line.Get()).Get()).iID);
    EXPECT_THAT(lines, ElementsAre(devhost::sample::kMechanisedEarthWorksId));
    EXPECT_EQ(Indirect(QueryAs<IJobKindData>(static_cast<CQVKMaster*>(&copy)).Get()).iID, -1);
}

TEST(XmlExpenseSumTest, ExpenseValuesAreSummedOverEveryPositionOfEveryTable)
{
    const ComPtr<IXMLDOMDocument> document = devhost::NewXmlDocument();
    ASSERT_TRUE(document);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    ASSERT_EQ(
        document->loadXML(Bstr(L"<Doc><Section><ExpenseTable><Positions>"
                               L"<Position><Expense PZ='1.5'/></Position><Position><Expense/></Position>"
                               L"</Positions></ExpenseTable><ExpenseTable><Positions>"
                               L"<Position><Expense PZ='2'/></Position></Positions></ExpenseTable>"
                               L"</Section><Section><ExpenseTable/></Section></Doc>")
                              .Get(),
                          &loaded),
        S_OK);
    ComPtr<IXMLDOMElement> root;
    document->get_documentElement(root.Put());
    EXPECT_DOUBLE_EQ(SumExpenseXmlValues(root.Get(), L"PZ"), 3.5) << "a missing value counts 0";
}
