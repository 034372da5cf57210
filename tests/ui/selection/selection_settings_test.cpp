#include "tests/ui/selection/selection_fixture.h"

#include "common/registry_key.h"
#include "ui/selection/selection_settings.h"

namespace {

using testing::ElementsAre;

void StoreSides(LONG left, LONG top, LONG right, LONG bottom)
{
    StoreWindowRect({left, top, right, bottom});
}

bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(SelectionSettingsTest, StoredRectangleIsRepairedAndKeptInsideTheWorkArea)
{
    const RECT work = {0, 0, 1280, 1000};
    struct Case
    {
        RECT stored;
        RECT expected;
    } cases[] = {
        {{300, 200, 900, 700}, {300, 200, 900, 700}},
        {{900, 200, 300, 700}, {300, 200, 900, 700}},     // left and right swapped
        {{300, 200, 300, 700}, {300, 200, 1020, 700}},    // no width: the default's
        {{-100, 0, 2000, 500}, {0, 0, 1280, 500}},        // wider than the work area
        {{1000, 800, 1500, 1200}, {780, 600, 1280, 1000}} // partly off the screen
    };
    for (const Case& test : cases) {
        StoreSides(test.stored.left, test.stored.top, test.stored.right, test.stored.bottom);
        EXPECT_TRUE(StoredWindowRect(kDefaultSelectionRect, work, true) == test.expected)
            << test.stored.left << "," << test.stored.top;
    }
}

TEST(SelectionSettingsTest, ColumnsComeBackInTheirOrderWidthsAndVisibility)
{
    GridState saved;
    saved.columns = {
        {"Шифр", 120, true}, {"", 30, true}, {"Категория", 80, false}, {"Наименование", 300, true}};
    saved.sortColumn = 3;
    saved.sortAscending = false;
    saved.flags = 0x21;
    SaveGridState(saved);

    GridState fresh;
    fresh.columns = {{"", 10, true}, {"Шифр", 10, true}, {"Категория", 10, true}, {"Наименование", 10, true}};
    const GridState restored = RestoreGridState(fresh);
    std::vector<std::string> titles;
    std::vector<int> widths;
    std::vector<bool> shown;
    for (const GridColumnState& column : restored.columns) {
        titles.push_back(column.title);
        widths.push_back(column.width);
        shown.push_back(column.visible);
    }
    EXPECT_THAT(titles, ElementsAre("Шифр", "", "Категория", "Наименование"));
    EXPECT_THAT(widths, ElementsAre(120, 30, 80, 300));
    EXPECT_THAT(shown, ElementsAre(true, true, false, true));
    EXPECT_EQ(restored.sortColumn, 3);
    EXPECT_FALSE(restored.sortAscending);
    EXPECT_EQ(restored.flags, 0x421u);
}

TEST(SelectionSettingsTest, DeletionTakesTheFirstOfEqualUserRecords)
{
    const EXPENSE_FACTOR twice = Factor(SI_USER_DEFINED, L"У", L"Дважды", 1.1);
    EXPENSE_FACTOR other = twice;
    other.dblSal = 1.2;
    std::vector<EXPENSE_FACTOR> base = {twice, other, twice};
    RemoveDeletedUserFactors(base, {twice});
    ASSERT_EQ(base.size(), 2u);
    EXPECT_EQ(base[0].dblSal, 1.2);
    EXPECT_TRUE(IsSameUserFactor(base[1], twice));
}

} // namespace
