#include "devhost/exchange/sync_id_map.h"
#include "devhost/exchange/xml_text.h"
#include "devhost/host/form_line.h"
#include "exchange/xml/xml_dom.h"
#include "exchange/xml/xml_positions.h"
#include "exchange/xml/xml_rate_position.h"
#include "exchange/xml_numbers.h"
#include "host/host_ids.h"
#include "host/resource_entry.h"
#include "master/resources/hidden_resources.h"
#include "master/jobkinds/factor_records.h"
#include "platform/automation.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

#include <cwchar>

namespace {

constexpr GUID kIdentity = {0x1234, 0x5678, 0x9ABC, {1, 2, 3, 4, 5, 6, 7, 8}};

class XmlRatePositionTest : public InProcessMasterTest
{
protected:
    ComPtr<IXMLDOMDocument> document = devhost::NewXmlDocument();
    ComPtr<devhost::SyncIdMap> context = MakeCom<devhost::SyncIdMap>();
};

} // namespace

TEST_F(XmlRatePositionTest, RateComesBackWithItsValuesResourcesAndIdentity)
{
    _EXTENDED_DATA material{};
    material.iType = RecordType::Material;
    std::wcscpy(material.Material.wcCode, L"101-1");
    material.Material.fUsed = UM_BACK;
    material.Material.iOldDBID = 1;
    material.Material.dblRate = 0.5;
    _EXTENDED_DATA machine{};
    machine.iType = RecordType::Machine;
    std::wcscpy(machine.Machine.wcCode, L"M-1");
    machine.Machine.dblRate = 2;
    _EXTENDED_DATA labour[2] = {};
    labour[0].iType = labour[1].iType = RecordType::Labour;
    std::wcscpy(labour[0].Labour.wcCode, L"1");
    labour[0].Labour.dblCost = 3;
    std::wcscpy(labour[1].Labour.wcCode, L"2");
    labour[1].Labour.dblCost = 1;
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    SINGLE_EXPENSE& rate = data.Expense;
    std::wcscpy(rate.wcCode, L"01-01-001");
    std::wcscpy(rate.wcName, L"Кладка");
    rate.dblQuantity = 2;
    rate.dblDirectCost = 10.5;
    rate.dblMachLabourFactor = 1.25;
    rate.iYear = 2001;
    rate.wcIDFlag = IdentityMarker::Second;
    rate.guidID = kIdentity;
    rate.iMaterialCount = 1;
    rate.pMaterials = &material;
    rate.iMachineCount = 1;
    rate.pMachines = &machine;
    rate.iLabourCount = 2;
    rate.pLabourCosts = labour;
    const auto line = Add(LT_EXPENSE, &data);
    line->SetCalcFlags(~0u, LineFlag::DirectCostOnly);
    EXPENSE_FACTOR factor = MakeFactorReadDefaults();
    factor.iType = SI_OVERHEAD_BASE;
    line->AddFactor(&factor);

    const ComPtr<IXMLDOMElement> position = CreateXmlElement(document.Get(), L"Position");
    ASSERT_EQ(ExportExpensePosition(*master, line.Get(), position.Get(), document.Get(), context.Get()),
              S_OK);
    const ComPtr<IXMLDOMElement> expense = SelectXmlElement(position.Get(), L"Expense");
    EXPECT_EQ(ReadXmlNumberAttribute(expense.Get(), L"outlayworkpeople", 0), 3) << "but the machinists'";
    EXPECT_EQ(
        GetXmlAttributeText(SelectXmlElement(expense.Get(), L"ExpenseOptions/Option").Get(), L"value", L""),
        L"Нет");
    EXPECT_EQ(GetXmlAttributeText(SelectXmlElement(expense.Get(), L"Materials/Material").Get(), L"type", L""),
              L"restitution4common");
    EXPECT_TRUE(master->ResourceState().m_lstExpRes.empty()) << "reading a wage stores nothing";

    const auto copy = MakeCom<devhost::FormLine>();
    copy->InitLine(kBase + LT_EXPENSE, 0, 0, -1);
    master->AddLine(-1, copy.Get(), 0);
    ASSERT_EQ(ImportExpensePosition(*master, copy.Get(), position.Get(), context.Get()), S_OK);
    const SINGLE_EXPENSE& read = copy->GetData()->Expense;
    EXPECT_EQ(std::wstring(read.wcCode), L"01-01-001");
    EXPECT_EQ(read.dblDirectCost, 10.5);
    EXPECT_EQ(read.dblMachLabourFactor, 1.25);
    EXPECT_EQ(read.iYear, 2001);
    EXPECT_EQ(read.wcIDFlag, IdentityMarker::First);
    EXPECT_EQ(read.guidID, kIdentity);
    ASSERT_EQ(read.iMaterialCount, 1);
    EXPECT_EQ(read.pMaterials[0].Material.fUsed, UM_BACK);
    EXPECT_EQ(read.pMaterials[0].Material.iOldDBID, 1);
    ASSERT_EQ(read.iMachineCount, 1);
    EXPECT_EQ(read.pMachines[0].Machine.dblRate, 2);
    EXPECT_EQ(read.iLabourCount, 2);
    EXPECT_TRUE(copy->GetCalcFlags() & LineFlag::DirectCostOnly);
    ASSERT_EQ(copy->GetCount(), 1);
    EXPENSE_FACTOR readFactor{};
    copy->GetFactor(0, &readFactor);
    EXPECT_EQ(readFactor.iType, SI_OVERHEAD_BASE) << "a rate knows every keyword";
}

