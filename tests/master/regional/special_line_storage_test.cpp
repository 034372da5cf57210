// The streams of the special lines, of the overhead-and-profit line and of a returnable material's price,
// written into a line's sub-storage and read back as a new line at the end of the table.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/text.h"
#include "devhost/storage/bytes.h"
#include "devhost/storage/memory_storage.h"
#include "master/expense/line_kind_table.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/mtsn/regional_line_kinds.h"
#include "tests/master/regional/regional_table.h"

#include <gmock/gmock.h>

#include <cstring>
#include <string>

namespace {

using devhost::Bytes;
using devhost::BytesOf;
using devhost::MemoryStorage;

constexpr uint32_t kStoredFlags = 0x11;

class SpecialLineStorageTest : public RegionalTableTest
{
protected:
    SpecialLineStorageTest()
    {
        rate = Insert(LT_EXPENSE, 1);
        SINGLE_EXPENSE& record = *GetLineExpenseRecord(rate.Get());
        record.dblSalary = 120.0;
        AddSpecialLineResources(rate.Get());
    }

    /// A second rate, under which the lines read back stand.
    ComPtr<IFormLine> AddSecondRate()
    {
        auto second = Insert(LT_EXPENSE, 1);
        AddSpecialLineResources(second.Get());
        return second;
    }

