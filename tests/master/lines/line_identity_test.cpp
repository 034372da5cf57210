#include "common/copy_context.h"
#include "common/extended_data.h"
#include "master/lines/line_identity.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

#include <utility>

namespace {

constexpr GUID kShared = {0xAAAA, 0xBBBB, 0xCCCC, {1, 2, 3, 4, 5, 6, 7, 8}};

class LineIdentityTest : public InProcessMasterTest
{
protected:
    ComPtr<devhost::FormLine> Add(int kind, const _EXTENDED_DATA& data)
    {
        return InProcessMasterTest::Add(kind, &data);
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
        _EXTENDED_DATA data = MakeBlockData(record);
        return Add(kind, data);
    }

    GUID GuidOf(IFormLine* line) { return *FindIdentityPlace(*master, line).guid; }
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

TEST_F(LineIdentityTest, ALineWhoseRecordEndsBeforeItsIdentityHasNone)
{
    AddBlock<EXP_MACHINE2>(LT_MACHINE, IdentityMarker::First, kShared);
    const auto line = AddBlock<EXP_MACHINE2>(LT_MACHINE, IdentityMarker::First, kShared);

    // The line holds only the shorter machine record; what lies after it in memory is watched in place
    // for the time of the calls.
    EXP_MACHINE2 watched{};
    watched.wcIDFlag = IdentityMarker::First;
    watched.guidID = kShared;
    _EXTENDED_DATA& held = *line->GetData();
    void* const own = std::exchange(held.Blocks.pBlocks[LineBlock::Record], &watched);
    const int size =
        std::exchange(held.Blocks.cbBlocks[LineBlock::Record], static_cast<int>(sizeof(EXP_MACHINE)));
    const bool placed = static_cast<bool>(FindIdentityPlace(*master, line.Get()));
    EnsureUniqueLineGuid(*master, line.Get());
    held.Blocks.pBlocks[LineBlock::Record] = own;
    held.Blocks.cbBlocks[LineBlock::Record] = size;

    EXPECT_FALSE(placed);
    EXPECT_EQ(watched.guidID, kShared);
}

TEST(IdentityRenewalTest, EqualIdentitiesOfOneRunStayEqualAndDifferFromAnotherRun)
{
    const auto renew = [](ICopyContext* run, uint16_t marker) {
        SINGLE_EXPENSE rate{};
        rate.wcIDFlag = marker;
        rate.guidID = kShared;
        EnsureUniqueExpenseGuid(run, rate);
        EXPECT_EQ(rate.wcIDFlag, marker);
        return rate.guidID;
    };
    const auto first = MakeCom<CCopyContext>();
    const auto second = MakeCom<CCopyContext>();

    const GUID renewed = renew(first.Get(), IdentityMarker::First);
    EXPECT_NE(renewed, kShared);
    EXPECT_EQ(renew(first.Get(), IdentityMarker::Second), renewed);
    EXPECT_NE(renew(second.Get(), IdentityMarker::First), renewed);

    const GUID unmarked = renew(first.Get(), 0);
    EXPECT_NE(unmarked, kShared);
    EXPECT_NE(unmarked, renewed);
    EXPECT_NE(renew(first.Get(), 0), unmarked);
    EXPECT_EQ(renew(nullptr, IdentityMarker::First), kShared);
}

TEST(IdentityRenewalTest, MaterialsAndMachinesAreRenewedAlike)
{
    const auto run = MakeCom<CCopyContext>();
    EXP_MATERIAL2 material{};
    material.wcIDFlag = IdentityMarker::First;
    material.guidID = kShared;
    EXP_MACHINE2 machine{};
    machine.wcIDFlag = IdentityMarker::Second;
    machine.guidID = kShared;

    EnsureUniqueMaterialGuid(run.Get(), material);
    EnsureUniqueMachineGuid(run.Get(), machine);

    EXPECT_NE(material.guidID, kShared);
    EXPECT_EQ(machine.guidID, material.guidID);
}

} // namespace
