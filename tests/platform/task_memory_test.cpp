#include "platform/task_memory.h"

#include "platform/automation.h"
#include "tests/support/task_memory_watch.h"

#include <gmock/gmock.h>

namespace {

// The leak check of every other test rests on this.
TEST(TaskMemoryTest, TheWatchSeesBlocksAndStringsUntilTheyAreFreed)
{
    const TaskMemoryWatch watch;
    TaskPtr<double> numbers = MakeTaskMemory<double>(5);
    EXPECT_EQ(watch.LiveBytes(), 40u);
    Bstr text(L"смета");
    EXPECT_EQ(watch.LiveBlocks(), 2u);

    numbers.Reset();
    text.Put();
    EXPECT_EQ(watch.LiveBlocks(), 0u);
}

TEST(TaskMemoryTest, AnArrayHasOneOwnerAtATime)
{
    const TaskMemoryWatch watch;
    CountedArray<int> handedOver = TaskArray(std::vector{3, 1, 2}).Detach();
    EXPECT_EQ(watch.LiveBlocks(), 1u);

    auto owner = TaskArray<int>::Adopt(handedOver);
    EXPECT_EQ(handedOver.items, nullptr);
    EXPECT_THAT(owner.ToVector(), testing::ElementsAre(3, 1, 2));

    owner = TaskArray<int>(2);
    EXPECT_THAT(owner.ToVector(), testing::ElementsAre(0, 0));
    EXPECT_EQ(watch.LiveBlocks(), 1u);
}

TEST(TaskMemoryTest, AFieldOfARecordHandsItsBlockToAnOwnerForTheChange)
{
    const TaskMemoryWatch watch;
    struct
    {
        void* block;
    } record{MakeTaskMemory<double>(2).Detach()};

    PutInField(record.block, MakeTaskMemory<char>(3));
    EXPECT_EQ(watch.LiveBytes(), 3u);
    FreeField(record.block);
    EXPECT_EQ(record.block, nullptr);
    EXPECT_EQ(watch.LiveBlocks(), 0u);
    FreeField(record.block);
}

TEST(TaskMemoryTest, AnElementStatusFreesItsNameOnceForEveryFill)
{
    const TaskMemoryWatch watch;
    const auto named = [](STATSTG* status, const wchar_t* name) {
        status->pwcsName = static_cast<wchar_t*>(CoTaskMemAlloc((wcslen(name) + 1) * sizeof(wchar_t)));
        wcscpy(status->pwcsName, name);
        status->cbSize.QuadPart = 5;
    };
    {
        CStatStg status;
        named(status.Reset(), L"Lines");
        EXPECT_STREQ(status->pwcsName, L"Lines");
        named(status.Reset(), L"MasterData");
        EXPECT_EQ(watch.LiveBlocks(), 1u);
        STATSTG* empty = status.Reset();
        EXPECT_EQ(empty->pwcsName, nullptr);
        EXPECT_EQ(empty->cbSize.QuadPart, 0u);
        EXPECT_EQ(status.Reset(), empty);
        named(empty, L"Cache");
    }
    EXPECT_EQ(watch.LiveBlocks(), 0u);
}

TEST(TaskMemoryTest, ImpossibleCountsAreHarmless)
{
    int item = 0;
    EXPECT_TRUE((CountedArray<int>{-1, &item}.empty()));
    EXPECT_TRUE((CountedArray<int>{3, nullptr}.empty()));
    EXPECT_THROW(MakeTaskMemory<double>(SIZE_MAX / 4), EMemory);
}

} // namespace
