#include "host/exchange_interfaces.h"
#include "host/expense_master.h"
#include "common/host_values.h"
#include "host/amount_types.h"
#include "host/host_ids.h"
#include "host/jobkind_interfaces.h"
#include "host/line_records.h"
#include "host/price_index.h"
#include "master/zevu/zevu_amounts.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

namespace {

class RegisteredClassTest : public HostTest
{
protected:
    CQVKMaster& master = AddCostTable();
};

struct NamedIid
{
    const char* name;
    IID iid;
};

TEST_F(RegisteredClassTest, ItsInterfacesShareOneIdentity)
{
    const NamedIid answered[] = {
        {"CQVKMaster", IID_CQVKMaster},
        {"ISupportErrorInfo", __uuidof(ISupportErrorInfo)},
        {"ITransForm", __uuidof(ITransForm)},
        {"IExpenseMasterPI", __uuidof(IExpenseMasterPI)},
        {"IExpenseMasterCopyTune", __uuidof(IExpenseMasterCopyTune)},
        {"IMasterPropDlgCalcDisabler", __uuidof(IMasterPropDlgCalcDisabler)},
        {"IDatabaseChangeDisable", __uuidof(IDatabaseChangeDisable)},
        {"INewCalcUnacMachLabCost4122", __uuidof(INewCalcUnacMachLabCost4122)},
        {"INewCalcIndirectRound4111", __uuidof(INewCalcIndirectRound4111)},
        {"IExpenseMaster", __uuidof(IExpenseMaster)},
        {"ISectionLineInfo", __uuidof(ISectionLineInfo)},
        {"IExpMastersActCorrection", __uuidof(IExpMastersActCorrection)},
        {"ISetupCompatible", __uuidof(ISetupCompatible)},
    };
    const ComPtr<IUnknown> identity = QueryAs<IUnknown>(&master);

    for (const NamedIid& entry : answered) {
        SCOPED_TRACE(entry.name);
        ComPtr<IUnknown> object;
        ASSERT_EQ(master.QueryInterface(entry.iid, object.PutVoid()), S_OK);
        EXPECT_EQ(QueryAs<IUnknown>(object), identity);
        EXPECT_EQ(QueryAs<IUnknown>(object, IID_CQVKMaster).Get(), static_cast<IUnknown*>(&master));
        ComPtr<IUnknown> again;
        ASSERT_EQ(object->QueryInterface(entry.iid, again.PutVoid()), S_OK);
        EXPECT_EQ(again, object);
    }
}

TEST_F(RegisteredClassTest, InterfacesOfTheChainThatTheHostMustNotReachAreRefused)
{
    ComPtr<IUnknown> object;
    EXPECT_EQ(master.QueryInterface(__uuidof(INewCalcFormulaRound405x), object.PutVoid()), E_NOINTERFACE);
    EXPECT_EQ(master.QueryInterface(__uuidof(IExpenseMasterMTSN), object.PutVoid()), E_NOINTERFACE);
    EXPECT_EQ(master.QueryInterface(__uuidof(IOptionalDataInfo), object.PutVoid()), E_NOINTERFACE);
    EXPECT_EQ(master.QueryInterface(__uuidof(IExpenseMasterPI2), object.PutVoid()), E_NOINTERFACE);
}

TEST_F(RegisteredClassTest, LeavesErrorInfoOnlyForTheExchange)
{
    const auto support = QueryAs<ISupportErrorInfo>(&master);
    ASSERT_TRUE(support);

    EXPECT_EQ(support->InterfaceSupportsErrorInfo(__uuidof(IPelitExchange)), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(__uuidof(IExpenseMaster)), S_FALSE);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_CQVKMaster), S_FALSE);
}

TEST_F(RegisteredClassTest, MapsTransformationKindsToTheirFormulaFields)
{
    const auto transform = QueryAs<ITransForm>(&master);
    ASSERT_TRUE(transform);
    struct Case
    {
        int kind;
        HRESULT result;
        int field;
    };
    const Case cases[] = {{1, S_OK, 4}, {3, S_OK, 4}, {7, S_OK, 4}, {2, S_OK, 7},    {4, S_OK, 7},
                          {5, S_OK, 7}, {6, S_OK, 7}, {9, S_OK, 7}, {8, E_FAIL, -1}, {0, E_FAIL, -1}};
    for (const Case& c : cases) {
        int field = 99;
        EXPECT_EQ(transform->MapLineType(c.kind, &field), c.result) << c.kind;
        EXPECT_EQ(field, c.field) << c.kind;
    }
    EXPECT_EQ(transform->MapLineType(1, nullptr), E_POINTER);
}

TEST_F(RegisteredClassTest, MapsFormulaFieldsByVariant)
{
    const auto transform = QueryAs<ITransForm>(&master);
    ASSERT_TRUE(transform);
    struct Case
    {
        int kind;
        int variant;
        HRESULT result;
        int field;
    };
    const Case cases[] = {{2, 0, S_OK, 5},       {4, 0, S_OK, 5},       {7, 0, S_OK, 5},      {7, 1, S_OK, 6},
                          {3, 0, E_NOTIMPL, -1}, {2, 1, E_NOTIMPL, -1}, {7, 2, E_NOTIMPL, -1}};
    for (const Case& c : cases) {
        int field = 99;
        EXPECT_EQ(transform->MapLineTypeEx(c.kind, &field, 0, c.variant), c.result)
            << c.kind << "/" << c.variant;
        EXPECT_EQ(field, c.field) << c.kind << "/" << c.variant;
    }
    EXPECT_EQ(transform->MapLineTypeEx(7, nullptr, 0, 1), E_POINTER);
}

