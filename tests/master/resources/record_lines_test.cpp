// Lines made from the entries of the stand-in reference database's positions buffer.

#include "common/line_items.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "host/reference_objects.h"
#include "refdb/facade.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

namespace {

using namespace devhost::sample;

class RecordLinesTest : public InProcessMasterTest
{
protected:
    RecordLinesTest()
    {
        form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, kRates2020);
        form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, kPrices2020);
        form.SetProperty(FormProperty::BasePriceBase, devhost::ValueClass::Text, kPrices2024);
    }

    /// The buffer's only entry, as the server hands it out.
    ComPtr<IQVExpObject> Entry(devhost::BufferedPosition position)
    {
        server.data.buffer = {position};
        ComPtr<IEnumUnknown> entries;
        EXPECT_EQ(QVEXP::GetWrapper()->GetPositionBuffer(entries.Put(), 0, 0), S_OK);
        ComPtr<IUnknown> entry;
        ULONG fetched = 0;
        EXPECT_EQ(entries->Next(1, entry.Put(), &fetched), S_OK);
        return QueryAs<IQVExpObject>(entry.Get());
    }

    ComPtr<IQVExpObject> Resource(int id) { return Entry({kPrices2020Id, false, {}, id}); }

    /// The line that an insertion made: the one before the text line that closes the table.
    ComPtr<IFormLine> Made()
    {
        const std::vector<int32_t> ids = master->Lines().Ids();
        auto at = std::find(ids.begin(), ids.end(), End());
        EXPECT_NE(at, ids.begin());
        ComPtr<IFormLine> line;
        EXPECT_EQ(master->GetLine(*(at - 1), line.Put()), S_OK);
        return line;
    }

    static int TypeOf(IFormLine* line)
    {
        LINE_TYPE_KEY key{};
        line->GetLineType(&key);
        return key.iTypeID;
    }

    static _EXTENDED_DATA& Data(IFormLine* line) { return *line->GetData(); }

    template <class Record>
    static const Record& RecordOf(IFormLine* line, int block = LineBlock::Record)
    {
        EXPECT_EQ(Data(line).Blocks.cbBlocks[block], static_cast<int>(sizeof(Record)));
        return *static_cast<const Record*>(Data(line).Blocks.pBlocks[block]);
    }

    /// Lines from records go before a line of the table, as before the buffer's pseudo line.
    int32_t End()
    {
        if (!m_end)
            m_end = Add(LT_TEXT);
        return m_end->GetLineID();
    }

    devhost::ReferenceServer server;

private:
    ComPtr<devhost::FormLine> m_end;
};

TEST_F(RecordLinesTest, AMaterialLineTakesThePriceOfItsRecordWithANormOfOne)
{
    server.data.BaseById(kPrices2020Id)->resources[kWaterId].Number(ExpNumber::Consumption, 1.7);
    ASSERT_TRUE(master->InsertMaterialLineFromRecord(End(), Resource(kWaterId).Get()));

    const auto line = Made();
    EXPECT_EQ(TypeOf(line.Get()), kBase + LT_MATERIAL);
    const auto& material = RecordOf<EXP_MATERIAL2>(line.Get());
    EXPECT_STREQ(material.wcCode, kWater);
    EXPECT_STREQ(material.wcName, L"Вода");
    EXPECT_STREQ(material.wcUnit, L"м3");
    EXPECT_DOUBLE_EQ(material.dblPrice, 2.5);
    EXPECT_DOUBLE_EQ(material.dblBuyPrice, 2.25);
    EXPECT_DOUBLE_EQ(material.dblRate, 1.0) << "the record's norm of 1.7 does not reach the line";
    EXPECT_EQ(material.iOldDBID, -line->GetLineID());
    EXPECT_EQ(material.liExpenceLineID, -1);
    EXPECT_EQ(material.fUsed, UM_UNUSED) << "priced in current prices";
    const auto& prices = RecordOf<COMPONENT_DATA>(line.Get(), LineBlock::Prices);
    EXPECT_DOUBLE_EQ(prices.dblPrice, 2.5);
    EXPECT_DOUBLE_EQ(prices.dblCorrection * prices.dblWinterRise * prices.dblCommon, 1.0);
    EXPECT_DOUBLE_EQ(prices.dblTotal, 0.0);
    EXPECT_EQ(ToWide(GetLineItemBaseCode(line.Get())), kPrices2020);
}

