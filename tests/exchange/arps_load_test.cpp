#include "common/extended_data.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/text.h"
#include "devhost/exchange/arps_recorder.h"
#include "devhost/host/form_line.h"
#include "host/amount_types.h"
#include "host/exchange_interfaces.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <string>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr int kBase = 4900;

struct ImportedLine
{
    ComPtr<IFormLine> line;
    int kind;
    int variant;
};

class ArpsLoadTest : public HostTest
{
protected:
    CQVKMaster& master = AddCostTable();
    ComPtr<devhost::ArpsRecorder> recorder = MakeCom<devhost::ArpsRecorder>();

    HRESULT Load(CQVKMaster& into)
    {
        int section = 1;
        return QueryAs<IARPSLoad>(&into)->Load(recorder.Get(), &section);
    }

    /// The lines that are not the table's own frame (headers and totals).
    std::vector<ImportedLine> Imported(CQVKMaster& of)
    {
        std::vector<ImportedLine> lines;
        for (const int32_t id : LineIds(of)) {
            ComPtr<IFormLine> line;
            of.GetLine(id, line.Put());
            LINE_TYPE_KEY key{};
            line->GetLineType(&key);
            const int kind = key.iTypeID - kBase;
            if (kind != LT_TABLE_HEADER && kind != LT_TABLE_SUBHEADER && kind != LT_TOTAL)
                lines.push_back({line, kind, key.iKey});
        }
        return lines;
    }

    static devhost::ArpsPositionEntry Position(const wchar_t* code, std::vector<std::wstring> properties,
                                               double norm = 0)
    {
        devhost::ArpsPositionEntry position;
        position.code = code;
        position.norm = norm;
        position.properties = std::move(properties);
        return position;
    }

    static const SINGLE_EXPENSE& Rate(const ImportedLine& line) { return line.line->GetData()->Expense; }

    static std::vector<std::wstring> MaterialCodes(const SINGLE_EXPENSE& rate)
    {
        std::vector<std::wstring> codes;
        for (int index = 0; index < rate.iMaterialCount; ++index)
            codes.emplace_back(rate.pMaterials[index].Material.wcCode);
        return codes;
    }
};

} // namespace

