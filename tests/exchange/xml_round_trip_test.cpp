// A whole table through the host's XML document on the DLL's cost table and back into a new one.

#include "common/extended_data.h"
#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "devhost/exchange/sync_id_map.h"
#include "devhost/exchange/xml_text.h"
#include "devhost/host/form_line.h"
#include "host/amount_types.h"
#include "host/exchange_interfaces.h"
#include "host/expense_factor.h"
#include "host/host_ids.h"
#include "host/jobkind_interfaces.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "platform/automation.h"
#include "tests/support/host_lines.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <msxml2.h>

#include <cwchar>
#include <regex>

using testing::ElementsAreArray;

namespace {

constexpr int kBase = 4900;

/// The normative bases the lines of the table were taken from.
constexpr char kRateBaseCode[] = "ФЕР-2020";
constexpr char kRateBaseName[] = "Федеральные единичные расценки 2020";
constexpr char kResourceBaseCode[] = "ФССЦ-2020";
constexpr char kResourceBaseName[] = "Федеральный сборник сметных цен 2020";

/// The amounts of the whole table that a recalculation gives.
constexpr int kAmountTypes[] = {AT_DIRECT,      AT_SALARY,    AT_MACHINES, AT_MATERIALS, AT_MACH_SALARY,
                                AT_LABOUR_COST, AT_TRANSPORT, AT_LOADING,  AT_UNLOADING};

_EXTENDED_DATA Block(void* record, size_t size)
{
    return MakeBlockData(record, static_cast<int>(size));
}

class XmlRoundTripTest : public HostTest
{
protected:
    ComPtr<devhost::FormLine> Add(int kind, const _EXTENDED_DATA* data, int variant = 0)
    {
        auto line = AddHostLine(master, kBase + kind, data, variant);
        return line;
    }

    /// One line of each of the ten kinds that travel.
    void FillTable()
    {
        _EXTENDED_DATA rate{};
        rate.iType = RecordType::Expense;
        CopyText(rate.Expense.wcCode, L"01-01-001-01");
        CopyText(rate.Expense.wcName, L"Разработка грунта");
        CopyText(rate.Expense.wcUnit, L"1000 м3");
        rate.Expense.dblQuantity = 2.5;
        rate.Expense.dblDirectCost = 1000;
        rate.Expense.dblSalary = 300;
        rate.Expense.dblMachines = 500;
        rate.Expense.dblMachSalary = 50;
        rate.Expense.dblMaterials = 200;
        const auto rateLine = Add(LT_EXPENSE, &rate);
        SetFrom(rateLine.Get(), kRateBaseCode, kRateBaseName);
        EXPENSE_FACTOR factor = MakeNeutralFactor();
        factor.iType = SI_USER_DEFINED;
        CopyText(factor.wcName, L"Стеснённость");
        factor.dblSal = 1.15;
        rateLine->AddFactor(&factor);

        // An additional sum is the value entered, which the document carries and the engine keeps.
        _EXTENDED_DATA sum{};
        sum.iType = RecordType::Expense;
        CopyText(sum.Expense.wcName, L"Непредвиденные");
        sum.Expense.dblDirectTotal = 750;
        Add(LT_ADDITIONAL_SUM, &sum);

        EXP_MATERIAL2 material{};
        CopyText(material.wcCode, L"101-0001");
        CopyText(material.wcName, L"Вода");
        material.dblPrice = 8.25;
        material.dblQuantity = 4;
        material.fUsed = UM_USED;
        const _EXTENDED_DATA materialData = Block(&material, sizeof material);
        SetFrom(Add(LT_MATERIAL, &materialData).Get(), kResourceBaseCode, kResourceBaseName);

        EXP_MACHINE2 machine{};
        CopyText(machine.wcCode, L"020101");
        machine.dblPrice = 120;
        machine.dblQuantity = 1.5;
        machine.dblMachSalary = 20;
        machine.dblMachLabourCost = 1;
        const _EXTENDED_DATA machineData = Block(&machine, sizeof machine);
        SetFrom(Add(LT_MACHINE, &machineData).Get(), kResourceBaseCode, kResourceBaseName);

        EXP_MATERIAL2 transport{};
        CopyText(transport.wcCode, L"310-01");
        transport.dblPrice = 14;
        transport.dblQuantity = 3;
        transport.fUsed = UM_TRANSPORT;
        const _EXTENDED_DATA transportData = Block(&transport, sizeof transport);
        const auto transportLine = Add(LT_TRANSPORT, &transportData);
        transportLine->SetCalcFlags(0, 0x10000);
        SetFrom(transportLine.Get(), kResourceBaseCode, kResourceBaseName);

        EXP_MATERIAL2 loading{};
        CopyText(loading.wcCode, L"320-01");
        loading.dblPrice = 6;
        loading.dblQuantity = 2;
        loading.dblRate = 1.5;
        loading.fUsed = UM_LOADING;
        const _EXTENDED_DATA loadingData = Block(&loading, sizeof loading);
        Add(LT_LOAD_UNLOAD, &loadingData, 0)->SetCalcFlags(0, 0x80);
        EXP_MATERIAL2 unloading = loading;
        unloading.fUsed = UM_UNLOADING;
        unloading.dblPrice = 5;
        const _EXTENDED_DATA unloadingData = Block(&unloading, sizeof unloading);
        Add(LT_LOAD_UNLOAD, &unloadingData, 1)->SetCalcFlags(0, 0x100);

        _EXTENDED_DATA coefficients{};
        coefficients.iType = RecordType::Expense;
        const auto factorLine = Add(LT_FACTOR, &coefficients);
        EXPENSE_FACTOR winter = MakeNeutralFactor();
        winter.iType = SI_WINTER;
        winter.dblDir = 1.02;
        factorLine->AddFactor(&winter);

        form.InsertLine(master, -1, {kBase + LT_TEXT, 0, 0});
        form.InsertLine(master, -1, {kBase + LT_TOTAL, 0, 0});
    }