TEST_F(RecordLinesTest, AMaterialOfTheBasePriceBaseIsMarkedSo)
{
    const auto entry = Entry({kPrices2024Id, false, {}, kForgingsId});

    ASSERT_TRUE(master->InsertMaterialLineFromRecord(End(), entry.Get()));

    EXPECT_EQ(RecordOf<EXP_MATERIAL2>(Made().Get()).fUsed, UM_UNUSED_BASE);
}

TEST_F(RecordLinesTest, AMachineLineTakesItsMachinistsWage)
{
    ASSERT_TRUE(master->InsertMachineLineFromRecord(End(), Resource(kExcavatorId).Get()));

    const auto line = Made();
    EXPECT_EQ(TypeOf(line.Get()), kBase + LT_MACHINE);
    const auto& machine = RecordOf<EXP_MACHINE2>(line.Get());
    EXPECT_STREQ(machine.wcCode, kExcavator);
    EXPECT_DOUBLE_EQ(machine.dblPrice, 1500.0);
    EXPECT_DOUBLE_EQ(machine.dblMachSalary, 450.0);
    EXPECT_DOUBLE_EQ(machine.dblMachLabourCost, 1.0);
    EXPECT_EQ(ToWide(GetLineItemBaseCode(line.Get())), kPrices2020);
}

TEST_F(RecordLinesTest, ATransportLineTakesItsKindAndPrice)
{
    ASSERT_TRUE(master->InsertTransportLineFromRecord(End(), Resource(kTransportId).Get()));

    const auto line = Made();
    EXPECT_EQ(TypeOf(line.Get()), kBase + LT_TRANSPORT);
    const auto& transport = RecordOf<EXP_MATERIAL2>(line.Get());
    EXPECT_STREQ(transport.wcCode, kTransport);
    EXPECT_DOUBLE_EQ(transport.dblPrice, 15.0);
    EXPECT_DOUBLE_EQ(transport.dblRate, 0.0);
    EXPECT_EQ(transport.fUsed, UM_TRANSPORT);
    EXPECT_EQ(transport.liExpenceLineID, 1) << "the transport kind of the record";
    EXPECT_EQ(ToWide(GetLineItemDbText(line.Get())), L"Перевозка грузов I класса");
}

TEST_F(RecordLinesTest, ALoadingRecordMakesALoadingOrAnUnloadingLineByItsVariant)
{
    struct Case
    {
        int variant;
        int key;
        uint8_t status;
        double price;
        const wchar_t* name;
    };
    for (const Case& c : {Case{0, 0, UM_LOADING, 3.5, L"Погрузочные работы: Погрузка и разгрузка"},
                          Case{1, 1, UM_UNLOADING, 2.1, L"Разгрузочные работы: Погрузка и разгрузка"}}) {
        server.data.BaseById(kPrices2020Id)->resources[kLoadingId].variant = c.variant;

        ASSERT_TRUE(master->InsertLoadUnloadLineFromRecord(End(), Resource(kLoadingId).Get()));

        const auto line = Made();
        LINE_TYPE_KEY key{};
        line->GetLineType(&key);
        EXPECT_EQ(key.iTypeID, kBase + LT_LOAD_UNLOAD);
        EXPECT_EQ(key.iKey, c.key);
        const auto& record = RecordOf<EXP_MATERIAL2>(line.Get());
        EXPECT_EQ(record.fUsed, c.status);
        EXPECT_DOUBLE_EQ(record.dblPrice, c.price);
        EXPECT_STREQ(record.wcName, c.name);
        EXPECT_NE(line->GetCalcFlags() & (c.variant == 0 ? 0x80u : 0x100u), 0u);
    }
}

TEST_F(RecordLinesTest, ARateRecordIsLoadedByItsCodeWithItsResourcesHiddenResourcesAndGrade)
{
    master->Options().averageMachinistGrade = 4.5;
    server.data.BaseById(kRates2020Id)->rates[kExcavation].item.Text(ExpText::RateCode, kExcavation);
    const auto entry = Entry({kRates2020Id, true, kExcavation});
    server.ClearCalls();

    ASSERT_TRUE(master->InsertExpenseLineFromRecord(End(), entry.Get()));

    EXPECT_THAT(server.Calls(), testing::Contains(testing::AllOf(testing::StartsWith("FindExpenses("),
                                                                 testing::HasSubstr("|01-01-001-01|"))));
    const auto line = Made();
    EXPECT_EQ(TypeOf(line.Get()), kBase + LT_EXPENSE);
    int32_t definer = 0;
    line->GetDefiner(&definer);
    EXPECT_EQ(definer, kExcavationId) << "the id the base gives the rate";
    const SINGLE_EXPENSE& rate = Data(line.Get()).Expense;
    EXPECT_STREQ(rate.wcCode, kExcavation);
    ASSERT_EQ(rate.iMaterialCount, 2);
    EXPECT_STREQ(rate.pMaterials[0].Material.wcCode, kWater);
    EXPECT_DOUBLE_EQ(rate.pMaterials[0].Material.dblPrice, 2.5) << "priced in the current price base";
    ASSERT_EQ(rate.iLabourCount, 2);
    EXPECT_DOUBLE_EQ(rate.pLabourCosts[1].Labour.dblAverageGrade, 4.5) << "the machinists";
    EXPECT_NE(rate.pLabourCosts[0].Labour.dblAverageGrade, 4.5) << "the workers";
    EXPECT_FALSE(master->ResourceState().m_mapHiddenResources[line->GetLineID()].empty());
}

