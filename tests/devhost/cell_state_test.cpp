#include "devhost/host/cell_state.h"

#include <gtest/gtest.h>

namespace devhost {
namespace {

struct TextCase
{
    ValueClass valueClass;
    const wchar_t* given;
    bool accepted;
    int asInt;
    const wchar_t* asText;
};

TEST(CellStateTest, ReadsAndWritesTheTextOfEachClass)
{
    const TextCase cases[] = {
        {ValueClass::Number, L" 2,5 ", true, 3, L"2.5"},
        {ValueClass::Number, L"2*3", true, 6, L"6"},
        {ValueClass::Number, L"два", false, 0, L"0"},
        {ValueClass::YesNo, L"да", true, 1, L"Да"},
        {ValueClass::YesNo, L" да\t", true, 1, L"Да"},
        {ValueClass::YesNo, L"Нет", true, 0, L"Нет"},
        {ValueClass::YesNo, L"может быть", false, 0, L"Нет"},
        {ValueClass::List, L"1", true, 1, L"1"},
        {ValueClass::Date, L"05.03.2024", true, 45356, L"05.03.2024"},
        {ValueClass::Date, L" 05.03.2024 ", true, 45356, L"05.03.2024"},
        {ValueClass::Date, L"2024-03-05", false, 0, L"01.01.1900"},
        {ValueClass::Text, L"(12.5)", true, 13, L"(12.5)"},
        {ValueClass::General, L"1,5*2", true, 3, L"1,5*2"},
    };
    for (const TextCase& test : cases) {
        CellState cell(test.valueClass);
        EXPECT_EQ(cell.SetText(test.given), test.accepted) << test.given;
        EXPECT_EQ(cell.GetText(), test.asText) << test.given;
        if (test.valueClass != ValueClass::Date || test.accepted) {
            EXPECT_EQ(cell.GetInt(), test.asInt) << test.given;
        }
    }
}

TEST(CellStateTest, ATextIsReadAsANumberAfreshWheneverItChanges)
{
    // Each value's number is asked for after every change, also a copy's, so that a number kept from an
    // earlier text would show.
    for (const ValueClass valueClass : {ValueClass::General, ValueClass::Text}) {
        SCOPED_TRACE(static_cast<int>(valueClass));
        CellState cell(valueClass);
        EXPECT_EQ(cell.GetDouble(), 0);
        ASSERT_TRUE(cell.SetText(L"2*3"));
        EXPECT_EQ(cell.GetDouble(), 6);
        ASSERT_TRUE(cell.SetText(L"7,5"));
        EXPECT_EQ(cell.GetDouble(), 7.5);
        const CellState copy = cell;
        ASSERT_TRUE(cell.SetText(L"смета"));
        EXPECT_EQ(cell.GetDouble(), 0);
        EXPECT_EQ(copy.GetDouble(), 7.5);
        cell.SetDouble(1.25);
        EXPECT_EQ(cell.GetDouble(), 1.25);
        ASSERT_TRUE(cell.SetText(L"(4)"));
        EXPECT_EQ(cell.GetDouble(), 4);
        cell.SetInt(9);
        EXPECT_EQ(cell.GetDouble(), 9);
        ASSERT_TRUE(cell.SetText(L"9+1"));
        EXPECT_EQ(cell.GetInt(), 10);
    }
}

TEST(CellStateTest, ListsAndDatesShowAsTheHostShowsThem)
{
    CellState list(ValueClass::List);
    list.AddItem(0, L"<неопределено>");
    list.AddItem(1, L"строительных работ");
    ASSERT_TRUE(list.SetText(L"строительных работ"));
    EXPECT_EQ(list.GetInt(), 1);
    list.SetInt(7);
    EXPECT_EQ(list.GetText(), L"7");

    CellState date(ValueClass::Date);
    date.SetDate({2024, 3, 0, 1, 0, 0, 0, 0});
    date.SetDisplayFormat(L"MMMM YYYY г.");
    EXPECT_EQ(date.GetText(), L"Март 2024 г.");
    EXPECT_EQ(date.GetDate().wMonth, 3);

    CellState field;
    EXPECT_EQ(field.Kind(), CellKind::Empty);
    field.SetDouble(0.1 + 0.2);
    EXPECT_EQ(field.Kind(), CellKind::Double);
    EXPECT_EQ(field.GetText(), L"0.3");
}

} // namespace
} // namespace devhost
