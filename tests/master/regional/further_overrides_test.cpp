// What the regional table answers otherwise than the MTSN table, through the interfaces a host asks: the
// cost kind of an estimate of restoration works, a resource's quantity, the base coefficients of indirect
// costs that its resources do not select, the formulas of an empty table, and the coefficient toolbar.

#include "common/host_values.h"
#include "common/host_text.h"
#include "common/text.h"
#include "host/coefficient_interfaces.h"
#include "host/database_change.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/regional/regional_change.h"
#include "tests/master/basechange/change_driver.h"
#include "tests/master/regional/regional_table.h"

#include <gmock/gmock.h>

namespace {

constexpr int kRestorationWorksProperty = 299;

std::wstring TextOfValue(IQVCellData* value)
{
    ComPtr<IHostText> text;
    value->GetText(text.Put());
    return text ? HostTextW(text.Get()) : std::wstring();
}

TEST_F(RegionalTableTest, TheCostKindReadsAsRestorationWorksWhereTheFormKeepsThemApart)
{
    const int constructionWorks = 1;
    ComPtr<IQVCellData> value;
    ASSERT_EQ(master->GetProperty(Property::CostKind, value.Put()), S_OK);
    value->SetInt(constructionWorks);
    EXPECT_EQ(TextOfValue(value.Get()), L"строительных работ");

    form.SetProperty(kRestorationWorksProperty, devhost::ValueClass::Number, L"1");
    ComPtr<IQVCellData> relabelled;
    ASSERT_EQ(master->GetProperty(Property::CostKind, relabelled.Put()), S_OK);
    relabelled->SetInt(constructionWorks);
    EXPECT_EQ(TextOfValue(relabelled.Get()), L"реставрационных работ");
    relabelled->SetInt(2);
    EXPECT_EQ(TextOfValue(relabelled.Get()), L"монтажных работ");
    EXPECT_EQ(relabelled->GetInt(), 2) << "the wrapped value takes the choice";

    // Other properties come as they are; an output is required.
    ComPtr<IQVCellData> digits;
    ASSERT_EQ(master->GetProperty(Property::MoneyDigits, digits.Put()), S_OK);
    EXPECT_EQ(digits->GetInt(), 2);
    EXPECT_EQ(master->GetProperty(Property::CostKind, nullptr), E_POINTER);
}

TEST_F(RegionalTableTest, AResourceQuantityTakesItsComponentsCorrectionUnderTheOption)
{
    const auto rate = Insert(LT_EXPENSE, 2);
    GetLineExpenseRecord(rate.Get())->dblQuantity = 4.0;
    const auto back = Insert(LT_RESOURCE_BACK, 0, At(5)->GetLineID());
    EXP_MATERIAL* material = FindExpMaterial(back.Get());
    ASSERT_NE(material, nullptr);
    material->dblRate = 0.5;
    material->liExpenceLineID = rate->GetLineID();
    COMPONENT_DATA* component = FindComponentData(back.Get());
    ASSERT_NE(component, nullptr);
    component->dblCorrection = 1.5;
    const auto calc = QueryAs<ICmltSpecificCalc>(AsUnknown(master));

    // Without the option the quantity of a returnable material: 4 x 0.5.
    double quantity = 0.0;
    const auto compatible = QueryAs<ISetupCompatible>(AsUnknown(master));
    constexpr int kQuantityWithCorrection = 0x8;
    compatible->SetCalcFlags(0, kQuantityWithCorrection);
    ASSERT_EQ(calc->GetMappedTypeValue(&quantity, back.Get()), S_OK);
    EXPECT_DOUBLE_EQ(quantity, 2.0);
    // With it, times the correction: 4 x 0.5 x 1.5.
    compatible->SetCalcFlags(kQuantityWithCorrection, kQuantityWithCorrection);
    ASSERT_EQ(calc->GetMappedTypeValue(&quantity, back.Get()), S_OK);
    EXPECT_DOUBLE_EQ(quantity, 3.0);

    EXPECT_EQ(calc->GetMappedTypeValue(nullptr, back.Get()), E_POINTER);
    EXPECT_EQ(calc->GetMappedTypeValue(&quantity, nullptr), E_POINTER);
    material->liExpenceLineID = -1;
    EXPECT_EQ(calc->GetMappedTypeValue(&quantity, back.Get()), E_FAIL) << "no rate";
}

TEST_F(RegionalTableTest, AResourceSelectsNoBaseCoefficientsOfIndirectCosts)
{
    const auto line = Insert(LT_MATERIAL);
    DATABASE_CHANGE_PARAMS params{AsUnknown(document.Get())};
    ConflictList conflicts;
    const ConflictList earlier;
    RecordingProgress recording;
    CProgressWnd* progress = &recording;
    EXPECT_EQ(master->SelectBaseIndirectFactorsOfUnusedMaterialLine(&params, &conflicts, progress, line.Get(),
                                                                    &earlier),
              S_OK);
    EXPECT_TRUE(conflicts.empty());
    EXPECT_EQ(
        master->SelectBaseIndirectFactorsOfResourceLine(&params, &conflicts, progress, line.Get(), nullptr),
        E_INVALIDARG);
    EXPECT_EQ(
        master->SelectBaseIndirectFactorsOfResourceBackLine(&params, &conflicts, progress, nullptr, &earlier),
        E_INVALIDARG);
}

TEST_F(RegionalTableTest, AnEmptyTableHasNoFormulasToClear)
{
    const auto correction = QueryAs<IExpMastersActCorrection>(AsUnknown(master));
    ASSERT_TRUE(correction);
    // The fields are those the table's formula mapping names: none, so a table with lines keeps its texts.
    int field = 0;
    ASSERT_TRUE(QueryAs<ITransForm>(AsUnknown(master)));
    EXPECT_EQ(QueryAs<ITransForm>(AsUnknown(master))->MapLineType(1, &field), E_NOTIMPL);
    EXPECT_EQ(correction->ClearFormulaFields(), S_OK) << "an empty table is no failure";
    Insert(LT_EXPENSE, 2);
    EXPECT_EQ(correction->ClearFormulaFields(), S_OK);
}

TEST_F(RegionalTableTest, TheToolbarEditsTheCoefficientsOfRatesAloneAndKeepsTheKindOfANewOne)
{
    const auto rate = Insert(LT_EXPENSE, 2);
    const auto factorLine = Insert(LT_FACTOR);
    const auto toolbar = QueryAs<IQVCoeffToolbarData>(AsUnknown(master));
    ASSERT_TRUE(toolbar);

    EXPENSE_FACTOR factor{};
    factor.iType = SI_OVERHEAD;
    CopyText(factor.wcName, WideView(L"Мой коэффициент"));
    ASSERT_EQ(toolbar->GetNewFactorTemplate(rate->GetLineID(), &factor), S_OK);
    EXPECT_EQ(factor.iType, SI_OVERHEAD);
    EXPECT_STREQ(factor.wcName, L"Мой коэффициент");
    EXPECT_EQ(factor.dblSal, 1.0);
    ASSERT_EQ(toolbar->GetNewFactorTemplate(factorLine->GetLineID(), &factor), S_OK);
    EXPECT_EQ(factor.dblSal, 0.0);
    EXPECT_EQ(toolbar->GetNewFactorTemplate(At(1)->GetLineID(), &factor), E_FAIL);
    EXPECT_EQ(toolbar->GetNewFactorTemplate(rate->GetLineID(), nullptr), E_INVALIDARG);

    // A line of coefficients is no rate: the toolbar does not edit it here.
    const int ids[] = {factorLine->GetLineID()};
    EXPECT_EQ(toolbar->EditLineFactors(reinterpret_cast<IHostPropertySheet*>(&factor), 1, ids, 0), E_FAIL);
    const int unknown[] = {987654};
    EXPECT_EQ(toolbar->EditLineFactors(reinterpret_cast<IHostPropertySheet*>(&factor), 1, unknown, 0),
              E_INVALIDARG);
    EXPECT_EQ(toolbar->EditLineFactors(nullptr, 1, ids, 0), E_INVALIDARG);
}

} // namespace