TEST_F(ArpsLoadTest, SavedTableComesBackInANewMaster)
{
    {
        _EXTENDED_DATA labour = {};
        labour.iType = RecordType::Labour;
        CopyText(labour.Labour.wcCode, L"1");
        labour.Labour.dblCost = 3;
        labour.Labour.dblAverageGrade = 3.5;
        _EXTENDED_DATA materials[2] = {};
        materials[0].iType = materials[1].iType = RecordType::Material;
        CopyText(materials[0].Material.wcCode, L"101-1");
        materials[0].Material.fUsed = UM_USED;
        materials[0].Material.dblPrice = 8;
        materials[0].Material.dblBuyPrice = 7.25;
        CopyText(materials[1].Material.wcCode, L"101-2");
        materials[1].Material.fUsed = UM_BACK;
        materials[1].Material.dblPrice = 15;
        materials[1].Material.dblRate = 0.25;
        _EXTENDED_DATA data = {};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, L"01-01-001");
        data.Expense.dblDirectCost = 10;
        data.Expense.dblSalary = 4;
        data.Expense.dblQuantity = 2;
        data.Expense.iLabourCount = 1;
        data.Expense.pLabourCosts = &labour;
        data.Expense.iMaterialCount = 2;
        data.Expense.pMaterials = materials;
        auto rate = MakeCom<devhost::FormLine>();
        rate->InitLine(kBase + LT_EXPENSE, 0, 0, -1);
        rate->SetData(&data);
        rate->SetDefiner(5);
        EXPENSE_FACTOR indexing = MakeNeutralFactor();
        indexing.iType = SI_INDEXING;
        indexing.dwFlags = LF_COMPONENT;
        indexing.dblSal = 1.2;
        rate->AddFactor(&indexing);
        master.AddLine(-1, rate.Get(), 0);

        EXP_MATERIAL2 cargo{};
        CopyText(cargo.wcCode, L"ПОГР");
        cargo.dblPrice = 6;
        cargo.dblRate = 1.5;
        cargo.iOldDBID = 4;
        _EXTENDED_DATA block = MakeBlockData(cargo);
        auto loading = MakeCom<devhost::FormLine>();
        loading->InitLine(kBase + LT_LOAD_UNLOAD, 0, 0, -1);
        loading->SetData(&block);
        master.AddLine(-1, loading.Get(), 0);
    }
    ASSERT_EQ(QueryAs<IARPSSave>(&master)->Save(recorder.Get()), S_OK);

    CQVKMaster& copy = AddCostTable();
    ASSERT_EQ(Load(copy), S_OK);

    const std::vector<ImportedLine> lines = Imported(copy);
    ASSERT_GE(lines.size(), 2u);
    const ImportedLine& rate = lines[0];
    ASSERT_EQ(rate.kind, LT_EXPENSE);
    ASSERT_TRUE(rate.line->GetData());
    ASSERT_EQ(rate.line->GetData()->iType, RecordType::Expense);
    EXPECT_EQ(rate.variant, 1);
    const SINGLE_EXPENSE& record = Rate(rate);
    EXPECT_EQ(std::wstring(record.wcCode), L"01-01-001");
    EXPECT_EQ(record.dblQuantity, 2);
    EXPECT_EQ(record.dblMachLabourFactor, 0) << "the workers' hours are no multiplier";
    int32_t definer = 0;
    rate.line->GetDefiner(&definer);
    EXPECT_EQ(definer, 5);
    EXPECT_TRUE(rate.line->GetCalcFlags() & LineFlag::DirectCostOnly);
    EXPECT_THAT(MaterialCodes(record), ElementsAre(L"101-1", L"101-2"));
    ASSERT_EQ(record.iMaterialCount, 2);
    EXPECT_EQ(record.pMaterials[0].Material.fUsed, UM_USED)
        << "accounted, though written without a current price";
    EXPECT_EQ(record.pMaterials[0].Material.dblBuyPrice, 7.25);
    EXPECT_EQ(record.pMaterials[1].Material.fUsed, UM_BACK);
    EXPECT_EQ(record.pMaterials[1].Material.dblRate, 0.25);
    ASSERT_EQ(record.iLabourCount, 1);
    EXPECT_EQ(record.pLabourCosts[0].Labour.dblAverageGrade, 3.5);

    const auto factors = QueryAs<ICoefficient>(rate.line);
    ASSERT_TRUE(factors);
    ASSERT_EQ(factors->GetCount(), 1);
    EXPENSE_FACTOR factor{};
    factors->GetFactor(0, &factor);
    EXPECT_EQ(factor.iType, SI_INDEXING);
    EXPECT_EQ(factor.dblSal, 1.2);

    const ImportedLine& loading = lines.back();
    EXPECT_EQ(loading.kind, LT_LOAD_UNLOAD);
    EXPECT_EQ(loading.variant, 0);
    const auto* cargo = static_cast<const EXP_MATERIAL2*>(loading.line->GetData()->Blocks.pBlocks[0]);
    EXPECT_EQ(cargo->dblPrice, 6);
    EXPECT_EQ(cargo->dblRate, 1.5);
    EXPECT_EQ(cargo->iOldDBID, 4);
}

