// New material, machine, transport and loading lines of a regional table, made as the host makes them, from
// the item the user picks in the price base and from a code typed in: the period, catalogue and price base
// that each asks, the usage it takes and the winter and index factors of its component. The reference
// database is a stand-in that records what it was asked and answers with figures of the test.

#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/base_position.h"
#include "host/host_ids.h"
#include "master/mtsn/mtsn_blocks.h"
#include "platform/task_memory.h"
#include "refdb/cost_records.h"
#include "refdb/factor_records.h"
#include "tests/master/regional/regional_table.h"
#include "tests/support/facade_stand_in.h"

#include <gmock/gmock.h>

#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr wchar_t kBasePrices[] = L"Базисные цены 2001";
constexpr wchar_t kCurrentPrices[] = L"Текущие цены 2024";
constexpr wchar_t kCatalogue[] = L"Каталог индексов";

/// What the stand-in base was last asked: period, catalogue and price base.
struct Asked
{
    int month = 0;
    int year = 0;
    std::wstring catalogue;
    std::wstring base;
    int calls = 0;
};
Asked g_asked;
/// The index factors that the stand-in gives every code: a winter rise and an indexation, as values of the
/// materials, of the machines and of a record with one value.
double g_winterMaterials = 1.1;
double g_indexMachines = 3.0;
double g_indexMaterials = 2.0;

template <class Request>
void Note(const Request& request)
{
    g_asked = {request.iMonth, request.iYear, std::wstring(TextOf(request.wcFormText)),
               std::wstring(TextOf(request.wcBaseCode)), g_asked.calls + 1};
}

int ReplaceMaterial(BASE_MATERIAL* material)
{
    Note(*material);
    CopyText(material->wcCode, WideView(L"101-0001"));
    CopyText(material->wcBaseCode, WideView(kBasePrices));
    material->dblPrice = 10.0;
    return 1;
}
int ReplaceMachine(BASE_MACHINE* machine)
{
    Note(*machine);
    CopyText(machine->wcCode, WideView(L"020101"));
    machine->dblPrice = 40.0;
    machine->dblMachSalary = 6.0;
    return 1;
}
int ReplaceTransport(BASE_TRANSPORT* transport)
{
    Note(*transport);
    CopyText(transport->wcCode, WideView(L"310-1"));
    CopyText(transport->wcName, WideView(L"Перевозка"));
    transport->iProp25 = 7;
    transport->dblPrice = 5.0;
    return 1;
}
int ReplaceLoadUnload(BASE_LOADUNLOAD* loading)
{
    Note(*loading);
    CopyText(loading->wcCode, WideView(L"320-1"));
    CopyText(loading->wcName, WideView(L"Кирпич"));
    return 1;
}
int Refuse(BASE_MATERIAL* material)
{
    Note(*material);
    return 0;
}
int ChooseMaterial(const BASE_POSITION* position, BASE_MATERIAL* material)
{
    Note(*position);
    CopyText(material->wcCode, WideView(L"101-0002"));
    CopyText(material->wcBaseCode, WideView(kCurrentPrices));
    material->dblPrice = 8.0;
    return 1;
}
int ChooseMachine(const BASE_POSITION* position, BASE_MACHINE* machine)
{
    Note(*position);
    CopyText(machine->wcCode, WideView(L"020102"));
    CopyText(machine->wcBaseCode, WideView(kCurrentPrices));
    machine->dblPrice = 50.0;
    machine->dblMachSalary = 9.0;
    return 1;
}
int ChooseTransport(const BASE_POSITION* position, BASE_TRANSPORT* transport)
{
    Note(*position);
    CopyText(transport->wcCode, WideView(L"310-2"));
    CopyText(transport->wcName, WideView(L"Перевозка грузов"));
    transport->dblPrice = 12.0;
    return 1;
}
int ChooseNothing(const BASE_POSITION* position, BASE_MATERIAL*)
{
    Note(*position);
    return 0;
}
int FindMaterialCostEx(BASE_MATERIAL* material, int, int*, void*)
{
    Note(*material);
    material->dblPrice = 3.0;
    return 1;
}
int IndexingFactors(const char*, const char*, int, int, const wchar_t*, BASE_INDEX_FACTOR** factors)
{
    auto* records = static_cast<BASE_INDEX_FACTOR*>(CoTaskMemAlloc(3 * sizeof(BASE_INDEX_FACTOR)));
    std::memset(records, 0, 3 * sizeof(BASE_INDEX_FACTOR));
    records[0].iType = SI_WINTER_MATERIAL;
    records[0].dblK = 9.0;
    records[0].dblKMaterials = g_winterMaterials;
    records[0].dblKMachines = g_winterMaterials;
    records[1].iType = SI_INDEXING;
    records[1].dblK = 9.0;
    records[1].dblKMaterials = g_indexMaterials;
    records[1].dblKMachines = g_indexMachines;
    // A coefficient of another kind changes nothing of the component.
    records[2].iType = SI_OVERHEAD;
    records[2].dblKMaterials = records[2].dblKMachines = 5.0;
    *factors = records;
    return 3;
}

