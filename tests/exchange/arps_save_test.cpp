#include "common/extended_data.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/text.h"
#include "devhost/exchange/arps_recorder.h"
#include "devhost/host/form_line.h"
#include "host/exchange_interfaces.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "tests/support/host_lines.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

constexpr int kBase = 4900;

_EXTENDED_DATA Entry(int type)
{
    _EXTENDED_DATA entry{};
    entry.iType = type;
    return entry;
}

class ArpsSaveTest : public HostTest
{
protected:
    CQVKMaster& master = AddCostTable();
    ComPtr<devhost::ArpsRecorder> recorder = MakeCom<devhost::ArpsRecorder>();

    ComPtr<devhost::FormLine> AddLine(int kind, const _EXTENDED_DATA* data = nullptr, int variant = 0)
    {
        auto line = AddHostLine(master, kBase + kind, data, variant);
        return line;
    }

    template <class Record>
    ComPtr<devhost::FormLine> AddStandAlone(int kind, Record& record, int variant = 0)
    {
        _EXTENDED_DATA data = MakeBlockData(record);
        return AddLine(kind, &data, variant);
    }

    /// A rate of quantity 2: two labour entries, a machine, an accounted and an unaccounted material.
    ComPtr<devhost::FormLine> AddRate(const wchar_t* code)
    {
        _EXTENDED_DATA labour[2] = {Entry(RecordType::Labour), Entry(RecordType::Labour)};
        CopyText(labour[0].Labour.wcCode, L"1");
        labour[0].Labour.dblCost = 3;
        labour[0].Labour.dblPrice = 100;
        labour[0].Labour.dblAverageGrade = 3.5;
        CopyText(labour[1].Labour.wcCode, L"2");
        labour[1].Labour.dblCost = 1;
        _EXTENDED_DATA machine = Entry(RecordType::Machine);
        CopyText(machine.Machine.wcCode, L"M-1");
        machine.Machine.dblRate = 0.5;
        machine.Machine.dblPrice = 40;
        _EXTENDED_DATA materials[2] = {Entry(RecordType::Material), Entry(RecordType::Material)};
        CopyText(materials[0].Material.wcCode, L"101-1");
        materials[0].Material.fUsed = UM_USED;
        materials[0].Material.dblBuyPrice = 7.25;
        materials[0].Material.dblRate = 4;
        materials[0].Material.dblPrice = 8;
        CopyText(materials[1].Material.wcCode, L"101-2");
        CopyText(materials[1].Material.wcUnit, L"т");
        materials[1].Material.fUsed = UM_UNUSED;
        materials[1].Material.dblRate = 0.25;
        materials[1].Material.dblPrice = 15;

        _EXTENDED_DATA data = Entry(RecordType::Expense);
        SINGLE_EXPENSE& rate = data.Expense;
        CopyText(rate.wcCode, code);
        CopyText(rate.wcName, L"Кладка");
        CopyText(rate.wcUnit, L"м3");
        rate.dblDirectCost = 10;
        rate.dblSalary = 4;
        rate.dblMachines = 3;
        rate.dblMachSalary = 1;
        rate.dblMaterials = 3;
        rate.dblMachLabourCost = 0.75;
        rate.dblQuantity = 2;
        rate.dblDirectTotal = 30;
        rate.dblSalaryTotal = 12;
        rate.dblLabourCostTotal = 8;
        rate.iLabourCount = 2;
        rate.pLabourCosts = labour;
        rate.iMachineCount = 1;
        rate.pMachines = &machine;
        rate.iMaterialCount = 2;
        rate.pMaterials = materials;
        return AddLine(LT_EXPENSE, &data);
    }

    void Save()
    {
        const auto save = QueryAs<IARPSSave>(&master);
        ASSERT_TRUE(save);
        EXPECT_EQ(save->Save(recorder.Get()), S_OK);
    }
};

} // namespace

