// The regional master as the host meets it: its fixed answers, and the special lines of a rate filled from
// the rate above them.

#include "common/host_records.h"
#include "common/text.h"
#include "devhost/host/test_log.h"
#include "host/database_change.h"
#include "host/expense_master.h"
#include "host/external_part.h"
#include "host/jobkind_interfaces.h"
#include "host/regional_master.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/mtsn/regional_line_kinds.h"
#include "master/testregime/line_dumps.h"
#include "tests/master/regional/regional_table.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

constexpr int16_t kNoPosition = 0;

class SpecialLinesTest : public RegionalTableTest
{
protected:
    /// An empty rate of quantity 2 with wages 120 and machines 45 a unit, and the resources that the special
    /// lines stand for, at positions 2 to 8 of the rate.
    ComPtr<IFormLine> AddRate()
    {
        auto rate = Insert(LT_EXPENSE, 1);
        rate->SetDefiner(7);
        SINGLE_EXPENSE& record = *GetLineExpenseRecord(rate.Get());
        record.dblQuantity = 2.0;
        record.dblSalary = 120.0;
        record.dblMachines = 45.0;
        AddSpecialLineResources(rate.Get());
        return rate;
    }
};

TEST_F(SpecialLinesTest, EachSpecialLineShowsItsFigureOfTheRateAbove)
{
    const auto rate = AddRate();
    const SINGLE_EXPENSE& record = *GetLineExpenseRecord(rate.Get());
    auto positionOf = [&](const wchar_t* code) {
        for (int32_t i = 0; i < record.iMaterialCount; ++i)
            if (std::wstring(record.pMaterials[i].Material.wcCode) == code)
                return record.pMaterials[i].Material.iPos;
        return int16_t{-1};
    };

    struct Expected
    {
        int32_t kind;
        const wchar_t* caption;
        double price;
        uint8_t usage;
        int16_t position;
        /// The component's price, or -1 for a line without one.
        double component;
    };
    const Expected expected[] = {
        {LT_SALARY_UNIVERSAL, L"ЗП с НР и СП", 0.0, 0, kNoPosition, 120.0},
        {LT_MACHINES_UNIVERSAL, L"ЭМ с НР и СП", 0.0, 0, kNoPosition, 45.0},
        {LT_SOIL_VOLUME, L"Объем грунта", 1.25, UM_GROUND_SOIL, kNoPosition, -1.0},
        {LT_DEBRIS_MASS, L"Масса мусора", 0.75, UM_DEBRIS_MASS, kNoPosition, -1.0},
        // Other materials and other costs keep the number of their resource in the rate.
        {LT_OTHER_MATERIALS, L"Прочие материалы", 3.0, UM_USED, positionOf(L"0000000000"), -1.0},
        // Other machines come from the machines, not from the material of the same code.
        {LT_OTHER_MACHINES, L"Прочие машины", 6.5, 0, kNoPosition, -1.0},
        {LT_EQUIPMENT_MASS, L"Масса оборудования", 0.125, 11, kNoPosition, -1.0},
        {LT_OTHERS, L"Прочие", 4.5, UM_USED, positionOf(L"0.0-0-0"), 0.0},
    };
    for (const Expected& line : expected) {
        SCOPED_TRACE(line.kind);
        const auto special = Insert(line.kind);
        const EXP_MATERIAL* material = FindExpMaterial(special.Get());
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(std::wstring(material->wcName), line.caption);
        EXPECT_EQ(material->iOldDBID, -special->GetLineID());
        EXPECT_EQ(material->liExpenceLineID, rate->GetLineID());
        EXPECT_DOUBLE_EQ(material->dblPrice, line.price);
        EXPECT_EQ(material->fUsed, line.usage);
        EXPECT_EQ(material->iPos, line.position);
        int32_t definer = 0;
        special->GetDefiner(&definer);
        EXPECT_EQ(definer, 7);
        const COMPONENT_DATA* component = FindComponentDataSecond(special.Get());
        if (line.component < 0.0) {
            EXPECT_EQ(component, nullptr);
            continue;
        }
        ASSERT_NE(component, nullptr);
        EXPECT_DOUBLE_EQ(component->dblPrice, line.component);
        EXPECT_DOUBLE_EQ(component->dblTotal, line.component);
        EXPECT_DOUBLE_EQ(component->dblCorrection * component->dblWinterRise * component->dblCommon, 1.0);
    }
}