class LineSetupTest : public RegionalTableTest
{
protected:
    LineSetupTest()
    {
        g_asked = {};
        facade->ReplaceMaterial = &ReplaceMaterial;
        facade->ReplaceMachine = &ReplaceMachine;
        facade->ReplaceTransport = &ReplaceTransport;
        facade->ReplaceLoadUnload = &ReplaceLoadUnload;
        facade->ChooseMaterial = &ChooseMaterial;
        facade->ChooseMachine = &ChooseMachine;
        facade->ChooseTransport = &ChooseTransport;
        facade->FindMaterialCostEx = &FindMaterialCostEx;
        facade->GetResourceIndexingFactors = &IndexingFactors;
        form.SetProperty(FormProperty::BaseDate, devhost::ValueClass::Date, L"01.01.2001");
        form.SetProperty(FormProperty::PriceDate, devhost::ValueClass::Date, L"01.06.2024");
        form.SetProperty(FormProperty::IndexCatalogue, devhost::ValueClass::Text, kCatalogue);
        form.SetProperty(FormProperty::BasePriceBase, devhost::ValueClass::Text, kBasePrices);
        for (const int option : {Property::ChooseMaterial, Property::ChooseMachine, Property::ChooseTransport,
                                 Property::ChooseLoadUnload})
            SetMasterPropertyInt(master, option, 1);
        master->SetMonthYear(3, 2023);
    }

    /// The form's base of current prices: the base of base prices, or another.
    void SetCurrentBase(const wchar_t* base)
    {
        form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, base);
    }

    FacadeStandIn facade;
};

TEST_F(LineSetupTest, ANewMaterialIsPricedWhereTheFormsBasesSay)
{
    struct Case
    {
        const wchar_t* currentBase;
        int month;
        int year;
        const wchar_t* base;
        uint8_t usage;
    };
    // One base for both prices: the base-price period in it, and the material counts at base prices; two
    // bases: the current period in the base of current prices.
    const Case cases[] = {{kBasePrices, 1, 2001, kBasePrices, UM_UNUSED_BASE},
                          {kCurrentPrices, 6, 2024, kCurrentPrices, UM_UNUSED}};
    for (const Case& each : cases) {
        SetCurrentBase(each.currentBase);
        const auto line = Insert(LT_MATERIAL);
        SCOPED_TRACE(testing::Message() << each.year);
        EXPECT_EQ(g_asked.month, each.month);
        EXPECT_EQ(g_asked.year, each.year);
        EXPECT_EQ(g_asked.catalogue, kCatalogue);
        EXPECT_EQ(g_asked.base, each.base);
        const EXP_MATERIAL2* material = FindExpMaterial2(line.Get());
        ASSERT_NE(material, nullptr);
        EXPECT_STREQ(material->wcCode, L"101-0001");
        EXPECT_EQ(material->fUsed, each.usage);
        EXPECT_EQ(material->iOldDBID, -line->GetLineID());
        EXPECT_EQ(material->dblRate, 1.0);
        EXPECT_EQ(material->liExpenceLineID, -1);
        const COMPONENT_DATA* component = FindComponentDataSecond(line.Get());
        ASSERT_NE(component, nullptr);
        EXPECT_DOUBLE_EQ(component->dblPrice, 10.0);
        EXPECT_DOUBLE_EQ(component->dblWinterRise, 1.1);
        EXPECT_DOUBLE_EQ(component->dblCommon, 2.0);
        EXPECT_EQ(ToWide(GetLineItemBaseCode(line.Get())), each.base);
    }
}

