// The MO and MTSN line objects and their enumerators over a table: a rate with its materials, a resource
// line that shows one of them, and material lines.

#include "common/host_records.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "host/expense_factor.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "lineobjects/line_walk.h"
#include "lineobjects/mtsn/mtsn_line_objects.h"
#include "lineobjects/mtsn/twelve_mo_objects.h"
#include "tests/lineobjects/mtsn/family_table.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using namespace lineobjects;

class FamilyObjectsTest : public FamilyTableTest
{
protected:
    FamilyObjectsTest()
    {
        rate = AddRate(L"A", {Material(L"M1", 1, UM_USED), Material(L"M2", 2, UM_UNUSED_BASE, 1),
                              Material(L"M3", 3, UM_USED, 1), Material(L"M4", 4, UM_EQUIPMENT)});
        shown = AddResourceLine(rate.Get(), L"M2", 2, UM_UNUSED_BASE, 0, {50, 2.0, 1.25, 1.5, 75});
        marked = AddResourceLine(rate.Get(), L"M3", 3, UM_USED, 1, {10, 1, 1, 1, 10});
        ownLine = AddMaterialLine(L"L", UM_UNUSED_BASE, {7, 1, 1, 3.0, 21});
    }

    template <class Object>
    ComPtr<Object> Make(IFormLine* line, int index)
    {
        return MakeCom<Object>(ComPtr<IFormLine>(line), index, false, Model(),
                               ComPtr<IExternalPartCalculator>());
    }

    ComPtr<IFormLine> rate;
    ComPtr<IFormLine> shown;
    ComPtr<IFormLine> marked;
    ComPtr<IFormLine> ownLine;
};

TEST_F(FamilyObjectsTest, TheMasterWideEnumeratorsShowWhatTheirFamilyShows)
{
    ComPtr<IEnumExpMaterials> mo;
    ASSERT_EQ(CreateMaterialEnumerator12MO(Model().Get(), mo.Put()), S_OK);
    // The accounted materials of the rate but the one marked 1, the resource line unless marked 1, the line.
    EXPECT_THAT(Codes<IExpMaterial>(mo.Get()), ElementsAre(L"M1", L"M2", L"L"));
    mo->Reset();
    EXPECT_THAT(Codes<IExpMaterial>(mo.Get()), ElementsAre(L"M1", L"M2", L"L"));

    ComPtr<IEnumExpMaterials> mtsn;
    ASSERT_EQ(CreateMaterialEnumeratorMTSN(Model().Get(), false, mtsn.Put()), S_OK);
    EXPECT_THAT(Codes<IExpMaterial>(mtsn.Get()), ElementsAre(L"M1", L"M3", L"M2", L"M3", L"L"));
    ASSERT_EQ(CreateMaterialEnumeratorMTSN(Model().Get(), true, mtsn.Put()), S_OK);
    EXPECT_THAT(Codes<IExpMaterial>(mtsn.Get()), ElementsAre(L"M1", L"M3", L"M2", L"L"))
        << "the accounted resource line is left out";
    EXPECT_EQ(mtsn->Next(nullptr), E_POINTER);
}

TEST_F(FamilyObjectsTest, ARatesMaterialReadsItsResourceLineButTakesQuantityAndIdentityFromTheRate)
{
    rate->GetData()->Expense.wcIDFlag = IdentityMarker::First;
    const auto material = Make<CExpMaterialMO>(rate.Get(), 1);
    EXPECT_EQ(material->GetLineID(), shown->GetLineID());
    EXPECT_EQ(material->GetRateLineID(), rate->GetLineID());
    EXPECT_EQ(Price(material.Get()), 50.0) << "the resource line's price, not the rate's 5";
    EXPECT_EQ(Quantity(material.Get()), 2.0) << "the rate's quantity";
    EXPECT_EQ(material->GetSyncIdKind(), 1) << "the rate's identity";
    double total = 0;
    EXPECT_EQ(material->GetTotal(&total), S_OK);
    EXPECT_EQ(total, 75.0);
    EXPECT_EQ(material->GetStatus(), UM_UNUSED_BASE);
    EXPECT_FALSE(material->IsAccounted());
    // Not accounted: the component of its line gives the factors.
    EXPECT_EQ(material->GetQuantityFactor(), 2.5);
    double value = 2;
    EXPECT_EQ(material->ApplyIndexFactors(&value), S_OK);
    EXPECT_EQ(value, 3.0);

    // The mark is read from the line's record and written into the rate's entry alone.
    EXPECT_EQ(material->Reserved26(), 0);
    EXPECT_EQ(material->MarkOldDBID(2), S_OK);
    EXPECT_EQ(ResourceMarkOf(rate->GetData()->Expense.pMaterials[1].Material.iOldDBID), 2);
    EXPECT_EQ(rate->GetData()->Expense.pMaterials[1].Material.iOldDBID & 0xFFFFFF, 77) << "the rest stays";
    EXPECT_EQ(material->Reserved26(), 0);

    // The MTSN object answers the same from the same records, but keeps no marks.
    const auto mtsn = Make<CExpMaterialMTSN>(rate.Get(), 1);
    EXPECT_EQ(Price(mtsn.Get()), 50.0);
    EXPECT_EQ(mtsn->MarkOldDBID(3), S_FALSE);
    EXPECT_EQ(mtsn->Reserved26(), 0);
    EXPECT_TRUE(QueryAs<IExpResourceData>(mtsn)) << "a material of a rate";
    EXPECT_FALSE(QueryAs<IExpResourceData>(material)) << "never for the MO object";
}

