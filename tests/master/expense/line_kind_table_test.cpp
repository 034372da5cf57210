// The table of line kinds: what a master class adds to it and replaces in it, and how a line's variant finds
// its steps.

#include "master/expense/line_kind_table.h"
#include "master/expense/master_object.h"
#include "master/zevu/expense_tabrelon.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/support/host_lines.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using testing::ElementsAre;

constexpr int32_t kOwnKind = 25;

/// A master class with a kind of its own, initialised and set up by its own operations, and with another
/// initialiser of totals in the row of its base.
class OwnKindTable : public CExpenseTabrelon
{
public:
    OwnKindTable() { SetLineKinds(Kinds()); }

    bool InitNewOwnLine(IFormLine*) { return Note("init own"); }
    bool SetupOwnLine(IFormLine*) { return Note("set up own"); }
    bool InitNewOwnTotal(IFormLine*) { return Note("init total"); }

    std::vector<std::string> noted;

private:
    bool Note(const char* step)
    {
        noted.emplace_back(step);
        return true;
    }

    static const CLineKindTable& Kinds()
    {
        static const CLineKindTable table = [] {
            CLineKindTable kinds = ExpenseLineKinds();
            kinds.Set({.kind = kOwnKind,
                       .calc = {.setup = static_cast<SetupLineStep>(&OwnKindTable::SetupOwnLine)},
                       .variants = {{{.init = static_cast<InitLineStep>(&OwnKindTable::InitNewOwnLine)}}}});
            kinds.Edit(LT_TOTAL).variants[0].init = static_cast<InitLineStep>(&OwnKindTable::InitNewOwnTotal);
            return kinds;
        }();
        return table;
    }
};

class LineKindTableTest : public HostTest
{
protected:
    LineKindTableTest()
    {
        const auto object = MakeCom<CMasterObject<OwnKindTable>>();
        table = object.Get();
        form.AddMaster(static_cast<CQVKMaster*>(object.Get()));
        table->InitNew();
    }

    ComPtr<devhost::FormLine> Add(int32_t kind)
    {
        auto line = AddHostLine(*table, OwnKindTable::kLineTypeBase + kind);
        return line;
    }

    OwnKindTable* table = nullptr;
};

TEST_F(LineKindTableTest, AMasterClassAddsAKindAndReplacesTheStepsOfAnother)
{
    const auto own = Add(kOwnKind);
    const auto total = Add(LT_TOTAL);

    EXPECT_TRUE(table->InitNewLine(own.Get()));
    EXPECT_TRUE(table->InitNewLine(total.Get()));
    // The replaced initialiser ran in place of the expense master's, which gives a total its record.
    EXPECT_EQ(GetLineTotalBlock(total.Get()), nullptr);
    table->Recalculate();

    EXPECT_THAT(table->noted, ElementsAre("init own", "init total", "set up own"));
    EXPECT_EQ(ExpenseLineKinds().Row(kOwnKind).kind, kUnknownKind);
    EXPECT_EQ(ExpenseLineKinds().Row(LT_TOTAL).variants[0].init, &CExpenseMaster::InitNewTotalLine);
}

TEST(LineVariantTest, AVariantPastTheLastListedTakesTheLast)
{
    const CLineKindTable& kinds = ExpenseLineKinds();
    const LineKindRow& loading = kinds.Row(LT_LOAD_UNLOAD);
    EXPECT_EQ(loading.Variant(0).emptyRecord, &CExpenseMaster::InitLoadingLineData);
    for (const int32_t unloading : {1, 7, -1})
        EXPECT_EQ(loading.Variant(unloading).emptyRecord, &CExpenseMaster::InitUnloadingLineData)
            << unloading;
    // Rates of other variants than the three it knows keep what the host gave them.
    for (const int32_t other : {3, 9, -1})
        EXPECT_EQ(kinds.Row(LT_EXPENSE).Variant(other).init, nullptr) << other;
    EXPECT_EQ(kinds.Row(LT_TOTAL).Variant(4).init, &CExpenseMaster::InitNewTotalLine);
}

TEST(LineVariantTest, AnAlternativeKindIsUnknownOutsideTheAlternativeNumbering)
{
    const CLineKindTable& kinds = ExpenseLineKinds();
    for (const int32_t kind : {LT_TRANSPORT_ALTERNATIVE, LT_LOAD_UNLOAD_ALTERNATIVE}) {
        EXPECT_EQ(kinds.DispatchRow(kind, false).kind, kUnknownKind) << kind;
        EXPECT_EQ(kinds.DispatchRow(kind, true).kind, kind) << kind;
    }
    EXPECT_EQ(kinds.DispatchRow(LT_TRANSPORT, false).kind, LT_TRANSPORT);
    for (const int32_t outside : {-1, -4900, CLineKindTable::kKindLimit})
        EXPECT_EQ(kinds.Row(outside).kind, kUnknownKind) << outside;
}

} // namespace
