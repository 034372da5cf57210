// The job-kind option word and its older 8-bit form, with words worked out by hand.

#include "host/jobkind_record.h"
#include "tests/master/expense/in_process_master.h"

#include <gtest/gtest.h>

namespace {

TEST_F(InProcessMasterTest, TheOldFormUnpacksIntoBothGroups)
{
    const struct
    {
        uint32_t stored;
        uint32_t unpacked;
    } cases[] = {
        // Above the low byte nothing is kept; 0x10 moves to 0x800.
        {0xF13, 0x0B03},
        {0xE4, 0x74E4},
        {0x08, 0x08},
    };
    for (const auto& [stored, unpacked] : cases) {
        master->Options().jobKindOptions = stored;
        EXPECT_EQ(master->UnpackJobKindFlags(), unpacked) << std::hex << stored;
        EXPECT_EQ(master->Options().jobKindOptions, unpacked);
    }
}

TEST_F(InProcessMasterTest, TheCurrentWordPacksIntoTheOldForm)
{
    const struct
    {
        uint32_t options;
        uint32_t packed;
    } cases[] = {
        {0x100, 0x0},
        {0x100 | 0x1 | 0x2, 0x1},
        {0x100 | 0x2, 0x2},
        {0x100 | 0x4, 0x4},
        {0x200 | 0x4, 0x2},
        {0x200, 0x0},
        {0x400 | 0x1, 0x4},
        {0x400 | 0x2, 0x2},
        {0x400 | 0x4, 0x4},
        {0x8 | 0x800 | 0x1000 | 0x40 | 0x4000, 0xF8},
        {0x20 | 0x2000 | 0x80, 0xE0},
    };
    for (const auto& [options, packed] : cases) {
        master->Options().jobKindOptions = options;
        EXPECT_EQ(master->PackJobKindFlags(), packed) << std::hex << options;
        EXPECT_EQ(master->Options().jobKindOptions, options) << "the word itself stays";
    }
}

} // namespace