TEST_F(FamilyObjectsTest, AMaterialWithoutResourceLineReadsTheRatesEntry)
{
    const auto material = Make<CExpMaterialMTSN>(rate.Get(), 0);
    EXPECT_EQ(material->GetLineID(), 0);
    EXPECT_EQ(Price(material.Get()), 5.0);
    EXPECT_EQ(CodeOf(material), L"M1");
    EXPECT_EQ(material->GetStatus(), UM_USED);
    EXPECT_EQ(material->GetRate(), 1.5);
    EXPECT_EQ(material->GetTotalQuantity(), 3.0);

    // The accounted material takes the rate's indexation, in materials or, on the direct cost, in К.
    AddRateFactor(rate.Get(), SI_INDEXING, LF_COMPONENT, 2.0, 1.1);
    AddRateFactor(rate.Get(), SI_INDEXING, LF_DIRECT, 3.0, 1.1);
    AddRateFactor(rate.Get(), SI_TECH_UNIT, LF_COMPONENT, 1.0, 1.2);
    double value = 1;
    EXPECT_EQ(material->ApplyIndexFactors(&value), S_OK);
    EXPECT_DOUBLE_EQ(value, 1.1 * 3.0);
    EXPECT_DOUBLE_EQ(material->GetQuantityFactor(), 1.2);

    const auto outside = Make<CExpMaterialMTSN>(rate.Get(), 9);
    double price = 0;
    EXPECT_EQ(outside->GetPrice(&price), E_FAIL);
    EXPECT_EQ(outside->GetPos(), -1);
    EXPECT_EQ(outside->GetStatus(), 0);
    EXPECT_EQ(outside->GetRateLineID(), rate->GetLineID());
}

TEST_F(FamilyObjectsTest, AMaterialLineIsItsOwnRecord)
{
    const auto mo = Make<CExpMaterialMO>(ownLine.Get(), -1);
    EXPECT_EQ(mo->GetLineID(), ownLine->GetLineID());
    EXPECT_EQ(mo->GetRate(), 1.0) << "whatever its record holds";
    EXPECT_EQ(mo->Reserved40(), 1);
    EXPECT_EQ(Quantity(mo.Get()), 4.0);
    EXPECT_EQ(mo->MarkOldDBID(1), S_FALSE);
    EXPECT_EQ(mo->Reserved26(), 3) << "the line's own mark";
    double value = 1;
    EXPECT_EQ(mo->ApplyIndexFactors(&value), S_OK);
    EXPECT_EQ(value, 3.0);
    EXPECT_FALSE(QueryAs<IExpResourceData>(Make<CExpMaterialMTSN>(ownLine.Get(), -1)));

    // Without line data a status that takes the component's index answers S_FALSE; another multiplies by 1.
    const auto none = MakeCom<CExpMaterialMO>(nullptr, -1, false, Model(), nullptr);
    value = 2;
    EXPECT_EQ(none->ApplyIndexFactors(&value), S_OK) << "status 0 of no record";
    EXPECT_EQ(value, 2.0);
    const auto equipment = Make<CExpMaterialMO>(rate.Get(), 3);
    EXPECT_EQ(equipment->ApplyIndexFactors(&value), S_OK) << "status 4 takes no component";
    const auto equipmentMtsn = Make<CExpMaterialMTSN>(rate.Get(), 3);
    EXPECT_EQ(equipmentMtsn->ApplyIndexFactors(&value), S_FALSE) << "the MTSN object asks the line for it";
    EXPECT_EQ(value, 2.0);
    double price = 0;
    EXPECT_EQ(none->GetPrice(&price), E_FAIL);
    EXPECT_EQ(none->GetPrice(nullptr), E_POINTER);
    EXPECT_EQ(none->GetLineID(), 0);
}

} // namespace
