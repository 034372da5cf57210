// The position numbers of a table recalculated through the DLL as the host drives it.

#include "common/host_objects.h"
#include "common/host_values.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <cwchar>

namespace {

constexpr int32_t kBase = 4900;

class TableNumberingTest : public HostTest
{
protected:
    TableNumberingTest()
    {
        SetMasterPropertyInt(&master, Property::AutoNumbering, 1);
        SetMasterPropertyInt(&master, Property::NumberResourcesApart, 1);
    }

    /// A rate with unaccounted materials, which the recalculation shows as lines under it.
    ComPtr<IFormLine> AddRate(std::initializer_list<std::pair<const wchar_t*, uint8_t>> materials)
    {
        const auto line = form.InsertLine(master, -1, {kBase + LT_EXPENSE, 0, 0});
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        data.Expense.dblDirectCost = 10;
        data.Expense.dblQuantity = 1;
        ThrowIfFailed(line->SetData(&data));
        for (const auto& [code, usage] : materials) {
            EXPENSE_MATERIAL material{};
            std::wcsncpy(material.wcCode, code, 19);
            material.fUsed = usage;
            material.dblRate = 1;
            int32_t position = 0;
            ThrowIfFailed(QueryExpenseLine(line.Get())->AddMaterial(&material, -1, &position));
        }
        return line;
    }

    /// The numbers of the table's lines, in table order, with their kinds.
    std::vector<std::wstring> Numbers()
    {
        std::vector<std::wstring> numbers;
        for (const int32_t id : LineIds(master)) {
            ComPtr<IFormLine> line;
            ThrowIfFailed(master.GetLine(id, line.Put()));
            LINE_TYPE_KEY key{};
            line->GetLineType(&key);
            const int32_t kind = key.iTypeID - kBase;
            if (kind == LT_EXPENSE || kind == LT_RESOURCE || kind == LT_RESOURCE_BACK)
                numbers.push_back(GetLinePropertyText(line.Get(), LineField::Caption));
        }
        return numbers;
    }

    CQVKMaster& master = AddCostTable();
};

TEST_F(TableNumberingTest, RatesAndTheResourceLinesUnderThemAreNumberedAndStayNumbered)
{
    AddRate({{L"101-0001", UM_UNUSED}, {L"101-0002", UM_BACK}});
    AddRate({{L"101-0003", UM_UNUSED}});

    master.Recalculate();
    document->DeliverAllNotices();

    EXPECT_THAT(Numbers(), testing::ElementsAre(L"1", L"1.1", L"1.2В", L"2", L"2.1"));
    EXPECT_EQ(GetMasterPropertyInt(&master, Property::LastExpenseNumber), 2);

    master.Recalculate();
    EXPECT_THAT(Numbers(), testing::ElementsAre(L"1", L"1.1", L"1.2В", L"2", L"2.1"));
    EXPECT_TRUE(document->PendingNotices().empty()) << "a second recalculation renumbers nothing";
}

} // namespace