TEST_F(SpecialLinesTest, ARateWithoutTheResourceGivesALineOfItsCaptionAndRateAlone)
{
    auto rate = Insert(LT_EXPENSE, 1);
    const auto debris = Insert(LT_DEBRIS_MASS);

    const EXP_MATERIAL* material = FindExpMaterial(debris.Get());
    ASSERT_NE(material, nullptr);
    EXP_MATERIAL expected;
    std::memset(&expected, 0, sizeof expected);
    expected.iOldDBID = -debris->GetLineID();
    expected.liExpenceLineID = rate->GetLineID();
    CopyText(expected.wcName, WideView(L"Масса мусора"));
    EXPECT_EQ(std::memcmp(material, &expected, sizeof expected), 0);
}

TEST_F(SpecialLinesTest, ASpecialLineWithNoRateAboveGetsNoBlocks)
{
    Insert(LT_TOTAL);
    const auto salary = Insert(LT_SALARY_UNIVERSAL);

    EXPECT_EQ(LineBlocksOf(salary.Get()), nullptr);
}

TEST_F(RegionalTableTest, ARateOfTheFifthVariantIsMadeWithItsLabourAndMarked)
{
    const auto marked = Insert(LT_EXPENSE, 4);
    const auto plain = Insert(LT_EXPENSE, 2);

    EXPECT_EQ(marked->GetCalcFlags() & 0x4, 0x4u);
    EXPECT_EQ(plain->GetCalcFlags() & 0x4, 0u);
    EXPECT_EQ(GetLineExpenseRecord(marked.Get())->iLabourCount, 2);
}