TEST_F(ArpsSaveTest, EmptyTableWritesItsSectionWithThirteenProperties)
{
    // Each rounding its own number of digits, and the options both ways.
    SetMasterPropertyInt(&master, Property::MoneyDigits, 2);
    SetMasterPropertyInt(&master, Property::NumberDigits, 3);
    SetMasterPropertyInt(&master, Property::SingleMoneyDigits, 4);
    SetMasterPropertyInt(&master, Property::SingleNumberDigits, 5);
    SetMasterPropertyInt(&master, Property::RoundUnitValues, 0);
    SetMasterPropertyInt(&master, Property::SumUnusedMaterials, 0);
    SetMasterPropertyInt(&master, Property::SumUnusedMachines, 1);
    Save();
    EXPECT_EQ(recorder->sectionNumber, 1);
    ASSERT_EQ(recorder->sectionProperties.size(), 13u);
    EXPECT_THAT(
        std::vector<std::wstring>(recorder->sectionProperties.begin() + 1, recorder->sectionProperties.end()),
        ElementsAre(L"SECTIONPROP$SECTION${C05B829A-7899-4DD4-8A5B-0E64A9BA7E2C}",
                    L"SECTIONPROP$MONEYROUND$2", L"SECTIONPROP$NUMBERROUND$3",
                    L"SECTIONPROP$SINGLEROUNDENABLED$Нет", L"SECTIONPROP$SINGLEMONEYROUND$4",
                    L"SECTIONPROP$SINGLENUMBERROUND$5", L"SECTIONPROP$INCLUDEINTOTAL$Да",
                    L"SECTIONPROP$AUTOENUM$Да", L"SECTIONPROP$DIRECTWITHUNUSEDMAT$Нет",
                    L"SECTIONPROP$DIRECTWITHUNUSEDMACH$Да", L"SECTIONPROP$USEMATERIALFACTOR$Нет",
                    L"SECTIONPROP$COMPUTECOLUMN$0"));
    EXPECT_THAT(recorder->positions, IsEmpty());

    EXPECT_EQ(QueryAs<IARPSSave>(&master)->Save(nullptr), E_INVALIDARG);
}

TEST_F(ArpsSaveTest, RateTravelsWithItsResourcesCoefficientsAndUnaccountedMaterials)
{
    const auto line = AddRate(L"01-01-001");
    line->SetCalcFlags(~0u, LineFlag::InTotal | LineFlag::DirectCostOnly);
    EXPENSE_FACTOR indexing = MakeNeutralFactor();
    indexing.iType = SI_INDEXING;
    indexing.dwFlags = LF_COMPONENT;
    indexing.dblSal = 1.2;
    CopyText(indexing.wcName, L"Индекс");
    line->AddFactor(&indexing);

    Save();

    ASSERT_EQ(recorder->positions.size(), 2u);
    const devhost::ArpsPositionEntry& rate = recorder->positions[0];
    EXPECT_EQ(rate.code, L"01-01-001");
    EXPECT_EQ(rate.unit, L"м3");
    EXPECT_THAT(rate.unitValues, ElementsAre(10, 4, 3, 1, 3, 0, 0, 0, 3, 0.75)) << "labour hours but code 2";
    EXPECT_THAT(rate.perUnitValues, ElementsAre(15, 6, 0, 0, 0, 0, 0, 0, 4, 0));
    EXPECT_EQ(rate.quantity, 2);
    EXPECT_EQ(rate.writtenAs, devhost::ArpsWriteKind::WithDefiner) << "no job kind";
    EXPECT_EQ(rate.definer, -1);
    EXPECT_THAT(rate.properties,
                ElementsAre(L"EXPENSEPROP$RECALCDIRECT$0", L"LINEPROP$PRINT$1", L"LINEPROP$INCLUDEINTOTAL$1",
                            L"LINEPROP$TYPE$EXPENSE", L"EXPENSEPROP$JOBKINDID$-1",
                            L"EXPENSEPROP$JOBKINDTYPE$1", L"EXPENSEPROP$JOBKINDNAME$<Нет вида работ>"));

    ASSERT_EQ(rate.resources.size(), 4u);
    EXPECT_EQ(rate.resources[0].kind, ArpsResourceKind::Labour);
    EXPECT_THAT(rate.resources[0].properties,
                ElementsAre(L"Строка ресурса трудозатрат расценки", L"RESOURCEPROP$KIND$LABOUR",
                            L"RESOURCEPROP$TYPE$1", L"RESOURCEPROP$AVERAGEGRADE$3.5"));
    EXPECT_EQ(rate.resources[2].kind, ArpsResourceKind::Machine);
    EXPECT_EQ(rate.resources[2].norm, 0.5);
    EXPECT_EQ(rate.resources[3].code, L"101-1");
    EXPECT_EQ(rate.resources[3].price, 8);
    EXPECT_EQ(rate.resources[3].currentPrice, 0) << "the registered class does not change resources";
    EXPECT_THAT(rate.resources[3].properties,
                ElementsAre(L"Строка ресурса учтенного материала расценки", L"RESOURCEPROP$KIND$MATERIAL",
                            L"RESOURCEPROP$BUYPRICE$7.25"));

    ASSERT_EQ(rate.factors.size(), 1u);
    EXPECT_EQ(rate.factors[0].factorCode, 0);
    EXPECT_EQ(rate.factors[0].component, 0);
    EXPECT_EQ(rate.factors[0].value, 1.2);
    EXPECT_EQ(rate.factors[0].name, L"Индекс");

    const devhost::ArpsPositionEntry& unaccounted = recorder->positions[1];
    EXPECT_EQ(unaccounted.code, L"101-2");
    EXPECT_THAT(unaccounted.unitValues, ElementsAre(15, 0, 0, 0, 15, 0, 0, 0, 0, 0));
    EXPECT_EQ(unaccounted.norm, 0.25);
    EXPECT_EQ(unaccounted.quantity, 0);
    EXPECT_EQ(unaccounted.properties.back(), L"LINEPROP$TYPE$EXPENSEUNUSEDMATERIAL");
}

