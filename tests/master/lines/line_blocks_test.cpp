#include "devhost/host/form_line.h"
#include "host/line_records.h"
#include "master/expense/line_kinds.h"
#include "platform/com_object.h"

#include <gmock/gmock.h>

namespace {

/// A line that hands out the record it is pointed at, as it stands, without copying or checking it.
class RecordLine : public devhost::FormLine
{
public:
    _EXTENDED_DATA* STDMETHODCALLTYPE GetData() override { return record; }

    _EXTENDED_DATA* record = nullptr;
};

TEST(LineBlocksTest, AMissingOrShortTotalBlockGivesNone)
{
    TOTAL_BLOCK total{};
    struct Case
    {
        const char* name;
        int type;
        void* block;
        int size;
        bool found;
    };
    const Case cases[] = {
        {"another record type", RecordType::Expense, &total, sizeof total, false},
        {"a null block", RecordType::Blocks, nullptr, sizeof total, false},
        {"a block one byte short", RecordType::Blocks, &total, sizeof total - 1, false},
        {"a full block", RecordType::Blocks, &total, sizeof total, true},
        {"a longer block", RecordType::Blocks, &total, sizeof total + 1, true},
    };
    const auto line = MakeCom<RecordLine>();
    EXPECT_EQ(GetLineTotalBlock(nullptr), nullptr);
    EXPECT_EQ(GetLineTotalBlock(line.Get()), nullptr) << "no record";
    for (const Case& entry : cases) {
        _EXTENDED_DATA record{};
        record.iType = entry.type;
        record.Blocks.pBlocks[LineBlock::Total] = entry.block;
        record.Blocks.cbBlocks[LineBlock::Total] = entry.size;
        line->record = &record;
        EXPECT_EQ(GetLineTotalBlock(line.Get()), entry.found ? &total : nullptr) << entry.name;
    }

    line->record = nullptr;
}

} // namespace
