// The conditions the host asks of the table's lines, the correction product of indirect costs and the
// folding of position numbers into ranges.

#include "common/extended_data.h"
#include "devhost/host/form_line.h"
#include "host/expense_factor.h"
#include "host/host_document.h"
#include "host/jobkind_record.h"
#include "host/line_kinds.h"
#include "lineobjects/correction_product.h"
#include "tests/master/zevu/grid_helpers.h"
#include "tests/master/zevu/zevu_table.h"

#include <gmock/gmock.h>

#include <cwchar>
#include <string>

namespace {

using testing::ElementsAre;

const GUID kRate = MakeGuid("663AF74D-3749-4EA1-98DA-604343C7074A");
const GUID kMaterialLine = MakeGuid("299E6F0A-FEDB-4179-ACE4-E74A4D94F87B");
const GUID kUnused = MakeGuid("DA8DA40A-61B9-4E58-AA1D-D4D869FE223E");
const GUID kUnusedBase = MakeGuid("90401BBD-7CD2-464A-80BE-EE10AB4D6C42");
const GUID kNoIndexingJobKind = MakeGuid("2D651B0E-5D7B-48CE-9E0D-F681CEC37758");
const GUID kOverheadAndProfit = MakeGuid("FE7E2A2E-AD13-4790-8AAB-6BE782FFA255");
const GUID kZeroPrice = MakeGuid("7EE16001-4530-4D57-A888-110FB74831A5");
const GUID kUnknown = MakeGuid("11111111-2222-3333-4444-555555555555");

EXPENSE_FACTOR Factor(int type, double value, const wchar_t* reason = L"")
{
    EXPENSE_FACTOR factor{};
    factor.cbSize = sizeof(factor);
    factor.iType = type;
    factor.dblDir = value;
    std::wcscpy(factor.wcReason, reason);
    return factor;
}

class LineConditionsTest : public ZevuTableTest
{
protected:
    std::vector<int> States(IFormLine* line, std::vector<GUID> commands)
    {
        const auto list = MakeCom<StateList>(std::move(commands));
        EXPECT_EQ(table.FilterLineCommands(line, list.Get()), S_OK);
        return list->States();
    }

    ComPtr<IFormLine> AddRate()
    {
        const auto line = Insert({kZevuLineTypeBase + LT_EXPENSE, 0, 0});
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        data.Expense.dblDirectCost = 12;
        ThrowIfFailed(line->SetData(&data));
        return line;
    }