TEST_F(ArpsSaveTest, RefusedRateWritesNothingMoreOfItAndTheWalkGoesOn)
{
    AddRate(L"REFUSED");
    AddRate(L"KEPT");
    recorder->refusedCodes.insert(L"REFUSED");

    Save();

    ASSERT_EQ(recorder->positions.size(), 2u);
    EXPECT_EQ(recorder->positions[0].code, L"KEPT");
    EXPECT_EQ(recorder->positions[0].resources.size(), 4u);
    EXPECT_EQ(recorder->positions[1].code, L"101-2");
}

TEST_F(ArpsSaveTest, AnEntryOfAnotherKindInAnArrayOfTheRateIsNotWritten)
{
    // Stored data can put an entry into the array of another kind: each array writes the entries of its own.
    _EXTENDED_DATA labour[2] = {Entry(RecordType::Material), Entry(RecordType::Labour)};
    CopyText(labour[0].Material.wcName, L"чужой материал");
    CopyText(labour[1].Labour.wcCode, L"1");
    labour[1].Labour.dblCost = 3;
    _EXTENDED_DATA machines[2] = {Entry(RecordType::Labour), Entry(RecordType::Machine)};
    CopyText(machines[0].Labour.wcCode, L"1");
    machines[0].Labour.dblCost = 5;
    CopyText(machines[1].Machine.wcCode, L"M-1");
    _EXTENDED_DATA materials[3] = {Entry(RecordType::Machine), Entry(RecordType::Labour),
                                   Entry(RecordType::Material)};
    CopyText(materials[0].Machine.wcCode, L"M-2");
    CopyText(materials[1].Labour.wcCode, L"1");
    CopyText(materials[2].Material.wcCode, L"101-1");
    materials[2].Material.fUsed = UM_UNUSED;
    _EXTENDED_DATA data = Entry(RecordType::Expense);
    SINGLE_EXPENSE& rate = data.Expense;
    CopyText(rate.wcCode, L"01-01-001");
    rate.dblQuantity = 1;
    rate.iLabourCount = 2;
    rate.pLabourCosts = labour;
    rate.iMachineCount = 2;
    rate.pMachines = machines;
    rate.iMaterialCount = 3;
    rate.pMaterials = materials;
    AddLine(LT_EXPENSE, &data);

    Save();

    ASSERT_EQ(recorder->positions.size(), 2u) << "the rate and its one unaccounted material";
    const devhost::ArpsPositionEntry& written = recorder->positions[0];
    EXPECT_EQ(written.unitValues[8], 3) << "the workers' hours of the labour entry alone";
    std::vector<std::pair<int32_t, std::wstring>> resources;
    for (const devhost::ArpsResourceRow& row : written.resources)
        resources.emplace_back(row.kind, row.code);
    EXPECT_THAT(resources, ElementsAre(std::pair<int32_t, std::wstring>(ArpsResourceKind::Labour, L"1"),
                                       std::pair<int32_t, std::wstring>(ArpsResourceKind::Machine, L"M-1")));
    EXPECT_EQ(recorder->positions[1].code, L"101-1");
}

