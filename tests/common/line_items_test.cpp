#include "common/host_records.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/paths.h"
#include "host/host_ids.h"
#include "tests/common/property_master.h"
#include "tests/support/host_test.h"

#include <gtest/gtest.h>

namespace {

using devhost::ValueClass;

class LineItemsTest : public HostTest
{
};

TEST_F(LineItemsTest, NumbersAreReadFromTextFieldsWithoutParentheses)
{
    const ComPtr<IFormLine> line = MakeLine();
    SetLinePropertyText(line.Get(), LineField::Name, L"(12.5)");
    SetLinePropertyText(line.Get(), LineField::Unit, L"12,5");
    SetLinePropertyDouble(line.Get(), LineField::Quantity, 7.25);

    double value = 0;
    EXPECT_EQ(GetLinePropertyNumber(&value, line.Get(), LineField::Name), S_OK);
    EXPECT_EQ(value, 12.5);
    EXPECT_EQ(GetLinePropertyNumber(&value, line.Get(), LineField::Unit), S_OK);
    EXPECT_EQ(value, 12.5);
    EXPECT_EQ(GetLinePropertyNumber(&value, line.Get(), LineField::Quantity), S_OK);
    EXPECT_EQ(value, 7.25);
    EXPECT_EQ(GetLinePropertyNumber(&value, nullptr, LineField::Quantity), E_POINTER);
    EXPECT_EQ(GetLinePropertyNumber(nullptr, line.Get(), LineField::Quantity), E_POINTER);
}

TEST_F(LineItemsTest, ItemsKeepTextsAndNumbersUnderTheirKeys)
{
    const ComPtr<IFormLine> line = MakeLine();
    EXPECT_EQ(GetLineItemBaseCode(line.Get()), "");
    std::string change = "untouched";
    EXPECT_FALSE(GetLineItemChangeText(line.Get(), change));
    EXPECT_EQ(change, "untouched");

    SetLineItemBaseCode(line.Get(), "ФЕР-2001");
    SetLineItemBaseName(line.Get(), "Федеральные единичные расценки");
    SetLineItemChangeText(line.Get(), "ТЕР-2001");
    SetLineItemInt(line.Get(), 42);
    EXPECT_EQ(GetLineItemBaseCode(line.Get()), "ФЕР-2001");
    EXPECT_EQ(GetLineItemBaseName(line.Get()), "Федеральные единичные расценки");
    EXPECT_EQ(GetLineItemPackageCode(line.Get()), "");
    EXPECT_TRUE(GetLineItemChangeText(line.Get(), change));
    EXPECT_EQ(change, "ТЕР-2001");
    EXPECT_EQ(GetLineItemInt(line.Get()), 42);
    EXPECT_EQ(GetLineItemBaseCode(nullptr), "");
    SetLineItemDbText(nullptr, "x");
}

TEST_F(LineItemsTest, CellFormatsAreCopiedAndSpread)
{
    const ComPtr<IFormLine> source = MakeLine();
    const ComPtr<IFormLine> target = MakeLine();
    for (const int field : {LineField::Code, LineField::Name})
        SetLinePropertyText(source.Get(), field, L"x");
    wchar_t record[30] = L"Красный";
    source->SetCellRecord(LineField::Name, record);
    source->SetCellShort(LineField::Name, 12);
    source->SetCellQuad(LineField::Name, 1, 2, 3, 4);
    PropagateLineValue(source.Get(), 0xFF);
    PropagateLineValue2(source.Get(), 7);

    EXPECT_TRUE(CopyLineCellFormats(source.Get(), target.Get()));
    wchar_t copied[30] = {};
    target->GetCellRecord(LineField::Name, copied);
    EXPECT_EQ(std::wstring(copied), L"Красный");
    int16_t shortValue = 0;
    target->GetCellShort(LineField::Name, &shortValue);
    EXPECT_EQ(shortValue, 12);
    int32_t quad[4] = {};
    target->GetCellQuad(LineField::Name, &quad[0], &quad[1], &quad[2], &quad[3]);
    EXPECT_EQ(std::vector<int32_t>(quad, quad + 4), (std::vector<int32_t>{1, 2, 3, 4}));
    for (const int field : {LineField::Code, LineField::Name}) {
        int32_t first = 0, second = 0;
        target->GetCellAttribute1(field, &first);
        target->GetCellAttribute2(field, &second);
        EXPECT_EQ(std::pair(first, second), std::pair(0xFF, 7)) << field;
    }

    EXPECT_FALSE(CopyLineCellFormats(source.Get(), Value(ValueClass::Number).Get()));
    EXPECT_FALSE(CopyLineCellFormats(nullptr, target.Get()));
}

TEST_F(LineItemsTest, FormPropertiesAsTextsAndPaths)
{
    form.SetProperty(FormProperty::BasePriceBase, ValueClass::Text, L"ФЕР-2001");
    const ComPtr<IQVCellData> before = GetFormProperty(&form, FormProperty::BasePriceBase);
    EXPECT_EQ(GetFormPropertyText(&form, FormProperty::BasePriceBase), "ФЕР-2001");

    SetFormPropertyText(&form, FormProperty::BasePriceBase, "ТЕР-2001");
    EXPECT_EQ(GetFormPropertyText(&form, FormProperty::BasePriceBase), "ТЕР-2001");
    EXPECT_EQ(GetValueObjectText(before.Get()), L"ФЕР-2001") << "a clone was changed";
    SetFormPropertyText(&form, 999, "x");
    EXPECT_EQ(GetFormPropertyText(&form, 999), "");

    form.SetProperty(FormProperty::RateBase, ValueClass::Text, L"");
    SetFormPropertyPath(&form, FormProperty::RateBase, GetHostFolder() + "\\Bases");
    EXPECT_EQ(GetFormPropertyText(&form, FormProperty::RateBase), ".\\Bases");
    EXPECT_EQ(GetFormPropertyPath(&form, FormProperty::RateBase), GetHostFolder() + "\\Bases");
}

TEST_F(LineItemsTest, MastersRoundThroughTheirService)
{
    const ComPtr<PropertyMaster> master = MakeCom<PropertyMaster>();
    EXPECT_EQ(RoundByMaster(master.Get(), 2.345, 2), 2.35);
    master->canRound = false;
    EXPECT_EQ(RoundByMaster(master.Get(), 2.345, 2), 2.345);
    EXPECT_EQ(RoundByMaster(nullptr, 2.345, 2), 2.345);
}

TEST_F(LineItemsTest, SequencesNumberTheFields)
{
    const ComPtr<IFormLine> line = MakeLine();
    for (const int field : {0, 1, 2})
        SetLinePropertyDouble(line.Get(), field, 0);
    SetLinePropertyIntSequence(line.Get(), 1, 3);
    EXPECT_EQ(GetLinePropertyInt(line.Get(), 0), 1);
    EXPECT_EQ(GetLinePropertyInt(line.Get(), 2), 3);
}

} // namespace
