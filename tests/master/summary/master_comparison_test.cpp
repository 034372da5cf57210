// Whether two cost tables of the DLL match, as the summary of several estimates asks.

#include "common/host_values.h"
#include "host/host_ids.h"
#include "host/jobkind_interfaces.h"
#include "host/jobkind_record.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "host/summary_interfaces.h"
#include "tests/support/host_test.h"

#include <gtest/gtest.h>

namespace {

constexpr int kBase = 4900;

class MasterComparisonTest : public HostTest
{
protected:
    struct Lists
    {
        TaskArray<int> kinds;
        TaskArray<int> ids;
    };

    static ComPtr<IResumptiveExpenseMaster> Resumptive(CQVKMaster& master)
    {
        return QueryAs<IResumptiveExpenseMaster>(&master);
    }

    static Lists ListsOf(CQVKMaster& master)
    {
        Lists lists;
        EXPECT_EQ(Resumptive(master)->GetTotalAndFactorLines(lists.kinds.Put(), lists.ids.Put()), S_OK);
        return lists;
    }

    /// How `own` answers for the lists of `other`.
    static HRESULT CompareLines(CQVKMaster& own, CQVKMaster& other)
    {
        const Lists lists = ListsOf(other);
        return Resumptive(own)->CompareTotalAndFactorLines(&other, &lists.kinds, &lists.ids);
    }

    static HRESULT CompareSettings(CQVKMaster& own, CQVKMaster& other)
    {
        return Resumptive(own)->CompareSettings(&other);
    }

    ComPtr<IFormLine> Add(devhost::Form& on, CQVKMaster& master, int kind)
    {
        // A line of coefficients is made bare: prepared, it would bring a total line of its own.
        return on.InsertLine(master, -1, {kBase + kind, 0, 0},
                             kind == LT_FACTOR ? CreateMode::NoInit : CreateMode::Interactive);
    }

    static TOTAL_BLOCK& TotalOf(IFormLine& line)
    {
        return *static_cast<TOTAL_BLOCK*>(line.GetData()->Blocks.pBlocks[LineBlock::Total]);
    }

    static void SetOptions(CQVKMaster& master, uint32_t options)
    {
        ASSERT_EQ(QueryAs<IJobKindModule>(&master)->SetOptions(options), S_OK);
    }

    CQVKMaster& first = AddCostTable();
    devhost::Form& other = document->AddForm("Смета 2");
    CQVKMaster& second = AddCostTable(other);
};

} // namespace

TEST_F(MasterComparisonTest, ArgumentsAreChecked)
{
    const auto resumptive = Resumptive(first);
    TaskArray<int> kinds;
    EXPECT_EQ(resumptive->GetTotalAndFactorLines(nullptr, kinds.Put()), E_POINTER);
    EXPECT_EQ(resumptive->CompareTotalAndFactorLines(nullptr, &kinds, &kinds), E_INVALIDARG);
    EXPECT_EQ(resumptive->CompareTotalAndFactorLines(AsUnknown(document.Get()), &kinds, &kinds),
              E_INVALIDARG);
    EXPECT_EQ(resumptive->CompareTotalAndFactorLines(&second, nullptr, &kinds), E_INVALIDARG);
    EXPECT_EQ(resumptive->CompareSettings(nullptr), E_INVALIDARG);
    EXPECT_EQ(resumptive->CompareSettings(AsUnknown(document.Get())), E_INVALIDARG);
}

TEST_F(MasterComparisonTest, TotalsAndFactorLinesMatchInOrderAndContent)
{
    for (CQVKMaster* master : {&first, &second})
        for (const int32_t id : LineIds(*master))
            master->DeleteLine(id);
    EXPECT_EQ(ListsOf(first).kinds.size(), 0u);
    EXPECT_EQ(CompareLines(first, second), S_OK);

    Add(form, first, LT_EXPENSE);
    const auto total = Add(form, first, LT_TOTAL);
    Add(form, first, LT_FACTOR);
    const auto otherTotal = Add(other, second, LT_TOTAL);
    Add(other, second, LT_FACTOR);
    const Lists lists = ListsOf(first);
    ASSERT_EQ(lists.kinds.size(), 2u);
    EXPECT_EQ(lists.kinds[0], LT_TOTAL);
    EXPECT_EQ(lists.kinds[1], LT_FACTOR);
    EXPECT_EQ(lists.ids[0], total->GetLineID());
    EXPECT_EQ(CompareLines(first, second), S_OK);

    // The definers of the totals count only when the totals are taken by definer.
    TotalOf(*otherTotal.Get()).iDefiner = 7;
    EXPECT_EQ(CompareLines(first, second), S_OK);
    TotalOf(*otherTotal.Get()).dwTotalFlags |= TotalFlag::ByDefiner;
    TotalOf(*total.Get()).dwTotalFlags |= TotalFlag::ByDefiner;
    EXPECT_EQ(CompareLines(first, second), S_FALSE);
    TotalOf(*otherTotal.Get()).iDefiner = TotalOf(*total.Get()).iDefiner;
    EXPECT_EQ(CompareLines(first, second), S_OK);

    // The same kinds in another order differ.
    Add(other, second, LT_TOTAL);
    Add(form, first, LT_FACTOR);
    Add(form, first, LT_TOTAL);
    EXPECT_EQ(CompareLines(first, second), S_FALSE);
}

TEST_F(MasterComparisonTest, SettingsMatchOnTheComparedValuesOnly)
{
    EXPECT_EQ(CompareSettings(first, second), S_OK);

    uint32_t options = 0;
    QueryAs<IJobKindModule>(&first)->GetOptions(&options);
    SetOptions(second, options ^ SELECT_EXPENSE_INDICIAL);
    EXPECT_EQ(CompareSettings(first, second), S_OK);
    SetOptions(second, options ^ USE_INDICIAL);
    EXPECT_EQ(CompareSettings(first, second), S_FALSE);
    SetOptions(second, options);

    for (const int id : {Property::IndirectRateDigits, Property::CostKind}) {
        SCOPED_TRACE(id);
        const int kept = GetMasterPropertyInt(&second, id);
        SetMasterPropertyInt(&second, id, kept + 1);
        EXPECT_EQ(CompareSettings(first, second), S_FALSE);
        SetMasterPropertyInt(&second, id, kept);
    }
    EXPECT_EQ(CompareSettings(first, second), S_OK);
    SetMasterPropertyInt(&second, Property::NumberDigits,
                         GetMasterPropertyInt(&first, Property::NumberDigits) + 1);
    EXPECT_EQ(CompareSettings(first, second), S_FALSE);
}
