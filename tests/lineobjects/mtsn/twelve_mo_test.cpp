// The 12MO line objects and their enumerators: rates whose resources of mark 1 are not theirs to show, and
// index factors taken from the sub-rows kept under a rate.

#include "common/host_values.h"
#include "common/numbers.h"
#include "host/host_ids.h"
#include "lineobjects/line_walk.h"
#include "lineobjects/mtsn/twelve_mo_objects.h"
#include "lineobjects/object_fields.h"
#include "master/mtsn/mtsn_blocks.h"
#include "tests/lineobjects/mtsn/family_table.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using namespace lineobjects;

class TwelveMoTest : public FamilyTableTest
{
protected:
    ComPtr<ISingleExpense> RateObject(IFormLine* line)
    {
        ComPtr<IEnumExpenses> rates;
        EXPECT_EQ(CreateRateEnumerator12MO(Model().Get(), rates.Put()), S_OK);
        for (ComPtr<ISingleExpense> rate; rates->Next(rate.Put()) == S_OK;)
            if (rate->GetLineID() == line->GetLineID())
                return rate;
        return nullptr;
    }

    ComPtr<IEnumExpMaterials> MaterialsOf(IFormLine* line)
    {
        ComPtr<IEnumExpMaterials> materials;
        EXPECT_EQ(RateObject(line)->EnumMaterials(materials.Put()), S_OK);
        return materials;
    }

    /// A machine resource line of the rate with its record marked and, when given, a component.
    ComPtr<IFormLine> AddMachineResourceLine(IFormLine* rateLine, const wchar_t* code, int position, int mark,
                                             const COMPONENT_DATA* component)
    {
        EXP_MACHINE2 record{};
        std::wcscpy(record.wcCode, code);
        std::wcscpy(record.wcName, L"name");
        std::wcscpy(record.wcUnit, L"маш.-ч");
        record.iPos = static_cast<int16_t>(position);
        record.iOldDBID = WithResourceMark(88, mark);
        const auto line = AddBlockLine(LT_MACHINE_RESOURCE, record, component);
        Field(line.Get(), LineField::ParentRate).SetInt(rateLine->GetLineID());
        return line;
    }
};

TEST_F(TwelveMoTest, ARatesMaterialsLeaveOutTheMarkedAndTheUnaccountedAsTheMasterSays)
{
    const auto rate = AddRate(L"A", {Material(L"M1", 1, UM_USED), Material(L"M2", 2, UM_USED, 1),
                                     Material(L"M0", 3, UM_UNUSED), Material(L"M6", 4, UM_TRANSPORT)});
    const auto marked = AddRate(L"B", {Material(L"B1", 1, UM_USED, 1), Material(L"B2", 2, UM_UNUSED, 1)});
    const auto single = AddRate(L"C", {});
    single->GetData()->Expense.dblSalary = 0;
    single->GetData()->Expense.dblMaterials = 12;

    SetMasterPropertyInt(&table, Property::AddWithUnusedMaterials, 0);
    HRESULT end = S_OK;
    const auto materials = MaterialsOf(rate.Get());
    EXPECT_THAT(Codes<IExpMaterial>(materials.Get(), &end), ElementsAre(L"M1", L"M6"));
    EXPECT_EQ(end, E_FAIL);
    ComPtr<IExpMaterial> after;
    EXPECT_EQ(materials->Next(after.Put()), S_FALSE);

    SetMasterPropertyInt(&table, Property::AddWithUnusedMaterials, 1);
    EXPECT_THAT(Codes<IExpMaterial>(MaterialsOf(rate.Get()).Get()), ElementsAre(L"M1", L"M0", L"M6"));
    EXPECT_THAT(Codes<IExpMaterial>(MaterialsOf(marked.Get()).Get(), &end), ElementsAre());
    EXPECT_EQ(end, E_FAIL) << "every material is marked 1";
    // A rate of materials cost alone shows itself as its one material.
    EXPECT_THAT(Codes<IExpMaterial>(MaterialsOf(single.Get()).Get()), ElementsAre(L"C"));

    // The coefficient of materials goes with an unaccounted one only when the master says so.
    AddRateFactor(rate.Get(), SI_NONE, LF_COMPONENT, 1.0, 1.2);
    const auto factorOf = [&](int index) {
        auto materialsAgain = MaterialsOf(rate.Get());
        ComPtr<IExpMaterial> material;
        for (int i = 0; i <= index; ++i)
            materialsAgain->Next(material.Put());
        return material->GetQuantityFactor();
    };
    EXPECT_DOUBLE_EQ(factorOf(0), rate->GetFactor(SI_MATERIAL));
    EXPECT_EQ(factorOf(1), 1.0) << "unaccounted, without the coefficient";
    SetMasterPropertyInt(&table, Property::FactorOnUnusedMaterials, 1);
    EXPECT_DOUBLE_EQ(factorOf(1), rate->GetFactor(SI_MATERIAL));
}

