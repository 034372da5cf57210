#include "common/host_records.h"
#include "devhost/exchange/arps_recorder.h"
#include "devhost/host/form_line.h"
#include "exchange/arps/line_properties.h"
#include "host/host_ids.h"
#include "platform/com_object.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

/// A list as the host hands one back.
class Texts
{
public:
    Texts(std::initializer_list<std::string> items) { MakePropertyList(m_list.Get(), items); }
    const ArpsPropertyList& Get() const { return m_list.Get(); }

private:
    PropertyList m_list;
};

std::vector<std::wstring> Items(const ArpsPropertyList& list)
{
    std::vector<std::wstring> items;
    for (BSTR item : list)
        items.emplace_back(item);
    return items;
}

EXPENSE_FACTOR Factor(int type, uint32_t flags)
{
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    factor.iType = type;
    factor.dwFlags = flags;
    return factor;
}

struct SentRow
{
    int component;
    double value;
    bool operator==(const SentRow&) const = default;
};

std::vector<SentRow> Rows(const std::vector<devhost::ArpsFactorEntry>& factors)
{
    std::vector<SentRow> rows;
    for (const auto& factor : factors)
        rows.push_back({factor.component, factor.value});
    return rows;
}

} // namespace

TEST(LinePropertiesTest, KeysCarryTrimmedNumbersAndRegistryGuids)
{
    EXPECT_EQ(MakePropertyKeyDouble("RESOURCEPROP", "BUYPRICE", 12.50), "RESOURCEPROP$BUYPRICE$12.5");
    EXPECT_EQ(MakePropertyKeyDouble("RESOURCEPROP", "BUYPRICE", 0.0), "RESOURCEPROP$BUYPRICE$0");
    EXPECT_EQ(MakePropertyKeyDouble("LOADUNLOADPROP", "SALARY", 100.0), "LOADUNLOADPROP$SALARY$100");
    EXPECT_EQ(MakePropertyKeyInt("LINEPROP", "PRINT", 1), "LINEPROP$PRINT$1");
    EXPECT_EQ(MakePropertyKeyGuid(
                  "SECTIONPROP", "SECTION",
                  GUID{0xc05b829a, 0x7899, 0x4dd4, {0x8a, 0x5b, 0x0e, 0x64, 0xa9, 0xba, 0x7e, 0x2c}}),
              "SECTIONPROP$SECTION${C05B829A-7899-4DD4-8A5B-0E64A9BA7E2C}");
}

TEST(LinePropertiesTest, ListsHoldTheirKindsItemsInOrder)
{
    PropertyList list;
    EXPENSE_MATERIAL material{};
    material.fUsed = UM_BACK;
    material.dblBuyPrice = 2.5;
    BuildUnusedResourceProperties(*list.Put(), material, true, false);
    EXPECT_THAT(Items(list.Get()),
                ElementsAre(L"Строка неучтенного ресурса расценки", L"RESOURCEPROP$KIND$UNUSEDMATERIAL",
                            L"RESOURCEPROP$TYPE$3", L"RESOURCEPROP$BUYPRICE$2.5", L"LINEPROP$PRINT$1",
                            L"LINEPROP$INCLUDEINTOTAL$0", L"LINEPROP$TYPE$EXPENSEUNUSEDMATERIAL"));

    BuildLoadUnloadLineProperties(*list.Put(), false, false, true, true, 1.25, 7);
    EXPECT_THAT(Items(list.Get()), ElementsAre(L"Строка разгрузки", L"LINEPROP$PRINT$0",
                                               L"LINEPROP$INCLUDEINTOTAL$1", L"LOADUNLOADPROP$RESULT$1",
                                               L"LOADUNLOADPROP$SALARY$1.25", L"LOADUNLOADPROP$POSITION$7",
                                               L"LINEPROP$TYPE$LOADUNLOAD", L"LOADUNLOADPROP$TYPE$1"));

    BuildTotalLineProperties(*list.Put(), true, false, false, 3);
    EXPECT_THAT(Items(list.Get()),
                ElementsAre(L"Строка \"ИТОГО\"", L"LINEPROP$PRINT$1", L"LINEPROP$INCLUDEINTOTAL$0",
                            L"TOTALPROP$FLAGS$0", L"TOTALPROP$DEFINER$3", L"LINEPROP$TYPE$TOTAL"));
}