TEST_F(ArpsLoadTest, RateAndResourceLinesComeBackToTheSameFigures)
{
    // A rate of quantity 2 with its direct cost kept: workers' labour 3 h at 100, machinists' 1 h, a machine
    // 2 at 50, an accounted material 2 at 8, an unaccounted one 0.25 at 15, and a coefficient of 1.2 on the
    // wages and 1.1 on the machines. Beside it a material line 4 at 8.25 and a machine line 1.5 at 120.
    _EXTENDED_DATA labour[2] = {};
    labour[0].iType = labour[1].iType = RecordType::Labour;
    CopyText(labour[0].Labour.wcCode, L"1");
    labour[0].Labour.dblCost = 3;
    labour[0].Labour.dblPrice = 100;
    CopyText(labour[1].Labour.wcCode, L"2");
    labour[1].Labour.dblCost = 1;
    _EXTENDED_DATA machine{};
    machine.iType = RecordType::Machine;
    CopyText(machine.Machine.wcCode, L"M-1");
    machine.Machine.dblRate = 2;
    machine.Machine.dblPrice = 50;
    _EXTENDED_DATA materials[2] = {};
    materials[0].iType = materials[1].iType = RecordType::Material;
    CopyText(materials[0].Material.wcCode, L"101-1");
    materials[0].Material.fUsed = UM_USED;
    materials[0].Material.dblPrice = 8;
    materials[0].Material.dblRate = 2;
    CopyText(materials[1].Material.wcCode, L"101-2");
    materials[1].Material.fUsed = UM_UNUSED;
    materials[1].Material.dblPrice = 15;
    materials[1].Material.dblRate = 0.25;
    _EXTENDED_DATA data = {};
    data.iType = RecordType::Expense;
    CopyText(data.Expense.wcCode, L"01-01-001");
    data.Expense.dblQuantity = 2;
    data.Expense.dblDirectCost = 416;
    data.Expense.dblSalary = 300;
    data.Expense.dblMachines = 100;
    data.Expense.dblMachSalary = 20;
    data.Expense.dblMaterials = 16;
    data.Expense.dblMachLabourCost = 1;
    data.Expense.iLabourCount = 2;
    data.Expense.pLabourCosts = labour;
    data.Expense.iMachineCount = 1;
    data.Expense.pMachines = &machine;
    data.Expense.iMaterialCount = 2;
    data.Expense.pMaterials = materials;
    auto rate = MakeCom<devhost::FormLine>();
    rate->InitLine(kBase + LT_EXPENSE, 0, 0, -1);
    rate->SetData(&data);
    // The import keeps the direct cost of every rate it reads.
    rate->SetCalcFlags(0, LineFlag::DirectCostOnly);
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    factor.iType = SI_USER_DEFINED;
    factor.dwFlags = LF_COMPONENT;
    factor.dblSal = 1.2;
    factor.dblMach = 1.1;
    rate->AddFactor(&factor);
    master.AddLine(-1, rate.Get(), 0);

    EXP_MATERIAL2 material{};
    CopyText(material.wcCode, L"101-3");
    material.dblPrice = 8.25;
    material.dblQuantity = 4;
    material.fUsed = UM_USED;
    EXP_MACHINE2 unaccounted{};
    CopyText(unaccounted.wcCode, L"020101");
    unaccounted.dblPrice = 120;
    unaccounted.dblQuantity = 1.5;
    unaccounted.dblMachSalary = 20;
    unaccounted.dblMachLabourCost = 1;
    const std::pair<int, void*> standAlone[] = {{LT_MATERIAL, &material}, {LT_MACHINE, &unaccounted}};
    const size_t sizes[] = {sizeof material, sizeof unaccounted};
    for (size_t index = 0; index < std::size(standAlone); ++index) {
        _EXTENDED_DATA block = MakeBlockData(standAlone[index].second, static_cast<int>(sizes[index]));
        auto line = MakeCom<devhost::FormLine>();
        line->InitLine(kBase + standAlone[index].first, 0, 0, -1);
        line->SetData(&block);
        master.AddLine(-1, line.Get(), 0);
    }
    form.InsertLine(master, -1, {kBase + LT_TOTAL, 0, 0});
    ASSERT_EQ(QueryAs<IARPSSave>(&master)->Save(recorder.Get()), S_OK);

    CQVKMaster& copy = AddCostTable();
    ASSERT_EQ(Load(copy), S_OK);
    form.InsertLine(copy, -1, {kBase + LT_TOTAL, 0, 0});

    // Money in thousandths: direct 2 x 416 + 33, wages 2 x 300 x 1.2, machines 2 x 100 x 1.1, materials
    // 2 x 16 + 33, machinists' wages 2 x 20, unaccounted materials 2 x 0.25 x 15, the machine line 1.5 x 120;
    // hours as they are: workers' 2 x 3, machinists' 2 x 1.
    const std::pair<int, double> expected[] = {
        {AT_DIRECT, 865000},      {AT_SALARY, 720000},         {AT_MACHINES, 220000},
        {AT_MATERIALS, 65000},    {AT_MACH_SALARY, 40000},     {AT_LABOUR_COST, 6},
        {AT_MACH_LABOUR_COST, 2}, {AT_UNUSED_MATERIALS, 7500}, {AT_UNUSED_MACHINES, 180000},
    };
    master.Recalculate();
    copy.Recalculate();
    for (const auto& [type, amount] : expected) {
        SCOPED_TRACE(type);
        EXPECT_EQ(master.GetAmountOfType(type, 0), amount);
        EXPECT_EQ(copy.GetAmountOfType(type, 0), amount);
    }
}

