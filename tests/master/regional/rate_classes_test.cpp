// The classes of regional rates by variant and code, the lookups their codes take, and the marker
// resources of a rate; and the machine operation after a rate's corrections.

#include "common/host_records.h"
#include "common/text.h"
#include "host/host_line.h"
#include "tests/master/regional/regional_table.h"

#include <gmock/gmock.h>

#include <cstring>

namespace {

class RateClassesTest : public RegionalTableTest
{
protected:
    ComPtr<IFormLine> Rate(int32_t variant, const wchar_t* code)
    {
        auto rate = Insert(LT_EXPENSE, variant);
        // A rate of variant 3 keeps what the host gives it: here an empty rate record.
        if (!GetLineExpenseRecord(rate.Get())) {
            _EXTENDED_DATA data;
            std::memset(&data, 0, sizeof data);
            data.iType = RecordType::Expense;
            rate->SetData(&data);
        }
        CopyText(GetLineExpenseRecord(rate.Get())->wcCode, WideView(code));
        return rate;
    }
};

TEST_F(RateClassesTest, TheVariantDecidesBeforeTheCode)
{
    struct Case
    {
        int32_t variant;
        const wchar_t* code;
        int32_t rateClass;
    };
    for (const Case& c :
         {Case{3, L"1.2-3", 1}, Case{1, L"1.2-3", 2}, Case{4, L"16.1", 2}, Case{1, L"2.1-1", 2},
          Case{1, L"15.7", 2}, Case{1, L"16.4", 1}, Case{1, L"17.1", 0}, Case{1, L"15", 0}}) {
        SCOPED_TRACE(testing::Message() << c.variant << " " << ToUtf8(WideView(c.code)));
        const auto rate = Rate(c.variant, c.code);
        EXPECT_EQ(master->GetRateCollectionClass(rate.Get()), c.rateClass);
        EXPECT_EQ(master->GetRateCollectionClassById(rate->GetLineID()), c.rateClass);
    }
    EXPECT_EQ(master->GetRateCollectionClassById(987654), 0);
    EXPECT_EQ(master->GetRateCollectionClass(Insert(LT_TOTAL).Get()), 0);
}

TEST_F(RateClassesTest, TheCodeDecidesWhichNormsARateTakes)
{
    struct Case
    {
        const wchar_t* code;
        bool norms;
        bool machinistsNorms;
        bool indexing;
    };
    for (const Case& c :
         {Case{L"1.2-3", false, false, true}, Case{L"2.1-1", false, true, true},
          Case{L"15.3", false, false, true}, Case{L"16.2", false, false, true},
          Case{L"17.1", true, true, true}, Case{L"15", true, true, true}, Case{L"", false, false, false}}) {
        SCOPED_TRACE(ToUtf8(WideView(c.code)));
        EXPECT_EQ(master->UsesProfitNorm(c.code, 0), c.norms);
        EXPECT_EQ(master->UsesOverheadNorm(c.code, 0), c.norms);
        EXPECT_EQ(master->UsesWinterRise(c.code, 0), c.norms);
        EXPECT_EQ(master->UsesWinterRiseOfMaterials(c.code, 0), c.norms);
        EXPECT_EQ(master->UsesMachSalaryProfitNorm(c.code, 0), c.machinistsNorms);
        EXPECT_EQ(master->UsesMachSalaryOverheadNorm(c.code, 0), c.machinistsNorms);
        EXPECT_EQ(master->UsesIndexing(c.code, 0), c.indexing);
    }
    EXPECT_FALSE(master->UsesIndexing(nullptr, 0));
}

TEST_F(RateClassesTest, MarkerResourcesAreFoundByWholeCodeAndStatus)
{
    const auto rate = Rate(1, L"17.1");
    const auto data = QueryExpenseLine(AsUnknown(rate.Get()));
    int32_t position = 0;
    for (const auto& [code, usage] : {std::pair{L"00000000000", uint8_t{0}}, std::pair{L"000000", uint8_t{0}},
                                      std::pair{L"x", uint8_t{UM_DEBRIS_MASS}}}) {
        EXPENSE_MATERIAL material{};
        CopyText(material.wcCode, WideView(code));
        material.fUsed = usage;
        data->AddMaterial(&material, -1, &position);
    }
    // Eleven zeros are no other materials; six zeros of a material are no other machines.
    EXPECT_FALSE(master->HasZeroCodeMaterial(rate.Get()));
    EXPECT_FALSE(master->HasZeroCodeMachine(rate.Get()));
    EXPECT_TRUE(master->HasDebrisMassMaterial(rate.Get()));
    EXPECT_FALSE(master->HasMaterialOfStatus13(rate.Get()));
    EXPECT_FALSE(master->HasMaterialOfStatus11(rate.Get()));
    EXPECT_FALSE(master->HasZeroCodeMaterial2(rate.Get()));
    EXPENSE_MACHINE machine{};
    CopyText(machine.wcCode, WideView(L"000000"));
    data->AddMachine(&machine, -1, &position);
    EXPECT_TRUE(master->HasZeroCodeMachine(rate.Get()));

    // A material line is no rate, whatever its record holds.
    const auto line = Insert(LT_MATERIAL, 1);
    FindExpMaterial2(line.Get())->fUsed = UM_DEBRIS_MASS;
    EXPECT_FALSE(master->HasDebrisMassMaterial(line.Get()));
}

class MachineFactorsTest : public RegionalTableTest
{
protected:
    MachineFactorsTest() : rate(Insert(LT_EXPENSE, 1)), list(QueryAs<ICoefficient>(rate.Get()))
    {
        list->ClearFactors();
    }

