#include "common/guid_text.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "devhost/host/form_line.h"
#include "tests/common/property_master.h"
#include "tests/support/host_test.h"

#include <gtest/gtest.h>

namespace {

using devhost::CellValue;
using devhost::ValueClass;

/// A value that answers S_FALSE to every change, as some host values do.
class HesitantValue : public CellValue
{
public:
    HesitantValue() : CellValue(ValueClass::General) {}
    HRESULT STDMETHODCALLTYPE SetText(const wchar_t*) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE SetDouble(double) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE SetInt(int32_t) override { return S_FALSE; }
};

ComPtr<IQVCellData> DateValue(WORD month, WORD year)
{
    const auto date = QueryAs<IQVDateCellData>(devhost::MakeValue(ValueClass::Date));
    SYSTEMTIME time{};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = 1;
    date->SetDate(&time);
    return date;
}

/// Lines in a row; a position is the place in the row, counted from 1.
class LineRow : public ComObject<IEnumLines>
{
public:
    explicit LineRow(std::vector<ComPtr<IFormLine>> lines) : m_lines(std::move(lines)) {}

    static LinePosition At(size_t index) { return reinterpret_cast<LinePosition>(index + 1); }

    HRESULT STDMETHODCALLTYPE Next(LinePosition position, IFormLine** line, LinePosition* next) override
    {
        const size_t following = reinterpret_cast<size_t>(position);
        *line = following < m_lines.size() ? ComPtr<IFormLine>(m_lines[following]).Detach() : nullptr;
        if (next)
            *next = At(following);
        return *line ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE GetLineIds(LineIdArray*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLineById(int32_t, IFormLine**, LinePosition*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE First(IFormLine**, LinePosition*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Last(IFormLine**, LinePosition*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Prev(LinePosition, IFormLine**, LinePosition*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IEnumLines**) override { return E_NOTIMPL; }
    int32_t STDMETHODCALLTYPE HasLines() override { return !m_lines.empty(); }
    int32_t STDMETHODCALLTYPE GetCount() override { return static_cast<int32_t>(m_lines.size()); }

private:
    std::vector<ComPtr<IFormLine>> m_lines;
};

class HostValuesTest : public HostTest
{
protected:
    const ComPtr<PropertyMaster> master = MakeCom<PropertyMaster>();
};

TEST_F(HostValuesTest, MasterPropertiesChangeOnAClone)
{
    master->SetNumber(Property::MoneyDigits, 2);
    const ComPtr<IQVCellData> before = master->properties[Property::MoneyDigits];
    EXPECT_EQ(GetMasterPropertyInt(master.Get(), Property::MoneyDigits), 2);

    SetMasterPropertyInt(master.Get(), Property::MoneyDigits, 3);
    EXPECT_EQ(master->stores, 1);
    EXPECT_EQ(GetMasterPropertyInt(master.Get(), Property::MoneyDigits), 3);
    EXPECT_EQ(before->GetInt(), 2) << "the value shared with the host stays as it was";

    master->properties[Property::SectionName] = Value(ValueClass::Text);
    SetMasterPropertyText(master.Get(), Property::SectionName, L"Раздел 1. Земляные работы");
    EXPECT_EQ(GetMasterPropertyText(master.Get(), Property::SectionName), "Раздел 1. Земляные работы");
    EXPECT_EQ(master->stores, 2);
}

TEST_F(HostValuesTest, TheSummaryFlagIsClearedOnlyWhenSet)
{
    master->SetNumber(Property::InSummaryEstimate, 0);
    ClearProperty180(master.Get());
    EXPECT_EQ(master->stores, 0);

    master->SetNumber(Property::InSummaryEstimate, 1);
    ClearProperty180(master.Get());
    EXPECT_EQ(master->stores, 1);
    EXPECT_EQ(GetMasterPropertyInt(master.Get(), Property::InSummaryEstimate), 0);
    ClearProperty180(nullptr);
}

TEST_F(HostValuesTest, AMissingMasterOrValueGivesTheDefaultsAndStoresNothing)
{
    EXPECT_EQ(GetMasterPropertyInt(master.Get(), 999), 0);
    EXPECT_EQ(GetMasterPropertyInt(nullptr, Property::MoneyDigits), 0);
    EXPECT_EQ(GetMasterPropertyText(nullptr, Property::SectionName), "");
    SetMasterPropertyInt(master.Get(), 999, 1);
    SetMasterPropertyText(master.Get(), 999, L"x");
    SetMasterPropertyInt(nullptr, 999, 1);
    EXPECT_EQ(master->stores, 0);
}

TEST_F(HostValuesTest, DatesGiveTheirMonthAndYear)
{
    master->properties[Property::PriceDate] = DateValue(3, 2024);
    master->SetNumber(Property::BaseDate, 5);
    int month = 0, year = 0;
    EXPECT_TRUE(GetMasterPropertyMonthYear(master.Get(), Property::PriceDate, &month, &year));
    EXPECT_EQ(std::pair(month, year), std::pair(3, 2024));
    EXPECT_FALSE(GetMasterPropertyMonthYear(master.Get(), Property::BaseDate, &month, &year));
    EXPECT_EQ(std::pair(month, year), std::pair(1, 1900));
    EXPECT_FALSE(GetMasterPropertyMonthYear(master.Get(), 999, nullptr, &year));

    form.SetProperty(FormProperty::PriceDate, ValueClass::Date, L"01.06.2001");
    EXPECT_TRUE(GetFormPropertyMonthYear(&form, FormProperty::PriceDate, &month, &year));
    EXPECT_EQ(std::pair(month, year), std::pair(6, 2001));
}

TEST_F(HostValuesTest, FormGuidsAreReadFromTextsOrFromTheNumberedTable)
{
    const GUID type = MakeGuid("750DFBC9-478F-4C90-A9D1-FCFD70A1D11A");
    form.SetProperty(FormProperty::DefectListMaster, ValueClass::Text,
                     L"{750DFBC9-478F-4C90-A9D1-FCFD70A1D11A}");
    form.SetProperty(FormProperty::WorkComplexMaster, ValueClass::Number, L"5");
    form.SetProperty(FormProperty::SummaryMaster, ValueClass::Text, L"");
    form.SetProperty(FormProperty::IndexBase, ValueClass::Text, L"{не GUID}");

    EXPECT_EQ(GetFormPropertyGuid(&form, FormProperty::DefectListMaster), type);
    EXPECT_EQ(GetFormPropertyGuid(&form, FormProperty::WorkComplexMaster), FindGuidOfId(5));
    EXPECT_EQ(GetFormPropertyGuid(&form, FormProperty::SummaryMaster), GUID{});
    EXPECT_EQ(GetFormPropertyGuid(&form, FormProperty::IndexBase), GUID{});
    EXPECT_EQ(GetFormPropertyGuid(&form, 999), GUID{});
    EXPECT_EQ(GetFormPropertyInt(&form, FormProperty::WorkComplexMaster), 5);
    EXPECT_EQ(GetFormPropertyInt(nullptr, FormProperty::WorkComplexMaster), 0);
}

TEST_F(HostValuesTest, LineFieldsReadAndWrite)
{
    const ComPtr<IFormLine> line = MakeLine();
    EXPECT_TRUE(SetLinePropertyText(line.Get(), LineField::Code, L"ФЕР01-01-001-01"));
    EXPECT_TRUE(SetLinePropertyTextW(line.Get(), LineField::Name, L"Разработка грунта"));
    EXPECT_TRUE(SetLinePropertyDouble(line.Get(), LineField::Quantity, 2.5));
    EXPECT_TRUE(SetLinePropertyHostText(line.Get(), LineField::Unit, MakeHostText(L"1000 м3")));

    EXPECT_EQ(GetLinePropertyText(line.Get(), LineField::Code), L"ФЕР01-01-001-01");
    EXPECT_EQ(GetLinePropertyText(line.Get(), LineField::Unit), L"1000 м3");
    EXPECT_EQ(GetLinePropertyDouble(line.Get(), LineField::Quantity), 2.5);

    EXPECT_EQ(GetLinePropertyText(nullptr, LineField::Code), L"");
    EXPECT_EQ(GetLinePropertyDouble(nullptr, LineField::Quantity), 0.0);
    EXPECT_EQ(GetLinePropertyInt(nullptr, LineField::Quantity), 0);
    EXPECT_FALSE(SetLinePropertyText(nullptr, LineField::Code, L"x"));
    EXPECT_FALSE(SetLinePropertyDouble(nullptr, LineField::Quantity, 1));
}

TEST_F(HostValuesTest, TextsCountAnySuccessNumbersOnlyS_OK)
{
    const auto value = QueryAs<IQVCellData>(MakeCom<HesitantValue>());
    EXPECT_TRUE(SetValueText(value.Get(), L"12"));
    EXPECT_TRUE(SetValueTextW(value.Get(), L"12"));
    EXPECT_FALSE(SetValueDouble(value.Get(), 12));
    EXPECT_FALSE(SetValueInt(value.Get(), 12));
    EXPECT_FALSE(SetValueText(nullptr, L"12"));
    EXPECT_EQ(GetValueObjectText(nullptr), L"");
    EXPECT_EQ(GetCellDoubleAt(nullptr, 0), 0.0);
}

TEST_F(HostValuesTest, PrintFlagsAndTheFirstStateBit)
{
    const ComPtr<IFormLine> line = MakeLine();
    EXPECT_EQ(GetLinePrintFlag(nullptr), 1);
    EXPECT_EQ(GetLinePrintFlag(Value(ValueClass::Number).Get()), 1) << "no line";
    SetLinePrintFlag(line.Get(), 0);
    EXPECT_EQ(GetLinePrintFlag(line.Get()), 0);
    SetLinePrintFlag(nullptr, 0);

    EXPECT_TRUE(IsLineStateBit0Set(nullptr));
    line->SetCalcFlags(0xFFFFFFFF, 0x6);
    SetLineStateBit0(line.Get(), true);
    EXPECT_EQ(line->GetCalcFlags(), 0x7u);
    SetLineStateBit0(line.Get(), false);
    EXPECT_EQ(line->GetCalcFlags(), 0x6u);
    EXPECT_FALSE(IsLineStateBit0Set(line.Get()));
}

TEST_F(HostValuesTest, RecordsTakeOverChangedFieldsOnly)
{
    const ComPtr<IFormLine> line = MakeLine();
    SetLinePropertyTextW(line.Get(), LineField::Name, std::wstring(60, L'я'));
    wchar_t name[50] = L"старое";
    EXPECT_TRUE(CopyLineTextIfChanged(name, line.Get(), LineField::Name));
    EXPECT_EQ(std::wstring(name), std::wstring(49, L'я'));

    SetLinePropertyText(line.Get(), LineField::Code, L"1-1");
    wchar_t code[20] = L"1-1";
    EXPECT_FALSE(CopyLineTextIfChanged(code, line.Get(), LineField::Code));

    SetLinePropertyDouble(line.Get(), LineField::Quantity, 2.5);
    double quantity = 2.5 * (1 + 1e-13);
    EXPECT_FALSE(CopyLineDoubleIfChanged(quantity, line.Get(), LineField::Quantity));
    quantity = 2.4;
    EXPECT_TRUE(CopyLineDoubleIfChanged(quantity, line.Get(), LineField::Quantity));
    EXPECT_EQ(quantity, 2.5);
}

TEST_F(HostValuesTest, TheLineAfterAPositionIsKnownByItsId)
{
    std::vector<ComPtr<IFormLine>> lines = {MakeLine(), MakeLine()};
    lines[0]->SetLineID(10);
    lines[1]->SetLineID(20);
    const ComPtr<LineRow> row = MakeCom<LineRow>(lines);
    EXPECT_EQ(GetLineSubItemInt(row.Get(), row->At(0)), 20);
    EXPECT_EQ(GetLineSubItemInt(row.Get(), row->At(1)), -1);
    EXPECT_EQ(GetLineSubItemInt(row.Get(), nullptr), -1);
    EXPECT_EQ(GetLineSubItemInt(nullptr, row->At(0)), -1);
}

} // namespace