TEST_F(TwelveMoTest, AMaterialLineIsEnumeratedOnceAndThenTheEnumerationEnds)
{
    const auto line = AddMaterialLine(L"L", UM_USED, {7, 1, 1, 1, 7});
    ComPtr<IEnumExpMaterials> materials;
    // A rate object of the form enumerates a material line as its rate would.
    CSingleExpense12MO* rate = nullptr;
    const auto object = MakeCom<CSingleExpense12MO>(Model(), line);
    rate = object.Get();
    ASSERT_EQ(rate->EnumMaterials(materials.Put()), S_OK);
    HRESULT end = S_OK;
    EXPECT_THAT(Codes<IExpMaterial>(materials.Get(), &end), ElementsAre(L"L"));
    EXPECT_EQ(end, S_FALSE);
    materials->Reset();
    EXPECT_THAT(Codes<IExpMaterial>(materials.Get()), ElementsAre(L"L"));
}

TEST_F(TwelveMoTest, MachinesMarkedOneAreNotTheRatesAndMachineLinesComeUnlessRatesOnly)
{
    AddRate(L"A", {}, {Machine(L"K1", 1), Machine(L"K2", 2, 1), Machine(L"K3", 3, 2)});
    EXP_MACHINE2 record{};
    std::wcscpy(record.wcCode, L"KL");
    AddBlockLine(LT_MACHINE, record, nullptr);
    AddRate(L"B", {}, {Machine(L"B1", 1, 1)});

    ComPtr<IEnumExpMachines> all;
    ASSERT_EQ(CreateMachineEnumerator12MO(Model().Get(), false, all.Put()), S_OK);
    HRESULT end = S_OK;
    EXPECT_THAT(Codes<IExpMachine>(all.Get(), &end), ElementsAre(L"K1", L"K3", L"KL"));
    EXPECT_EQ(end, E_FAIL);
    ComPtr<IEnumExpMachines> rates;
    ASSERT_EQ(CreateMachineEnumerator12MO(Model().Get(), true, rates.Put()), S_OK);
    EXPECT_THAT(Codes<IExpMachine>(rates.Get()), ElementsAre(L"K1", L"K3"));
    IExpMachine* occupied = reinterpret_cast<IExpMachine*>(1);
    EXPECT_EQ(rates->Next(&occupied), E_INVALIDARG);
}

TEST_F(TwelveMoTest, ACalculatedPriceTakesNoFactorAndATotalDoes)
{
    const auto rate = AddRate(L"A", {Material(L"M1", 1, UM_UNUSED_BASE)}, {Machine(L"K1", 2, 1)});
    const auto shown = AddResourceLine(rate.Get(), L"M1", 1, UM_UNUSED_BASE, 0, {5, 1, 1, 1, 5});
    const auto machineLine = AddMachineResourceLine(rate.Get(), L"K1", 2, 1, nullptr);
    for (int32_t field = 0; field < 20; ++field) {
        Field(shown.Get(), field).SetDouble(10 + field);
        Field(machineLine.Get(), field).SetDouble(10 + field);
    }
    const auto calculator = CalculatorOf(Model().Get());
    ComPtr<IExpMaterial> material;
    ASSERT_EQ(MaterialsOf(rate.Get())->Next(material.Put()), S_OK);
    ComPtr<IEnumExpMachines> machines;
    ASSERT_EQ(RateObject(rate.Get())->EnumMachines(machines.Put()), S_OK);
    EXPECT_THAT(Codes<IExpMachine>(machines.Get()), ElementsAre()) << "its one machine is marked 1";

    double price = 0;
    double total = 0;
    double expectedPrice = 0;
    double expectedTotal = 0;
    ASSERT_EQ(calculator->GetMappedValue(&expectedPrice, shown.Get(), UM_UNUSED_BASE), S_OK);
    ASSERT_EQ(calculator->GetMappedValueEx(&expectedTotal, shown.Get(), UM_UNUSED_BASE), S_OK);
    ASSERT_NE(expectedTotal, 0.0);
    EXPECT_EQ(material->GetCalcPrice(&price, 3.0), S_OK);
    EXPECT_EQ(price, expectedPrice);
    EXPECT_EQ(material->GetCalcTotal(&total, 3.0), S_OK);
    EXPECT_EQ(total, 3 * expectedTotal);
}