    static void SetFrom(IFormLine* line, const char* baseCode, const char* baseName)
    {
        SetLineItemBaseCode(line, baseCode);
        SetLineItemBaseName(line, baseName);
    }

    /// The base code and name of each line of the master that has a base code, in table order.
    std::vector<std::string> BaseTexts(CQVKMaster& of)
    {
        std::vector<std::string> texts;
        for (const int32_t id : LineIds(of)) {
            ComPtr<IFormLine> line;
            of.GetLine(id, line.Put());
            if (const std::string code = GetLineItemBaseCode(line.Get()); !code.empty())
                texts.push_back(code + " " + GetLineItemBaseName(line.Get()));
        }
        return texts;
    }

    std::vector<double> Amounts(CQVKMaster& of)
    {
        of.Recalculate();
        std::vector<double> amounts;
        for (const int type : kAmountTypes)
            amounts.push_back(of.GetAmountOfType(type, 0));
        return amounts;
    }

    /// The value of the master's additional sum.
    double AdditionalSumOf(CQVKMaster& of)
    {
        for (const int32_t id : LineIds(of)) {
            ComPtr<IFormLine> line;
            of.GetLine(id, line.Put());
            if (GetLineType(line.Get()) - kBase == LT_ADDITIONAL_SUM)
                return line->GetData()->Expense.dblDirectTotal;
        }
        return -1.0;
    }

    /// The kinds of the master's lines that carry a position, in table order.
    std::vector<int> PositionKinds(CQVKMaster& of)
    {
        std::vector<int> kinds;
        for (const int32_t id : LineIds(of)) {
            ComPtr<IFormLine> line;
            of.GetLine(id, line.Put());
            const int kind = GetLineType(line.Get()) - kBase;
            if (kind != LT_TABLE_HEADER && kind != LT_TABLE_SUBHEADER && kind != LT_SECTION &&
                kind != LT_EMPTY)
                kinds.push_back(kind * 10 + GetLineIndex(line.Get()));
        }
        return kinds;
    }