    ComPtr<IFormLine> AddMaterialLine(int used)
    {
        EXP_MATERIAL2 material{};
        material.fUsed = static_cast<uint8_t>(used);
        return AddRecordLine(LT_MATERIAL, material);
    }
};

TEST_F(LineConditionsTest, KindsStatusesAndPricesAreTheLinesOwn)
{
    const auto rate = AddRate();
    EXPECT_THAT(States(rate.Get(), {kRate, kMaterialLine, kRate, kUnknown, kZeroPrice}),
                ElementsAre(1, -1, 1, -1, -1));
    const auto material = AddMaterialLine(UM_UNUSED_BASE);
    EXPECT_THAT(States(material.Get(), {kRate, kMaterialLine, kUnused, kUnusedBase, kZeroPrice}),
                ElementsAre(-1, 1, -1, 1, 1));
    const auto list = MakeCom<StateList>(std::vector<GUID>{kRate});
    EXPECT_EQ(table.FilterLineCommands(rate.Get(), nullptr), E_INVALIDARG);
    EXPECT_EQ(table.FilterLineCommands(nullptr, list.Get()), E_INVALIDARG);
}

TEST_F(LineConditionsTest, JobKindsAndTheOverheadAndProfitOfARate)
{
    const auto rate = AddRate();
    table.Options().jobKindOptions = SELECT_EXPENSE_INDIRECT | USE_JOBKIND_INDIRECT;
    EXPECT_THAT(States(rate.Get(), {kNoIndexingJobKind, kOverheadAndProfit}), ElementsAre(1, 1))
        << "no job kind, and no coefficients at all";

    const auto coefficients = QueryAs<ICoefficient>(rate);
    ASSERT_TRUE(coefficients);
    for (const EXPENSE_FACTOR& factor : {Factor(SI_OVERHEAD, 0.9), Factor(SI_PROFIT, 0.5),
                                         Factor(SI_OVERHEAD_BASE, 0.9), Factor(SI_PROFIT_BASE, 0.5)})
        coefficients->AddFactor(&factor);
    EXPECT_THAT(States(rate.Get(), {kOverheadAndProfit}), ElementsAre(0));
    coefficients->DeleteFactor(1);
    EXPECT_THAT(States(rate.Get(), {kOverheadAndProfit}), ElementsAre(1)) << "no profit";

    table.Options().jobKindOptions = SELECT_NONE_INDICIAL | SELECT_EXPENSE_INDIRECT;
    EXPECT_THAT(States(rate.Get(), {kNoIndexingJobKind, kOverheadAndProfit}), ElementsAre(-1, -1));
}

/// A rate line of the host that keeps no coefficients.
class LineWithoutCoefficients : public devhost::FormLine
{
public:
    IUnknown* FindInterface(REFIID iid) override
    {
        return iid == __uuidof(ICoefficient) ? nullptr : FormLine::FindInterface(iid);
    }
};

TEST_F(LineConditionsTest, ARateWithoutCoefficientsLacksOverheadAndProfit)
{
    const auto rate = MakeCom<LineWithoutCoefficients>();
    rate->InitLine(kZevuLineTypeBase + LT_EXPENSE, 0, 0, 0);
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    ThrowIfFailed(rate->SetData(&data));
    table.Options().jobKindOptions = SELECT_EXPENSE_INDIRECT | USE_JOBKIND_INDIRECT;
    EXPECT_THAT(States(rate.Get(), {kOverheadAndProfit}), ElementsAre(1));
}

TEST_F(LineConditionsTest, TheCorrectionProductMultipliesTheCorrectionsOfTheType)
{
    const auto rate = AddRate();
    const auto coefficients = QueryAs<ICoefficient>(rate);
    ASSERT_TRUE(coefficients);
    for (const EXPENSE_FACTOR& factor :
         {Factor(SI_OVERHEAD_CORRECTION, 1.15, L"A"), Factor(SI_OVERHEAD_CORRECTION, -0.5, L"  B "),
          Factor(SI_OVERHEAD_CORRECTION, 1.0, L"C"), Factor(SI_PROFIT_CORRECTION, 3.0, L"D")})
        coefficients->AddFactor(&factor);

    std::string formula;
    std::string reasons;
    EXPECT_DOUBLE_EQ(table.GetCorrectionProduct(SI_OVERHEAD, coefficients.Get(), &formula, &reasons), -0.575);
    EXPECT_EQ(formula, "*1.15*(-0.5)");
    EXPECT_EQ(reasons, "A; B");
    EXPECT_EQ(table.GetCorrectionProduct(SI_TIGHTNESS, coefficients.Get(), &formula, &reasons), 1.0);
    EXPECT_EQ(formula, "");
}

TEST(PositionRangesTest, FoldsConsecutiveNumbers)
{
    const struct
    {
        const char* list;
        const char* number;
        const char* result;
    } cases[] = {
        {"", "3", "3"},
        {"3", "3", "3, 3"},
        {"5", "6", "5, 6"},
        {"5, 6", "7", "5-7"},
        {"5-7", "8", "5-8"},
        {"5-8", "10", "5-8, 10"},
        {"5-8, 10", "11", "5-8, 10, 11"},
        {"5-8, 10, 11", "12", "5-8, 10-12"},
        // A single number and the next stay two numbers; a third makes them a range.
        {"1-3, 5", "6", "1-3, 5, 6"},
        {"1-3, 5, 6", "7", "1-3, 5-7"},
        {"9", "4", "9, 4"},
        {"9-12", "12", "9-12, 12"},
        // A list read back from a document may hold anything: what is no number counts as 0.
        {", ", "1", ", , 1"},
        {"a", "1", "a, 1"},
        {"7-", "8", "7-8"},
        {"2 3", "4", "2 3-4"},
        {"99999999999999999999", "1", "99999999999999999999, 1"},
        {"4, 99999999999999999999", "99999999999999999999", "4, 99999999999999999999, 99999999999999999999"},
    };
    for (const auto& each : cases) {
        std::string list = each.list;
        AppendNumberToRangeText(list, each.number);
        EXPECT_EQ(list, each.result) << each.list << " + " << each.number;
    }
}

} // namespace

// Each number added reads only the end of the list: a list of many numbers grows in proportion to them,
// where reading the whole list for each would take hours here.
TEST(PositionRangesTest, ALongListGrowsInProportion)
{
    constexpr int kNumbers = 300000;
    std::string list;
    std::string expected;
    for (int n = 1; n <= kNumbers; ++n) {
        // Pairs of numbers three apart: "1, 2, 4, 5, 7, 8, ..."
        if (n % 3 == 0)
            continue;
        const std::string number = std::to_string(n);
        AppendNumberToRangeText(list, number);
        expected += (expected.empty() ? "" : ", ") + number;
    }
    EXPECT_EQ(list, expected);
}
