// Lines that the host refuses: the master makes nothing of them, and what it built before stays.

#include "common/host_objects.h"
#include "host/host_ids.h"
#include "master/expense/line_kinds.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

class RefusedLinesTest : public InProcessMasterTest
{
protected:
    devhost::Site& Site() { return form.SiteOf(*master); }

    /// The kinds of the lines, in table order.
    std::vector<int> Kinds() const
    {
        std::vector<int> kinds;
        for (const LineEntry& entry : master->Lines())
            kinds.push_back(LineKindOf(*master, entry.line.Get()));
        return kinds;
    }

    const EXP_MATERIAL& RecordOf(int32_t id) const
    {
        ComPtr<IFormLine> line;
        EXPECT_EQ(master->GetLine(id, line.Put()), S_OK);
        return *static_cast<const EXP_MATERIAL*>(QueryExpenseLine(line.Get())->GetRecord());
    }

    /// The codes of the resource lines, in table order.
    std::vector<std::wstring> Codes() const
    {
        std::vector<std::wstring> codes;
        for (const LineEntry& entry : master->Lines())
            if (LineKindOf(*master, entry.line.Get()) == LT_RESOURCE)
                codes.emplace_back(RecordOf(entry.id).wcCode);
        return codes;
    }

    static EXPENSE_MATERIAL Material(const wchar_t* code)
    {
        EXPENSE_MATERIAL material{};
        wcscpy(material.wcCode, code);
        material.fUsed = UM_UNUSED_BASE;
        material.dblRate = 1.0;
        return material;
    }
};

TEST_F(RefusedLinesTest, CreateLineAnswersTheSitesRefusalAndHandsOutNoLine)
{
    const size_t before = master->Lines().size();
    Site().RefuseLineAt(1);
    IFormLine* line = reinterpret_cast<IFormLine*>(this); // any non-null value
    EXPECT_EQ(master->CreateLine(-1, kBase + LT_TEXT, 0, 0, CreateMode::Filled, &line), E_FAIL);
    EXPECT_EQ(line, nullptr);
    EXPECT_EQ(master->Lines().size(), before);

    // Without an out line, and by the type's class, the same.
    Site().RefuseLineAt(1);
    EXPECT_EQ(master->CreateLine(-1, kBase + LT_TEXT, 0, 0, CreateMode::Filled, nullptr), E_FAIL);
    LINE_TYPE_RECORD type{};
    ASSERT_EQ(master->GetLineTypeInfo(kBase + LT_TEXT, 0, 0, &type, nullptr), S_OK);
    ASSERT_FALSE(IsEqualGUID(type.guidClass, GUID{}));
    Site().RefuseLineAt(1);
    line = reinterpret_cast<IFormLine*>(this);
    EXPECT_EQ(master->CreateLineByName(-1, type.guidClass, CreateMode::Filled, &line), E_FAIL);
    EXPECT_EQ(line, nullptr);
    EXPECT_EQ(master->Lines().size(), before);

    // The next line is taken.
    ComPtr<IFormLine> taken;
    ASSERT_EQ(master->CreateLine(-1, kBase + LT_TEXT, 0, 0, CreateMode::Filled, taken.Put()), S_OK);
    ASSERT_TRUE(taken);
    EXPECT_NE(taken->GetLineID(), -1);
    EXPECT_EQ(master->Lines().size(), before + 1);
}

TEST_F(RefusedLinesTest, ARateInsertedByCodeThatTheHostRefusesIsNoLine)
{
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    wcscpy(data.Expense.wcCode, L"E01-01-001");
    Add(LT_TOTAL);
    const std::vector<int> before = Kinds();

    Site().RefuseLineAt(1);
    EXPECT_EQ(master->InsertExpenseLine(-1, &data), -1);
    EXPECT_EQ(Kinds(), before);

    const int32_t id = master->InsertExpenseLine(-1, &data);
    ASSERT_NE(id, -1);
    ComPtr<IFormLine> line;
    ASSERT_EQ(master->GetLine(id, line.Put()), S_OK);
    EXPECT_STREQ(line->GetData()->Expense.wcCode, L"E01-01-001");
}

TEST_F(RefusedLinesTest, AResourceLineTheHostRefusesIsMadeByTheNextPass)
{
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    const auto rate = Add(LT_EXPENSE, &data);
    for (const EXPENSE_MATERIAL& material : {Material(L"A"), Material(L"B")}) {
        int32_t position = 0;
        ASSERT_EQ(rate->AddMaterial(&material, -1, &position), S_OK);
    }

    Site().RefuseLineAt(1);
    master->UpdateResourceLines();
    // The refused line of A is passed over; B gets its line, linked to its rate.
    EXPECT_THAT(Codes(), ElementsAre(L"B"));
    EXPECT_EQ(RecordOf(master->Lines().Ids()[1]).liExpenceLineID, rate->GetLineID());

    master->UpdateResourceLines();
    EXPECT_THAT(Kinds(), ElementsAre(LT_EXPENSE, LT_RESOURCE, LT_RESOURCE));
    EXPECT_THAT(Codes(), ElementsAre(L"A", L"B"));
    master->UpdateResourceLines();
    EXPECT_EQ(master->Lines().size(), 3u);
}

TEST_F(RefusedLinesTest, ALineOfCoefficientsWhoseTotalIsRefusedStandsAlone)
{
    const std::vector<int> before = Kinds();
    // The line of coefficients is taken, the total made with it is refused.
    Site().RefuseLineAt(2);
    const ComPtr<IFormLine> factors =
        form.InsertLine(*master, -1, {kBase + LT_FACTOR, 0, 0}, CreateMode::Filled);
    EXPECT_TRUE(master->InitNewLine(factors.Get()));

    std::vector<int> expected = before;
    expected.push_back(LT_FACTOR);
    EXPECT_EQ(Kinds(), expected);
    EXPECT_EQ(factors->GetData()->iType, RecordType::Expense);
}

} // namespace
