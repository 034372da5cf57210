// Lines of an MTSN table made from the records of the reference database's positions buffer, and an
// automatic rate turned into an ordinary one with its rows.

#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "host/reference_objects.h"
#include "refdb/facade.h"
#include "tests/master/mtsn/mtsn_table.h"

#include <gmock/gmock.h>

namespace {

using namespace devhost::sample;
using testing::Pair;

class MtsnRecordLinesTest : public MtsnTableTest
{
protected:
    MtsnRecordLinesTest()
    {
        form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, kPrices2020);
        end = Insert(LT_TEXT);
    }

    /// A resource of the 2020 prices, as the buffer hands it out.
    ComPtr<IQVExpObject> Resource(int id)
    {
        server.data.buffer = {{kPrices2020Id, false, {}, id}};
        ComPtr<IEnumUnknown> entries;
        EXPECT_EQ(QVEXP::GetWrapper()->GetPositionBuffer(entries.Put(), 0, 0), S_OK);
        ComPtr<IUnknown> entry;
        ULONG fetched = 0;
        EXPECT_EQ(entries->Next(1, entry.Put(), &fetched), S_OK);
        return QueryAs<IQVExpObject>(entry.Get());
    }

    /// The line before the closing text.
    IFormLine* Made() const { return At(master->Lines().size() - 2); }

    devhost::ReferenceServer server;
    ComPtr<IFormLine> end;
};

TEST_F(MtsnRecordLinesTest, AMaterialFromARecordIsIndexedInItsComponent)
{
    form.SetProperty(FormProperty::IndexBase, devhost::ValueClass::Text, kIndices2020);
    ASSERT_TRUE(master->InsertMaterialLineFromRecord(end->GetLineID(), Resource(kWaterId).Get()));
    IFormLine* line = Made();
    EXPECT_EQ(LineKeyOf(line).iTypeID, kBase + LT_MATERIAL);
    const EXP_MATERIAL2* material = FindExpMaterial2(line);
    ASSERT_NE(material, nullptr);
    EXPECT_STREQ(material->wcCode, kWater);
    const COMPONENT_DATA* component = FindComponentDataSecond(line);
    ASSERT_NE(component, nullptr);
    EXPECT_DOUBLE_EQ(component->dblPrice, 2.5);
    EXPECT_DOUBLE_EQ(component->dblCommon, 4.2) << "the index of water";
    EXPECT_EQ(component->dblWinterRise, 1.0);
    EXPECT_EQ(component->dblTotal, 0.0);
}

TEST_F(MtsnRecordLinesTest, AMachineFromARecordIsALineOfTheMastersMachineKindWithItsComponent)
{
    ASSERT_TRUE(master->InsertMachineLineFromRecord(end->GetLineID(), Resource(kExcavatorId).Get()));
    IFormLine* line = Made();
    EXPECT_EQ(LineKeyOf(line).iTypeID, kBase + LT_MACHINE_RESOURCE);
    const auto* machine = static_cast<const EXP_MACHINE2*>(LineBlockOfSize(line, 0, BlockSize::Machine));
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->fUsed, UM_UNUSED) << "a machine of the current prices";
    EXPECT_EQ(machine->dblMachLabourCost, 1.0);
    const COMPONENT_DATA* component = FindComponentDataSecond(line);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->dblPrice, machine->dblPrice);
    EXPECT_GT(component->dblPrice, 0.0);
    EXPECT_EQ(component->dblCommon, 1.0);
    EXPECT_THROW(master->InsertMachineLineFromRecord(end->GetLineID(), nullptr), ECOMError);
}

TEST_F(MtsnRecordLinesTest, ATransportFromARecordIsRefusedWhereTheRulesGiveItNoPlace)
{
    EXPECT_THROW(master->InsertTransportLineFromRecord(end->GetLineID(), Resource(kTransportId).Get()),
                 ECOMError);
    EXPECT_EQ(master->Lines().size(), 1u);
}

TEST_F(MtsnRecordLinesTest, AnAutomaticRateBecomesAnOrdinaryOneWhoseRowsNameIt)
{
    const auto automatic = Insert(LT_EXPENSE, 1, end->GetLineID());
    ASSERT_TRUE(master->AddRateSpecialLines(automatic.Get()));
    CopyText(GetLineExpenseRecord(automatic.Get())->wcCode, WideView(L"01-01-001"));
    SetLinePropertyText(automatic.Get(), 256, L"п. 3.1");
    automatic->SetDefiner(12);
    const int32_t oldId = automatic->GetLineID();
    const std::size_t rows = master->Lines().size() - 2;

    EXPECT_EQ(master->CopyToNewExpenseLine(At(1)->GetLineID()), -1) << "a row is no rate";
    const int32_t copy = master->CopyToNewExpenseLine(oldId);
    ASSERT_NE(copy, -1);
    ComPtr<IFormLine> made;
    ASSERT_EQ(master->GetLine(copy, made.Put()), S_OK);
    EXPECT_THAT(std::make_pair(LineKeyOf(made.Get()).iTypeID - kBase, LineKeyOf(made.Get()).iKey),
                Pair(LT_EXPENSE, 0));
    EXPECT_STREQ(GetLineExpenseRecord(made.Get())->wcCode, L"01-01-001");
    EXPECT_EQ(GetLinePropertyText(made.Get(), 256), L"п. 3.1");
    int32_t definer = 0;
    made->GetDefiner(&definer);
    EXPECT_EQ(definer, 12);
    EXPECT_EQ(master->CopyToNewExpenseLine(copy), -1) << "an ordinary rate stays as it is";

    // Every row of the old rate names the new one.
    std::size_t linked = 0;
    for (IFormLine* line : master->Lines().Ordered()) {
        const EXP_MATERIAL* material = FindExpMaterial(line);
        const COST_PROFIT_DATA* special = FindSpecialLineData(line);
        const auto* labour =
            static_cast<const COST_PROFIT_DATA*>(LineBlockOfSize(line, 2, BlockSize::CostProfit));
        for (const int32_t rateId :
             {material ? material->liExpenceLineID : -2, special ? special->iExpenseLineID : -2,
              labour ? labour->iExpenseLineID : -2}) {
            EXPECT_NE(rateId, oldId);
            linked += rateId == copy;
        }
    }
    EXPECT_EQ(linked, rows);
}

} // namespace