TEST_F(LineSetupTest, AnEmptyMaterialLineOrOneThatTheBaseRefusesCountsAsTheBasesSay)
{
    SetCurrentBase(kBasePrices);
    const auto empty = Insert(LT_MATERIAL, 1);
    EXPECT_EQ(g_asked.calls, 0) << "the empty material line asks the base nothing";
    EXPECT_EQ(FindExpMaterial2(empty.Get())->fUsed, UM_UNUSED_BASE);

    SetCurrentBase(kCurrentPrices);
    EXPECT_EQ(FindExpMaterial2(Insert(LT_MATERIAL, 1).Get())->fUsed, UM_UNUSED);
    facade->ReplaceMaterial = &Refuse;
    const auto refused = Insert(LT_MATERIAL);
    EXPECT_EQ(g_asked.calls, 1);
    EXPECT_EQ(FindExpMaterial2(refused.Get())->fUsed, UM_UNUSED);
    EXPECT_EQ(FindExpMaterial2(refused.Get())->wcCode[0], 0);
    EXPECT_DOUBLE_EQ(FindComponentDataSecond(refused.Get())->dblCommon, 2.0) << "indexed all the same";
}

TEST_F(LineSetupTest, ANewMachineIsMarkedAndIndexedOnlyWhereTheBasesAreOne)
{
    SetCurrentBase(kCurrentPrices);
    const auto apart = Insert(LT_MACHINE_RESOURCE);
    EXPECT_EQ(std::make_pair(g_asked.month, g_asked.year), std::make_pair(3, 2023))
        << "the table's own period";
    EXPECT_EQ(g_asked.base, kCurrentPrices);
    const auto* machine =
        static_cast<const EXP_MACHINE2*>(LineBlockOfSize(apart.Get(), 0, BlockSize::Machine));
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->fUsed, UM_UNUSED);
    EXPECT_DOUBLE_EQ(machine->dblMachSalary, 6.0);
    EXPECT_DOUBLE_EQ(machine->dblMachLabourCost, 1.0);
    EXPECT_DOUBLE_EQ(FindComponentDataSecond(apart.Get())->dblPrice, 40.0);
    EXPECT_DOUBLE_EQ(FindComponentDataSecond(apart.Get())->dblCommon, 1.0);

    SetCurrentBase(kBasePrices);
    const auto one = Insert(LT_MACHINE_RESOURCE);
    EXPECT_EQ(std::make_pair(g_asked.month, g_asked.year), std::make_pair(1, 2001));
    EXPECT_EQ(g_asked.base, kBasePrices);
    machine = static_cast<const EXP_MACHINE2*>(LineBlockOfSize(one.Get(), 0, BlockSize::Machine));
    EXPECT_EQ(machine->fUsed, UM_UNUSED_BASE);
    EXPECT_DOUBLE_EQ(FindComponentDataSecond(one.Get())->dblWinterRise, 1.1);
    EXPECT_DOUBLE_EQ(FindComponentDataSecond(one.Get())->dblCommon, 3.0) << "the machines' value";
}

