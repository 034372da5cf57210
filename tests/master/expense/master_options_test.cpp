#include "common/host_text.h"
#include "common/host_values.h"
#include "common/registry_key.h"
#include "host/host_ids.h"
#include "host/host_services.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

constexpr char kSection[] = "ExpenseTabrelon";
constexpr GUID kDefaultEngine = {
    0x56FDB99A, 0x7514, 0x43D2, {0xB1, 0xB3, 0x6A, 0x23, 0xA0, 0xD9, 0x1C, 0x1C}};

class MasterOptionsTest : public HostTest
{
protected:
    void TearDown() override
    {
        CUniRegistryKey(MakeRegSectionPath(""), KeyMode::Write).DeleteKey(kSection);
        HostTest::TearDown();
    }

    static void Store(const char* name, DWORD value)
    {
        CUniRegistryKey(MakeRegSectionPath(kSection), KeyMode::Write).WriteDword(name, value);
    }

    static int Int(CQVKMaster& master, int id) { return GetMasterPropertyInt(&master, id); }

    static std::vector<std::wstring> Choices(CQVKMaster& master, int id)
    {
        ComPtr<IQVCellData> value;
        EXPECT_EQ(master.GetProperty(id, value.Put()), S_OK);
        const auto list = QueryAs<IQVEnumCellAssociation>(value);
        std::vector<std::wstring> captions;
        for (int i = 0; list && i < list->GetCount(); ++i) {
            int key = -1;
            ComPtr<IHostText> caption;
            list->GetItem(i, &key, caption.Put(), nullptr);
            captions.push_back(std::to_wstring(key) + L" " + HostTextW(caption.Get()));
        }
        return captions;
    }
};

TEST_F(MasterOptionsTest, WithoutItsSectionAMasterKeepsTheTableDefaults)
{
    CQVKMaster& master = AddCostTable();

    EXPECT_EQ(Int(master, Property::FactorOnUnusedMaterials), 0);
    EXPECT_EQ(Int(master, Property::MaterialFactorInMaterialLine), 0);
    EXPECT_EQ(Int(master, Property::ChooseMaterial), 1);
    EXPECT_EQ(Int(master, Property::AutoNumbering), 1);
    EXPECT_EQ(Int(master, Property::TotalWithIndirect), 1);
    EXPECT_EQ(Int(master, Property::SingleMoneyDigits), 2);
    EXPECT_THAT(host.LogTexts(), testing::IsEmpty());
}

TEST_F(MasterOptionsTest, TakesTheUsersOptionsFromItsSection)
{
    Store("MatWithCoeff", 1);
    Store("ChooseMaterials", 0);
    Store("AutoRenum", 0);
    Store("ConciderIndirect", 0);
    Store("SeparateResourceNum", 1);
    Store("JobKindType", 0x101);

    CQVKMaster& master = AddCostTable();

    EXPECT_EQ(Int(master, Property::FactorOnUnusedMaterials), 1);
    EXPECT_EQ(Int(master, Property::MaterialFactorInMaterialLine), 1);
    EXPECT_EQ(Int(master, Property::ChooseMaterial), 0);
    EXPECT_EQ(Int(master, Property::AutoNumbering), 0);
    EXPECT_EQ(Int(master, Property::TotalWithIndirect), 0);
    EXPECT_EQ(Int(master, Property::NumberResourcesApart), 1);
    // Options missing from the section take the defaults of the settings, not those of the table.
    EXPECT_EQ(Int(master, Property::RoundEachIteration), 1);
    EXPECT_EQ(Int(master, Property::SumUnusedMachines), 0);
    EXPECT_THAT(host.LogTexts(), testing::IsEmpty());
}

TEST_F(MasterOptionsTest, CorrectsJobKindOptionsThatChooseNothingAndSaysSo)
{
    Store("JobKindType", 0);

    AddCostTable();

    EXPECT_THAT(host.LogTexts(),
                ElementsAre(L"Были исправлены опции видов работ по индексации таблицы затрат",
                            L"Были исправлены опции видов работ по косвенным затратам таблицы затрат"));
}

TEST_F(MasterOptionsTest, OffersTheKindsOfEstimateCost)
{
    CQVKMaster& master = AddCostTable();

    EXPECT_THAT(Choices(master, Property::CostKind),
                ElementsAre(L"0 <неопределено>", L"1 строительных работ", L"2 монтажных работ",
                            L"3 оборудования, мебели и инвентаря", L"4 прочих затрат"));
    EXPECT_EQ(Int(master, Property::CostKind), 1);
}

TEST_F(MasterOptionsTest, OffersTheInstalledEnginesAndChoosesItsOwn)
{
    const GUID first = MakeGuid("11111111-0000-0000-0000-000000000001");
    const GUID second = MakeGuid("11111111-0000-0000-0000-000000000002");
    host.ListClass(first, L"Первый", {CATID_Calculators});
    host.ListClass(second, L"Второй", {CATID_Calculators});
    host.ListClass(kDefaultEngine, L"Расчетчик затрат");

    CQVKMaster& master = AddCostTable();

    EXPECT_THAT(Choices(master, Property::Calculator),
                ElementsAre(L"0 Первый", L"1 Второй", L"2 Расчетчик затрат"));
    EXPECT_EQ(Int(master, Property::Calculator), 2);
}

TEST_F(MasterOptionsTest, WithoutInstalledEnginesItsOwnIsTheFirstChoice)
{
    host.ListClass(kDefaultEngine, L"Расчетчик затрат");

    CQVKMaster& master = AddCostTable();

    EXPECT_THAT(Choices(master, Property::Calculator), ElementsAre(L"1 Расчетчик затрат"));
    EXPECT_EQ(Int(master, Property::Calculator), 1);
}

} // namespace
