// Lines filled from requests from outside: loaded by their codes when asked, then given the fields of the
// mask for loaded or not loaded, with the options that offer choices off meanwhile.

#include "common/host_text.h"
#include "common/host_values.h"
#include "devhost/reference/reference_server.h"
#include "exchange/arps/arps_records.h"
#include "exchange/bim/bim_fill_hooks.h"
#include "host/exchange_interfaces.h"
#include "host/exchange_objects.h"
#include "host/host_ids.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/support/facade_stand_in.h"

#include <gtest/gtest.h>

using namespace devhost::sample;

namespace {

class BimFillTest : public InProcessMasterTest
{
protected:
    BimFillTest()
    {
        form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, kRates2020);
        form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, kPrices2020);
    }

    _AutoCreateAnyLineData Request(const wchar_t* code, int loaded, int unloaded, bool byCode)
    {
        _AutoCreateAnyLineData request{};
        texts = {MakeHostText(code), MakeHostText(L"Из модели"), MakeHostText(L"шт")};
        request.pCode = texts[0].Get();
        request.pName = texts[1].Get();
        request.pUnit = texts[2].Get();
        request.dblQuantity = 3;
        request.dblValue1 = 11;
        request.dblValue2 = 22;
        request.dblValue3 = 33;
        request.fLoadByCode = byCode ? 1 : 0;
        request.iFieldsLoaded = loaded;
        request.iFieldsUnloaded = unloaded;
        return request;
    }

    devhost::ReferenceServer server;
    std::vector<ComPtr<IHostText>> texts;
    MAIN_LINE_KINDS kinds{};
};

TEST_F(BimFillTest, RateTakesTheFieldsOfTheMaskOfWhatTheBaseKnew)
{
    const auto loaded = Add(LT_EXPENSE, nullptr, 1);
    ASSERT_EQ(master->InitExpenseLineData(loaded.Get()), S_OK);
    _AutoCreateAnyLineData request =
        Request(kExcavation, AutoCreateField::Name, AutoCreateField::Code | AutoCreateField::Value1, true);
    ASSERT_TRUE(master->FillExpenseLineFromRecord(&kinds, loaded.Get(), &request));
    const SINGLE_EXPENSE& rate = loaded->GetData()->Expense;
    EXPECT_STREQ(rate.wcCode, kExcavation);
    EXPECT_STREQ(rate.wcName, L"Из модели") << "the loaded mask";
    EXPECT_EQ(rate.dblQuantity, 3);

    const auto typed = Add(LT_EXPENSE, nullptr, 1);
    ASSERT_EQ(master->InitExpenseLineData(typed.Get()), S_OK);
    request = Request(kExcavation, AutoCreateField::Name,
                      AutoCreateField::Code | AutoCreateField::Unit | AutoCreateField::Value1 |
                          AutoCreateField::Value3,
                      false);
    ASSERT_TRUE(master->FillExpenseLineFromRecord(&kinds, typed.Get(), &request))
        << "without the load flag a code the base knows is not loaded";
    const SINGLE_EXPENSE& kept = typed->GetData()->Expense;
    EXPECT_STREQ(kept.wcCode, kExcavation);
    EXPECT_STREQ(kept.wcName, L"");
    EXPECT_STREQ(kept.wcUnit, L"шт");
    EXPECT_EQ(kept.dblSalary, 11);
    EXPECT_EQ(kept.dblMachSalary, 33);
    EXPECT_EQ(kept.dblQuantity, 3);

    const auto empty = Add(LT_EXPENSE, nullptr, 1);
    EXPECT_FALSE(master->FillExpenseLineFromRecord(&kinds, empty.Get(), &request)) << "no record to fill";
}

TEST_F(BimFillTest, MachineTakesItsPriceAndWageWhenNotFound)
{
    const auto line = Add(LT_MACHINE);
    ASSERT_EQ(master->InitMachineLineData(line.Get()), S_OK);
    _AutoCreateAnyLineData request =
        Request(L"99-99", AutoCreateField::Name,
                AutoCreateField::Value1 | AutoCreateField::Value3 | AutoCreateField::Unit, true);
    ASSERT_TRUE(master->FillResourceLineFromRecord(&kinds, line.Get(), &request));
    const auto* machine = StandAloneRecord<EXP_MACHINE2>(line.Get());
    ASSERT_TRUE(machine);
    EXPECT_STREQ(machine->wcCode, L"99-99") << "the code goes in with the load flag";
    EXPECT_STREQ(machine->wcUnit, L"шт");
    EXPECT_EQ(machine->dblPrice, 11);
    EXPECT_EQ(machine->dblMachSalary, 33);
    EXPECT_EQ(machine->dblQuantity, 3);
}