TEST_F(TwelveMoTest, AMaterialsIndexComesFromItsSubRowUnlessItIsAccounted)
{
    struct Case
    {
        int status;
        const COMPONENT_DATA* component;
        double factor;
    };
    const COMPONENT_DATA common{5, 1, 1, 1.5, 7.5};
    const COMPONENT_DATA zero{5, 1, 1, 0.0, 0};
    const Case cases[] = {
        {UM_UNUSED_BASE, &common, 1.5},                                 // the sub-row's common coefficient
        {UM_RESOURCE_BACK, &zero, 0.0}, {UM_UNUSED_BASE, nullptr, 1.0}, // a sub-row without a component
        {UM_UNUSED, &common, 1.0},                                      // plain prices
        {UM_USED, &common, 3.0},                                        // the rate's indexation of materials
    };
    for (const Case& test : cases) {
        const auto rate = AddRate(L"A", {Material(L"M1", 1, test.status)});
        AddRateFactor(rate.Get(), SI_INDEXING, LF_COMPONENT, 2.0, 3.0);
        EXP_MATERIAL record{};
        std::wcscpy(record.wcCode, L"M1");
        std::wcscpy(record.wcName, L"name");
        std::wcscpy(record.wcUnit, L"т");
        record.liExpenceLineID = rate->GetLineID();
        AddBlockLine(LT_RESOURCE, record, test.component);
        const auto material = MakeCom<CExpMaterial12MO>(rate, 0, true, false, Model(), nullptr);
        double value = 1;
        EXPECT_EQ(material->ApplyIndexFactors(&value), S_OK);
        EXPECT_DOUBLE_EQ(value, test.factor) << test.status;
    }
}

// A material's sub-row is the first line below its rate, to the end of the table, that the rate owns and that
// has the material's code, name and unit: it may stand below the next rate, and a line above the rate is
// none.
TEST_F(TwelveMoTest, AMaterialFindsTheSubRowItsRateOwnsWhereverItStandsBelowTheRate)
{
    const auto above =
        AddResourceLine(AddRate(L"X", {}).Get(), L"M1", 1, UM_UNUSED_BASE, 0, {5, 1, 1, 9, 45});
    const auto first = AddRate(L"A", {Material(L"M1", 1, UM_UNUSED_BASE)});
    const auto second = AddRate(L"B", {Material(L"M1", 1, UM_UNUSED_BASE)});
    const auto last = AddRate(L"C", {Material(L"M1", 1, UM_UNUSED_BASE)});
    FindExpMaterial(above.Get())->liExpenceLineID = last->GetLineID();
    for (const auto& rate : {first, second, last})
        AddRateFactor(rate.Get(), SI_INDEXING, LF_COMPONENT, 2.0, 3.0);
    AddResourceLine(second.Get(), L"M1", 1, UM_UNUSED_BASE, 0, {5, 1, 1, 2.5, 12.5});
    AddResourceLine(first.Get(), L"M2", 2, UM_UNUSED_BASE, 0, {5, 1, 1, 7, 35}); // another code
    AddResourceLine(first.Get(), L"M1", 1, UM_UNUSED_BASE, 0, {5, 1, 1, 4, 20});

    // One walk over the rates, as the host makes it, and each rate's first material (none is accounted).
    SetMasterPropertyInt(&table, Property::AddWithUnusedMaterials, 1);
    std::vector<ComPtr<IExpMaterial>> materials;
    ComPtr<IEnumExpenses> rates;
    ASSERT_EQ(CreateRateEnumerator12MO(Model().Get(), rates.Put()), S_OK);
    for (ComPtr<ISingleExpense> rate; rates->Next(rate.Put()) == S_OK;) {
        ComPtr<IEnumExpMaterials> own;
        ASSERT_EQ(rate->EnumMaterials(own.Put()), S_OK);
        if (ComPtr<IExpMaterial> material; own->Next(material.Put()) == S_OK)
            materials.push_back(material);
    }
    const auto factorOf = [](IExpMaterial* material) {
        double value = 1;
        EXPECT_EQ(material->ApplyIndexFactors(&value), S_OK);
        return value;
    };
    ASSERT_EQ(materials.size(), 3u);
    EXPECT_EQ(factorOf(materials[0].Get()), 4.0) << "below the next rate";
    EXPECT_EQ(factorOf(materials[1].Get()), 2.5);
    EXPECT_EQ(factorOf(materials[2].Get()), 1.0) << "the line it owns stands above it";

    // A sub-row added later is found by the materials of the same walk; one made alone finds it too.
    AddResourceLine(last.Get(), L"M1", 1, UM_UNUSED_BASE, 0, {5, 1, 1, 6, 30});
    EXPECT_EQ(factorOf(materials[2].Get()), 6.0);
    EXPECT_EQ(factorOf(MakeCom<CExpMaterial12MO>(first, 0, true, false, Model(), nullptr).Get()), 4.0);
}