TEST_F(ArpsLoadTest, CoefficientsOfTheWholeDirectCostComeBackOnIt)
{
    _EXTENDED_DATA data = {};
    data.iType = RecordType::Expense;
    CopyText(data.Expense.wcCode, L"01-01-001");
    data.Expense.dblQuantity = 1;
    auto rate = MakeCom<devhost::FormLine>();
    rate->InitLine(kBase + LT_EXPENSE, 0, 0, -1);
    rate->SetData(&data);
    const std::pair<int, double> onDirect[] = {{SI_TIGHTNESS, 1.1}, {SI_USER_DEFINED, 1.2}};
    for (const auto& [type, value] : onDirect) {
        EXPENSE_FACTOR factor = MakeNeutralFactor();
        factor.iType = type;
        factor.dwFlags = LF_DIRECT;
        factor.dblDir = value;
        rate->AddFactor(&factor);
    }
    master.AddLine(-1, rate.Get(), 0);
    ASSERT_EQ(QueryAs<IARPSSave>(&master)->Save(recorder.Get()), S_OK);

    CQVKMaster& copy = AddCostTable();
    ASSERT_EQ(Load(copy), S_OK);
    const std::vector<ImportedLine> lines = Imported(copy);
    ASSERT_EQ(lines.size(), 1u);
    const auto factors = QueryAs<ICoefficient>(lines[0].line);
    ASSERT_TRUE(factors);
    ASSERT_EQ(factors->GetCount(), 2);
    for (int32_t index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        EXPENSE_FACTOR factor{};
        factors->GetFactor(index, &factor);
        EXPECT_EQ(factor.iType, onDirect[index].first);
        EXPECT_EQ(factor.dwFlags, uint32_t{LF_DIRECT});
        EXPECT_EQ(factor.dblDir, onDirect[index].second);
    }

    // Written again, each is the one row of the direct cost that it was.
    auto again = MakeCom<devhost::ArpsRecorder>();
    ASSERT_EQ(QueryAs<IARPSSave>(&copy)->Save(again.Get()), S_OK);
    ASSERT_EQ(again->positions.size(), 1u);
    const std::vector<devhost::ArpsFactorEntry>& rows = again->positions[0].factors;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].factorCode, 4);
    EXPECT_EQ(rows[1].factorCode, 10);
    for (size_t index = 0; index < rows.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(rows[index].component, 10);
        EXPECT_EQ(rows[index].value, onDirect[index].second);
        EXPECT_EQ(rows[index].properties.back(), L"FACTORPROP$APPLYTO$1");
    }
}

TEST_F(ArpsLoadTest, AnAdditionalSumComesBackWithItsValueThroughARecalculation)
{
    _EXTENDED_DATA data = {};
    data.iType = RecordType::Expense;
    CopyText(data.Expense.wcName, L"Непредвиденные");
    data.Expense.dblDirectTotal = 750;
    data.Expense.dblSalaryTotal = 40;
    auto sum = MakeCom<devhost::FormLine>();
    sum->InitLine(kBase + LT_ADDITIONAL_SUM, 0, 0, -1);
    sum->SetData(&data);
    master.AddLine(-1, sum.Get(), 0);
    ASSERT_EQ(QueryAs<IARPSSave>(&master)->Save(recorder.Get()), S_OK);

    CQVKMaster& copy = AddCostTable();
    ASSERT_EQ(Load(copy), S_OK);
    copy.Recalculate();

    const std::vector<ImportedLine> lines = Imported(copy);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].kind, LT_ADDITIONAL_SUM);
    EXPECT_EQ(Rate(lines[0]).dblDirectTotal, 750.0);
    EXPECT_EQ(Rate(lines[0]).dblSalaryTotal, 40.0);
    EXPECT_EQ(GetLinePropertyDouble(lines[0].line.Get(), 1), 750.0) << "the value cell";
}

TEST_F(ArpsLoadTest, MaterialsAfterAnUnreadPositionJoinNoEarlierRate)
{
    recorder->positions = {
        Position(L"101-0", {L"LINEPROP$TYPE$EXPENSEUNUSEDMATERIAL"}, 1), // no rate yet: dropped
        Position(L"A", {L"LINEPROP$TYPE$EXPENSE", L"EXPENSEPROP$RECALCDIRECT$1"}),
        Position(L"101-1", {}, 0.5), // no type, a norm: a material of A
        Position(L"B", {L"LINEPROP$TYPE$EXPENSE"}),
        Position(L"101-2", {L"LINEPROP$TYPE$EXPENSEUNUSEDMATERIAL"}, 1),
    };
    recorder->failingPositions.insert(3);

    ASSERT_EQ(Load(master), S_OK);

    const std::vector<ImportedLine> lines = Imported(master);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(MaterialCodes(Rate(lines[0])), ElementsAre(L"101-1"));
}

