#include "devhost/host/form_line.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_identity.h"
#include "master/zevu/create_master.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

namespace {

constexpr int kBase = 4900;
constexpr GUID kShared = {0xAAAA, 0xBBBB, 0xCCCC, {1, 2, 3, 4, 5, 6, 7, 8}};

/// The master built into this program, so that the operations behind its interfaces can be called.
class LineIdentityTest : public HostTest
{
protected:
    LineIdentityTest()
    {
        ComPtr<IUnknown> object;
        EXPECT_EQ(CreateExpenseTabrelonInstance(nullptr, IID_IUnknown, object.PutVoid()), S_OK);
        CQVKMaster& added = form.AddMaster(object.Get());
        added.InitNew();
        master = &dynamic_cast<CExpenseMaster&>(added);
    }

    ComPtr<devhost::FormLine> Add(int kind, const _EXTENDED_DATA& data)
    {
        auto line = MakeCom<devhost::FormLine>();
        line->InitLine(kBase + kind, 0, 0, -1);
        EXPECT_EQ(line->SetData(&data), S_OK);
        master->AddLine(-1, line.Get(), 0);
        return line;
    }

    ComPtr<devhost::FormLine> AddRate(uint16_t marker, const GUID& guid)
    {
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        data.Expense.wcIDFlag = marker;
        data.Expense.guidID = guid;
        return Add(LT_EXPENSE, data);
    }

    template <class Record>
    ComPtr<devhost::FormLine> AddBlock(int kind, uint16_t marker, const GUID& guid)
    {
        Record record{};
        record.wcIDFlag = marker;
        record.guidID = guid;
        _EXTENDED_DATA data{};
        data.iType = RecordType::Blocks;
        data.Blocks.pBlocks[LineBlock::Record] = &record;
        data.Blocks.cbBlocks[LineBlock::Record] = sizeof record;
        return Add(kind, data);
    }

    GUID GuidOf(IFormLine* line) { return *FindIdentityPlace(*master, line).guid; }

    CExpenseMaster* master = nullptr;
};

TEST_F(LineIdentityTest, ASecondLineOfTheSameIdentityGetsANewOne)
{
    const auto first = AddRate(IdentityMarker::First, kShared);
    const auto second = AddRate(IdentityMarker::Second, kShared);

    EnsureUniqueLineGuid(*master, second.Get());

    EXPECT_EQ(GuidOf(first.Get()), kShared);
    EXPECT_NE(GuidOf(second.Get()), kShared);
    EXPECT_EQ(second->GetData()->Expense.wcIDFlag, IdentityMarker::Second);
    EXPECT_EQ(second->ChangeCount(), 0);
}

TEST_F(LineIdentityTest, IdentitiesAreComparedAcrossKinds)
{
    AddBlock<EXP_MATERIAL2>(LT_MATERIAL, IdentityMarker::First, kShared);
    const auto machine = AddBlock<EXP_MACHINE2>(LT_MACHINE, IdentityMarker::First, kShared);

    EnsureUniqueLineGuid(*master, machine.Get());

    EXPECT_NE(GuidOf(machine.Get()), kShared);
}

TEST_F(LineIdentityTest, LinesWithoutAMarkerAreNeitherRenewedNorCompared)
{
    const auto unmarked = AddRate(0, kShared);
    AddRate(IdentityMarker::First, kShared);
    const auto marked = AddBlock<EXP_MATERIAL2>(LT_TRANSPORT, IdentityMarker::First, kShared);
    AddRate(0, kShared);

    EnsureUniqueLineGuid(*master, unmarked.Get());
    EXPECT_EQ(GuidOf(unmarked.Get()), kShared);

    const auto alone = AddBlock<EXP_MATERIAL2>(LT_LOAD_UNLOAD, IdentityMarker::Second, {0x1});
    EnsureUniqueLineGuid(*master, alone.Get());
    EXPECT_EQ(GuidOf(alone.Get()), GUID{0x1});
    EXPECT_EQ(GuidOf(marked.Get()), kShared);
}

} // namespace