TEST_F(BimFillTest, MaterialOfACodeTheBaseLacksTakesTheUnloadedMask)
{
    const auto line = Add(LT_MATERIAL);
    ASSERT_EQ(master->InitMaterialLineData(line.Get()), S_OK);
    _AutoCreateAnyLineData request = Request(L"99-99", AutoCreateField::Unit,
                                             AutoCreateField::Code | AutoCreateField::Value1 |
                                                 AutoCreateField::Value2 | AutoCreateField::Name,
                                             false);
    ASSERT_TRUE(master->FillMaterialLineFromRecord(&kinds, line.Get(), &request));
    const auto* material = StandAloneRecord<EXP_MATERIAL2>(line.Get());
    ASSERT_TRUE(material);
    EXPECT_STREQ(material->wcCode, L"99-99");
    EXPECT_STREQ(material->wcName, L"Из модели");
    EXPECT_STREQ(material->wcUnit, L"") << "the unit is only in the loaded mask";
    EXPECT_EQ(material->dblPrice, 11);
    EXPECT_EQ(material->dblBuyPrice, 22);
    EXPECT_EQ(material->dblQuantity, 3);
}

TEST_F(BimFillTest, GuardSwitchesTheChoicesOffAndBack)
{
    SetMasterPropertyInt(master, Property::ChooseMachine, 1);
    SetMasterPropertyInt(master, Property::ChooseMaterial, 1);
    {
        const CFillPropertiesGuard guard(*master);
        EXPECT_EQ(GetMasterPropertyInt(master, Property::ChooseMachine), 0);
        EXPECT_EQ(GetMasterPropertyInt(master, Property::ChooseMaterial), 0);
    }
    EXPECT_EQ(GetMasterPropertyInt(master, Property::ChooseMachine), 1);
    EXPECT_EQ(GetMasterPropertyInt(master, Property::ChooseMaterial), 1);
}

int g_baseFactorAsks = 0;

int CountedBaseFactors(JOBKIND_SELECT_REQUEST*, JOBKIND_RECORD*, JOBKIND_RECORD*, BASE_FACTOR** factors)
{
    ++g_baseFactorAsks;
    *factors = nullptr;
    return 1;
}

TEST_F(BimFillTest, AutomaticRateTakesNoCoefficientsOfTheRateBase)
{
    form.SetProperty(FormProperty::IndexBase, devhost::ValueClass::Text, kIndices2020);
    form.SetProperty(FormProperty::IndirectCostBase, devhost::ValueClass::Text, kIndirect2020);
    FacadeStandIn facade;
    facade->GetCurrentBaseFactors = &CountedBaseFactors;
    g_baseFactorAsks = 0;

    const auto bim = QueryAs<IBIMImportMaster>(static_cast<CQVKMaster*>(master));
    const BIM_BINDING none = {};
    const HRESULT made = bim->CreateAutoRate(MakeHostText(kExcavation).Get(), MakeHostText(L"Выемка").Get(),
                                             MakeHostText(L"м3").Get(), &none, nullptr);
    const int asksOfAutomaticRate = g_baseFactorAsks;

    const auto line = Add(LT_EXPENSE, nullptr, 1);
    ASSERT_EQ(master->InitExpenseLineData(line.Get()), S_OK);
    _AutoCreateAnyLineData request = Request(kExcavation, AutoCreateField::Name, 0, true);
    master->FillExpenseLineFromRecord(&kinds, line.Get(), &request);

    EXPECT_EQ(made, S_OK);
    EXPECT_EQ(asksOfAutomaticRate, 0);
    EXPECT_GT(g_baseFactorAsks, 0) << "a rate loaded otherwise asks for them";
}

} // namespace
