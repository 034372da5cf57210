#include "tests/master/base/base_master.h"

#include "common/quellmark_client.h"
#include "host/host_ids.h"
#include "tests/support/leak_check.h"

#include <gmock/gmock.h>

namespace {

using MasterCellsTest = BaseMasterTest;

constexpr int32_t kAutoHeight = 9;
constexpr int32_t kInTotal = 10;
constexpr int32_t kPrint = 11;

ComPtr<IQVCellData> YesNo(bool value)
{
    ComPtr<IQVCellData> editor = CreateHostObjectOrThrow<IQVCellData>(CLSID_BoolValue);
    editor->SetInt(value ? 1 : 0);
    return editor;
}

TEST_F(MasterCellsTest, EveryLineShowsTheThreeBaseColumns)
{
    TestMaster& master = AddMaster();
    const ComPtr<IFormLine> line = Insert(master, TestLine::Rate);
    int32_t count = 0;
    ASSERT_EQ(master.GetColumns(line.Get(), nullptr, &count), S_OK);
    EXPECT_EQ(count, 3);

    TaskPtr<COLUMN_INFO> columns;
    ASSERT_EQ(master.GetColumns(line.Get(), columns.Put(), &count), S_OK);
    EXPECT_EQ(columns[2].iColumnID, kPrint);
    EXPECT_STREQ(columns[2].pCaption, L"Печатать строку");
}

TEST_F(MasterCellsTest, ThePrintFlagChangesOnlyWhenItDiffers)
{
    TestMaster& master = AddMaster();
    const ComPtr<IFormLine> line = Insert(master, TestLine::Rate);
    line->SetPrintFlag(1);

    EXPECT_EQ(master.SetCellValue(line.Get(), kPrint, YesNo(true).Get()), S_FALSE);
    EXPECT_TRUE(Notices(Notice::PrintFlagChanged).empty());
    EXPECT_EQ(master.SetCellValue(line.Get(), kPrint, YesNo(false).Get()), S_OK);
    EXPECT_EQ(line->GetPrintFlag(), 0);
    EXPECT_THAT(Notices(Notice::PrintFlagChanged), testing::ElementsAre(kPrint));
}

TEST_F(MasterCellsTest, TheInTotalColumnIsBitZeroOfTheLinesState)
{
    TestMaster& master = AddMaster();
    const ComPtr<IFormLine> line = Insert(master, TestLine::Rate);
    line->SetCalcFlags(LineFlag::InTotal, LineFlag::LoadToMaterials);

    EXPECT_EQ(master.EditCell(line.Get(), kInTotal, YesNo(true).Get()), S_OK);
    EXPECT_EQ(line->GetCalcFlags(), LineFlag::InTotal | LineFlag::LoadToMaterials);
    EXPECT_EQ(master.SetCellValue(line.Get(), kInTotal, YesNo(false).Get()), S_OK);
    EXPECT_EQ(line->GetCalcFlags(), LineFlag::LoadToMaterials);
}

TEST_F(MasterCellsTest, ReadsCellsIntoNewEditors)
{
    TestMaster& master = AddMaster();
    const ComPtr<IFormLine> line = Insert(master, TestLine::Rate);
    line->SetAutoHeight(1);
    ComPtr<IQVCellData> editor;

    ASSERT_EQ(master.GetCellValue(line.Get(), kAutoHeight, editor.Put()), S_OK);
    EXPECT_EQ(editor->GetInt(), 1);
    EXPECT_EQ(master.GetCellValue(line.Get(), 12, editor.Put()), E_NOTIMPL);
    EXPECT_EQ(master.GetCellValue(nullptr, kAutoHeight, editor.Put()), E_POINTER);
    EXPECT_EQ(master.SetCellValue(line.Get(), 12, YesNo(true).Get()), E_NOTIMPL);
    EXPECT_EQ(master.SetCellValue(line.Get(), kAutoHeight, nullptr), E_INVALIDARG);
}

} // namespace

namespace {

TEST_F(MasterCellsTest, TakesNumbersWithEitherDecimalSeparator)
{
    AllowLeaksInThisTest(); // the parser lives as long as the process
    TestMaster& master = AddMaster();
    EXPECT_TRUE(master.ParseNumber("1,5"));
    EXPECT_TRUE(master.ParseNumber("1.5"));
    EXPECT_FALSE(master.ParseNumber("полтора"));

    // The base master takes no typed text into its cells.
    ComPtr<IQVCellData> value;
    EXPECT_EQ(master.ParseCellInput(nullptr, kPrint, YesNo(true).Get(), value.Put()), S_FALSE);
}

} // namespace
