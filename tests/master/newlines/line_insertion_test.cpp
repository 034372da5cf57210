#include "common/extended_data.h"
#include "master/recalc/line_amounts.h"
#include "master/recalc/nested_calls.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

#include <stdexcept>

namespace {

using testing::ElementsAre;

class LineInsertionTest : public InProcessMasterTest
{
protected:
    /// A rate with one material of number 2 and one machine of number 3.
    ComPtr<devhost::FormLine> AddRateWithResources()
    {
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        const auto rate = Add(LT_EXPENSE, &data);
        EXPENSE_MATERIAL material{};
        material.iPos = 2;
        int32_t position = 0;
        EXPECT_EQ(rate->AddMaterial(&material, -1, &position), S_OK);
        EXPENSE_MACHINE machine{};
        machine.iPos = 3;
        EXPECT_EQ(rate->AddMachine(&machine, -1, &position), S_OK);
        return rate;
    }

    /// A material resource line that shows number `position` of the rate.
    ComPtr<devhost::FormLine> MaterialLineOf(int32_t rateId, int16_t position, int32_t mode = 0)
    {
        EXP_MATERIAL record{};
        record.liExpenceLineID = rateId;
        record.iPos = position;
        _EXTENDED_DATA data = MakeBlockData(record);
        auto line = MakeCom<devhost::FormLine>();
        line->InitLine(kBase + LT_RESOURCE, 0, 0, -1);
        EXPECT_EQ(line->SetData(&data), S_OK);
        master->AddLine(-1, line.Get(), mode);
        return line;
    }

    static const EXP_MATERIAL& MaterialOf(IFormLine* line)
    {
        return *static_cast<const EXP_MATERIAL*>(line->GetData()->Blocks.pBlocks[LineBlock::Record]);
    }