    ComPtr<IFormLine> rate;
    MemoryStorage storage;
};

TEST_F(SpecialLineStorageTest, ASpecialLineComesBackWithItsBlocksUnderTheRateItIsReadUnder)
{
    const auto salary = Insert(LT_SALARY_UNIVERSAL);
    FindComponentDataSecond(salary.Get())->dblCorrection = 1.3;
    FindExpMaterial(salary.Get())->dblQuantity = 7.0;
    salary->SetCalcFlags(~0u, kStoredFlags);
    const EXP_MATERIAL savedMaterial = *FindExpMaterial(salary.Get());
    const COMPONENT_DATA savedComponent = *FindComponentDataSecond(salary.Get());
    ASSERT_TRUE(master->SaveSalaryUniversalLine(storage.Get(), salary.Get(), nullptr));
    EXPECT_EQ(storage.Stream(L"SalaryUniversal").size(), 1772u);

    const auto second = AddSecondRate();
    const int32_t id = master->LoadSalaryUniversalLine(storage.Get(), -1, nullptr, nullptr);

    ASSERT_NE(id, -1);
    IFormLine* loaded = master->Lines().Find(id)->line.Get();
    EXP_MATERIAL expected = savedMaterial;
    // The line names the rate it was read under, not the one it was saved under.
    expected.liExpenceLineID = second->GetLineID();
    EXPECT_EQ(std::memcmp(FindExpMaterial(loaded), &expected, sizeof expected), 0);
    EXPECT_EQ(std::memcmp(FindComponentDataSecond(loaded), &savedComponent, sizeof savedComponent), 0);
    EXPECT_EQ(loaded->GetCalcFlags(), kStoredFlags);
}

TEST_F(SpecialLineStorageTest, AStreamCutAfterTheRecordKeepsTheFlagsOfTheNewLine)
{
    const auto soil = Insert(LT_SOIL_VOLUME);
    FindExpMaterial(soil.Get())->dblPrice = 2.5;
    soil->SetCalcFlags(~0u, kStoredFlags);
    ASSERT_TRUE(master->SaveSoilVolumeLine(storage.Get(), soil.Get(), nullptr));
    Bytes& stream = storage.Stream(L"SoilVolume");
    ASSERT_EQ(stream.size(), 1220u);
    stream.resize(1216);
    const uint32_t created = Insert(LT_SOIL_VOLUME)->GetCalcFlags();

    const int32_t id = master->LoadSoilVolumeLine(storage.Get(), -1, nullptr, nullptr);

    ASSERT_NE(id, -1);
    IFormLine* loaded = master->Lines().Find(id)->line.Get();
    EXPECT_DOUBLE_EQ(FindExpMaterial(loaded)->dblPrice, 2.5);
    EXPECT_EQ(loaded->GetCalcFlags(), created);
}

TEST_F(SpecialLineStorageTest, ALineWithoutItsComponentIsNotWritten)
{
    for (const int32_t kind : {LT_SALARY_UNIVERSAL, LT_MACHINES_UNIVERSAL, LT_OTHERS}) {
        SCOPED_TRACE(kind);
        const auto line = Insert(kind);
        const EXP_MATERIAL material = *FindExpMaterial(line.Get());
        SetLineBlocks(line.Get(), {BlockOf(material)});
        const LineKindRow& row = master->LineKinds().Row(kind);

        EXPECT_FALSE((master->*row.writer)(storage.Get(), line.Get(), nullptr));
    }
    EXPECT_TRUE(storage.Names().empty());
}

TEST_F(SpecialLineStorageTest, EachSpecialKindIsStoredUnderItsOwnStreamAndCode)
{
    struct Stored
    {
        int32_t kind;
        const wchar_t* stream;
        size_t size;
        int32_t typeCode;
    };
    for (const Stored& stored :
         {Stored{LT_SALARY_UNIVERSAL, L"SalaryUniversal", 1772, 24},
          Stored{LT_MACHINES_UNIVERSAL, L"MachinesUniversal", 1772, 25},
          Stored{LT_SOIL_VOLUME, L"SoilVolume", 1220, 26}, Stored{LT_DEBRIS_MASS, L"DebrisMass", 1220, 27},
          Stored{LT_OTHER_MATERIALS, L"OtherMaterials", 1220, 28},
          Stored{LT_OTHER_MACHINES, L"OtherMachines", 1220, 29},
          Stored{LT_EQUIPMENT_MASS, L"EquipmentMass", 1220, 30}, Stored{LT_OTHERS, L"Others", 1772, 31}}) {
        SCOPED_TRACE(stored.kind);
        const MemoryStorage own;
        const auto line = Insert(stored.kind);
        const LineKindRow& row = master->LineKinds().Row(stored.kind);
        EXPECT_EQ(row.typeCode, stored.typeCode);
        ASSERT_TRUE((master->*row.writer)(own.Get(), line.Get(), nullptr));
        EXPECT_EQ(own.Stream(stored.stream).size(), stored.size);

        const int32_t id = (master->*row.reader)(own.Get(), -1, nullptr, nullptr);
        ASSERT_NE(id, -1);
        EXPECT_EQ(LineKeyOf(master->Lines().Find(id)->line.Get()).iTypeID, kBase + stored.kind);
    }
}

TEST_F(SpecialLineStorageTest, AReturnableMaterialTakesThePriceAndConsumptionOfItsExtraStream)
{
    const auto returned = Insert(LT_RESOURCE_BACK);
    FindExpMaterial(returned.Get())->dblPrice = 3.0;
    FindExpMaterial(returned.Get())->dblRate = 0.5;
    ASSERT_TRUE(master->SaveResourceBackLine(storage.Get(), returned.Get(), nullptr));

    storage.Put(L"MO_Specific", BytesOf(12.5, 0.4));
    const int32_t whole = master->LoadResourceBackLine(storage.Get(), -1, nullptr, nullptr);
    storage.Put(L"MO_Specific", BytesOf(8.0));
    const int32_t cut = master->LoadResourceBackLine(storage.Get(), -1, nullptr, nullptr);

    const EXP_MATERIAL* fromWhole = FindExpMaterial(master->Lines().Find(whole)->line.Get());
    EXPECT_DOUBLE_EQ(fromWhole->dblPrice, 12.5);
    EXPECT_DOUBLE_EQ(fromWhole->dblRate, 0.4);
    const EXP_MATERIAL* fromCut = FindExpMaterial(master->Lines().Find(cut)->line.Get());
    EXPECT_DOUBLE_EQ(fromCut->dblPrice, 8.0);
    EXPECT_DOUBLE_EQ(fromCut->dblRate, 0.5);
}

TEST_F(RegionalTableTest, TuningStartsThePricedLinesAgainFromNothing)
{
    const auto rate = Insert(LT_EXPENSE, 1);
    GetLineExpenseRecord(rate.Get())->dblQuantity = 2.0;
    const auto material = Insert(LT_MATERIAL, 1);
    const auto transport = Insert(LT_TRANSPORT);
    const auto loading = Insert(LT_LOAD_UNLOAD);
    for (IFormLine* line : {material.Get(), transport.Get(), loading.Get()})
        static_cast<EXP_MATERIAL*>(LineBlocksOf(line)->pBlocks[0])->dblQuantity = 3.0;
    auto quantityOf = [](IFormLine* line) {
        return static_cast<EXP_MATERIAL*>(LineBlocksOf(line)->pBlocks[0])->dblQuantity;
    };

    EXPECT_EQ(master->TuneAllLines(), S_OK);
    EXPECT_DOUBLE_EQ(GetLineExpenseRecord(rate.Get())->dblQuantity, 0.0);
    EXPECT_DOUBLE_EQ(quantityOf(material.Get()), 0.0);
    EXPECT_DOUBLE_EQ(quantityOf(transport.Get()), 0.0);
    // Loading lines are tuned one by one only.
    EXPECT_DOUBLE_EQ(quantityOf(loading.Get()), 3.0);
    EXPECT_EQ(master->TuneLine(loading->GetLineID()), S_OK);
    EXPECT_DOUBLE_EQ(quantityOf(loading.Get()), 0.0);
    EXPECT_EQ(master->TuneLine(987654), E_FAIL);
}

} // namespace
