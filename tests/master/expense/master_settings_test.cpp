#include "common/host_values.h"
#include "devhost/storage/compound_file.h"
#include "devhost/storage/memory_storage.h"
#include "host/host_ids.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <cstring>

namespace {

class MasterSettingsTest : public HostTest
{
protected:
    CQVKMaster& master = AddCostTable();

    int Int(int id) { return GetMasterPropertyInt(&master, id); }
    void Set(int id, int value) { SetMasterPropertyInt(&master, id, value); }

    int32_t Flags(int id)
    {
        int32_t flags = -1;
        EXPECT_EQ(master.GetPropertyInfo(id, nullptr, &flags), S_OK);
        return flags;
    }
};

TEST_F(MasterSettingsTest, OptionsThatLiveInTheMastersFieldsFollowTheirProperties)
{
    Set(Property::FactorOnUnusedMaterials, 1);
    Set(Property::SumUnusedMaterials, 1);
    Set(Property::AddWithUnusedMaterials, 0);

    EXPECT_EQ(Int(Property::FactorOnUnusedMaterials), 1);
    EXPECT_EQ(Int(Property::MaterialFactorInMaterialLine), 1);
    EXPECT_EQ(Int(Property::SumUnusedMaterials), 1);
    EXPECT_EQ(Int(Property::AddWithUnusedMaterials), 0);

    Set(Property::FactorOnUnusedMaterials, 0);
    EXPECT_EQ(Int(Property::FactorOnUnusedMaterials), 0);
    EXPECT_EQ(Int(Property::MaterialFactorInMaterialLine), 0);
    EXPECT_EQ(Int(Property::SumUnusedMaterials), 1);
}

TEST_F(MasterSettingsTest, TheLabourPriceModeKeepsOnlyItsThreeValues)
{
    Set(Property::LabourPriceApply, 2);
    EXPECT_EQ(Int(Property::LabourPriceApply), 2);
    Set(Property::LabourPriceApply, 5);
    EXPECT_EQ(Int(Property::LabourPriceApply), 0);
    Set(Property::LabourPriceApply, -1);
    EXPECT_EQ(Int(Property::LabourPriceApply), 0);
}

TEST_F(MasterSettingsTest, AFormThatAsksForItKeepsTheRatesOfIndirectCostsAtTwoDigits)
{
    for (const int id : {Property::IndirectRateDigits, Property::BaseIndirectRateDigits}) {
        Set(id, 1);
        EXPECT_EQ(Int(id), 1) << id << ": the form sets no limit";
    }
    form.LimitIndirectRateDigits(true);
    for (const int id : {Property::IndirectRateDigits, Property::BaseIndirectRateDigits}) {
        Set(id, 1);
        EXPECT_EQ(Int(id), 2) << id;
        Set(id, 0);
        EXPECT_EQ(Int(id), 2) << id;
        Set(id, 4);
        EXPECT_EQ(Int(id), 4) << id;
    }
    Set(Property::MoneyDigits, 1);
    EXPECT_EQ(Int(Property::MoneyDigits), 1) << "other digit counts are not limited";
}

TEST_F(MasterSettingsTest, NumberingOptionsAreOfferedOnlyWithAutomaticNumbering)
{
    const int32_t tableFlags = 9;
    EXPECT_EQ(Flags(Property::NumberResourcesApart), (tableFlags & ~0x2) | 0x1);
    EXPECT_EQ(Flags(Property::SkipUnprintedInNumbering), tableFlags);

    Set(Property::AutoNumbering, 0);
    EXPECT_EQ(Flags(Property::NumberResourcesApart), tableFlags | 0x3);
    EXPECT_EQ(Flags(Property::SkipUnprintedInNumbering), tableFlags | 0x2);
    EXPECT_EQ(Flags(Property::CountFactorLines), tableFlags);
}

} // namespace

namespace {

class NewMasterPriceDateTest : public HostTest
{
};

TEST_F(NewMasterPriceDateTest, ANewMasterTakesThePricePeriodOfItsForm)
{
    form.SetProperty(FormProperty::PriceDate, devhost::ValueClass::Date, L"05.03.2024");
    CQVKMaster& master = AddCostTable();

    int month = 0;
    int year = 0;
    ASSERT_TRUE(GetMasterPropertyMonthYear(&master, Property::PriceDate, &month, &year));
    EXPECT_EQ(month, 3);
    EXPECT_EQ(year, 2024);
}

TEST_F(NewMasterPriceDateTest, WithoutOneItTakesJanuary2000)
{
    CQVKMaster& master = AddCostTable();

    int month = 0;
    int year = 0;
    ASSERT_TRUE(GetMasterPropertyMonthYear(&master, Property::PriceDate, &month, &year));
    EXPECT_EQ(month, 1);
    EXPECT_EQ(year, 2000);
}

} // namespace

namespace {

class DataVersionTest : public HostTest
{
protected:
    CQVKMaster& master = AddCostTable();

    uint32_t SavedVersion()
    {
        const devhost::CompoundFile file;
        master.Save(file.Get());
        const devhost::MemoryStorage copy = devhost::MemoryStorage::CopyOf(file.Get());
        const devhost::Bytes& stored = copy.Stream(L"VERSION");
        uint32_t version = 0;
        EXPECT_EQ(stored.size(), sizeof version);
        std::memcpy(&version, stored.data(), std::min(stored.size(), sizeof version));
        return version;
    }
};

TEST_F(DataVersionTest, StoresTheVersionThatItsDocumentIsWrittenFor)
{
    struct Case
    {
        int32_t document;
        std::optional<int32_t> target;
        uint32_t stored;
    };
    const Case cases[] = {
        {0x3FFFFFF, std::nullopt, 0x3050100}, {0x4000000, std::nullopt, 0x4000000},
        {0x4000001, std::nullopt, 0x4000000}, {0x4000005, std::nullopt, 0x4000001},
        {0x4000005, 0x3050000, 0x3050100},
    };
    for (const Case& c : cases) {
        document->SetVersion(c.document);
        document->SetTargetVersion(c.target);
        EXPECT_EQ(SavedVersion(), c.stored) << std::hex << c.document;
    }
}

} // namespace