    void Add(int32_t type, uint32_t flags, double machines, double machinists, double general = 1.0)
    {
        EXPENSE_FACTOR factor = MakeNeutralFactor();
        factor.iType = type;
        factor.dwFlags = flags;
        factor.dblMach = machines;
        factor.dblMachSal = machinists;
        factor.dblDir = general;
        list->AddFactor(&factor);
    }

    ComPtr<IFormLine> rate;
    ComPtr<ICoefficient> list;
};

TEST_F(MachineFactorsTest, AChangeOfTheMachinistsWagesAloneIsAddedToTheMachines)
{
    Add(SI_TECH_UNIT, LF_COMPONENT, 1.0, 1.5);
    double added = 0.0;
    EXPECT_DOUBLE_EQ(master->ApplyMachineFactors(100.0, 20.0, list.Get(), &added), 110.0);
    EXPECT_DOUBLE_EQ(added, 10.0);
}

TEST_F(MachineFactorsTest, ADividingChangeOfTheMachinistsWagesTakesItsRealDifference)
{
    // 20 / 1.5 = 13.33: the machinists' wages fall by 6.67, and so do the machines.
    Add(SI_TECH_UNIT, LF_COMPONENT | LF_DIVIDE, 1.0, 1.5);
    double added = 0.0;
    EXPECT_DOUBLE_EQ(master->ApplyMachineFactors(100.0, 20.0, list.Get(), &added),
                     100.0 + (20.0 / 1.5 - 20.0));
    EXPECT_DOUBLE_EQ(added, 20.0 / 1.5 - 20.0);
}

TEST_F(MachineFactorsTest, OnlyCorrectionsActOnTheMachines)
{
    Add(SI_INDEXING, 0, 1.0, 1.0, 3.0);
    Add(SI_NONE, 0, 1.0, 1.0, 2.0);
    Add(SI_WINTER, LF_COMPONENT, 1.25, 1.0);
    Add(SI_USER_DEFINED, LF_DIVIDE, 1.0, 1.0, 4.0);
    double added = -1.0;
    EXPECT_DOUBLE_EQ(master->ApplyMachineFactors(100.0, 20.0, list.Get(), &added), 100.0 * 2.0 * 1.25 / 4.0);
    EXPECT_DOUBLE_EQ(added, 0.0);
    EXPECT_DOUBLE_EQ(master->ApplyMachineFactors(100.0, 20.0, nullptr, &added), 100.0);
}

} // namespace
