#include "common/host_records.h"
#include "common/host_values.h"
#include "host/host_ids.h"
#include "master/recalc/calc_context.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/support/host_lines.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

std::vector<int> BlockSizes(IFormLine* line)
{
    std::vector<int> sizes;
    const _EXTENDED_DATA* data = line->GetData();
    for (int i = 0; data && data->iType == RecordType::Blocks && i < LineBlock::Count; ++i)
        if (data->Blocks.pBlocks[i])
            sizes.push_back(data->Blocks.cbBlocks[i]);
    return sizes;
}

const TOTAL_BLOCK& HeaderOf(IFormLine* line)
{
    return *static_cast<const TOTAL_BLOCK*>(line->GetData()->Blocks.pBlocks[LineBlock::Total]);
}

/// A line whose data cannot be replaced.
class RefusingLine : public devhost::FormLine
{
public:
    HRESULT STDMETHODCALLTYPE SetData(const _EXTENDED_DATA*) override { return E_FAIL; }
};

/// New lines as the user inserts them into the registered table.
class NewLineTest : public HostTest
{
protected:
    CQVKMaster& master = AddCostTable();

    ComPtr<IFormLine> Insert(int kind, int variant = 0)
    {
        return form.InsertLine(master, -1, {4900 + kind, 0, variant});
    }
};

TEST_F(NewLineTest, ATotalSumsUpWhatPrecedesIt)
{
    const ComPtr<IFormLine> total = Insert(LT_TOTAL);

    EXPECT_THAT(BlockSizes(total.Get()), ElementsAre(64, 520, 8, 4));
    EXPECT_STREQ(HeaderOf(total.Get()).wcCaption, L"ИТОГО:");
    EXPECT_EQ(HeaderOf(total.Get()).dwTotalFlags, TotalFlag::IncludePrevious);
}

TEST_F(NewLineTest, AReturnableTotalHasItsOwnShapeAndName)
{
    const ComPtr<IFormLine> total = Insert(LT_BACK_TOTAL);

    EXPECT_THAT(BlockSizes(total.Get()), ElementsAre(16, 520, 4));
    EXPECT_STREQ(HeaderOf(total.Get()).wcCaption, L"В том числе возврат материала");
    EXPECT_EQ(HeaderOf(total.Get()).dwTotalFlags, 0u);
}

TEST_F(NewLineTest, AnAdditionalSumIsNamedAsSuch)
{
    const ComPtr<IFormLine> sum = Insert(LT_ADDITIONAL_SUM);

    ASSERT_EQ(sum->GetData()->iType, RecordType::Expense);
    EXPECT_STREQ(sum->GetData()->Expense.wcName, L"Дополнительная сумма/разность");
}

class LineInitTest : public InProcessMasterTest
{
protected:
    ComPtr<devhost::FormLine> Placed(int kind, int variant = 0)
    {
        auto line = AddHostLine(*master, kBase + kind, nullptr, variant);
        return line;
    }
};

TEST_F(LineInitTest, SubTotalsAreNamedOnlyInTheirFirstVariant)
{
    const auto labour = Placed(LT_SUBTOTAL, 0);
    const auto other = Placed(LT_SUBTOTAL, 1);

    EXPECT_TRUE(master->InitNewLine(labour.Get()));
    EXPECT_TRUE(master->InitNewLine(other.Get()));

    EXPECT_THAT(BlockSizes(labour.Get()), ElementsAre(16, 520, 4));
    EXPECT_STREQ(HeaderOf(labour.Get()).wcCaption, L"Итого трудозатрат:");
    EXPECT_STREQ(HeaderOf(other.Get()).wcCaption, L"");
}

TEST_F(LineInitTest, LinesOfOtherKindsKeepWhatTheyHave)
{
    const int kinds[][2] = {{LT_EXPENSE, 3},
                            {LT_TEXT, 0},
                            {LT_EMPTY, 0},
                            {LT_OLD_GRADE, 0},
                            {LT_TRANSPORT_ALTERNATIVE, 0},
                            {LT_LOAD_UNLOAD_ALTERNATIVE, 1},
                            {30, 0},
                            {-5, 0}};
    for (const auto& [kind, variant] : kinds) {
        const auto line = Placed(kind, variant);
        EXPECT_TRUE(master->InitNewLine(line.Get())) << kind;
        EXPECT_EQ(line->GetData(), nullptr) << kind;
        EXPECT_TRUE(master->InitNewLineFromBase(line.Get(), nullptr)) << kind;
    }
    EXPECT_TRUE(master->InitNewLine(nullptr));
    EXPECT_FALSE(master->InitNewTotalLine(nullptr));
    EXPECT_FALSE(master->InitNewLineBase10(nullptr));
}

TEST_F(LineInitTest, NumbersTheColumnsOfTheColumnNumberRow)
{
    const auto row = Placed(LT_TABLE_SUBHEADER);
    for (int field : {3, 1, 2})
        row->Field(field).SetInt(0);

    EXPECT_TRUE(master->InitNewLine(row.Get()));

    TaskPtr<int32_t> ids;
    int32_t count = 0;
    ASSERT_EQ(row->GetPropertyIds(ids.Put(), &count), S_OK);
    for (int32_t i = 0; i < count; ++i)
        EXPECT_EQ(GetLinePropertyInt(row.Get(), ids[i]), i + 1);
    // The three made and the number field that every line has.
    EXPECT_EQ(count, 4);
}

TEST_F(LineInitTest, AFailedInitialiserAnswersFalseAndLetsRecalculationRunAgain)
{
    auto line = MakeCom<RefusingLine>();
    line->InitLine(kBase + LT_TOTAL, 0, 0, -1);
    master->AddLine(-1, line.Get(), 0);

    EXPECT_FALSE(master->InitNewLine(line.Get()));

    EXPECT_EQ(master->RecalcState().m_nRecalcLock, 0);
}