TEST(LinePropertiesTest, ValuesAreFoundByGroupAndExactKey)
{
    const Texts list{"Строка перевозки", "LINEPROP$TYPE$TRANSPORT", "TRANSPORTPROP$WORK$12",
                     "EXPENSEPROP$JOBKINDNAME$a$b"};
    EXPECT_EQ(FindLinePropertyValue("LINEPROP", "TYPE", list.Get()), "TRANSPORT");
    EXPECT_EQ(FindLinePropertyValue("EXPENSEPROP", "JOBKINDNAME", list.Get()), "a$b");
    EXPECT_EQ(FindLinePropertyValue("LINEPROP", "PRINT", list.Get()), "");
    EXPECT_EQ(FindLinePropertyValue("TRANSPORTPROP", "work", list.Get()), "");
    EXPECT_EQ(FindLinePropertyValue("LINEPROP", "TYPE", ArpsPropertyList{}), "");

    EXPECT_EQ(FactorKeyToSummaryItem("INDEXING"), SI_INDEXING);
    EXPECT_EQ(FactorKeyToSummaryItem("TECHPART"), SI_TECH_UNIT);
    EXPECT_EQ(FactorKeyToSummaryItem("indexing"), SI_NONE);
}

TEST(LinePropertiesTest, ReadersTakeOnlyTheirKindsPresentValues)
{
    EXPENSE_MATERIAL material{};
    material.dblBuyPrice = 9;
    ReadResourceProperties(Texts{"x", "RESOURCEPROP$KIND$MATERIAL", "RESOURCEPROP$BUYPRICE$3,5"}.Get(),
                           material);
    EXPECT_EQ(material.dblBuyPrice, 3.5) << "a decimal comma reads too";
    EXPECT_EQ(material.fUsed, UM_USED);

    EXPENSE_MATERIAL untouched{};
    untouched.dblBuyPrice = 9;
    ReadUnusedResourceProperties(Texts{"x", "RESOURCEPROP$KIND$MATERIAL", "RESOURCEPROP$BUYPRICE$3"}.Get(),
                                 untouched);
    EXPECT_EQ(untouched.dblBuyPrice, 9);
    ReadUnusedResourceProperties(
        Texts{"x", "RESOURCEPROP$KIND$UNUSEDMATERIAL", "RESOURCEPROP$TYPE$4", "RESOURCEPROP$BUYPRICE$"}.Get(),
        untouched);
    EXPECT_EQ(untouched.fUsed, UM_EQUIPMENT);
    EXPECT_EQ(untouched.dblBuyPrice, 9) << "an empty value is ignored";

    auto line = MakeCom<devhost::FormLine>();
    line->SetCalcFlags(~0u, LineFlag::TransportToMaterials | LineFlag::InTotal);
    EXP_MATERIAL transport{};
    ReadTransportLineProperties(Texts{"x", "LINEPROP$TYPE$TRANSPORT", "TRANSPORTPROP$RESULT$1",
                                      "TRANSPORTPROP$CARGOCLASS$2", "TRANSPORTPROP$WORK$31"}
                                    .Get(),
                                line.Get(), transport);
    EXPECT_EQ(line->GetCalcFlags(), 1u) << "RESULT replaces the whole state word";
    EXPECT_EQ(transport.liExpenceLineID, 2);
    EXPECT_EQ(transport.iPos, 31);
}

TEST(LinePropertiesTest, MaterialResourceIsAccountedAtItsCurrentPriceOrByItsKind)
{
    ARPS_RESOURCE resource{};
    resource.dblPrice = 10;
    resource.dblNorm = 2;
    EXPENSE_MATERIAL material{};
    FillResourceEntryFromPosition(Texts{"x"}.Get(), resource, material);
    EXPECT_EQ(material.fUsed, UM_UNUSED);
    EXPECT_EQ(material.dblPrice, 10);
    EXPECT_EQ(material.dblRate, 2);

    resource.dblCurrentPrice = 12;
    FillResourceEntryFromPosition(Texts{"x"}.Get(), resource, material);
    EXPECT_EQ(material.fUsed, UM_USED);
    EXPECT_EQ(material.dblPrice, 12);

    // An accounted material written by a master that does not change resources has no current price.
    resource.dblCurrentPrice = 0;
    FillResourceEntryFromPosition(Texts{"x", "RESOURCEPROP$KIND$MATERIAL"}.Get(), resource, material);
    EXPECT_EQ(material.fUsed, UM_USED);
    EXPECT_EQ(material.dblPrice, 10);
}