    ComPtr<IXMLDOMNode> Export(CQVKMaster& of)
    {
        ComPtr<IXMLDOMElement> parent;
        document->createElement(Bstr(L"Exchange").Get(), parent.Put());
        EXPECT_EQ(QueryAs<IPelitExchange>(&of)->Export(parent.Get(), document.Get(), context.Get()), S_OK);
        ComPtr<IXMLDOMNode> table;
        parent->selectSingleNode(Bstr(L"ExpenseTable").Get(), table.Put());
        return table;
    }

    /// The element of a document written by hand, in a document of its own.
    static ComPtr<IXMLDOMNode> HandWritten(const wchar_t* text)
    {
        const ComPtr<IXMLDOMDocument> own = devhost::NewXmlDocument();
        VARIANT_BOOL loaded = VARIANT_FALSE;
        EXPECT_EQ(own->loadXML(Bstr(text).Get(), &loaded), S_OK);
        ComPtr<IXMLDOMElement> root;
        own->get_documentElement(root.Put());
        return QueryAs<IXMLDOMNode>(root.Get(), IID_IXMLDOMNode);
    }

    static ComPtr<IXMLDOMNode> Select(IXMLDOMNode* node, const wchar_t* query)
    {
        ComPtr<IXMLDOMNode> found;
        node->selectSingleNode(Bstr(query).Get(), found.Put());
        return found;
    }

    static std::wstring Attribute(IXMLDOMNode* node, const wchar_t* name)
    {
        const auto element = QueryAs<IXMLDOMElement>(node, IID_IXMLDOMElement);
        Variant value;
        if (!element || element->getAttribute(Bstr(name).Get(), value.Put()) != S_OK || value.vt != VT_BSTR)
            return L"?";
        return value.bstrVal;
    }

    static std::wstring Xml(IXMLDOMNode* node, const wchar_t* query)
    {
        ComPtr<IXMLDOMNode> found;
        node->selectSingleNode(Bstr(query).Get(), found.Put());
        Bstr text;
        if (found)
            found->get_xml(text.Put());
        return text.Get() ? std::wstring(text.Get()) : std::wstring();
    }