TEST_F(RegionalTableTest, TheMasterAnswersAsTheRegionalTable)
{
    GUID storage{};
    master->GetStorageInfo(&storage);
    EXPECT_EQ(storage, MakeGuid("5B212397-0004-46B2-8E1C-96D9C73F9E73"));
    const auto compatible = QueryAs<ISetupCompatible>(AsUnknown(master));
    ASSERT_TRUE(compatible);
    EXPECT_EQ(compatible->TestFlags(3), 3);

    const auto lines = QueryAs<IExpenseMaster>(AsUnknown(master));
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->Reserved3(), 6);
    EXPECT_EQ(lines->IsMachineLine(kBase + LT_MACHINE_RESOURCE), 1);
    EXPECT_EQ(lines->IsMachineLine(kBase + LT_COMPONENT), 0);

    EXPECT_EQ(master->GetColumnInfo(7), nullptr);
    EXPECT_EQ(master->GetColumnInfo(8), nullptr);
    EXPECT_EQ(master->GetColumnInfo(0), master->CExpenseMaster::GetColumnInfo(0));
    const auto factorsKz = QueryAs<IFactorsKZList>(AsUnknown(master));
    ASSERT_TRUE(factorsKz);
    EXPECT_EQ(factorsKz->Reserved5(), 0);
    const auto change = QueryAs<IDatabaseChange>(AsUnknown(master));
    ASSERT_TRUE(change);
    EXPECT_EQ(change->ChangeIndices(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(change->ChangeIndirectCosts(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_TRUE(QueryAs<INewCalcUnusedMat407x>(AsUnknown(master)));
    EXPECT_TRUE(QueryAs<IMtsnCmltResQtyCount4123>(AsUnknown(master)));

    ComPtr<IExternalPartCalculator> calculator;
    EXPECT_EQ(master->GetExternalPartCalculator(calculator.Put()), S_OK);
    EXPECT_FALSE(calculator);
}

TEST_F(RegionalTableTest, SpreadingARatesCoefficientsOverItsRowsDoesNothing)
{
    const auto rate = Insert(LT_EXPENSE, 2);
    ASSERT_EQ(Kinds().at(1), std::make_pair(int32_t{LT_COMPONENT}, ComponentVariant::Salary));
    EXPENSE_FACTOR correction = MakeNeutralFactor();
    CopyText(correction.wcName, WideView(L"Поправочные коэффициенты"));
    correction.dblSal = 1.5;
    const std::vector<EXPENSE_FACTOR> factors = {correction};
    std::vector<EXPENSE_FACTOR> read;
    const auto groups = QueryAs<IExpenseMasterMTSN>(AsUnknown(master));

    EXPECT_EQ(groups->ApplyLineFactors(&factors, rate.Get()), 1);
    EXPECT_EQ(groups->GetLineFactors(rate.Get(), &read), 1);
    EXPECT_TRUE(read.empty());
    EXPECT_DOUBLE_EQ(FindComponentData(At(1))->dblCorrection, 1.0);
}

// The universal wages of a rate: its wages line of the variant, price x correction x winter x common, times
// the coefficient and the rate's quantity; a line of that kind without the record of a resource is passed.
TEST_F(SpecialLinesTest, TheUniversalWagesComeFromTheRatesWagesLineTimesTheCoefficientAndTheQuantity)
{
    const auto rate = Insert(LT_EXPENSE, 1);
    GetLineExpenseRecord(rate.Get())->dblQuantity = 2.0;
    const int32_t rateId = rate->GetLineID();
    const auto universal = Insert(LT_SALARY_UNIVERSAL);
    COST_PROFIT_DATA special{};
    special.iExpenseLineID = rateId;
    special.dblCoefficient = 0.5;
    SetLineBlocks(universal.Get(), {BlockOf(special)});
    const auto wages = Insert(LT_SALARY_UNIVERSAL);
    EXP_MATERIAL material{};
    material.liExpenceLineID = rateId;
    COMPONENT_DATA component = MakeComponentData(100.0);
    component.dblCorrection = 1.1;
    component.dblCommon = 2.0;
    SetLineBlocks(wages.Get(), {BlockOf(material), BlockOf(component)});

    master->CalcUniversalSalaryCost(universal.Get());
    // 100 x 1.1 x 1.0 x 2.0 = 220; 220 x 0.5 x 2 = 220.
    EXPECT_DOUBLE_EQ(master->GetComponentData(wages.Get())->dblTotal, 220.0);
    EXPECT_DOUBLE_EQ(master->GetSpecialLineData(universal.Get())->dblTotal, 220.0);

    // A wages line of another rate is the first one met: nothing is computed.
    material.liExpenceLineID = rateId + 1000;
    component.dblTotal = 0.0;
    SetLineBlocks(wages.Get(), {BlockOf(material), BlockOf(component)});
    master->GetSpecialLineData(universal.Get())->dblTotal = 0.0;
    master->CalcUniversalSalaryCost(universal.Get());
    EXPECT_EQ(master->GetComponentData(wages.Get())->dblTotal, 0.0);
    EXPECT_EQ(master->GetSpecialLineData(universal.Get())->dblTotal, 0.0);
}

TEST_F(SpecialLinesTest, TheTestRegimeNamesEachSpecialLineByItsKind)
{
    const auto log = MakeCom<devhost::TestLog>();
    master->RecalcState().testLog = log;
    const struct
    {
        int32_t kind;
        bool universal;
        const wchar_t* name;
    } expected[] = {
        {LT_SALARY_UNIVERSAL, true, L"Строка зарплата с НР и СП"},
        {LT_MACHINES_UNIVERSAL, true, L"Строка экспл. машин с НР и СП от ЗПМ"},
        {LT_SOIL_VOLUME, false, L"Выемка грунта"},
        {LT_DEBRIS_MASS, false, L"Масса мусора"},
        {LT_OTHER_MATERIALS, false, L"Прочие материалы"},
        {LT_OTHER_MACHINES, false, L"Прочие машины"},
        {LT_EQUIPMENT_MASS, false, L"Масса оборудования"},
        {LT_OTHERS, false, L"Строка прочие"},
    };
    std::vector<ComPtr<IFormLine>> lines;
    for (const auto& line : expected) {
        SCOPED_TRACE(line.kind);
        lines.push_back(Insert(line.kind));
        log->text.clear();
        EXPECT_TRUE(line.universal ? master->DumpUniversalLine(lines.back().Get(), 0)
                                   : master->DumpSpecialResourceLine(lines.back().Get(), 0));
        EXPECT_EQ(log->text,
                  L"ID строки = " + std::to_wstring(lines.back()->GetLineID()) + L". " + line.name + L".");
    }
    // The dump of the whole table sends each special line to the dump of its kind.
    master->RecalcState().test.lineOptions = LineDump::Lines;
    log->text.clear();
    int tester = 0;
    EXPECT_TRUE(DumpLinesData(*master, &tester, kDumpLinesRequest));
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_THAT(log->text, testing::HasSubstr(L"ID строки = " + std::to_wstring(lines[i]->GetLineID()) +
                                                  L". " + expected[i].name + L"."))
            << expected[i].kind;
    // A line of no special kind takes the dump's own name.
    const auto material = Insert(LT_MATERIAL);
    log->text.clear();
    EXPECT_TRUE(master->DumpSpecialResourceLine(material.Get(), 0));
    EXPECT_THAT(log->text, testing::HasSubstr(L"Специальный ресурс МТСН."));
    master->RecalcState().testLog = nullptr;
}

} // namespace
