#include "example/table_view.h"

#include "common/host_values.h"
#include "example/estimate.h"
#include "host/line_kinds.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

namespace example {
namespace {

class TableViewTest : public HostTest
{
protected:
    /// A line of that kind at the end of the table whose fields 0 to 6 hold the texts, as the host's grid has
    /// them in its cells.
    void AddFilledLine(int kind, const std::vector<std::wstring>& fields)
    {
        const ComPtr<IFormLine> line =
            form.InsertLine(table, -1, {kLineTypeBase + kind, 0, 0}, CreateMode::NoInit);
        for (size_t field = 0; field < fields.size(); ++field)
            SetLinePropertyText(line.Get(), static_cast<int32_t>(field), fields[field].c_str());
    }

    CQVKMaster& table = AddCostTable();
};

TEST_F(TableViewTest, TheGridsHeadingAndItsRowOfColumnNumbersAreNoRowsOfTheEstimate)
{
    const std::vector<std::wstring> before = TableRows(table);

    AddFilledLine(LT_TABLE_HEADER,
                  {L"№", L"Шифр", L"Наименование", L"Ед. изм.", L"Кол-во", L"Цена", L"Всего"});
    AddFilledLine(LT_TABLE_SUBHEADER, {L"1", L"2", L"3", L"4", L"5", L"6", L"7"});
    EXPECT_EQ(TableRows(table), before);

    // A line of an estimate's own kind is shown with its fields.
    AddFilledLine(LT_MATERIAL, {L"1", L"101-0001", L"Вода", L"м3"});
    const std::vector<std::wstring> after = TableRows(table);
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_THAT(after.back(), testing::StartsWith(L"1   101-0001       Вода"));
}

} // namespace
} // namespace example