TEST_F(LineSetupTest, TransportAndLoadingAreTakenAtBasePricesWithTheirDefaultBits)
{
    SetCurrentBase(kCurrentPrices);
    const auto transport = Insert(LT_TRANSPORT);
    EXPECT_EQ(std::make_pair(g_asked.month, g_asked.year), std::make_pair(1, 2001));
    EXPECT_EQ(g_asked.base, kBasePrices);
    const EXP_MATERIAL2* record = FindExpMaterial2(transport.Get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->fUsed, UM_TRANSPORT);
    EXPECT_EQ(record->dblRate, 0.0);
    EXPECT_EQ(record->liExpenceLineID, 7) << "the kind of transport";
    EXPECT_EQ(LineBlocksOf(transport.Get())->cbBlocks[1], 0) << "no component";
    EXPECT_TRUE(transport->GetCalcFlags() & master->Options().transportDefault);

    const auto loading = Insert(LT_LOAD_UNLOAD, 0);
    const auto unloading = Insert(LT_LOAD_UNLOAD, 1);
    EXPECT_EQ(g_asked.base, kBasePrices);
    EXPECT_EQ(FindExpMaterial2(loading.Get())->fUsed, UM_LOADING);
    EXPECT_EQ(FindExpMaterial2(unloading.Get())->fUsed, UM_UNLOADING);
    EXPECT_EQ(FindExpMaterial2(loading.Get())->liExpenceLineID, -1);
    EXPECT_STREQ(FindExpMaterial2(loading.Get())->wcName, L"Погрузочные работы: Кирпич");
    EXPECT_STREQ(FindExpMaterial2(unloading.Get())->wcName, L"Разгрузочные работы: Кирпич");
    // LoadUnloadDefault is the loading bit: an unloading line takes the unloading bit for it.
    EXPECT_TRUE(loading->GetCalcFlags() & LineFlag::LoadingTotal);
    EXPECT_TRUE(unloading->GetCalcFlags() & LineFlag::UnloadingTotal);
    EXPECT_FALSE(unloading->GetCalcFlags() & LineFlag::LoadingTotal);
}

TEST_F(LineSetupTest, AnItemPickedInTheBaseIsMarkedWhenPickedForTheBasePricePeriod)
{
    SetCurrentBase(kCurrentPrices);
    SetMasterPropertyInt(master, Property::ChooseMaterial, 0);
    const auto line = Insert(LT_MATERIAL);

    // Current prices asked for: the price period and the price catalogue (the index catalogue here).
    BASE_POSITION current{};
    current.iMarker = 1;
    ASSERT_TRUE(master->InitNewLineFromBase(line.Get(), &current));
    EXPECT_EQ(std::make_pair(g_asked.month, g_asked.year), std::make_pair(6, 2024));
    EXPECT_EQ(g_asked.catalogue, kCatalogue);
    const EXP_MATERIAL2* material = FindExpMaterial2(line.Get());
    EXPECT_STREQ(material->wcCode, L"101-0002");
    EXPECT_EQ(material->fUsed, UM_UNUSED);
    const COMPONENT_DATA* component = FindComponentDataSecond(line.Get());
    EXPECT_DOUBLE_EQ(component->dblPrice, 8.0);
    EXPECT_DOUBLE_EQ(component->dblWinterRise, 1.1);
    EXPECT_DOUBLE_EQ(component->dblCommon, 2.0);

    // The base-price period in the price catalogue, which is not the table's own period: marked.
    BASE_POSITION base{};
    base.iMonth = 1;
    base.iYear = 2001;
    CopyText(base.wcFormText, WideView(kCatalogue));
    const auto machine = Insert(LT_MACHINE_RESOURCE);
    ASSERT_TRUE(master->InitNewLineFromBase(machine.Get(), &base));
    const auto* picked =
        static_cast<const EXP_MACHINE2*>(LineBlockOfSize(machine.Get(), 0, BlockSize::Machine));
    EXPECT_STREQ(picked->wcCode, L"020102");
    EXPECT_EQ(picked->fUsed, UM_UNUSED_BASE);
    EXPECT_DOUBLE_EQ(picked->dblMachSalary, 9.0);
    EXPECT_DOUBLE_EQ(FindComponentDataSecond(machine.Get())->dblCommon, 3.0);

    // The same when the table's own period is the base-price period: not marked.
    master->SetMonthYear(1, 2001);
    ASSERT_TRUE(master->InitNewLineFromBase(machine.Get(), &base));
    picked = static_cast<const EXP_MACHINE2*>(LineBlockOfSize(machine.Get(), 0, BlockSize::Machine));
    EXPECT_EQ(picked->fUsed, UM_UNUSED);

    // Nothing picked: the line stays as it was.
    facade->ChooseMaterial = &ChooseNothing;
    EXPECT_FALSE(master->InitNewLineFromBase(line.Get(), &current));
    EXPECT_STREQ(FindExpMaterial2(line.Get())->wcCode, L"101-0002");
}

