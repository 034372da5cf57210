#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/line_items.h"
#include "host/expense_factor.h"
#include "host/jobkind_record.h"
#include "master/expense/line_conversions.h"
#include "master/expense/line_kinds.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

namespace {

class LineConversionsTest : public InProcessMasterTest
{
};

TEST_F(LineConversionsTest, AMaterialMovedOutOfARateTakesTheQuantityTheRateUsed)
{
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    data.Expense.dblQuantity = 10.0;
    const auto rate = Add(LT_EXPENSE, &data);
    EXPENSE_MATERIAL material{};
    wcscpy(material.wcCode, L"М-1");
    material.dblRate = 0.5;
    material.dblPrice = 4.0;
    material.fUsed = UM_UNUSED_BASE;
    int32_t position = 0;
    ASSERT_EQ(rate->AddMaterial(&material, -1, &position), S_OK);
    const auto text = Add(LT_TEXT);
    master->UpdateResourceLines();
    const int32_t shownId = master->Lines().Ids()[1];

    EXPECT_EQ(ExtractResourceAsMaterialLine(*master, shownId), S_OK);

    EXPECT_EQ(rate->GetExpense()->iMaterialCount, 0);
    // The resource line goes with the next keeping in step.
    master->UpdateResourceLines();
    const std::vector<int32_t> ids = master->Lines().Ids();
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[2], text->GetLineID());
    ComPtr<IFormLine> line;
    ASSERT_EQ(master->GetLine(ids[1], line.Put()), S_OK);
    EXPECT_EQ(LineKindOf(*master, line.Get()), LT_MATERIAL);
    const ComPtr<IExpenseLineData> lineData = QueryExpenseLine(line.Get());
    ASSERT_EQ(lineData->GetRecordSize(), static_cast<int32_t>(sizeof(EXP_MATERIAL2)));
    const auto& moved = *static_cast<const EXP_MATERIAL2*>(lineData->GetRecord());
    EXPECT_EQ(std::wstring(moved.wcCode), L"М-1");
    EXPECT_DOUBLE_EQ(moved.dblQuantity, 5.0);
    EXPECT_DOUBLE_EQ(moved.dblRate, 1.0);
    EXPECT_EQ(moved.liExpenceLineID, -1);

    EXPECT_EQ(ExtractResourceAsMaterialLine(*master, rate->GetLineID()), E_FAIL);
    EXPECT_EQ(ExtractResourceAsMaterialLine(*master, 9999), E_FAIL);
}

TEST_F(LineConversionsTest, LinesOfThisMasterArePlacedBeforeTheFirstLineOfTheNext)
{
    EXPECT_EQ(GetFirstLineOfNextMaster(*master), -1);
    CQVKMaster& next = AddCostTable();
    EXPECT_EQ(GetFirstLineOfNextMaster(*master), -1);
    const ComPtr<IFormLine> first = form.InsertLine(next, -1, {kBase + LT_TEXT, 0, 0});
    form.InsertLine(next, -1, {kBase + LT_TEXT, 0, 0});
    ASSERT_TRUE(first);
    EXPECT_EQ(GetFirstLineOfNextMaster(*master), first->GetLineID());
}

} // namespace

namespace {

TEST_F(LineConversionsTest, ALineTakesTheJobKindsAndCoefficientListsOfAnother)
{
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    const auto source = Add(LT_EXPENSE, &data);
    const auto target = Add(LT_EXPENSE, &data);
    JOBKIND_RECORD jobKind{};
    jobKind.iID = 42;
    ASSERT_EQ(source->SetIndexingJobKind(&jobKind), S_OK);
    ASSERT_EQ(source->SetIndirectJobKind(&jobKind), S_OK);
    ASSERT_EQ(target->SetIndirectJobKind(&jobKind), S_OK);
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    ASSERT_EQ(source->AddIndirectFactor(&factor), S_OK);
    ASSERT_EQ(target->AddIndirectFactor(&factor), S_OK);
    ASSERT_EQ(target->AddIndirectFactor(&factor), S_OK);

    CopyLineJobKinds(source.Get(), target.Get());

    JOBKIND_RECORD copied{};
    ASSERT_EQ(target->GetIndexingJobKind(&copied), S_OK);
    EXPECT_EQ(copied.iID, 42);
    int32_t count = 0;
    ASSERT_EQ(target->GetIndirectFactorCount(&count), S_OK);
    EXPECT_EQ(count, 1);
    CopyLineJobKinds(nullptr, target.Get());
}

} // namespace