TEST_F(LineInitTest, MaterialsOfARateGetLinesByTheirStatus)
{
    struct Entry
    {
        int32_t tag;
        EXPENSE_MATERIAL material;
    };
    const auto needs = [&](uint8_t status) {
        Entry entry{1, {}};
        entry.material.fUsed = status;
        return master->NeedsResourceLine(&entry);
    };
    std::vector<int> withAddRes;
    std::vector<int> without;
    for (uint8_t status = 0; status <= 12; ++status)
        if (needs(status))
            withAddRes.push_back(status);
    SetMasterPropertyInt(master, Property::AddWithUnusedMaterials, 0);
    for (uint8_t status = 0; status <= 12; ++status)
        if (needs(status))
            without.push_back(status);

    EXPECT_THAT(withAddRes, ElementsAre(UM_UNUSED, UM_UNUSED_BASE, UM_BACK, UM_EQUIPMENT, UM_EQUIPMENT_BASE));
    EXPECT_THAT(without, ElementsAre(UM_UNUSED_BASE, UM_EQUIPMENT_BASE));
    const Entry machine{2, {}};
    const Entry labour{3, {}};
    const Entry other{4, {}};
    EXPECT_FALSE(master->NeedsResourceLine(&machine));
    EXPECT_FALSE(master->NeedsResourceLine(&labour));
    EXPECT_FALSE(master->NeedsResourceLine(&other));
    EXPECT_FALSE(master->NeedsResourceLine(nullptr));
}

} // namespace

namespace {

class SingleRoundingTest : public LineInitTest
{
};

TEST_F(SingleRoundingTest, OnlyALineWithFactorsIsRoundedOnItsOwnAndOnlyWhenTheOptionIsOn)
{
    const auto plain = Placed(LT_MATERIAL);
    const auto factored = Placed(LT_MATERIAL);
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    factor.dblMat = 1.2;
    ASSERT_EQ(factored->AddFactor(&factor), S_OK);

    EXPECT_FALSE(IsSingleRoundingNeeded(*master, plain.Get()));
    EXPECT_TRUE(IsSingleRoundingNeeded(*master, factored.Get()));
    SetMasterPropertyInt(master, Property::RoundUnitValues, 0);
    EXPECT_FALSE(IsSingleRoundingNeeded(*master, factored.Get()));
    EXPECT_FALSE(IsSingleRoundingNeeded(*master, nullptr));
}

} // namespace

namespace {

TEST_F(LineInitTest, ALineOfCoefficientsComesWithItsTotalAndOneCoefficientOfItsVariant)
{
    struct Case
    {
        int variant;
        const wchar_t* name;
        int32_t type;
    };
    for (const Case& c :
         {Case{1, L"На стесненные условия труда", SI_TIGHTNESS}, Case{0, L"Строка коэффициентов", SI_NONE},
          Case{2, L"Строка коэффициентов", SI_NONE}}) {
        const size_t codes = host.PostedCodes().size();
        const auto factors = Placed(LT_FACTOR, c.variant);
        EXPECT_TRUE(master->InitNewLine(factors.Get())) << "no designer to cancel";

        ASSERT_EQ(factors->GetData()->iType, RecordType::Expense) << c.variant;
        const auto coefficients = QueryAs<ICoefficient>(static_cast<IFormLine*>(factors.Get()));
        ASSERT_EQ(coefficients->GetCount(), 1) << c.variant;
        EXPENSE_FACTOR factor{};
        ASSERT_EQ(coefficients->GetFactor(0, &factor), S_OK);
        EXPECT_STREQ(factor.wcName, c.name);
        EXPECT_EQ(factor.iType, c.type);
        EXPECT_EQ(factor.dwFlags, LF_COMPONENT);
        EXPECT_EQ(factor.dblDir, 0.0);
        EXPECT_EQ(factor.dblMachSal, 0.0);
        EXPECT_THAT(std::vector<int>(host.PostedCodes().begin() + codes, host.PostedCodes().end()),
                    ElementsAre(24));

        // The total made with it stands right before it.
        const std::vector<int32_t> ids = LineIds(*master);
        const auto at = std::find(ids.begin(), ids.end(), factors->GetLineID());
        ASSERT_NE(at, ids.begin());
        ComPtr<IFormLine> total;
        ASSERT_EQ(master->GetLine(*(at - 1), total.Put()), S_OK);
        LINE_TYPE_KEY key{};
        total->GetLineType(&key);
        EXPECT_EQ(key.iTypeID, 4900 + LT_TOTAL) << c.variant;
        EXPECT_STREQ(HeaderOf(total.Get()).wcCaption, L"ИТОГО:");
    }
    EXPECT_EQ(LineIds(*master).size(), 6u);
}

TEST_F(LineInitTest, AnEmptyLineOfCoefficientsHasOneCoefficientOfNoEffectYet)
{
    const auto line = Placed(LT_FACTOR);

    master->InitFactorLineRecord(line.Get());
    master->InitFactorLineRecord(nullptr);

    ASSERT_EQ(line->GetData()->iType, RecordType::Expense);
    ASSERT_EQ(line->Coefficients().size(), 1u);
    const EXPENSE_FACTOR& factor = line->Coefficients()[0];
    EXPECT_STREQ(factor.wcName, L"Строка коэффициентов");
    EXPECT_EQ(factor.cbSize, 801);
    EXPECT_EQ(factor.dwFlags, LF_COMPONENT);
    EXPECT_EQ(factor.iType, SI_NONE);
    EXPECT_EQ(factor.dblDir, 0.0);
    EXPECT_EQ(factor.dblMat2, 0.0);
}

} // namespace
