#include "common/extended_data.h"

#include "platform/task_memory.h"
#include "tests/support/task_memory_watch.h"

#include <gmock/gmock.h>

#include <cstring>

namespace {

_EXTENDED_DATA MakeRecord(int type)
{
    _EXTENDED_DATA record{};
    record.iType = type;
    return record;
}

// A rate with two materials and one labour entry in task memory, as a line hands it out.
struct RateWithResources
{
    TaskPtr<_EXTENDED_DATA> materials = MakeTaskMemory<_EXTENDED_DATA>(2);
    TaskPtr<_EXTENDED_DATA> labour = MakeTaskMemory<_EXTENDED_DATA>(1);
    _EXTENDED_DATA record = MakeRecord(RecordType::Expense);

    RateWithResources()
    {
        std::memcpy(record.Expense.wcCode, L"01-01-001", sizeof(L"01-01-001"));
        record.Expense.dblQuantity = 2.5;
        materials[0] = MakeRecord(RecordType::Material);
        materials[1] = MakeRecord(RecordType::Material);
        materials[1].Material.dblRate = 0.75;
        labour[0] = MakeRecord(RecordType::Labour);
        labour[0].Labour.dblCost = 8.0;
        record.Expense.iMaterialCount = 2;
        record.Expense.pMaterials = materials.Get();
        record.Expense.iLabourCount = 1;
        record.Expense.pLabourCosts = labour.Get();
    }
};

TEST(ExtendedDataTest, ARateCopiesItsResourceListsDeeply)
{
    const RateWithResources rate;
    const TaskMemoryWatch watch;

    _EXTENDED_DATA* copy = nullptr;
    CloneExtendedData(&rate.record, &copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(watch.LiveBlocks(), 3u);

    const SINGLE_EXPENSE& expense = copy->Expense;
    EXPECT_EQ(std::wstring_view(expense.wcCode), L"01-01-001");
    EXPECT_EQ(expense.dblQuantity, 2.5);
    ASSERT_EQ(expense.iMaterialCount, 2);
    EXPECT_NE(expense.pMaterials, rate.record.Expense.pMaterials);
    EXPECT_EQ(expense.pMaterials[1].Material.dblRate, 0.75);
    ASSERT_EQ(expense.iLabourCount, 1);
    EXPECT_EQ(expense.pLabourCosts[0].Labour.dblCost, 8.0);
    EXPECT_EQ(expense.iMachineCount, 0);
    EXPECT_EQ(expense.pMachines, nullptr);

    FreeExtendedData(&copy);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(watch.LiveBlocks(), 0u);
}

TEST(ExtendedDataTest, ACountWithoutItsArrayCopiesAsAnEmptyList)
{
    _EXTENDED_DATA record = MakeRecord(RecordType::Expense);
    record.Expense.iMachineCount = 3;
    record.Expense.iLabourCount = -1;

    const ExtendedDataPtr copy = CloneExtendedData(&record);

    EXPECT_EQ(copy->Expense.iMachineCount, 0);
    EXPECT_EQ(copy->Expense.pMachines, nullptr);
    EXPECT_EQ(copy->Expense.iLabourCount, 0);
}

TEST(ExtendedDataTest, BlocksAreCopiedByTheirSizesAndOnlyThoseTheCopyOwnsAreFreed)
{
    TOTAL_BLOCK total{.iDefiner = 7, .dwTotalFlags = TotalFlag::IncludePrevious, .wcCaption = L"ИТОГО:"};
    double stray = 0.0;
    _EXTENDED_DATA record = MakeRecord(RecordType::Blocks);
    record.Blocks.pBlocks[LineBlock::Total] = &total;
    record.Blocks.cbBlocks[LineBlock::Total] = sizeof(total);
    record.Blocks.pBlocks[LineBlock::TotalValues] = &stray; // a pointer whose size says there is nothing
    const TaskMemoryWatch watch;

    ExtendedDataPtr copy = CloneExtendedData(&record);

    const LINE_BLOCKS& blocks = copy->Blocks;
    EXPECT_EQ(blocks.pBlocks[LineBlock::TotalValues], nullptr);
    EXPECT_EQ(blocks.pBlocks[LineBlock::TotalItem], nullptr);
    ASSERT_EQ(blocks.cbBlocks[LineBlock::Total], int{sizeof(TOTAL_BLOCK)});
    ASSERT_NE(blocks.pBlocks[LineBlock::Total], &total);
    const auto* copiedTotal = static_cast<const TOTAL_BLOCK*>(blocks.pBlocks[LineBlock::Total]);
    EXPECT_EQ(copiedTotal->iDefiner, 7);
    EXPECT_EQ(std::wstring_view(copiedTotal->wcCaption), L"ИТОГО:");
    EXPECT_EQ(watch.LiveBlocks(), 2u);

    copy.reset();
    EXPECT_EQ(watch.LiveBlocks(), 0u);
}

TEST(ExtendedDataTest, AResourceEntryIsAFlatCopyOfTheWholeRecord)
{
    _EXTENDED_DATA record = MakeRecord(RecordType::Machine);
    record.Machine.iPos = 4;
    record.Machine.dblPrice = 120.5;
    std::memset(reinterpret_cast<std::byte*>(&record) + sizeof(record) - 8, 0x5A, 8); // beyond the machine

    const ExtendedDataPtr copy = CloneExtendedData(&record);

    EXPECT_EQ(std::memcmp(copy.get(), &record, sizeof(record)), 0);
}

TEST(ExtendedDataTest, NullArgumentsChangeNothing)
{
    const _EXTENDED_DATA record = MakeRecord(RecordType::Expense);
    auto* untouched = reinterpret_cast<_EXTENDED_DATA*>(0x10);
    CloneExtendedData(nullptr, &untouched);
    EXPECT_EQ(untouched, reinterpret_cast<_EXTENDED_DATA*>(0x10));
    CloneExtendedData(&record, nullptr);
    EXPECT_EQ(CloneExtendedData(nullptr), nullptr);

    _EXTENDED_DATA* none = nullptr;
    FreeExtendedData(&none);
    FreeExtendedData(nullptr);
    EXPECT_EQ(none, nullptr);
}

} // namespace