    ComPtr<IXMLDOMDocument> document = devhost::NewXmlDocument();
    ComPtr<devhost::SyncIdMap> context = MakeCom<devhost::SyncIdMap>();
    CQVKMaster& master = AddCostTable();
};

TEST_F(XmlRoundTripTest, TableOfEveryKindComesBackToTheSameFigures)
{
    FillTable();
    const std::vector<double> before = Amounts(master);
    ASSERT_GT(before[0], 0.0);
    const ComPtr<IXMLDOMNode> table = Export(master);
    ASSERT_TRUE(table);
    ComPtr<IXMLDOMNodeList> positions;
    table->selectNodes(Bstr(L"Positions/Position").Get(), positions.Put());
    long count = 0;
    positions->get_length(&count);
    EXPECT_EQ(count, 10) << "one position for each kind";
    EXPECT_NE(Xml(table.Get(), L"Positions/Position/Expense").find(L"worklist=\"\""), std::wstring::npos)
        << "a rate without its work composition travels with an empty list";
    EXPECT_FALSE(Xml(table.Get(), L"TotalByDefiner").empty());
    EXPECT_FALSE(Xml(table.Get(), L"TotalByWorkType").empty());

    CQVKMaster& copy = AddCostTable();
    ASSERT_EQ(QueryAs<IPelitExchange>(&copy)->Import(table.Get(), context.Get()), S_OK);

    EXPECT_THAT(PositionKinds(copy), ElementsAreArray(PositionKinds(master)));
    ComPtr<IXMLDOMNode> rateBase;
    table->selectSingleNode(Bstr(L"Positions/Position/Expense/@basecode").Get(), rateBase.Put());
    ASSERT_TRUE(rateBase);
    Bstr rateBaseCode;
    rateBase->get_text(rateBaseCode.Put());
    EXPECT_STREQ(rateBaseCode.Get(), L"ФЕР-2020") << "the document says which base a rate was taken from";
    EXPECT_THAT(BaseTexts(copy), testing::IsEmpty())
        << "the base a line was taken from is written for the reader, not read back into the table";
    EXPECT_THAT(Amounts(copy), ElementsAreArray(before));
    EXPECT_EQ(AdditionalSumOf(master), 750.0) << "kept by the recalculation";
    EXPECT_EQ(AdditionalSumOf(copy), 750.0);
    EXPECT_THAT(host.LogTexts(), testing::IsEmpty())
        << "the words of the document for no job kind name no job kind that the base does not know";
    // Exported again, the positions say what they said, their flags, work types, definers and totals
    // included, but for the ids of the new lines and the bases, which the import does not take back.
    const ComPtr<IXMLDOMNode> again = Export(copy);
    const std::wregex baseTexts(LR"( basecode="[^"]*" basename="[^"]*")");
    const std::wregex lineId(LR"(^<Position id="[0-9]+")");
    const auto comparable = [&](const std::wstring& position) {
        return std::regex_replace(std::regex_replace(position, lineId, L"<Position"), baseTexts, L"");
    };
    for (int index = 1; index <= 10; ++index) {
        const std::wstring query = L"Positions/Position[" + std::to_wstring(index) + L"]";
        SCOPED_TRACE(index);
        const std::wstring second = Xml(again.Get(), query.c_str());
        EXPECT_EQ(comparable(second), comparable(Xml(table.Get(), query.c_str())));
        if (second.find(L"basecode=") != std::wstring::npos) {
            EXPECT_NE(second.find(L"basecode=\"\" basename=\"\""), std::wstring::npos);
        }
    }
}

TEST_F(XmlRoundTripTest, IndirectNormsOnMachinistsWagesDoNotComeBackAsMultipliersOfTheCost)
{
    // Wages 300, machines 500 (50 of them machinists' wages) and materials 200 per unit, 2 units, and a
    // coefficient of 1.1 on the direct cost; the job kind's norms on machinists' wages, 95 % and 50 %, have
    // no word in the document.
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    CopyText(data.Expense.wcCode, L"01-01-001-01");
    data.Expense.dblQuantity = 2;
    data.Expense.dblDirectCost = 1000;
    data.Expense.dblSalary = 300;
    data.Expense.dblMachines = 500;
    data.Expense.dblMachSalary = 50;
    data.Expense.dblMaterials = 200;
    const auto rate = Add(LT_EXPENSE, &data);
    EXPENSE_FACTOR direct = MakeNeutralFactor();
    direct.iType = SI_NONE;
    direct.dwFlags = LF_DIRECT;
    direct.dblDir = 1.1;
    rate->AddFactor(&direct);
    const std::pair<int, double> norms[] = {{SI_MACH_SALARY_OVERHEAD, 0.95}, {SI_MACH_SALARY_PROFIT, 0.5}};
    for (const auto& [type, value] : norms) {
        EXPENSE_FACTOR norm = MakeNeutralFactor();
        norm.iType = type;
        norm.dwFlags = LF_FOT;
        norm.dblDir = value;
        rate->AddFactor(&norm);
    }
    form.InsertLine(master, -1, {kBase + LT_TOTAL, 0, 0});

    const ComPtr<IXMLDOMNode> table = Export(master);
    ComPtr<IXMLDOMNodeList> factors;
    table->selectNodes(Bstr(L"Positions/Position/Expense/Factors/Factor").Get(), factors.Put());
    long count = 0;
    factors->get_length(&count);
    EXPECT_EQ(count, 1) << "only the coefficient of the direct cost, as \"none\"";
    CQVKMaster& copy = AddCostTable();
    ASSERT_EQ(QueryAs<IPelitExchange>(&copy)->Import(table.Get(), context.Get()), S_OK);

    // 2 x 1000 x 1.1, in thousandths.
    master.Recalculate();
    copy.Recalculate();
    EXPECT_EQ(master.GetAmountOfType(AT_DIRECT, 0), 2200000.0);
    EXPECT_EQ(copy.GetAmountOfType(AT_DIRECT, 0), 2200000.0);
}

TEST_F(XmlRoundTripTest, RateAndTheDocumentLevelAreWrittenAsTheHandWrittenDocumentHasThem)
{
    // Options chosen so that each block says yes and no: rates choose both job kinds, by default only the
    // indirect one; names shown and kept on copying for indices, the indirect job kind used.
    constexpr uint32_t kOptions = SELECT_EXPENSE_INDICIAL | SHOW_NAME_INDICIAL |
                                  UPDATE_JOBKIND_COPY_INDICIAL | SELECT_EXPENSE_INDIRECT |
                                  USE_JOBKIND_INDIRECT | USE_DEFAULT_JOBKIND_INDIRECT;
    ASSERT_EQ(QueryAs<IJobKindModule>(&master)->SetOptions(kOptions), S_OK);
    SetMasterPropertyInt(&master, Property::SumUnusedMaterials, 1);
    SetMasterPropertyInt(&master, Property::FactorOnUnusedMaterials, 0);
    SetMasterPropertyInt(&master, Property::RoundUnitValues, 1);
    SetMasterPropertyInt(&master, Property::SumUnusedMachines, 0);
    SetMasterPropertyInt(&master, Property::TotalWithIndirect, 1);

    _EXTENDED_DATA material{};
    material.iType = RecordType::Material;
    CopyText(material.Material.wcCode, L"101-0001");
    CopyText(material.Material.wcName, L"Вода");
    CopyText(material.Material.wcUnit, L"м3");
    material.Material.dblPrice = 8.25;
    material.Material.dblBuyPrice = 7;
    material.Material.dblRate = 0.5;
    material.Material.fUsed = UM_USED;
    _EXTENDED_DATA machine{};
    machine.iType = RecordType::Machine;
    CopyText(machine.Machine.wcCode, L"020101");
    CopyText(machine.Machine.wcName, L"Экскаватор");
    CopyText(machine.Machine.wcUnit, L"маш.-ч");
    machine.Machine.dblPrice = 120;
    machine.Machine.dblRate = 1.5;
    _EXTENDED_DATA labour[2] = {};
    labour[0].iType = labour[1].iType = RecordType::Labour;
    CopyText(labour[0].Labour.wcCode, L"1");
    CopyText(labour[0].Labour.wcName, L"Затраты труда рабочих");
    labour[0].Labour.dblCost = 8.5;
    labour[0].Labour.dblAverageGrade = 3.2;
    CopyText(labour[1].Labour.wcCode, L"2");
    labour[1].Labour.dblCost = 3;
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    SINGLE_EXPENSE& rate = data.Expense;
    CopyText(rate.wcCode, L"01-01-001-01");
    CopyText(rate.wcName, L"Разработка грунта");
    CopyText(rate.wcText, L"Грунт");
    CopyText(rate.wcUnit, L"1000 м3");
    rate.dblQuantity = 2;
    rate.dblDirectCost = 1000;
    rate.dblSalary = 300;
    rate.dblMachSalary = 50;
    rate.dblMachines = 500;
    rate.dblMaterials = 200;
    rate.dblMachLabourCost = 4;
    rate.iYear = 2020;
    rate.dblUnitScale = 1000;
    rate.iMaterialCount = 1;
    rate.pMaterials = &material;
    rate.iMachineCount = 1;
    rate.pMachines = &machine;
    rate.iLabourCount = 2;
    rate.pLabourCosts = labour;
    const auto line = Add(LT_EXPENSE, &data);
    SetFrom(line.Get(), kRateBaseCode, kRateBaseName);
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    factor.iType = SI_USER_DEFINED;
    factor.dwFlags = LF_COMPONENT;
    CopyText(factor.wcName, L"Стеснённость");
    CopyText(factor.wcReason, L"п. 4.7");
    factor.dblSal = 1.15;
    line->AddFactor(&factor);

    const ComPtr<IXMLDOMNode> table = Export(master);
    // Written by hand: the DOM of this locale writes decimal commas. The totals are what the table had.
    const ComPtr<IXMLDOMNode> written = HandWritten(
        L"<ExpenseTable><Version value=\"4\"/><Properties>"
        L"<Property id=\"130\" name=\"Суммировать неучтенные материалы и оборудование\" value=\"Да\"/>"
        L"<Property id=\"138\" name=\"Учитывать коэффициент для неучтенных материалов и оборудования\" "
        L"value=\"Нет\"/>"
        L"<Property id=\"157\" name=\"Округлять единичные значения\" value=\"Да\"/>"
        L"<Property id=\"199\" name=\"Суммировать неучтенные машины\" value=\"Нет\"/></Properties>"
        L"<WorkType value=\"Нет вида работ\"><Option name=\"applyto\" value=\"expense\"/>"
        L"<Option name=\"showworktype\" value=\"Да\"/><Option name=\"usedefaultworktype\" value=\"Да\"/>"
        L"<Option name=\"useindicial\" value=\"Нет\"/><Option name=\"useindirect\" value=\"Да\"/>"
        L"<Option name=\"updateoncopy\" value=\"Да\"/></WorkType>"
        L"<WorkTypeIndicial value=\"&lt;Нет вида работ&gt;\"><Option name=\"applyto\" value=\"expense\"/>"
        L"<Option name=\"showworktype\" value=\"Да\"/><Option name=\"usedefaultworktype\" value=\"Нет\"/>"
        L"<Option name=\"useindicial\" value=\"Нет\"/><Option name=\"updateoncopy\" value=\"Да\"/>"
        L"</WorkTypeIndicial>"
        L"<WorkTypeIndirect value=\"&lt;Нет вида работ&gt;\"><Option name=\"applyto\" value=\"expense\"/>"
        L"<Option name=\"showworktype\" value=\"Нет\"/><Option name=\"usedefaultworktype\" value=\"Да\"/>"
        L"<Option name=\"useindirect\" value=\"Да\"/><Option name=\"updateoncopy\" value=\"Нет\"/>"
        L"</WorkTypeIndirect>"
        L"<CalcOptions>"
        L"<Option name=\"directwithunaccounted\" value=\"Да\" "
        L"description=\"суммировать неучтённые материалы и оборудование\"/>"
        L"<Option name=\"materialwithfactor\" value=\"Нет\" "
        L"description=\"применять коэффициент на материалы к неучтенным материалам расценки\"/>"
        L"<Option name=\"roundupsingle\" value=\"Да\" description=\"округлять единичные значения\"/>"
        L"<Option name=\"computetotal\" value=\"Нет\" "
        L"description=\"рассчитывать графу Всего на основе других составляющих\"/>"
        L"<Option name=\"computematerial\" value=\"Нет\" "
        L"description=\"рассчитывать графу Материал на основе других составляющих\"/>"
        L"<Option name=\"directwithunaccountedmachine\" value=\"Нет\" "
        L"description=\"суммировать неучтённые машины и механизмы\"/>"
        L"<Option name=\"addindirectaftertotal\" value=\"Да\" "
        L"description=\"добавлять косвенные затраты после расчета итого по составляющим\"/>"
        L"</CalcOptions>"
        L"<Positions><Position type=\"expense\" description=\"Разработка грунта\">"
        L"<Expense code=\"01-01-001-01\" name=\"Разработка грунта\" shortname=\"Грунт\" unit=\"1000 м3\" "
        L"amount=\"2\" direct=\"1000\" salaryworkpeople=\"300\" salarymachinist=\"50\" machine=\"500\" "
        L"material=\"200\" overhead=\"0\" profit=\"0\" overhead_base=\"0\" profit_base=\"0\" "
        L"basecode=\"ФЕР-2020\" basename=\"Федеральные единичные расценки 2020\" outlayworkpeople=\"8,5\" "
        L"outlaymachinist=\"4\" year=\"2020\" garbage=\"0\" salarymachinistfactor=\"0\" unitscale=\"1000\" "
        L"directtotal=\"0\" salaryworkpeopletotal=\"0\" salarymachinisttotal=\"0\" machinetotal=\"0\" "
        L"materialtotal=\"0\" outlayworkpeopletotal=\"0\" outlaymachinisttotal=\"0\" worklist=\"\">"
        L"<ExpenseOptions><Option name=\"recalcdirect\" value=\"Да\"/></ExpenseOptions>"
        L"<Factors><Factor code=\"\" name=\"Стеснённость\" reason=\"п. 4.7\" direct=\"1\" "
        L"salaryworkpeople=\"1,15\" salarymachinist=\"1\" machine=\"1\" material=\"1\" "
        L"outlayworkpeople=\"1\" "
        L"outlaymachinist=\"1\" outlaymaterial=\"1\"><FactorOptions><Option name=\"one4all\" value=\"Нет\"/>"
        L"<Option name=\"type\" value=\"user\"/><Option name=\"bycomponent\" value=\"Да\"/>"
        L"<Option name=\"bydirect\" value=\"Нет\"/><Option name=\"byfot\" value=\"Нет\"/>"
        L"<Option name=\"byworktype\" value=\"Нет\"/><Option name=\"percent\" value=\"Нет\"/>"
        L"<Option name=\"machinewithoutsalarymachinist\" value=\"Нет\"/></FactorOptions></Factor></Factors>"
        L"<Materials><Material code=\"101-0001\" name=\"Вода\" unit=\"м3\" price=\"8,25\" buyprice=\"7\" "
        L"amount=\"0,5\" type=\"accounted\"/></Materials>"
        L"<Machines><Machine code=\"020101\" name=\"Экскаватор\" unit=\"маш.-ч\" price=\"120\" "
        L"amount=\"1,5\" "
        L"salarymachinist=\"0\"/></Machines>"
        L"<LabourCosts><LabourCost code=\"1\" name=\"Затраты труда рабочих\" unit=\"\" price=\"0\" "
        L"amount=\"8,5\" grade=\"3,2\"/><LabourCost code=\"2\" name=\"\" unit=\"\" price=\"0\" amount=\"3\" "
        L"grade=\"0\"/></LabourCosts></Expense></Position></Positions></ExpenseTable>");
    for (const wchar_t* block :
         {L"Version", L"Properties/Property[@id='130']", L"Properties/Property[@id='138']",
          L"Properties/Property[@id='157']", L"Properties/Property[@id='199']", L"WorkType",
          L"WorkTypeIndicial", L"WorkTypeIndirect", L"CalcOptions", L"Positions/Position/Expense"}) {
        SCOPED_TRACE(block);
        EXPECT_FALSE(Xml(written.Get(), block).empty());
        EXPECT_EQ(Xml(table.Get(), block), Xml(written.Get(), block));
    }
    const ComPtr<IXMLDOMNode> position = Select(table.Get(), L"Positions/Position");
    ASSERT_TRUE(position);
    EXPECT_EQ(Attribute(position.Get(), L"type"), L"expense");
    EXPECT_EQ(Attribute(position.Get(), L"description"), L"Разработка грунта");
    EXPECT_EQ(Attribute(position.Get(), L"id"), std::to_wstring(line->GetLineID()));
}

TEST_F(XmlRoundTripTest, PositionIsWrittenAsTheHandWrittenDocumentHasIt)
{
    EXP_MATERIAL2 material{};
    CopyText(material.wcCode, L"101-0001");
    CopyText(material.wcName, L"Вода");
    CopyText(material.wcUnit, L"м3");
    material.dblPrice = 8.25;
    material.dblBuyPrice = 7;
    material.dblQuantity = 4;
    material.fUsed = UM_EQUIPMENT;
    const _EXTENDED_DATA data = Block(&material, sizeof material);
    Add(LT_MATERIAL, &data)->SetDefiner(3);
    master.Recalculate();

    const ComPtr<IXMLDOMNode> table = Export(master);
    // Written by hand: the DOM of this locale writes decimal commas.
    const ComPtr<IXMLDOMNode> written = HandWritten(
        L"<Position><Common><Printable name=\"Выводить на печать\" value=\"Да\"/>"
        L"<UseInTotal name=\"Включать в вычисление итоговой суммы\" value=\"Да\"/>"
        L"<WorkType name=\"Вид работ\" value=\"Нет вида работ\"/>"
        L"<WorkTypeIndicial name=\"Вид работ\" value=\"&lt;Нет вида работ&gt;\"/>"
        L"<WorkTypeIndirect name=\"Вид работ\" value=\"&lt;Нет вида работ&gt;\"/>"
        L"<Definer name=\"Определитель\" value=\"3\"/></Common>"
        L"<Material code=\"101-0001\" name=\"Вода\" unit=\"м3\" price=\"8,25\" buyprice=\"7\" amount=\"4\" "
        L"total=\"33\" basecode=\"\" basename=\"\" type=\"equipment\"/></Position>");
    EXPECT_EQ(Xml(table.Get(), L"Positions/Position/Common"), Xml(written.Get(), L"Common"));
    EXPECT_EQ(Xml(table.Get(), L"Positions/Position/Material"), Xml(written.Get(), L"Material"));
}

} // namespace