TEST(FindHiddenResourceTest, CopiesTheFirstEntryOfTheNumberAndKeepsTheRest)
{
    RESOURCE_ENTRY first{};
    first.iID = 3;
    first.iKind = 1;
    std::wcscpy(first.wcCode, L"101-0001");
    std::wcscpy(first.wcBaseCode, L"ЦБ-2020");
    RESOURCE_ENTRY second = first;
    std::wcscpy(second.wcCode, L"101-0002");
    const std::vector<RESOURCE_ENTRY> entries = {first, second};

    RESOURCE_ENTRY found{};
    std::wcscpy(found.wcText, L"своё");
    ASSERT_TRUE(FindHiddenResource(entries, 3, &found));
    EXPECT_STREQ(found.wcCode, L"101-0001");
    EXPECT_STREQ(found.wcBaseCode, L"ЦБ-2020");
    EXPECT_STREQ(found.wcText, L"своё") << "the caller's other fields stay";
    EXPECT_FALSE(FindHiddenResource(entries, 4, &found));
    EXPECT_FALSE(FindHiddenResource(entries, 3, nullptr));
}

namespace {

/// A line of a host that gives no work composition and keeps no job kinds.
class BareLine : public devhost::FormLine
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override
    {
        if (iid == __uuidof(IJobKindData)) {
            *result = nullptr;
            return E_NOINTERFACE;
        }
        return devhost::FormLine::QueryInterface(iid, result);
    }
    HRESULT STDMETHODCALLTYPE GetWorkTypeText(IHostText** text) override
    {
        *text = nullptr;
        return E_NOTIMPL;
    }
};

} // namespace

TEST_F(XmlRatePositionTest, LineWithoutWorksOrJobKindsTravelsWithEmptyOnes)
{
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    std::wcscpy(data.Expense.wcCode, L"01-01");
    const auto line = MakeCom<BareLine>();
    line->InitLine(kBase + LT_EXPENSE, 0, 0, -1);
    ASSERT_EQ(line->SetData(&data), S_OK);
    master->AddLine(-1, line.Get(), 0);

    const ComPtr<IXMLDOMElement> position = CreateXmlElement(document.Get(), L"Position");
    ASSERT_EQ(ExportPositionCommon(*master, line.Get(), position.Get(), document.Get(), context.Get()), S_OK);
    ASSERT_EQ(ExportExpensePosition(*master, line.Get(), position.Get(), document.Get(), context.Get()),
              S_OK);
    EXPECT_EQ(GetXmlAttributeText(SelectXmlElement(position.Get(), L"Expense").Get(), L"worklist", L"?"),
              L"");
    EXPECT_EQ(GetXmlAttributeText(SelectXmlElement(position.Get(), L"Common/WorkTypeIndicial").Get(),
                                  L"value", L"?"),
              L"<Нет вида работ>");
}