TEST_F(LineSetupTest, ATypedMaterialIsLookedUpAtThePricesOfItsUsage)
{
    SetCurrentBase(kCurrentPrices);
    SetMasterPropertyInt(master, Property::ChooseMaterial, 0);
    struct Case
    {
        uint8_t usage;
        int year;
        const wchar_t* base;
    };
    // A returnable material at base prices, equipment at current prices.
    const Case cases[] = {{UM_BACK, 2001, kBasePrices}, {UM_EQUIPMENT, 2024, kCurrentPrices}};
    for (const Case& each : cases) {
        const auto line = Insert(LT_MATERIAL);
        FindExpMaterial2(line.Get())->fUsed = each.usage;
        FindComponentDataSecond(line.Get())->dblCorrection = 4.0;
        ASSERT_TRUE(master->FillMaterialLineFromText(line.Get(), L"101-0005"));
        EXPECT_EQ(g_asked.year, each.year);
        EXPECT_EQ(g_asked.base, each.base);
        EXPECT_STREQ(FindExpMaterial2(line.Get())->wcCode, L"101-0005");
        const COMPONENT_DATA* component = FindComponentDataSecond(line.Get());
        EXPECT_DOUBLE_EQ(component->dblCorrection, 1.0);
        EXPECT_DOUBLE_EQ(component->dblWinterRise, 1.1);
        EXPECT_DOUBLE_EQ(component->dblCommon, 2.0);
    }
    const auto transport = Insert(LT_TEXT);
    EXPECT_FALSE(master->FillMaterialLineFromText(transport.Get(), L"101-0005")) << "no material record";
}

TEST_F(LineSetupTest, AMaterialUnderARatePickedInTheBaseTakesItsPriceIntoItsIndexedComponent)
{
    SetCurrentBase(kCurrentPrices);
    Insert(LT_EXPENSE, 2);
    // A material under the rate, after its materials component; a returnable one after that.
    const auto material = Insert(LT_RESOURCE, 0, At(5)->GetLineID());
    const auto back = Insert(LT_RESOURCE_BACK, 0, At(6)->GetLineID());
    BASE_POSITION position{};
    for (const ComPtr<IFormLine>& line : {material, back}) {
        ASSERT_TRUE(master->InitNewLineFromBase(line.Get(), &position));
        const COMPONENT_DATA* component = FindComponentData(line.Get());
        ASSERT_NE(component, nullptr);
        EXPECT_DOUBLE_EQ(component->dblPrice, 8.0);
        EXPECT_DOUBLE_EQ(component->dblWinterRise, 1.1);
        EXPECT_DOUBLE_EQ(component->dblCommon, 2.0);
    }
    facade->ChooseMaterial = &ChooseNothing;
    EXPECT_FALSE(master->InitNewLineFromBase(material.Get(), &position));
}

