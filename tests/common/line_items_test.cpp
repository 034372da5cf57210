#include "common/host_records.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/paths.h"
#include "host/host_ids.h"
#include "host/price_index.h"
#include "tests/common/property_master.h"
#include "tests/support/host_test.h"

#include <gtest/gtest.h>

namespace {

using devhost::ValueClass;

_EXTENDED_DATA RateData(double materials, double direct)
{
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    data.Expense.dblMaterials = materials;
    data.Expense.dblDirectCost = direct;
    return data;
}

/// A master in price-index mode, which shows a rate's materials as `shownMaterials`.
class PriceIndexMaster : public ComExtend<PropertyMaster, IExpenseMasterPI>
{
public:
    double shownMaterials = 0;

    std::uint8_t STDMETHODCALLTYPE GetPIMode() override { return 1; }
    HRESULT STDMETHODCALLTYPE SetPIMode(int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLineValues(IFormLine*, SINGLE_EXPENSE* values) override
    {
        values->dblMaterials = shownMaterials;
        return S_OK;
    }
};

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

TEST_F(LineItemsTest, AFormSectionIsChosenByItsName)
{
    const ComPtr<PropertyMaster> master = MakeCom<PropertyMaster>();
    form.DefineSection(3, L"Раздел 3");
    EXPECT_TRUE(SelectFormItemByName(&form, master.Get(), "Раздел 3"));
    EXPECT_EQ(master->section, 3);
    EXPECT_FALSE(SelectFormItemByName(&form, master.Get(), ""));
    EXPECT_FALSE(SelectFormItemByName(nullptr, master.Get(), "Раздел 3"));
}

TEST_F(LineItemsTest, ListEntriesAreCounted)
{
    EXPECT_TRUE(IsFormListEmpty(&form));
    form.SetProperty(FormProperty::FirstList, ValueClass::List, L"");
    form.SetProperty(FormProperty::SecondList, ValueClass::List, L"");
    const auto first = QueryAs<IQVEnumCellAssociation>(GetFormProperty(&form, FormProperty::FirstList));
    const auto second = QueryAs<IQVEnumCellAssociation>(GetFormProperty(&form, FormProperty::SecondList));
    first->AddItem(1, MakeHostText(L"Не определен").Get(), 0);
    first->AddItem(2, MakeHostText(L"Москва").Get(), 0);
    second->AddItem(1, MakeHostText(L"Не определен регион").Get(), 0);
    EXPECT_EQ(CountFormListEntries(&form), 2);
    EXPECT_FALSE(IsFormListEmpty(&form));
    EXPECT_EQ(CountDefinedFormEntries(&form), 0);
    EXPECT_TRUE(HasNoDefinedFormEntries(&form));
    second->AddItem(2, MakeHostText(L"Москва").Get(), 0);
    EXPECT_EQ(CountDefinedFormEntries(&form), 1);
}

TEST_F(LineItemsTest, DisplayFormatsApplyToDatesOnly)
{
    const ComPtr<IQVCellData> date = Value(ValueClass::Date);
    date->SetText(L"01.06.2001");
    EXPECT_TRUE(SetValueDisplayFormat(date.Get(), L"MMMM yyyy"));
    EXPECT_TRUE(SetValueDisplayFormatA(date.Get(), "dd.MM.yyyy"));
    EXPECT_FALSE(SetValueDisplayFormat(Value(ValueClass::Number).Get(), L"MMMM yyyy"));
    EXPECT_FALSE(SetValueDisplayFormat(nullptr, L"MMMM yyyy"));

    const std::wstring plain = GetValueTextInFormat(date.Get(), nullptr);
    EXPECT_FALSE(plain.empty());
    EXPECT_EQ(GetValueTextInFormat(Value(ValueClass::Number).Get(), nullptr), L"");
    EXPECT_EQ(GetValueTextInFormat(Value(ValueClass::Number).Get(), L"yyyy"), L"");
    EXPECT_EQ(GetValueObjectText(date.Get()), plain) << "a clone takes the format";
}

TEST_F(LineItemsTest, MastersRoundThroughTheirService)
{
    const ComPtr<PropertyMaster> master = MakeCom<PropertyMaster>();
    EXPECT_EQ(RoundByMaster(master.Get(), 2.345, 2), 2.35);
    master->canRound = false;
    EXPECT_EQ(RoundByMaster(master.Get(), 2.345, 2), 2.345);
    EXPECT_EQ(RoundByMaster(nullptr, 2.345, 2), 2.345);
}

TEST_F(LineItemsTest, PositionAmountsMoveBetweenARatesMaterialsAndItsDirectCost)
{
    const ComPtr<PropertyMaster> master = MakeCom<PropertyMaster>();
    master->SetNumber(Property::SingleMoneyDigits, 2);
    const ComPtr<IFormLine> line = MakeLine();
    const _EXTENDED_DATA rate = RateData(100, 300);
    line->SetData(&rate);
    const auto data = QueryAs<IExpenseLineData>(line);

    ReducePositionAmounts(master.Get(), data.Get(), 1.5, 10.003);
    EXPECT_DOUBLE_EQ(data->GetExpense()->dblMaterials, 100 - 15.0);
    EXPECT_DOUBLE_EQ(data->GetExpense()->dblDirectCost, 300 - 15.0);
    IncreasePositionAmounts(master.Get(), data.Get(), 1.5, 10.003);
    EXPECT_DOUBLE_EQ(data->GetExpense()->dblMaterials, 100);

    const ComPtr<IFormLine> material = MakeLine();
    _EXTENDED_DATA resource{};
    resource.iType = RecordType::Material;
    material->SetData(&resource);
    ReducePositionAmounts(master.Get(), QueryAs<IExpenseLineData>(material).Get(), 1, 1);
    EXPECT_EQ(material->GetData()->Material.dblPrice, 0.0);
}

TEST_F(LineItemsTest, InPriceIndexModeTheShownMaterialsCount)
{
    const ComPtr<PriceIndexMaster> master = MakeCom<PriceIndexMaster>();
    master->SetNumber(Property::SingleMoneyDigits, 2);
    master->shownMaterials = 40;
    const ComPtr<IFormLine> line = MakeLine();
    const _EXTENDED_DATA rate = RateData(100, 300);
    line->SetData(&rate);
    const auto data = QueryAs<IExpenseLineData>(line);

    ReducePositionAmounts(master.Get(), data.Get(), 2, 5);
    EXPECT_DOUBLE_EQ(data->GetExpense()->dblMaterials, 30);
    EXPECT_DOUBLE_EQ(data->GetExpense()->dblDirectCost, 290);

    // An amount that changes nothing within the tolerance leaves the rate alone.
    ReducePositionAmounts(master.Get(), data.Get(), 0, 5);
    EXPECT_DOUBLE_EQ(data->GetExpense()->dblMaterials, 30);
}

TEST_F(LineItemsTest, NamedNormsAreTheLabourOfTheirCode)
{
    _EXTENDED_DATA labour[2] = {};
    for (_EXTENDED_DATA& entry : labour)
        entry.iType = RecordType::Labour;
    CopyText(labour[0].Labour.wcCode, L"P");
    labour[0].Labour.dblCost = 1.25;
    CopyText(labour[1].Labour.wcCode, L"prevA");
    labour[1].Labour.dblCost = 3.5;
    SINGLE_EXPENSE rate{};
    rate.iLabourCount = 2;
    rate.pLabourCosts = labour;

    double value = 0;
    EXPECT_TRUE(GetNamedValue(&rate, L"prevA", value));
    EXPECT_EQ(value, 3.5);
    EXPECT_FALSE(GetNamedValue(&rate, L"A", value));
    EXPECT_FALSE(GetNamedValue(&rate, L"", value));
    EXPECT_FALSE(GetNamedValue(nullptr, L"P", value));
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
