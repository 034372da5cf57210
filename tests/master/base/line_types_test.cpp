#include "master/base/line_types.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

constexpr GUID kEditor = MakeGuid("871A8314-E608-11D4-8864-0050044AA744");
constexpr GUID kClassOfB = MakeGuid("0B63DA14-947E-4D0B-AF14-C0FACA671FD6");

LINE_TYPE_RECORD Type(int id, int key, int insertAllowed, GUID typeClass = {})
{
    LINE_TYPE_RECORD record{};
    record.key = {id, 7, key};
    record.iInsertAllowed = insertAllowed;
    record.guidClass = typeClass;
    return record;
}

COLUMN_RECORD Column(int number, int order, double left, double width)
{
    COLUMN_RECORD column{};
    column.pEditorClass = &kEditor;
    column.iColumn = number;
    column.iOrder = order;
    column.dblLeft = left;
    column.dblWidth = width;
    return column;
}

constexpr COLUMN_RECORD kEnd{};

const LINE_TYPE_RECORD kTypes[] = {Type(100, 0, 1), Type(101, 0, 0, kClassOfB), Type(101, 2, 1),
                                   Type(102, 0, 1)};
const COLUMN_RECORD kColumns[] = {
    Column(0, 0, 0, 10),
    Column(2, 5, 10, 20),
    Column(0, 0, 30, 5),
    kEnd, // 100
    Column(0, 0, 0, 9.95),
    Column(0, 0, 9.95, 25.06),
    kEnd, // 101
    Column(0, 0, 0, 30),
    kEnd, // 102
};
const COLUMN_RECORD kVariantColumns[] = {Column(4, 1, 0, 1), kEnd};
const COLUMN_OVERRIDE kOverrides[] = {{101, 0, 2, kVariantColumns}};
const COMPATIBILITY_ENTRY kCompatibility[] = {{100, 1, 0}, {1, 1, 1}, {2, 2, 1}, {-1, 0, 0}};
const TYPE_LINK_ENTRY kLinks[] = {{5, {100, 0, 0}}, {6, {101, 0, 0}}, {5, {102, 0, 0}}, {-1, {}}};

CLineTypes Tables()
{
    CLineTypes types;
    types.base = 100;
    types.typeCount = std::size(kTypes);
    types.types = kTypes;
    types.columnCount = std::size(kColumns);
    types.columns = kColumns;
    types.overrideCount = std::size(kOverrides);
    types.overrides = kOverrides;
    types.compatibility = kCompatibility;
    types.typeLinks = kLinks;
    return types;
}

std::vector<std::pair<int, int>> NumbersAndOrders(const std::vector<COLUMN_RECORD>& columns)
{
    std::vector<std::pair<int, int>> result;
    for (const COLUMN_RECORD& column : columns)
        result.emplace_back(column.iColumn, column.iOrder);
    return result;
}

TEST(LineTypesTest, FindsTypesByIdAndVariantButNotBySubId)
{
    const CLineTypes types = Tables();

    EXPECT_EQ(types.Find(101, 2), &kTypes[2]);
    EXPECT_EQ(types.Find(101, 3), nullptr);
    EXPECT_EQ(types.FindByClass(kClassOfB), &kTypes[1]);
    EXPECT_TRUE(types.HasKey({101, 7, 2}));
    EXPECT_FALSE(types.HasKey({101, 0, 2}));
    // The first record of a type decides.
    EXPECT_FALSE(types.CanInsert(101));
    EXPECT_TRUE(types.CanInsert(102));
    EXPECT_FALSE(types.CanInsert(103));
}

TEST(LineTypesTest, NumbersAndOrdersTheColumnsTheTableLeavesOpen)
{
    const CLineTypes types = Tables();

    // The column numbered 2 has the highest order; the others follow it, wrapping round to the start.
    EXPECT_THAT(NumbersAndOrders(types.ColumnsOf(100, 0)),
                ElementsAre(std::pair(0, 7), std::pair(2, 5), std::pair(1, 6)));
    EXPECT_THAT(NumbersAndOrders(types.ColumnsOf(101, 0)), ElementsAre(std::pair(0, 1), std::pair(1, 2)));
    EXPECT_THAT(NumbersAndOrders(types.ColumnsOf(101, 2)), ElementsAre(std::pair(4, 1)));
    EXPECT_THROW(types.ColumnsOf(101, 3), EInvalidArg);

    CLineTypes withoutColumns = Tables();
    withoutColumns.columns = nullptr;
    EXPECT_THROW(withoutColumns.ColumnsOf(100, 0), EInvalidArg);
}

TEST(LineTypesTest, GroupsAndLinksTypes)
{
    const CLineTypes types = Tables();

    EXPECT_TRUE(types.AreCompatible(100, 101));
    EXPECT_FALSE(types.AreCompatible(100, 102));
    EXPECT_EQ(types.GroupOf(103), 0);
    EXPECT_THAT(types.LinkedTypes(5), ElementsAre(testing::Field(&LINE_TYPE_KEY::iTypeID, 100),
                                                  testing::Field(&LINE_TYPE_KEY::iTypeID, 102)));
    EXPECT_TRUE(types.LinkedTypes(9).empty());

    // A type-0 entry takes every type into its group.
    const COMPATIBILITY_ENTRY everything[] = {{0, 4, 0}, {-1, 0, 0}};
    CLineTypes open = Tables();
    open.compatibility = everything;
    EXPECT_TRUE(open.AreCompatible(100, 102));
}

TEST(LineTypesTest, MapsAColumnToTheOneWhoseRightEdgeMeetsIt)
{
    const CLineTypes types = Tables();

    // Right edges 10 and 30 against 9.95 and 35.01: within 0.1, and not.
    EXPECT_EQ(types.MapColumn(100, 0, 101), 0);
    EXPECT_EQ(types.MapColumn(100, 2, 101), -1);
    EXPECT_EQ(types.MapColumn(100, 9, 101), -1);
    EXPECT_EQ(types.MapColumn(100, 0, 102), -1);
}

TEST(LineTypesTest, ClassifiesTheTypesOfAnEmptyCalculation)
{
    const int32_t base = 100;
    const EMPTY_LINE_TYPE_ENTRY table[] = {{0, {}, 7, 0},
                                           {0, {}, 8, EmptyLineTypeFlag::Placeholder},
                                           {250, {}, 0, EmptyLineTypeFlag::CompareAbsolute},
                                           {0, {}, 0, EmptyLineTypeFlag::EndOfTable}};
    CEmptyLineTypesList list(&base);
    const LINE_TYPE_KEY header{107, 0, 0};
    EXPECT_EQ(list.Classify(&header), 1);
    list.SetTable(table);

    const LINE_TYPE_KEY placeholder{108, 0, 0};
    const LINE_TYPE_KEY absolute{250, 0, 0};
    const LINE_TYPE_KEY other{109, 0, 0};
    EXPECT_EQ(list.Classify(&header), 0);
    EXPECT_EQ(list.Classify(&placeholder), 4);
    EXPECT_EQ(list.Classify(&absolute), 0);
    EXPECT_EQ(list.Classify(&other), 2);
    EXPECT_EQ(list.Classify(nullptr), 1);
}

} // namespace