TEST_F(TwelveMoTest, AMachinesSubRowSearchEndsAtAMachineLineNotMarkedOneOrTwo)
{
    const COMPONENT_DATA common{8, 1, 1, 1.25, 10};
    const auto rate = AddRate(L"A", {}, {Machine(L"K1", 1, 1)});
    AddRateFactor(rate.Get(), SI_INDEXING, LF_COMPONENT, 2.0, 3.0);
    AddMachineResourceLine(rate.Get(), L"OTHER", 5, 2, &common);
    AddMachineResourceLine(rate.Get(), L"K1", 1, 1, &common);
    const auto found = MakeCom<CExpMachine12MO>(rate, 0, Model(), nullptr);
    double value = 1;
    EXPECT_EQ(found->ApplyIndexFactors(&value), S_OK);
    EXPECT_EQ(value, 1.25) << "the sub-row's common coefficient";

    const auto blocked = AddRate(L"B", {}, {Machine(L"K1", 1, 1)});
    AddRateFactor(blocked.Get(), SI_INDEXING, LF_COMPONENT, 2.0, 3.0);
    AddMachineResourceLine(blocked.Get(), L"UNMARKED", 6, 0, &common);
    AddMachineResourceLine(blocked.Get(), L"K1", 1, 1, &common);
    const auto notFound = MakeCom<CExpMachine12MO>(blocked, 0, Model(), nullptr);
    value = 1;
    EXPECT_EQ(notFound->ApplyIndexFactors(&value), S_OK);
    EXPECT_EQ(value, 3.0) << "the rate's indexation of machines";
    EXPECT_EQ(notFound->Reserved26(), 1);
    EXPECT_EQ(notFound->MarkOldDBID(2), S_OK);
    EXPECT_EQ(ResourceMarkOf(blocked->GetData()->Expense.pMachines[0].Machine.iOldDBID), 2);
    EXPECT_EQ(notFound->CreateSyncId(1), E_NOTIMPL);
    EXPECT_EQ(notFound->GetSyncIdKind(), 3);
}

TEST_F(TwelveMoTest, AMachineLineWithoutARecordAnswersEmptyTexts)
{
    const auto line = Insert({kBase + LT_MACHINE, 0, 0});
    ThrowIfFailed(line->SetData(nullptr));
    const auto machine = MakeCom<CExpMachineLine12MO>(Model(), line);
    IHostText* text = nullptr;
    ASSERT_EQ(machine->GetCode(&text), S_OK);
    EXPECT_EQ(TakeText(text), L"");
    EXPECT_EQ(machine->GetPos(), -1);
    EXPECT_EQ(machine->ExtraFlag(), 1);
    EXPECT_EQ(machine->SetMachSalary(3), E_FAIL);

    // With a record and a component, a new wage also brings the component up to the machine's price.
    EXP_MACHINE2 record{};
    record.dblPrice = 4;
    const COMPONENT_DATA component{1, 2, 1, 1.5, 3};
    const auto priced = AddBlockLine(LT_MACHINE, record, &component);
    const auto pricedMachine = MakeCom<CExpMachineLine12MO>(Model(), priced);
    ASSERT_EQ(pricedMachine->SetMachSalary(3), S_OK);
    const LINE_BLOCKS& blocks = priced->GetData()->Blocks;
    EXPECT_EQ(static_cast<EXP_MACHINE2*>(blocks.pBlocks[0])->dblMachSalary, 3.0);
    EXPECT_EQ(static_cast<COMPONENT_DATA*>(blocks.pBlocks[1])->dblPrice, 4.0);
    EXPECT_EQ(static_cast<COMPONENT_DATA*>(blocks.pBlocks[1])->dblTotal, 12.0);
}

} // namespace