namespace {

TEST_F(RegionalTableTest, TheResourceLinesOfARateAreLinkedUpToTheFirstMachineLine)
{
    const auto rate = Insert(LT_EXPENSE, 2);
    // After the rows of the rate: a material, a machine line, and a material after it.
    const auto before = Insert(LT_RESOURCE, 0, At(5)->GetLineID());
    const auto machine = Insert(LT_MACHINE_RESOURCE, 0, At(6)->GetLineID());
    const auto after = Insert(LT_RESOURCE, 0, At(7)->GetLineID());
    ASSERT_EQ(Kinds().at(7).first, LT_RESOURCE);
    CopyText(FindExpMaterial(before.Get())->wcCode, WideView(L"101-0001"));
    CopyText(FindExpMaterial(after.Get())->wcCode, WideView(L"101-0002"));

    master->AddResourcesFromResourceLines(rate.Get());

    EXPECT_EQ(FindExpMaterial(before.Get())->liExpenceLineID, rate->GetLineID());
    EXPECT_EQ(FindExpMaterial(after.Get())->liExpenceLineID, -1) << "the machine line ends the walk";
    const SINGLE_EXPENSE* record = GetLineExpenseRecord(rate.Get());
    ASSERT_EQ(record->iMaterialCount, 1);
    EXPECT_STREQ(record->pMaterials[0].Material.wcCode, L"101-0001");
    EXPECT_EQ(FindExpMaterial(before.Get())->iPos, record->pMaterials[0].Material.iPos);
}

} // namespace

namespace {

TEST_F(RegionalTableTest, TheSmallSolutionsHoldWhatTheyAreGiven)
{
    EXPENSE_FACTOR factor{};
    factor.iType = SI_WINTER;
    factor.dblDir = 1.25;
    EXPENSE_FACTOR found{};
    ASSERT_TRUE(MakeFactorSolution(9, factor)->FindFactor(9, &found));
    EXPECT_EQ(found.iType, SI_WINTER);
    EXPECT_DOUBLE_EQ(found.dblDir, 1.25);

    double price = 0.0;
    std::wstring text;
    ASSERT_TRUE(MakePriceSolution(17, 2.5, "Индекс")->FindPrice(17, &price, &text));
    EXPECT_DOUBLE_EQ(price, 2.5);
    EXPECT_EQ(text, L"Индекс");
    EXPECT_FALSE(MakePriceSolution(17, 2.5, std::wstring())->FindPrice(9, &price, &text));

    form.SetProperty(FormProperty::IndexBase, devhost::ValueClass::Text, L"Индексы 2024");
    EXPECT_EQ(GetFormPropertyValueText(&form, FormProperty::IndexBase), L"Индексы 2024");
    EXPECT_EQ(GetFormPropertyValueText(nullptr, FormProperty::IndexBase), L"");
}

} // namespace