TEST_F(ArpsSaveTest, StandAloneLinesCarryTheirKindsAndTotalsAndTextsNone)
{
    EXP_MATERIAL2 material{};
    CopyText(material.wcCode, L"МАТ");
    material.fUsed = UM_EQUIPMENT;
    material.dblPrice = 5;
    material.dblQuantity = 3;
    AddStandAlone(LT_MATERIAL, material);
    EXP_MATERIAL2 transport{};
    transport.dblPrice = 6;
    transport.liExpenceLineID = 2;
    transport.iPos = 31;
    AddStandAlone(LT_TRANSPORT, transport)->SetCalcFlags(~0u, LineFlag::TransportToMachines);
    EXP_MACHINE2 machine{};
    machine.dblPrice = 120;
    machine.dblMachSalary = 20;
    machine.dblMachLabourCost = 2;
    machine.dblQuantity = 1.5;
    AddStandAlone(LT_MACHINE, machine);
    EXP_MATERIAL2 cargo{};
    cargo.dblPrice = 6;
    cargo.dblRate = 1.5;
    cargo.iOldDBID = 4;
    cargo.fUsed = UM_LOADING;
    AddStandAlone(LT_LOAD_UNLOAD, cargo)->SetCalcFlags(~0u, LineFlag::LoadToUnusedMachines);
    AddLine(LT_TOTAL);
    AddLine(LT_TEXT);

    Save();

    ASSERT_EQ(recorder->positions.size(), 4u);
    EXPECT_THAT(recorder->positions[0].properties,
                ElementsAre(L"Строка неучтенного материала", L"MATERIALPROP$TYPE$4",
                            L"MATERIALPROP$BUYPRICE$0", L"LINEPROP$PRINT$1", L"LINEPROP$INCLUDEINTOTAL$1",
                            L"LINEPROP$TYPE$MATERIAL"));
    EXPECT_THAT(recorder->positions[0].unitValues, ElementsAre(5, 0, 0, 0, 5, 0, 0, 0, 0, 0));
    EXPECT_THAT(recorder->positions[0].perUnitValues, ElementsAre(5, 0, 0, 0, 5, 0, 0, 0, 0, 0));
    EXPECT_EQ(recorder->positions[0].quantity, 3);
    EXPECT_THAT(recorder->positions[1].unitValues, ElementsAre(6, 0, 6, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_THAT(recorder->positions[1].perUnitValues, ElementsAre(6, 0, 6, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_THAT(recorder->positions[1].properties,
                ElementsAreArray({L"Строка перевозки", L"LINEPROP$PRINT$1", L"LINEPROP$INCLUDEINTOTAL$0",
                                  L"TRANSPORTPROP$RESULT$1", L"TRANSPORTPROP$CARGOCLASS$2",
                                  L"TRANSPORTPROP$WORK$31", L"LINEPROP$TYPE$TRANSPORT"}));
    // A machine: its price in the direct cost and the machines, its wages and hours per unit.
    EXPECT_THAT(recorder->positions[2].unitValues, ElementsAre(120, 0, 120, 20, 0, 0, 0, 0, 0, 2));
    EXPECT_THAT(recorder->positions[2].perUnitValues, ElementsAre(120, 0, 120, 20, 0, 0, 0, 0, 0, 2));
    EXPECT_EQ(recorder->positions[2].quantity, 1.5);
    EXPECT_THAT(recorder->positions[2].properties,
                ElementsAre(L"Строка неучтенной машины", L"LINEPROP$PRINT$1", L"LINEPROP$INCLUDEINTOTAL$1",
                            L"LINEPROP$TYPE$MACHINE"));
    // Loading into unaccounted machines: the price in the machines, the workers' wage as machinists'.
    EXPECT_THAT(recorder->positions[3].unitValues, ElementsAre(6, 0, 6, 1.5, 0, 0, 0, 0, 0, 0));
    EXPECT_THAT(recorder->positions[3].perUnitValues, ElementsAre(6, 0, 6, 1.5, 0, 0, 0, 0, 0, 0));
    EXPECT_THAT(recorder->positions[3].properties,
                ElementsAreArray({L"Строка погрузки", L"LINEPROP$PRINT$1", L"LINEPROP$INCLUDEINTOTAL$0",
                                  L"LOADUNLOADPROP$RESULT$1", L"LOADUNLOADPROP$SALARY$1.5",
                                  L"LOADUNLOADPROP$POSITION$4", L"LINEPROP$TYPE$LOADUNLOAD",
                                  L"LOADUNLOADPROP$TYPE$0"}));
}

TEST_F(ArpsSaveTest, CoefficientLineSendsItsRowsToTheLineOperation)
{
    const auto line = AddLine(LT_FACTOR);
    EXPENSE_FACTOR regional = MakeNeutralFactor();
    regional.iType = SI_REGIONAL;
    regional.dwFlags = LF_FOT;
    regional.dblDir = 1.15;
    line->AddFactor(&regional);

    Save();

    ASSERT_EQ(recorder->lineFactors.size(), 2u);
    EXPECT_EQ(recorder->lineFactors[0].component, 0);
    EXPECT_EQ(recorder->lineFactors[1].component, 3);
    EXPECT_EQ(recorder->lineFactors[1].value, 1.15);
    EXPECT_EQ(recorder->lineFactors[1].origin, 2);
    EXPECT_EQ(recorder->lineFactors[1].factorCode, 10);
    EXPECT_THAT(recorder->positions, IsEmpty());
}
