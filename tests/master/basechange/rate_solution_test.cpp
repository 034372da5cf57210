// A rate that the user chose for a rate conflict, loaded into its line by the conflict's solution, as a
// master class that takes such a line with its new machinists' wages meets it.

#include "tests/master/basechange/change_driver.h"

#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/machine_aux.h"
#include "master/basechange/conflict_kinds.h"
#include "master/basechange/conflict_objects.h"
#include "master/basechange/position_contexts.h"
#include "master/expense/line_kinds.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using namespace devhost::sample;

/// A table that asks for every rate line that a solution reloads, and keeps what it was handed.
class WageTakingTable : public ChangingTable
{
public:
    struct Taken
    {
        IFormLine* line;
        std::wstring rateName; ///< The line's rate when it was handed over.
        std::vector<EXPRES_ITEM> wages;
    };

    bool Reserved908() override { return taking; }
    void Reserved916(IFormLine* line, const std::vector<EXPRES_ITEM>& wages) override
    {
        const SINGLE_EXPENSE* rate = GetLineExpenseRecord(line);
        taken.push_back({line, rate ? std::wstring(TextOf(rate->wcName)) : L"", wages});
    }

    bool taking = true;
    std::vector<Taken> taken;
};

class RateSolutionTest : public ChangeDriverTest<WageTakingTable>
{
protected:
    RateSolutionTest()
    {
        form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, kRates2020);
        form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, kPrices2020);
        form.SetProperty(FormProperty::BasePriceBase, devhost::ValueClass::Text, kPrices2020);
    }

    /// A rate line that the base did not know.
    ComPtr<devhost::FormLine> AddUnknownRate()
    {
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, WideView(L"99-99-999-99"));
        CopyText(data.Expense.wcName, WideView(L"Неизвестная"));
        data.Expense.dblQuantity = 2.0;
        return Add(LT_EXPENSE, &data);
    }

    /// The solution of the user who chose the base's excavation.
    static ComPtr<IConflictSolution> ChosenExcavation()
    {
        SINGLE_EXPENSE chosen{};
        CopyText(chosen.wcCode, WideView(kExcavation));
        CopyText(chosen.wcName, WideView(L"Разработка грунта экскаватором"));
        const ComPtr<IConflictSolution> solution = CreateConflictSolution();
        solution->SetRate(&chosen, kRates2020);
        return solution;
    }

    HRESULT Apply(const ComPtr<devhost::FormLine>& line, ConflictList& results)
    {
        const _EXTENDED_DATA none{};
        const ComPtr<IConflictInfo> conflict =
            CreateConflictForLine(ConflictKind::RateNotFound, "", -1, none, {}, line->GetLineID(),
                                  table->GetMasterID(), table->FormProxy().GetFormID());
        return change->ApplyConflictSolution(&params, conflict.Get(), AsUnknown(ChosenExcavation().Get()),
                                             &results, &earlier, nullptr, replacements.Get(), factors.Get(),
                                             replacements.Get(), factors.Get());
    }

    devhost::ReferenceServer server;
    ComPtr<IJobKindReplacementCache> replacements = CreateReplacementCache();
    ComPtr<IJobKindFactorCache> factors = CreateJobKindFactorCache();
};

TEST_F(RateSolutionTest, AMasterThatAsksTakesTheReloadedLineWithItsMachinistsWages)
{
    const auto rate = AddUnknownRate();
    ConflictList results;

    ASSERT_EQ(Apply(rate, results), S_OK);

    ASSERT_EQ(table->taken.size(), 1u);
    const WageTakingTable::Taken& taken = table->taken.front();
    EXPECT_EQ(taken.line, static_cast<IFormLine*>(rate.Get()));
    EXPECT_EQ(taken.rateName, L"Разработка грунта экскаватором") << "the line holds the chosen rate";
    // The excavation's one machine, the excavator, whose machinists earn 0.3 of its price of 1500.
    ASSERT_EQ(taken.wages.size(), 1u);
    EXPECT_EQ(std::wstring(TextOf(taken.wages[0].wcCode)), kExcavator);
    EXPECT_DOUBLE_EQ(taken.wages[0].dblMachSalary, 450.0);

    // A master that does not ask is handed nothing.
    table->taking = false;
    table->taken.clear();
    ASSERT_EQ(Apply(AddUnknownRate(), results), S_OK);
    EXPECT_TRUE(table->taken.empty());
}

} // namespace