    bool CanInsert(int kind, int32_t position)
    {
        const LINE_TYPE_KEY key{kBase + kind, 0, 0};
        return master->CanInsertLine(&key, position);
    }
};

TEST_F(LineInsertionTest, KeepsTheResourceBlockOfARateInItsOrder)
{
    const auto rate = Add(LT_EXPENSE);
    const auto labour = Add(LT_LABOUR_RESOURCE);
    const auto machinists = Add(LT_MACHINIST_LABOUR_RESOURCE);
    const auto machine = Add(LT_MACHINE_RESOURCE);
    const auto material = Add(LT_RESOURCE);
    const auto next = Add(LT_EXPENSE);

    // Before the line named, that is right under the one above it.
    EXPECT_TRUE(CanInsert(LT_RESOURCE, next->GetLineID()));
    EXPECT_FALSE(CanInsert(LT_RESOURCE, machinists->GetLineID()));
    EXPECT_FALSE(CanInsert(LT_RESOURCE_BACK, machine->GetLineID()));
    EXPECT_TRUE(CanInsert(LT_RESOURCE_BACK, material->GetLineID()));
    EXPECT_TRUE(CanInsert(LT_RESOURCE_BACK, next->GetLineID()));
    // The master makes the lines of machines and labour itself; the user inserts none.
    EXPECT_FALSE(CanInsert(LT_MACHINE_RESOURCE, material->GetLineID()));
    EXPECT_FALSE(CanInsert(LT_LABOUR_RESOURCE, machinists->GetLineID()));

    EXPECT_FALSE(CanInsert(LT_TEXT, labour->GetLineID()));
    EXPECT_TRUE(CanInsert(LT_TEXT, next->GetLineID()));
    EXPECT_TRUE(CanInsert(LT_TEXT, rate->GetLineID()));
    for (int kind : {LT_TEXT, LT_RESOURCE, LT_EXPENSE, LT_TOTAL})
        EXPECT_FALSE(CanInsert(kind, -1)) << kind;
    // A kind the table does not let the user insert.
    EXPECT_FALSE(CanInsert(LT_SPEC_RATES, next->GetLineID()));
}

TEST_F(LineInsertionTest, DetachesAResourceLineThatShowsWhatAnotherOneShows)
{
    const auto rate = AddRateWithResources();
    const int32_t rateId = rate->GetLineID();

    const auto first = MaterialLineOf(rateId, 2);
    const auto second = MaterialLineOf(rateId, 2);
    const auto numberless = MaterialLineOf(rateId, 0);
    const auto kept = MaterialLineOf(rateId, 2, /*mode=*/1);

    EXPECT_EQ(MaterialOf(first.Get()).liExpenceLineID, rateId);
    EXPECT_EQ(MaterialOf(second.Get()).liExpenceLineID, -1);
    EXPECT_EQ(MaterialOf(second.Get()).iPos, 0);
    EXPECT_EQ(MaterialOf(numberless.Get()).liExpenceLineID, -1);
    EXPECT_EQ(MaterialOf(kept.Get()).liExpenceLineID, rateId);
    EXPECT_EQ(MaterialOf(kept.Get()).iPos, 2);
}

TEST_F(LineInsertionTest, DeletingAResourceLineTakesItsResourceOutOfTheRate)
{
    const auto rate = AddRateWithResources();
    const auto line = MaterialLineOf(rate->GetLineID(), 2);
    EXPECT_EQ(rate->GetExpense()->iMaterialCount, 1);

    master->DeleteLine(line->GetLineID());

    EXPECT_EQ(rate->GetExpense()->iMaterialCount, 0);
    EXPECT_EQ(rate->GetExpense()->iMachineCount, 1);
    EXPECT_THAT(LineIds(*master), ElementsAre(rate->GetLineID()));
}

TEST_F(LineInsertionTest, DeletingALockedTableTouchesNoRate)
{
    const auto rate = AddRateWithResources();
    const auto line = MaterialLineOf(rate->GetLineID(), 2);
    master->LockLines();

    master->DeleteLine(line->GetLineID());

    EXPECT_EQ(rate->GetExpense()->iMaterialCount, 1);
    master->UnlockLines();
}

TEST_F(LineInsertionTest, ANewRateGoesBeforeTheLastTotal)
{
    Add(LT_TEXT);
    Add(LT_TOTAL);
    const auto last = Add(LT_TOTAL);
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    data.Expense.dblQuantity = 3.0;

    const int32_t id = master->InsertExpenseLine(-1, &data);

    ASSERT_GT(id, 0);
    const std::vector<int32_t> ids = LineIds(*master);
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[2], id);
    EXPECT_EQ(ids[3], last->GetLineID());
    ComPtr<IFormLine> line;
    ASSERT_EQ(master->GetLine(id, line.Put()), S_OK);
    EXPECT_EQ(line->GetData()->Expense.dblQuantity, 3.0);
}

TEST_F(LineInsertionTest, ANewRateNeedsAPlaceThatTakesIt)
{
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    EXPECT_EQ(master->InsertExpenseLine(-1, &data), 0);
    Add(LT_EXPENSE);
    const auto resource = Add(LT_LABOUR_RESOURCE);
    EXPECT_EQ(master->InsertExpenseLine(resource->GetLineID(), &data), 0);
}

TEST_F(LineInsertionTest, AnEmptyTableStartsWithItsFixedLines)
{
    TaskArray<LINE_TYPE_KEY> keys;
    ASSERT_EQ(master->GetEmptyLineTypes(keys.Put()), S_OK);
    std::vector<int32_t> types;
    for (const LINE_TYPE_KEY& key : keys)
        types.push_back(key.iTypeID - kBase);
    EXPECT_THAT(types, ElementsAre(LT_TABLE_HEADER, LT_SECTION, LT_TABLE_SUBHEADER, LT_TOTAL, LT_EMPTY));
    EXPECT_EQ(master->GetEmptyLineTypes(nullptr), E_POINTER);
}

TEST_F(LineInsertionTest, EveryLineOfTheTableMayStayWhereItIs)
{
    const auto text = Add(LT_TEXT);
    const auto labour = Add(LT_LABOUR_RESOURCE);
    const LINE_TYPE_KEY key{kBase + LT_LABOUR_RESOURCE, 0, 0};
    ASSERT_FALSE(master->CanInsertLine(&key, labour->GetLineID())) << "no rate above it";

    EXPECT_TRUE(master->IsLineTypeAllowed(labour->GetLineID()));
    EXPECT_TRUE(master->IsLineTypeAllowed(text->GetLineID()));
}