TEST(LinePropertiesTest, CoefficientsSendTheirMultipliersThatAreNotNeutral)
{
    auto writer = MakeCom<devhost::ArpsRecorder>();
    ARPS_FACTOR_ROW row{};

    EXPENSE_FACTOR indexing = Factor(SI_INDEXING, LF_COMPONENT);
    indexing.dblSal = 1.2;
    EXPECT_EQ(EmitFactorSummaryValues(FactorRule::Indexing, indexing, row, writer.Get(), true, 1.0), S_OK);
    EXPECT_THAT(Rows(writer->lineFactors), ElementsAre(SentRow{0, 1.2}));
    EXPECT_THAT(writer->lineFactors[0].properties,
                ElementsAre(L"Коэффициент индексации", L"FACTORPROP$TYPE$INDEXING", L"FACTORPROP$APPLYTO$0"));

    writer->lineFactors.clear();
    EXPENSE_FACTOR regional = Factor(SI_REGIONAL, LF_FOT);
    regional.dblDir = 1.15;
    EmitFactorSummaryValues(FactorRule::Regional, regional, row, writer.Get(), true, 1.0);
    EXPECT_THAT(Rows(writer->lineFactors), ElementsAre(SentRow{0, 1.15}, SentRow{3, 1.15}));

    writer->lineFactors.clear();
    EXPENSE_FACTOR direct = Factor(SI_PROFIT, LF_DIRECT);
    direct.dblDir = 0.9;
    EmitFactorSummaryValues(FactorRule::OverheadOrProfit, direct, row, writer.Get(), true, 1.0);
    EXPECT_THAT(Rows(writer->lineFactors), ElementsAre(SentRow{10, 0.9}));
    EXPECT_THAT(
        writer->lineFactors[0].properties,
        ElementsAre(L"Коэффициент сметной прибыли", L"FACTORPROP$TYPE$PROFIT", L"FACTORPROP$APPLYTO$1"));

    writer->lineFactors.clear();
    EmitFactorSummaryValues(FactorRule::Tightness, Factor(SI_TIGHTNESS, 0), row, writer.Get(), true, 1.0);
    EXPECT_TRUE(writer->lineFactors.empty()) << "no condition holds";

    EXPECT_EQ(EmitFactorSummaryValues(FactorRule::Indexing, indexing, row, nullptr, true, 1.0), E_INVALIDARG);
}

TEST(LinePropertiesTest, RefusedCoefficientRowIsReported)
{
    auto writer = MakeCom<devhost::ArpsRecorder>();
    writer->refuseFactors = true;
    ARPS_FACTOR_ROW row{};
    EXPENSE_FACTOR factor = Factor(SI_USER_DEFINED, LF_COMPONENT);
    factor.dblSal = 2;
    factor.dblMach = 3;
    EXPECT_EQ(EmitFactorSummaryValues(FactorRule::UserDefined, factor, row, writer.Get(), true, 1.0), E_FAIL);
}

TEST(LinePropertiesTest, ValueTextNamesTheSetMultipliers)
{
    EXPENSE_FACTOR tightness{};
    tightness.iType = SI_TIGHTNESS;
    tightness.dblSal = 1.1;
    tightness.dblMat = 1.3;
    EXPECT_EQ(FormatFactorValuesText(tightness), "Kзпл=1.1; ");

    EXPENSE_FACTOR single{};
    single.fSingle = 1;
    single.dblDir = 1.5;
    EXPECT_EQ(FormatFactorValuesText(single), "K=1.5");

    EXPENSE_FACTOR regional{};
    regional.iType = SI_REGIONAL;
    regional.dblDir = 1.2;
    EXPECT_EQ(FormatFactorValuesText(regional), "Kзпл=1.2; Kзмш=1.2;");

    EXPENSE_FACTOR other{};
    other.iType = SI_OVERHEAD;
    other.dblDir = 1.2;
    EXPECT_EQ(FormatFactorValuesText(other), "");
}
