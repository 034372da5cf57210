#include "common/extended_data.h"
#include "common/host_objects.h"
#include "common/line_items.h"
#include "host/host_ids.h"
#include "master/expense/line_kinds.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/support/host_lines.h"

#include <gmock/gmock.h>

namespace {

class LineSyncDispatchTest : public InProcessMasterTest
{
protected:
    ComPtr<devhost::FormLine> AddTotal(const wchar_t* name)
    {
        TOTAL_BLOCK total{};
        wcscpy(total.wcCaption, name);
        _EXTENDED_DATA data{};
        data.iType = RecordType::Blocks;
        data.Blocks.pBlocks[LineBlock::Total] = &total;
        data.Blocks.cbBlocks[LineBlock::Total] = sizeof total;
        auto line = AddHostLine(*master, kBase + LT_BACK_TOTAL, &data);
        return line;
    }

    static std::wstring NameOf(IFormLine* line)
    {
        return static_cast<const TOTAL_BLOCK*>(line->GetData()->Blocks.pBlocks[LineBlock::Total])->wcCaption;
    }
};

TEST_F(LineSyncDispatchTest, ATotalTakesItsNameFromItsCaptionUnlessTheFlagIsSet)
{
    const auto total = AddTotal(L"Итого");
    total->Field(LineField::Caption).SetText(L"Всего возвратных");
    master->SyncLine(total.Get(), 1);
    EXPECT_EQ(NameOf(total.Get()), L"Итого");
    master->SyncLine(total.Get(), 0);
    EXPECT_EQ(NameOf(total.Get()), L"Всего возвратных");

    // Lines whose kind or variant has no step, and no line at all, are left alone.
    master->SyncLine(nullptr, 0);
    const auto odd = Add(LT_EXPENSE, nullptr, 3);
    master->SyncLine(odd.Get(), 0);
    const auto alternative = Add(LT_TRANSPORT_ALTERNATIVE);
    master->SyncLine(alternative.Get(), 0);
    EXPECT_EQ(odd->GetData(), nullptr);
}

TEST_F(LineSyncDispatchTest, AMaterialLineThatBecameReturnableIsMadeAnewInItsPlace)
{
    Add(LT_TEXT);
    EXP_MATERIAL record{};
    wcscpy(record.wcCode, L"М-1");
    record.fUsed = UM_BACK;
    record.liExpenceLineID = 77;
    _EXTENDED_DATA data = MakeBlockData(record);
    const auto line = Add(LT_RESOURCE, &data);
    SetLineItemBaseName(line.Get(), "База");
    const auto after = Add(LT_TEXT);

    EXPECT_TRUE(master->RetypeResourceLine(line.Get()));

    EXPECT_EQ(line->GetData(), nullptr);
    EXPECT_FALSE(master->Lines().Contains(line->GetLineID()));
    const std::vector<int32_t> ids = master->Lines().Ids();
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[2], after->GetLineID());
    ComPtr<IFormLine> retyped;
    ASSERT_EQ(master->GetLine(ids[1], retyped.Put()), S_OK);
    EXPECT_EQ(LineKindOf(*master, retyped.Get()), LT_RESOURCE_BACK);
    const auto& kept = *static_cast<const EXP_MATERIAL*>(QueryExpenseLine(retyped.Get())->GetRecord());
    EXPECT_EQ(std::wstring(kept.wcCode), L"М-1");
    EXPECT_EQ(GetLineItemBaseName(retyped.Get()), "База");

    // A line that fits its record stays.
    EXPECT_FALSE(master->RetypeResourceLine(retyped.Get()));
    EXPECT_FALSE(master->RetypeResourceLine(after.Get()));
}

} // namespace
