// A recalculation of an MTSN table: the rows of a rate computed from its unit values and the coefficients
// spread over them, the positions numbered, and nothing changed by a second run.

#include "common/host_records.h"
#include "common/host_values.h"
#include "common/text.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "tests/master/mtsn/mtsn_table.h"

#include <gmock/gmock.h>

#include <vector>

namespace {

using testing::DoubleEq;
using testing::ElementsAre;

/// Every byte of every block of every line, in table order.
std::vector<uint8_t> Blocks(CExpenseMasterMTSNNew& master)
{
    std::vector<uint8_t> bytes;
    for (const LineEntry& entry : master.Lines()) {
        const _EXTENDED_DATA* data = entry.line->GetData();
        if (!data)
            continue;
        if (data->iType != RecordType::Blocks) {
            const auto* raw = reinterpret_cast<const uint8_t*>(&data->Expense);
            bytes.insert(bytes.end(), raw, raw + offsetof(SINGLE_EXPENSE, iMaterialCount));
            continue;
        }
        for (int32_t block = 0; block < LineBlock::Count; ++block) {
            const auto* raw = static_cast<const uint8_t*>(data->Blocks.pBlocks[block]);
            if (raw)
                bytes.insert(bytes.end(), raw, raw + data->Blocks.cbBlocks[block]);
        }
    }
    return bytes;
}

class RecalculationTest : public MtsnTableTest
{
};

TEST_F(RecalculationTest, TheRowsOfARateComeFromItsValuesAndCoefficients)
{
    const auto rate = Insert(LT_EXPENSE, 2);
    SINGLE_EXPENSE& record = *GetLineExpenseRecord(rate.Get());
    record.dblQuantity = 2.0;
    record.dblSalary = 100.0;
    record.dblMachines = 50.0;
    record.dblMachSalary = 10.0;
    record.dblMaterials = 30.0;
    EXPENSE_FACTOR correction = GroupFactor(L"Поправочные коэффициенты", 1.1, 1.0);
    const std::vector<EXPENSE_FACTOR> factors = {
        correction,
        GroupFactor(L"Коэффициенты пересчета", 2.0, 1.0),
        GroupFactor(L"Коэффициенты накладных расходов", 0.9, 0.8),
        GroupFactor(L"Коэффициенты сметной прибыли", 0.5, 0.4),
    };
    ComPtr<IExpenseMasterMTSN> groups;
    ASSERT_EQ(master->QueryInterface(__uuidof(IExpenseMasterMTSN), groups.PutVoid()), S_OK);
    ASSERT_EQ(groups->ApplyLineFactors(&factors, rate.Get()), 1);

    master->Recalculate();

    // Wages 100 x 1.1 x 2.0 = 220 a unit, 440 for two; machines 50, machinists' wages 10 and materials 30 a
    // unit take no coefficient.
    std::vector<double> totals;
    for (std::size_t row = 1; row <= 4; ++row)
        totals.push_back(FindComponentData(At(row))->dblTotal);
    EXPECT_THAT(totals, ElementsAre(DoubleEq(220.0), DoubleEq(50.0), DoubleEq(10.0), DoubleEq(30.0)));
    EXPECT_DOUBLE_EQ(record.dblSalaryTotal, 440.0);
    EXPECT_DOUBLE_EQ(record.dblMachinesTotal, 100.0);
    EXPECT_DOUBLE_EQ(record.dblMachSalaryTotal, 20.0);
    EXPECT_DOUBLE_EQ(record.dblMaterialsTotal, 60.0);
    // Overhead 0.9 and profit 0.5 of the workers' 440, 0.8 and 0.4 of the machinists' 20.
    std::vector<double> indirect;
    for (std::size_t row = 5; row <= 8; ++row)
        indirect.push_back(FindSpecialLineData(At(row))->dblTotal);
    ASSERT_EQ(indirect.size(), 4u);
    EXPECT_DOUBLE_EQ(indirect[0], 396.0);
    EXPECT_DOUBLE_EQ(indirect[1], 220.0);
    EXPECT_DOUBLE_EQ(indirect[2], 16.0);
    EXPECT_DOUBLE_EQ(indirect[3], 8.0);
    // The rate's total is its direct total: wages, machines and materials, 440 + 100 + 60.
    EXPECT_DOUBLE_EQ(FindSpecialLineData(At(10))->dblTotal, 600.0);
    EXPECT_DOUBLE_EQ(record.dblDirectTotal, 600.0);

    // The rate is the first position, and the master keeps the last number for the table after it.
    EXPECT_EQ(GetLinePropertyText(rate.Get(), LineField::Caption), L"1");
    const auto second = Insert(LT_EXPENSE, 2);
    master->Recalculate();
    EXPECT_EQ(GetLinePropertyText(second.Get(), LineField::Caption), L"2");
    EXPECT_EQ(GetMasterPropertyInt(master, Property::LastExpenseNumber), 2);

    const std::vector<uint8_t> before = Blocks(*master);
    master->Recalculate();
    EXPECT_EQ(Blocks(*master), before) << "a second recalculation changes nothing";
    EXPECT_EQ(GetLinePropertyText(second.Get(), LineField::Caption), L"2");
}

TEST_F(RecalculationTest, NothingChangesWhileRecalculationIsSuppressed)
{
    const auto rate = Insert(LT_EXPENSE, 2);
    GetLineExpenseRecord(rate.Get())->dblSalary = 5.0;
    ++master->RecalcState().m_nRecalcLock;
    master->Recalculate();
    --master->RecalcState().m_nRecalcLock;
    EXPECT_EQ(FindComponentData(At(1))->dblTotal, 0.0);
    EXPECT_EQ(GetLinePropertyText(rate.Get(), LineField::Caption), L"");
}

} // namespace
