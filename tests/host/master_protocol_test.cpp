#include "host/master_protocol.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A pointer to a virtual member holds one more than the slot's byte offset in the table.
template <class Interface, class Member>
size_t SlotOf(Member Interface::*member)
{
    ptrdiff_t word = 0;
    std::memcpy(&word, &member, sizeof(word));
    return static_cast<size_t>(word - 1) / sizeof(void*);
}

TEST(MasterProtocolTest, SlotsStayWhereTheHostCallsThem)
{
    EXPECT_EQ(SlotOf(&CQVKMaster::GetRounder), 3u);
    EXPECT_EQ(SlotOf(&CQVKMaster::Reserved7), 7u);
    EXPECT_EQ(SlotOf(&CQVKMaster::Reserved25), 25u);
    EXPECT_EQ(SlotOf(&CQVKMaster::AddLine), 38u);
    EXPECT_EQ(SlotOf(&CQVKMaster::Reserved54), 54u);
    EXPECT_EQ(SlotOf(&CQVKMaster::GetAmountIf), 62u);
    EXPECT_EQ(SlotOf(&CQVKMaster::SetProperty), 78u);
    EXPECT_EQ(SlotOf(&CQVKMaster::Reserved102), 102u);
    EXPECT_EQ(SlotOf(&CQVKMaster::WalkResourceEnumerators), 107u);

    EXPECT_EQ(SlotOf(&IEnumLines::GetLineIds), 3u);
    EXPECT_EQ(SlotOf(&IEnumLines::GetCount), 11u);
}

} // namespace