TEST_F(RegisteredClassTest, TellsItsIdentity)
{
    GUID info = IID_IUnknown;
    master.GetStorageInfo(&info);
    EXPECT_EQ(info, GUID_NULL);

    EXPECT_STREQ(master.GetTypeName(), L"Expenses2B");
    EXPECT_STREQ(master.GetSettingsSection(), "ExpenseTabrelon");

    const auto tune = QueryAs<IExpenseMasterCopyTune>(&master);
    ASSERT_TRUE(tune);
    EXPECT_EQ(tune->Reserved3(), S_FALSE);
    EXPECT_EQ(tune->Reserved4(), S_FALSE);
}

TEST_F(RegisteredClassTest, KeepsNoComputedColumn)
{
    EXPECT_EQ(GetMasterPropertyInt(&master, Property::ComputedColumn), 0);
    SetMasterPropertyInt(&master, Property::ComputedColumn, 1);
    EXPECT_EQ(GetMasterPropertyInt(&master, Property::ComputedColumn), 0);
}

TEST_F(RegisteredClassTest, OffersTheIndexedUnitCostWithItsOwnFlag)
{
    int32_t flags = 0;
    ASSERT_EQ(master.GetPropertyInfo(Property::UnitCostIndexed, nullptr, &flags), S_OK);
    EXPECT_EQ(flags, 0x9);
    ASSERT_EQ(master.GetPropertyInfo(Property::ComputedColumn, nullptr, &flags), S_OK);
    EXPECT_EQ(flags, 0x8);
}

TEST_F(RegisteredClassTest, ExplainsTheCostFormulaByDefault)
{
    int32_t flags = 0;
    ComPtr<IHostText> caption;
    ASSERT_EQ(master.GetPropertyInfo(Property::ExplainCostFormula, caption.Put(), &flags), S_OK);
    EXPECT_STREQ(caption->GetTextW(), L"Расшифровывать формулу расчета стоимости");
    EXPECT_EQ(flags, 9);
    EXPECT_EQ(GetMasterPropertyInt(&master, Property::ExplainCostFormula), 1);
}

TEST_F(RegisteredClassTest, ConfiguresItsRatesWithoutJobKinds)
{
    const auto module = QueryAs<IJobKindModule>(&master);
    ASSERT_TRUE(module);
    ASSERT_EQ(module->SetOptions(0x2242), S_OK);
    master.Configure(0);
    uint32_t options = 0;
    ASSERT_EQ(module->GetOptions(&options), S_OK);
    EXPECT_EQ(options, 0x101u);
}

TEST_F(RegisteredClassTest, HandsMoneyOutInRoublesAndLabourAsItIs)
{
    struct Case
    {
        int type;
        double scaled;
    };
    const Case cases[] = {{AT_SIMPLE, 2500.0},
                          {AT_DIRECT, 2500.0},
                          {AT_LABOUR_COST, 2.5},
                          {AT_MACH_LABOUR_COST, 2.5},
                          {AT_UNUSED_MACH_LABOUR_COST, 2.5},
                          {AT_TOTAL_VALUE, 2500.0},
                          {46, 2.5},
                          {-1, 2.5}};
    for (const Case& c : cases)
        EXPECT_EQ(ScaleAmountToRoubles(c.type, 2.5), c.scaled) << c.type;
}

TEST_F(RegisteredClassTest, HandsTheTotalsOfAPairOfJobKindsOutInRoublesAndLabourAsItIs)
{
    const auto rate = form.InsertLine(master, -1, {4900 + 2, 0, 0});
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    data.Expense.dblDirectCost = 12.5;
    data.Expense.dblMachLabourCost = 1.5;
    data.Expense.dblQuantity = 2;
    ThrowIfFailed(rate->SetData(&data));
    form.InsertLine(master, -1, {4900 + 3, 0, 0});
    master.Recalculate();
    const auto module = QueryAs<IJobKindModule>(&master);
    ASSERT_TRUE(module);
    const int none = -1;
    const auto total = [&](int type, const int* skip = nullptr) {
        double value = -1;
        EXPECT_EQ(module->GetJobKindTotalByType(&none, &none, type, &value, skip), S_OK);
        return value;
    };

    EXPECT_EQ(total(AT_DIRECT), 25'000.0) << "12.5 x 2 thousand roubles";
    EXPECT_EQ(total(AT_MACH_LABOUR_COST), 3.0) << "hours";
    const int skip = 1;
    EXPECT_EQ(total(AT_DIRECT, &skip), 0.0);
}

TEST_F(RegisteredClassTest, SetsItsCompatibilityWordsAsOlderHostsDo)
{
    const auto compatible = QueryAs<ISetupCompatible>(&master);
    ASSERT_TRUE(compatible);
    const int word = compatible->TestFlags(-1);
    EXPECT_EQ(word & 0x26080, 0x26080);

    EXPECT_EQ(compatible->SetFlags(0x5, 0), S_OK);
    EXPECT_EQ(compatible->TestFlags(-1), word);
    EXPECT_EQ(compatible->SetFlags(0x1, 0x3), S_OK);
    EXPECT_EQ(compatible->TestFlags(0x3), 0x1);

    EXPECT_EQ(compatible->TestCalcFlags(0xFF), 0xD7);
    EXPECT_EQ(compatible->SetCalcFlags(0x100, 0x7), S_OK);
    EXPECT_EQ(compatible->TestCalcFlags(0xFF), 0xD0);
    EXPECT_EQ(compatible->SetCalcFlags(0x2, 0), S_OK);
    EXPECT_EQ(compatible->TestCalcFlags(0xFF), 0xD2);
}

} // namespace
