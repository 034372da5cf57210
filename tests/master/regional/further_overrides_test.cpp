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
    const BaseChangeCall call{
        .params = &params, .conflicts = &conflicts, .progress = progress, .earlier = &earlier};
    EXPECT_EQ(master->SelectBaseIndirectFactorsOfUnusedMaterialLine(call, line.Get()), S_OK);
    EXPECT_TRUE(conflicts.empty());
    EXPECT_EQ(master->SelectBaseIndirectFactorsOfResourceLine(
                  {.params = &params, .conflicts = &conflicts, .progress = progress}, line.Get()),
              E_INVALIDARG);
    EXPECT_EQ(master->SelectBaseIndirectFactorsOfResourceBackLine(call, nullptr), E_INVALIDARG);
}

devhost::CellValue& FieldOf(IFormLine* line, int32_t id)
{
    return static_cast<devhost::FormLine*>(line)->Field(id);
}

/// The formula a line keeps in each of the fields 11 to 16.
std::vector<std::wstring> FormulasOf(IFormLine* line)
{
    std::vector<std::wstring> formulas;
    for (int32_t field = 11; field <= 16; ++field) {
        ComPtr<IHostText> second;
        EXPECT_EQ(FieldOf(line, field).GetSecondValue(second.Put()), S_OK);
        formulas.push_back(HostTextW(second.Get()));
    }
    return formulas;
}

/// A line of every kind that has a formula, and a text line; each of them with a formula in the fields 11
/// to 16.
template <class Insert>
std::vector<ComPtr<IFormLine>> LinesOfEveryFormulaKind(const Insert& insert)
{
    std::vector<ComPtr<IFormLine>> lines;
    for (const auto& [kind, variant] : {std::pair{LT_EXPENSE, 2},
                                        {LT_LOAD_UNLOAD, 0},
                                        {LT_LOAD_UNLOAD, 1},
                                        {LT_MACHINE_RESOURCE, 0},
                                        {LT_MATERIAL, 0},
                                        {LT_TRANSPORT, 0},
                                        {LT_TEXT, 0}}) {
        lines.push_back(insert(kind, variant));
        EXPECT_TRUE(lines.back()) << kind;
        for (int32_t field = 11; field <= 16; ++field)
            FieldOf(lines.back().Get(), field).SetSecondText(MakeHostText(L"A*2").Get());
    }
    return lines;
}

TEST_F(RegionalTableTest, TheTableMapsNoFormulaFieldAndSoEveryFormulaStays)
{
    const auto correction = QueryAs<IExpMastersActCorrection>(AsUnknown(master));
    ASSERT_TRUE(correction);
    int field = 0;
    ASSERT_TRUE(QueryAs<ITransForm>(AsUnknown(master)));
    EXPECT_EQ(QueryAs<ITransForm>(AsUnknown(master))->MapLineType(1, &field), E_NOTIMPL);
    EXPECT_EQ(correction->ClearFormulaFields(), S_OK) << "an empty table is no failure";

    const auto lines =
        LinesOfEveryFormulaKind([&](int32_t kind, int32_t variant) { return Insert(kind, variant); });
    EXPECT_EQ(correction->ClearFormulaFields(), S_OK);
    for (const auto& line : lines)
        EXPECT_THAT(FormulasOf(line.Get()), testing::Each(L"A*2"));
}

/// A regional table whose formula mapping names field 10 + the kind of formula, and which can refuse the
/// enumerator of its lines.
class CMappedRegionalMaster : public CTestRegionalMaster
{
public:
    HRESULT MapLineType(int32_t kind, int32_t* field) override
    {
        mappedQuietly.push_back(IsWritingQuietly());
        *field = 10 + kind;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetLines(IEnumLines** lines) override
    {
        return refuseLines ? E_OUTOFMEMORY : CTestRegionalMaster::GetLines(lines);
    }

    bool refuseLines = false;
    /// Whether the lines' synchronisation was held off at each mapping.
    std::vector<bool> mappedQuietly;
};

class MappedRegionalTableTest : public RegionalTableTest
{
protected:
    MappedRegionalTableTest() : RegionalTableTest(std::type_identity<CMappedRegionalMaster>()) {}

    CMappedRegionalMaster& Mapped() { return static_cast<CMappedRegionalMaster&>(*master); }
};

TEST_F(MappedRegionalTableTest, EachPricedLineLosesTheFormulaOfTheFieldMappedForItsKind)
{
    const auto lines =
        LinesOfEveryFormulaKind([&](int32_t kind, int32_t variant) { return Insert(kind, variant); });
    const auto correction = QueryAs<IExpMastersActCorrection>(AsUnknown(master));
    ASSERT_TRUE(correction);
    EXPECT_EQ(correction->ClearFormulaFields(), S_OK);

    // The kinds: 1 a rate, 5 loading, 6 unloading, 3 a machine line, 2 a material line, 4 transport.
    const std::wstring f = L"A*2";
    using testing::ElementsAre;
    EXPECT_THAT(FormulasOf(lines[0].Get()), ElementsAre(L"", f, f, f, f, f));
    EXPECT_THAT(FormulasOf(lines[1].Get()), ElementsAre(f, f, f, f, L"", f));
    EXPECT_THAT(FormulasOf(lines[2].Get()), ElementsAre(f, f, f, f, f, L""));
    EXPECT_THAT(FormulasOf(lines[3].Get()), ElementsAre(f, f, L"", f, f, f));
    EXPECT_THAT(FormulasOf(lines[4].Get()), ElementsAre(f, L"", f, f, f, f));
    EXPECT_THAT(FormulasOf(lines[5].Get()), ElementsAre(f, f, f, L"", f, f));
    EXPECT_THAT(FormulasOf(lines[6].Get()), testing::Each(f)) << "a text line has no formula";
    EXPECT_THAT(Mapped().mappedQuietly, testing::ElementsAre(false, false, false, false, false, false))
        << "the lines' synchronisation stays on";

    // Without the enumerator of its lines the table fails and changes nothing.
    for (const auto& line : lines)
        FieldOf(line.Get(), 11).SetSecondText(MakeHostText(L"B").Get());
    Mapped().refuseLines = true;
    EXPECT_EQ(correction->ClearFormulaFields(), E_FAIL);
    ComPtr<IHostText> kept;
    ASSERT_EQ(FieldOf(lines[0].Get(), 11).GetSecondValue(kept.Put()), S_OK);
    EXPECT_EQ(HostTextW(kept.Get()), L"B");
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
