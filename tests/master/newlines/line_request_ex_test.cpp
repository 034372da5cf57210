// Extended line-creation requests: a tree of requests, each with coefficient lists per line kind, as an
// outside producer builds it and an outside consumer reads it.

#include "common/host_text.h"
#include "master/newlines/line_request_ex.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

namespace {

using LineRequestExTest = HostTest;

TEST_F(LineRequestExTest, AFreshRequestHoldsTheDefaults)
{
    CAutoCreateAnyLineDataExRef node;
    ASSERT_TRUE(node.Create());
    const _AutoCreateAnyLineData& request = *node.Request();
    EXPECT_EQ(request.iKind, 9);
    EXPECT_EQ(request.iBeforeLineID, -1);
    EXPECT_EQ(request.fLoadByCode, 1);
    EXPECT_EQ(request.dblQuantity, 0.0);
    EXPECT_EQ(request.pExtension, static_cast<IAutoCreateAnyLineDataEx*>(node.Get()));

    IAutoCreateAnyLineDataEx& read = *node.Get();
    RequestBlock block{};
    EXPECT_EQ(read.GetBlockA(block.data()), S_FALSE);
    EXPECT_EQ(read.GetBlockB(block.data()), S_FALSE);
    EXPECT_EQ(read.GetBlockA(nullptr), E_POINTER);
    _AutoCreateAnyLineData other{};
    EXPECT_EQ(read.GetFirstChildRequest(&other), S_FALSE);
    EXPECT_EQ(read.GetNextSiblingRequest(&other), S_FALSE);
    int flags = 0;
    EXPECT_EQ(read.GetFlags(&flags), S_OK);
    EXPECT_EQ(flags, 2);

    for (const int kind : {6, 5, 1, 0, 3, 2}) {
        ComPtr<IExpDataCoeffEnum> list;
        ASSERT_EQ(read.GetLineObject(list.Put(), kind), S_OK) << kind;
        EXPECT_TRUE(list->IsEmpty());
    }
    ComPtr<IExpDataCoeffEnum> none;
    EXPECT_EQ(read.GetLineObject(none.Put(), 4), S_FALSE);
    EXPECT_FALSE(none);
    EXPECT_EQ(read.GetLineObject(nullptr, 6), E_POINTER);
}

TEST_F(LineRequestExTest, ACoefficientListIsReadOnlyAfterReset)
{
    CAutoCreateAnyLineDataExRef node;
    ASSERT_TRUE(node.Create());
    node.AddEntry(5);
    EXP_DATA_COEFF_ENTRY& filled = *node.AddEntry(5);
    filled.iKind = 17;
    filled.dblValues[1] = 1.15;
    filled.strFirst = L"Кзп";
    filled.strSecond = L"п. 4.7";
    EXPECT_EQ(node.AddEntry(4), nullptr);
    EXPECT_EQ(node.EntryAt(5, 1), &filled);
    EXPECT_EQ(node.EntryAt(5, 2), nullptr);

    ComPtr<IExpDataCoeffEnum> list;
    ASSERT_EQ(node.Get()->GetLineObject(list.Put(), 5), S_OK);
    EXP_DATA_COEFF entry;
    EXPECT_EQ(list->Next(&entry), E_FAIL) << "changed since the last Reset";
    ASSERT_EQ(list->Reset(), S_OK);

    ASSERT_EQ(list->Next(&entry), S_OK);
    EXPECT_EQ(entry.iKind, 3);
    EXPECT_THAT(entry.dblValues, testing::ElementsAre(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0));
    EXPECT_EQ(HostTextW(entry.pFirstText), L"");

    ASSERT_EQ(list->Next(&entry), S_OK);
    EXPECT_EQ(entry.iKind, 17);
    EXPECT_EQ(entry.dblValues[1], 1.15);
    EXPECT_EQ(HostTextW(entry.pFirstText), L"Кзп");
    EXPECT_EQ(HostTextW(entry.pSecondText), L"п. 4.7");
    EXPECT_EQ(entry.pObject, nullptr);

    EXPECT_EQ(list->Next(&entry), S_FALSE);
    EXPECT_EQ(list->Next(nullptr), E_POINTER);

    // Only the outputs asked for are written.
    EXP_DATA_COEFF quiet;
    quiet.ppFirstText = nullptr;
    quiet.ppSecondText = nullptr;
    list->Reset();
    list->Next(&quiet);
    ASSERT_EQ(list->Next(&quiet), S_OK);
    EXPECT_EQ(quiet.pFirstText, nullptr);
    EXPECT_EQ(quiet.iKind, 17);

    node.ClearList(5);
    EXPECT_TRUE(list->IsEmpty());
    EXPECT_EQ(list->Next(&entry), E_FAIL);
}

TEST_F(LineRequestExTest, ChildrenAreReadInTheOrderTheyWereAdded)
{
    CAutoCreateAnyLineDataExRef parent;
    CAutoCreateAnyLineDataExRef first;
    CAutoCreateAnyLineDataExRef second;
    ASSERT_TRUE(parent.Create() && first.Create() && second.Create());
    first.SetQuantity(2.5);
    first.SetUnit(L"шт");
    first.SetLoadByCode(false, AutoCreateField::Name, AutoCreateField::Code);
    second.SetBeforeLineId(12);
    second.SetValues(1, 2, 3);
    second.SetFlagFields(1, 7, 8);

    parent.AppendChild(parent);
    parent.AppendChild(CAutoCreateAnyLineDataExRef{});
    _AutoCreateAnyLineData request{};
    EXPECT_EQ(parent.Get()->GetFirstChildRequest(&request), S_FALSE) << "itself and nothing are ignored";

    parent.AppendChild(first);
    parent.AppendChild(second);
    ASSERT_EQ(parent.Get()->GetFirstChildRequest(&request), S_OK);
    EXPECT_EQ(request.pExtension, static_cast<IAutoCreateAnyLineDataEx*>(first.Get()));
    EXPECT_EQ(request.dblQuantity, 2.5);
    EXPECT_EQ(HostTextW(request.pUnit), L"шт");
    EXPECT_EQ(request.fLoadByCode, 0);
    EXPECT_EQ(request.iFieldsUnloaded, AutoCreateField::Name);
    EXPECT_EQ(request.iFieldsLoaded, AutoCreateField::Code);

    ASSERT_EQ(first.Get()->GetNextSiblingRequest(&request), S_OK);
    EXPECT_EQ(request.pExtension, static_cast<IAutoCreateAnyLineDataEx*>(second.Get()));
    EXPECT_EQ(request.iBeforeLineID, 12);
    EXPECT_EQ(request.dblValue3, 3.0);
    EXPECT_EQ(std::tuple(request.bFlag, request.iFlagFirst, request.iFlagSecond), std::tuple(1, 7, 8));
    EXPECT_EQ(second.Get()->GetNextSiblingRequest(&request), S_FALSE);
}

TEST_F(LineRequestExTest, BlocksAndFlagsComeBackAsTheyWereSet)
{
    CAutoCreateAnyLineDataExRef node;
    ASSERT_TRUE(node.Create());
    RequestBlock block{};
    EXPECT_FALSE(node.GetBlockB(block));
    RequestBlock set{};
    set.fill(0x5A);
    set[79] = 1;
    node.SetBlockB(set);
    node.SetFlags(9);
    ASSERT_TRUE(node.GetBlockB(block));
    EXPECT_EQ(block, set);
    EXPECT_FALSE(node.GetBlockA(block));
    int flags = 0;
    node.Get()->GetFlags(&flags);
    EXPECT_EQ(flags, 9);

    // An empty holder does nothing.
    const CAutoCreateAnyLineDataExRef empty;
    empty.SetQuantity(1);
    EXPECT_EQ(empty.Request(), nullptr);
    EXPECT_FALSE(empty.GetBlockA(block));
    EXPECT_EQ(empty.AddEntry(6), nullptr);
}

} // namespace