TEST_F(LineSetupTest, ATransportPickedInTheBaseTakesTheTransportUsageAndTheDefaultBits)
{
    SetMasterPropertyInt(master, Property::ChooseTransport, 0);
    const auto line = Insert(LT_TRANSPORT);
    line->SetCalcFlags(~0u, 0);
    BASE_POSITION position{};
    EXPECT_FALSE(master->InitNewLineFromBase(line.Get(), &position)) << "no item of id 0";
    EXPECT_EQ(g_asked.calls, 0);
    position.iPositionID = 31;
    ASSERT_TRUE(master->InitNewLineFromBase(line.Get(), &position));
    const EXP_MATERIAL2* record = FindExpMaterial2(line.Get());
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->wcCode, L"310-2");
    EXPECT_DOUBLE_EQ(record->dblPrice, 12.0);
    EXPECT_EQ(record->fUsed, UM_TRANSPORT);
    EXPECT_TRUE(line->GetCalcFlags() & LineFlag::TransportTotal);
}

class FactorFormulaTest : public RegionalTableTest
{
protected:
    static EXPENSE_FACTOR Factor(double value, uint32_t flags = 0, int type = SI_NONE)
    {
        EXPENSE_FACTOR factor{};
        factor.iType = type;
        factor.dwFlags = flags;
        factor.dblDir = value;
        factor.dblMachSal = 7.0;
        return factor;
    }

    /// The formula of the list for the line, or nothing.
    std::optional<std::pair<std::string, double>> Formula(IFormLine* line,
                                                          std::vector<EXPENSE_FACTOR> factors)
    {
        std::string text = "untouched";
        double product = -1.0;
        const FACTOR_FORMULA_REQUEST request{&factors, line, &text, &product};
        if (!master->GetSpecialLineFactorFormula(&request)) {
            EXPECT_EQ(text, "untouched");
            return std::nullopt;
        }
        return std::make_pair(text, product);
    }
};

TEST_F(FactorFormulaTest, TheFormulaMultipliesAndDividesTheUsersCoefficients)
{
    Insert(LT_EXPENSE, 2);
    IFormLine* wages = At(1);
    ASSERT_EQ(Kinds().at(1), std::make_pair(int32_t{LT_COMPONENT}, int32_t{0}));
    ASSERT_EQ(Kinds().at(3), std::make_pair(int32_t{LT_COMPONENT}, int32_t{2}));
    const auto expect = [&](IFormLine* line, std::vector<EXPENSE_FACTOR> factors, const char* text,
                            double product) {
        const auto formula = Formula(line, std::move(factors));
        ASSERT_TRUE(formula.has_value()) << text;
        EXPECT_EQ(formula->first, text);
        EXPECT_DOUBLE_EQ(formula->second, product) << text;
    };
    expect(wages, {Factor(1.2), Factor(1.0), Factor(2.0, LF_DIVIDE), Factor(1.5)}, "1.2/2*1.5", 0.9);
    expect(wages, {Factor(4.0, LF_DIVIDE)}, "1/4", 0.25);
    expect(wages, {Factor(1.0), Factor(3.0, 0, SI_OVERHEAD)}, "1", 1.0);
    expect(wages, {Factor(3.0), Factor(0.0, LF_DIVIDE)}, "3/0", 0.0);
    expect(wages, {Factor(1.25, 0, SI_USER_DEFINED), Factor(2.0, 0, SI_TECH_UNIT)}, "1.25*2", 2.5);

    // A coefficient per component takes the multiplier of the line: the machinists' wages here.
    IFormLine* machinistsWages = At(3);
    expect(machinistsWages, {Factor(2.0, LF_COMPONENT)}, "7", 7.0);

    // The rate itself has no such formula, and an empty list gives none.
    EXPECT_EQ(Formula(At(0), {Factor(2.0)}), std::nullopt);
    EXPECT_EQ(Formula(wages, {}), std::nullopt);
    std::vector<EXPENSE_FACTOR> some{Factor(2.0)};
    double product = 0.0;
    const FACTOR_FORMULA_REQUEST withoutText{&some, wages, nullptr, &product};
    EXPECT_FALSE(master->GetSpecialLineFactorFormula(&withoutText));
}

} // namespace