namespace {

TEST_F(XmlRoundTripTest, TotalsCloseTheDocumentInRoublesAndHours)
{
    EXP_MACHINE2 machine{};
    CopyText(machine.wcCode, L"020101");
    machine.dblPrice = 120;
    machine.dblQuantity = 1.5;
    machine.dblMachSalary = 20;
    machine.dblMachLabourCost = 2;
    // Of status 2: an unaccounted machine of its base, which counts in the direct cost.
    machine.fUsed = UM_UNUSED_BASE;
    const _EXTENDED_DATA data = Block(&machine, sizeof machine);
    Add(LT_MACHINE, &data);
    form.InsertLine(master, -1, {kBase + LT_TOTAL, 0, 0});
    master.Recalculate();

    const ComPtr<IXMLDOMNode> table = Export(master);
    const std::wstring definers = Xml(table.Get(), L"TotalByDefiner");
    EXPECT_NE(definers.find(L"<DefinerTotal definer=\"0\" direct=\"180000\""), std::wstring::npos)
        << definers;
    EXPECT_NE(definers.find(L"outlaymachinist=\"3\""), std::wstring::npos) << "hours are not scaled";
    // The machine's line has no job kind of either sort: its pair writes 180 of machines, 30 of them
    // machinists' wages (1.5 x 20), in thousandths, and 3 hours of machinists as they are.
    const ComPtr<IXMLDOMNode> pair = Select(table.Get(), L"TotalByWorkType/WorkTypeTotal");
    ASSERT_TRUE(pair);
    const std::pair<const wchar_t*, const wchar_t*> values[] = {
        {L"worktype", L"<Нет вида работ>"},
        {L"WorkTypeIndicial", L"<Нет вида работ>"},
        {L"WorkTypeIndirect", L"<Нет вида работ>"},
        {L"direct", L"180000"},
        {L"machine", L"180000"},
        {L"salarymachinist", L"30000"},
        {L"outlaymachinist", L"3"},
    };
    for (const auto& [name, value] : values)
        EXPECT_EQ(Attribute(pair.Get(), name), value) << name;
    ComPtr<IXMLDOMNode> last;
    table->get_lastChild(last.Put());
    Bstr name;
    last->get_nodeName(name.Put());
    EXPECT_STREQ(name.Get(), L"TotalByWorkType");
}

} // namespace