TEST_F(RecordLinesTest, ARateWhoseCodeTheBaseDoesNotKnowMakesNoLine)
{
    // The record's rate exists, but its code names none in the base: the code decides.
    server.data.BaseById(kRates2020Id)->rates[kExcavation].item.Text(ExpText::RateCode, L"99-99-999-99");
    const auto entry = Entry({kRates2020Id, true, kExcavation});
    const int32_t end = End();
    const size_t count = master->Lines().size();
    server.ClearCalls();

    try {
        master->InsertExpenseLineFromRecord(end, entry.Get());
        ADD_FAILURE() << "no failure";
    } catch (const ECOMError& error) {
        EXPECT_EQ(error.Code(), E_FAIL);
    }

    EXPECT_EQ(master->Lines().size(), count);
    EXPECT_THAT(server.Calls(), testing::Contains(testing::HasSubstr("|99-99-999-99|")));
}

TEST_F(RecordLinesTest, ARateWithOnlyADirectCostIsMarkedSoWhenItsDataIsSet)
{
    struct Case
    {
        double direct, salary, machines, materials;
        bool directCostOnly;
    };
    for (const Case& c : {Case{100, 0, 0, 0, true}, Case{100, 60, 0, 0, false}, Case{100, 0, 0, 40, false},
                          Case{0, 0, 0, 0, false}}) {
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        data.Expense.dblDirectCost = c.direct;
        data.Expense.dblSalary = c.salary;
        data.Expense.dblMachines = c.machines;
        data.Expense.dblMaterials = c.materials;
        const auto line = Add(LT_EXPENSE);
        // The flag starts the other way round, so that setting the data must turn it.
        const uint32_t bit = LineFlag::DirectCostOnly;
        line->SetCalcFlags(c.directCostOnly ? bit : 0u, c.directCostOnly ? 0u : bit);

        ASSERT_TRUE(master->SetExpenseLineData(line.Get(), &data, 7, 0));

        EXPECT_EQ((line->GetCalcFlags() & LineFlag::DirectCostOnly) != 0, c.directCostOnly)
            << "direct " << c.direct << ", salary " << c.salary << ", materials " << c.materials;
    }
}

TEST_F(RecordLinesTest, ALineThatMayNotStandThereIsRefusedAndNothingIsMade)
{
    // Under a rate only its resource lines may stand.
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    Add(LT_EXPENSE, &data);
    const auto resource = Add(LT_RESOURCE);
    const size_t count = master->Lines().size();

    try {
        master->InsertMaterialLineFromRecord(resource->GetLineID(), Resource(kWaterId).Get());
        ADD_FAILURE() << "no failure";
    } catch (const ECOMError& error) {
        EXPECT_EQ(error.Code(), E_FAIL);
    }

    EXPECT_EQ(master->Lines().size(), count);
}

TEST_F(RecordLinesTest, AFailureOfTheRecordReachesTheCallerWithItsText)
{
    server.data.BaseById(kRates2020Id)->rates[kExcavation].item.texts.erase(ExpText::RateCode);
    const auto entry = Entry({kRates2020Id, true, kExcavation});

    try {
        master->InsertExpenseLineFromRecord(End(), entry.Get());
        ADD_FAILURE() << "no failure";
    } catch (const ECOMError& error) {
        EXPECT_EQ(error.Code(), E_INVALIDARG);
        EXPECT_THAT(error.Description(), testing::HasSubstr(L"15"));
    }
    EXPECT_EQ(master->Lines().size(), 1u);
}

TEST_F(RecordLinesTest, NoLineIsMadeAtTheEndOfTheTable)
{
    EXPECT_THROW(master->InsertMaterialLineFromRecord(-1, Resource(kWaterId).Get()), ECOMError);
    EXPECT_EQ(master->Lines().size(), 0u);
}

} // namespace