TEST_F(ArpsLoadTest, MaterialsAfterARefusedRateJoinNoEarlierRate)
{
    recorder->positions = {
        Position(L"A", {L"LINEPROP$TYPE$EXPENSE"}),
        Position(L"B", {L"LINEPROP$TYPE$EXPENSE"}),
        Position(L"101-1", {L"LINEPROP$TYPE$EXPENSEUNUSEDMATERIAL"}, 1),
    };
    form.SiteOf(master).RefuseLineAt(2);

    ASSERT_EQ(Load(master), S_OK);

    const std::vector<ImportedLine> lines = Imported(master);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(std::wstring(Rate(lines[0]).wcCode), L"A");
    EXPECT_THAT(MaterialCodes(Rate(lines[0])), IsEmpty());
}

TEST_F(ArpsLoadTest, APositionOfAnyKindWhoseLineIsRefusedIsPassedOver)
{
    for (const wchar_t* type : {L"ADDSUM", L"MATERIAL", L"MACHINE", L"TRANSPORT", L"LOADUNLOAD"}) {
        SCOPED_TRACE(type);
        CQVKMaster& into = AddCostTable();
        recorder->positions = {
            Position(L"X", {std::wstring(L"LINEPROP$TYPE$") + type}),
            Position(L"A", {L"LINEPROP$TYPE$EXPENSE"}),
        };
        form.SiteOf(into).RefuseLineAt(1);

        ASSERT_EQ(Load(into), S_OK);

        const std::vector<ImportedLine> lines = Imported(into);
        ASSERT_EQ(lines.size(), 1u) << "the refused line is not there, the rate after it is";
        EXPECT_EQ(lines[0].kind, LT_EXPENSE);
    }
}

TEST_F(ArpsLoadTest, KindsAreTakenFromTheListWithTheirDefaults)
{
    recorder->positions = {
        Position(L"T", {L"LINEPROP$TYPE$TOTAL"}),
        Position(L"R", {L"LINEPROP$TYPE$NOSUCHKIND"}),
        Position(L"U", {L"LINEPROP$TYPE$LOADUNLOAD"}),
        Position(L"M", {L"LINEPROP$TYPE$MATERIAL", L"MATERIALPROP$TYPE$4", L"LINEPROP$PRINT$0",
                        L"LINEPROP$INCLUDEINTOTAL$1"}),
    };
    recorder->positions[3].perUnitValues[0] = 2.5;

    ASSERT_EQ(Load(master), S_OK);

    const std::vector<ImportedLine> lines = Imported(master);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].kind, LT_EXPENSE);
    EXPECT_EQ(lines[0].variant, 1);
    EXPECT_TRUE(lines[0].line->GetCalcFlags() & LineFlag::DirectCostOnly);
    EXPECT_EQ(lines[1].kind, LT_LOAD_UNLOAD);
    EXPECT_EQ(lines[1].variant, 1) << "unloading without a type";
    EXPECT_EQ(lines[2].kind, LT_MATERIAL);
    const auto* material = static_cast<const EXP_MATERIAL2*>(lines[2].line->GetData()->Blocks.pBlocks[0]);
    EXPECT_EQ(material->fUsed, UM_EQUIPMENT);
    EXPECT_EQ(material->dblPrice, 2.5);
    EXPECT_EQ(material->dblRate, 1.0);
    EXPECT_TRUE(lines[2].line->GetCalcFlags() & LineFlag::InTotal);
}

TEST_F(ArpsLoadTest, OnlyAnUncountableReaderFailsTheLoad)
{
    const size_t before = LineIds(master).size();
    recorder->failPositionCount = true;
    EXPECT_EQ(Load(master), E_FAIL);
    EXPECT_EQ(LineIds(master).size(), before);

    int section = 1;
    EXPECT_EQ(QueryAs<IARPSLoad>(&master)->Load(nullptr, &section), E_POINTER);
    EXPECT_EQ(QueryAs<IARPSLoad>(&master)->Load(recorder.Get(), nullptr), E_POINTER);
    EXPECT_THAT(Imported(master), IsEmpty());
}