TEST_F(LineInsertionTest, ATableThatContinuesAnotherOfItsClassStartsWithoutAHeader)
{
    const auto emptyTypes = [](CQVKMaster& table) {
        TaskArray<LINE_TYPE_KEY> keys;
        EXPECT_EQ(table.GetEmptyLineTypes(keys.Put()), S_OK);
        std::vector<int32_t> types;
        for (const LINE_TYPE_KEY& key : keys)
            types.push_back(key.iTypeID - kBase);
        return types;
    };
    CQVKMaster& second = AddCostTable();
    EXPECT_THAT(emptyTypes(second),
                ElementsAre(LT_TABLE_HEADER, LT_SECTION, LT_TABLE_SUBHEADER, LT_TOTAL, LT_EMPTY))
        << "the document does not continue tables";

    document->ContinueTablesOfAClass(true);
    EXPECT_THAT(emptyTypes(second), ElementsAre(LT_SECTION, LT_TABLE_SUBHEADER, LT_TOTAL, LT_EMPTY));
    EXPECT_THAT(emptyTypes(*master),
                ElementsAre(LT_TABLE_HEADER, LT_SECTION, LT_TABLE_SUBHEADER, LT_TOTAL, LT_EMPTY))
        << "the first table of the form has none before it";
    CQVKMaster& elsewhere = AddCostTable(document->AddForm("Другая"));
    EXPECT_EQ(emptyTypes(elsewhere).front(), LT_TABLE_HEADER) << "only tables of the same form count";
}

TEST_F(LineInsertionTest, ANestedChangeIsOnlySaidInTheLog)
{
    try {
        const CNestedCallGuard outer(NestedCall::DeleteLine);
        const CNestedCallGuard inner(NestedCall::AddLine);
        EXPECT_EQ(CNestedCallGuard::Depth(NestedCall::AddLine), 2);
        throw std::runtime_error("inner");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(CNestedCallGuard::Depth(NestedCall::AddLine), 0);
    EXPECT_EQ(CNestedCallGuard::Depth(NestedCall::Recalc), 0);
    {
        const CNestedCallGuard outer(NestedCall::Recalc);
        const CNestedCallGuard inner(NestedCall::Recalc);
    }
    EXPECT_THAT(host.LogTexts(), ElementsAre(L"Вложенный AddLine в ZID", L"Вложенный Recalc в ZID"));
}

/// A line that counts how often its type is asked: how much of the table a walk over it reads.
class CountedLine : public devhost::FormLine
{
public:
    HRESULT STDMETHODCALLTYPE GetLineType(LINE_TYPE_KEY* key) override
    {
        ++asked;
        return devhost::FormLine::GetLineType(key);
    }

    static inline int asked = 0;
};

TEST_F(LineInsertionTest, FindingTheLastTotalReadsTheTableOnceNotForEachRate)
{
    // The lines read for 200 rates and 200 collections of the totals, in a table of 4000 lines behind its
    // only total or without any: a walk for each would read 1.6 million.
    constexpr int kLines = 4000;
    constexpr int kCalls = 200;
    constexpr int kReadsPerCall = 10;
    for (const bool withTotal : {true, false}) {
        master->DeleteLine(-1);
        const auto total = Add(LT_TOTAL);
        if (!withTotal)
            master->DeleteLine(total->GetLineID());
        for (int i = 0; i < kLines; ++i) {
            auto line = MakeCom<CountedLine>();
            line->InitLine(kBase + LT_TEXT, 0, 0, -1);
            master->AddLine(-1, line.Get(), 0);
        }
        CountedLine::asked = 0;
        for (int i = 0; i < kCalls; ++i) {
            _EXTENDED_DATA data{};
            data.iType = RecordType::Expense;
            const int32_t id = master->InsertExpenseLine(-1, &data);
            if (withTotal) {
                ASSERT_GT(id, 0);
                EXPECT_EQ(std::next(master->Lines().Find(id))->id, total->GetLineID()) << "before the total";
            } else {
                EXPECT_EQ(id, 0) << "no place for a rate of no given place";
            }
            CollectLineAmounts(*master);
        }
        EXPECT_LT(CountedLine::asked, kLines + kCalls * kReadsPerCall)
            << (withTotal ? "a total" : "no total");
    }
}

} // namespace
