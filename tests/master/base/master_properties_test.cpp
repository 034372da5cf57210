#include "tests/master/base/base_master.h"

#include "common/host_text.h"
#include "common/host_values.h"
#include "common/quellmark_client.h"
#include "common/registry_key.h"
#include "devhost/host/values.h"
#include "devhost/storage/memory_storage.h"
#include "host/host_ids.h"
#include "master/base/property_values.h"
#include "tests/devhost/failing_allocations.h"

#include <gmock/gmock.h>

#include <cstring>

namespace {

using testing::ElementsAre;

using MasterPropertiesTest = BaseMasterTest;

ComPtr<IQVCellData> Value(const CLSID& valueClass, const wchar_t* text)
{
    ComPtr<IQVCellData> value = CreateHostObjectOrThrow<IQVCellData>(valueClass);
    value->SetText(text);
    return value;
}

ComPtr<IQVCellData> Property(CQVKMaster& master, int32_t id)
{
    ComPtr<IQVCellData> value;
    EXPECT_EQ(master.GetProperty(id, value.Put()), S_OK) << id;
    return value;
}

class BareMaster : public CStandardMaster
{
public:
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
};

TEST_F(MasterPropertiesTest, ANewMasterHasTheDefaults)
{
    using BareMasterObject =
        ComExtend<ComRoot, WithIids<BareMaster, IID_CQVKMaster>, ErrorInfoFor<CQVKMaster>>;
    const ComPtr<BareMasterObject> object = MakeCom<BareMasterObject>();
    CQVKMaster& master = *object.Get();
    int32_t number = 0, money = 0;
    master.GetPrecision(&number, &money);
    GUID info = IID_CQVKMaster;
    master.GetStorageInfo(&info);

    EXPECT_EQ(master.GetMasterID(), -1);
    EXPECT_EQ(master.GetSection(), -1);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(money, 2);
    EXPECT_STREQ(master.GetTypeName(), L"Calculation");
    EXPECT_STREQ(master.GetSettingsSection(), "MasterDefault Settings");
    EXPECT_EQ(info, GUID_NULL);
    EXPECT_EQ(master.GetRounder(nullptr), E_POINTER);
    EXPECT_EQ(QueryAs<ISupportErrorInfo>(AsUnknown(object.Get()))->InterfaceSupportsErrorInfo(IID_CQVKMaster),
              S_OK);
}

TEST_F(MasterPropertiesTest, PrecisionAndSectionTellTheDocument)
{
    TestMaster& master = AddMaster();

    master.SetPrecision(-1, 3);
    EXPECT_THAT(Notices(Notice::PropertyChanged), ElementsAre(Property::MoneyDigits));
    EXPECT_EQ(master.recalculations, 1);
    master.SetPrecision(2, 3);
    EXPECT_EQ(master.recalculations, 1);

    master.SetSection(4);
    master.SetSection(4);
    EXPECT_THAT(Notices(Notice::SectionChanged), ElementsAre(4));
    EXPECT_EQ(master.SuspendNotify(Notice::SectionChanged, 0, 1), 0);
    master.SetSection(5);
    master.SetSectionEx(6, false);
    EXPECT_EQ(master.SuspendNotify(Notice::SectionChanged, 0, 0), 0);
    master.SetSectionEx(7, true);
    EXPECT_THAT(Notices(Notice::SectionChanged), ElementsAre(4));
    EXPECT_EQ(master.GetSection(), 7);
    EXPECT_EQ(master.SuspendNotify(Notice::PropertyChanged, Property::JobKindOptions, 1), 0);
    EXPECT_TRUE(master.ArePropertyNoticesSuspended());
    EXPECT_EQ(master.SuspendNotify(Notice::PropertyChanged, 0, 1), 1);
}

TEST_F(MasterPropertiesTest, RecalculatesWhenTheHostSwitchesCalculationOn)
{
    TestMaster& master = AddMaster();
    master.SetAutoRecalc(true);
    EXPECT_EQ(master.recalculations, 0);
    master.SetAutoRecalc(false);
    master.SetAutoRecalc(true);
    EXPECT_EQ(master.recalculations, 1);
    master.SetCalcSuspended(false);
    EXPECT_EQ(master.recalculations, 2);
    master.SetCalcSuspended(true);
    EXPECT_EQ(master.recalculations, 2);
}

TEST_F(MasterPropertiesTest, TakesTheDocumentsRoundingOrKeepsItsOwn)
{
    TestMaster& master = AddMaster();
    ComPtr<IRoundingService> rounder;
    ASSERT_EQ(master.GetRounder(rounder.Put()), S_OK);
    EXPECT_TRUE(rounder);
    EXPECT_DOUBLE_EQ(master.RoundValue(2.345, 2), 2.35);

    document->SetRounding(false);
    master.SetSite(&form.SiteOf(master));
    ASSERT_EQ(master.GetRounder(rounder.Put()), S_OK);
    EXPECT_FALSE(rounder);
    EXPECT_DOUBLE_EQ(master.RoundValue(2.345, 2), 2.345);
}

TEST_F(MasterPropertiesTest, ListsItsPropertiesInAscendingOrder)
{
    TestMaster& master = AddMaster();
    TaskArray<int32_t> ids(std::vector{1});
    ASSERT_EQ(master.GetPropertyIds(ids.Put()), S_OK);
    EXPECT_THAT(ids.ToVector(), ElementsAre(110, 117, 118, 120, 124, 142, 150, 166, 289));

    ComPtr<IHostText> name;
    int32_t flags = 0;
    ASSERT_EQ(master.GetPropertyInfo(Property::BaseDate, name.Put(), &flags), S_OK);
    EXPECT_STREQ(name->GetTextW(), L"Базисная дата");
    EXPECT_EQ(flags, 0xa);
    EXPECT_EQ(master.GetPropertyInfo(9999, nullptr, nullptr), E_INVALIDARG);
}

TEST_F(MasterPropertiesTest, ComputedPropertiesComeAsNewValuesOfTheMastersFields)
{
    TestMaster& master = AddMaster();
    const ComPtr<IQVCellData> first = Property(master, Property::NumberDigits);
    const ComPtr<IQVCellData> second = Property(master, Property::NumberDigits);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetInt(), 2);

    EXPECT_EQ(master.SetProperty(Property::NumberDigits, Value(CLSID_NumberValue, L"4").Get()), S_OK);
    int32_t number = 0;
    master.GetPrecision(&number, nullptr);
    EXPECT_EQ(number, 4);
    EXPECT_THAT(Notices(Notice::PropertyChanged), ElementsAre(Property::NumberDigits));
    EXPECT_EQ(master.recalculations, 0);
    master.SetProperty(Property::NumberDigits, Value(CLSID_NumberValue, L"4").Get());
    EXPECT_EQ(Notices(Notice::PropertyChanged).size(), 1u);

    master.SetMonthYear(3, 2024);
    const ComPtr<IQVDateCellData> date = QueryAs<IQVDateCellData>(Property(master, Property::PriceDate));
    ASSERT_TRUE(date);
    SYSTEMTIME day{};
    date->GetDate(&day);
    EXPECT_EQ(day.wMonth, 3);
    EXPECT_EQ(day.wYear, 2024);
    EXPECT_EQ(day.wDay, 1);
}

TEST_F(MasterPropertiesTest, KeptValuesKeepTheirIdentityAndTheNoticeCarriesTheOldValue)
{
    TestMaster& master = AddMaster();
    const ComPtr<IQVCellData> kept = Property(master, Property::SectionName);
    EXPECT_EQ(Property(master, Property::SectionName), kept);

    EXPECT_EQ(master.SetProperty(Property::SectionName, Value(CLSID_TextValue, L"Раздел 1").Get()), S_OK);
    EXPECT_EQ(GetValueObjectText(kept.Get()), L"Раздел 1");
    const devhost::NoticeRecord& notice = document->PendingNotices().back();
    EXPECT_EQ(notice.kind, Notice::PropertyChanged);
    EXPECT_EQ(notice.value, Property::SectionName);
    EXPECT_EQ(GetValueObjectText(QueryAs<IQVCellData>(notice.valueObject).Get()), L"");

    master.SetProperty(Property::SectionName, Value(CLSID_TextValue, L"Раздел 1").Get());
    EXPECT_EQ(Notices(Notice::PropertyChanged).size(), 1u);
    EXPECT_EQ(master.SetProperty(9999, nullptr), E_INVALIDARG);
    ComPtr<IQVCellData> untouched = kept;
    EXPECT_EQ(master.GetProperty(9999, untouched.Put()), E_INVALIDARG);
}

TEST_F(MasterPropertiesTest, OtherPropertiesComeAsFreshValues)
{
    TestMaster& master = AddMaster();
    EXPECT_NE(Property(master, Property::AddWithUnusedMaterials),
              Property(master, Property::AddWithUnusedMaterials));
}

TEST_F(MasterPropertiesTest, TheCostKindListFollowsTheKindOfMaster)
{
    TestMaster& master = AddMaster();
    const ComPtr<IQVEnumCellAssociation> list =
        QueryAs<IQVEnumCellAssociation>(Property(master, Property::CostKind));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetCount(), 5);
    ComPtr<IHostText> caption;
    list->GetItem(3, nullptr, caption.Put(), nullptr);
    EXPECT_STREQ(caption->GetTextW(), L"оборудования, мебели и инвентаря");
}

TEST_F(MasterPropertiesTest, AnIndexBeyondTheCostKindsIsResetWithANotice)
{
    TestMaster& master = AddMaster();
    const auto list = [](int items, int index) {
        const ComPtr<IQVCellData> value = QueryAs<IQVCellData>(devhost::MakeValue(devhost::ValueClass::List));
        for (int i = 0; i < items; ++i)
            QueryAs<IQVEnumCellAssociation>(value)->AddItem(i, MakeHostText(L"вид").Get(), 0);
        value->SetInt(index);
        return value;
    };

    // Handed out, an empty list gets the kinds of a master that is no maintenance estimate.
    const ComPtr<IQVCellData> handedOut = list(0, 7);
    master.SetLineProperty(Property::CostKind, handedOut.Get(), false);
    EXPECT_EQ(QueryAs<IQVEnumCellAssociation>(handedOut)->GetCount(), 5);
    EXPECT_EQ(handedOut->GetInt(), 0);
    EXPECT_THAT(Notices(Notice::PropertyChanged), ElementsAre(Property::CostKind));
    const ComPtr<IQVCellData> inRange = list(0, 4);
    master.SetLineProperty(Property::CostKind, inRange.Get(), false);
    EXPECT_EQ(inRange->GetInt(), 4);

    // Set by the host, a list of the three maintenance kinds takes no index beyond them.
    const ComPtr<IQVCellData> set = list(3, 2);
    master.SetLineProperty(Property::CostKind, set.Get(), true);
    EXPECT_EQ(set->GetInt(), 2);
    set->SetInt(3);
    master.SetLineProperty(Property::CostKind, set.Get(), true);
    EXPECT_EQ(set->GetInt(), 0);
    EXPECT_EQ(Notices(Notice::PropertyChanged).size(), 2u);

    master.SetForm(nullptr);
    const ComPtr<IQVCellData> withoutForm = list(0, 7);
    master.SetLineProperty(Property::CostKind, withoutForm.Get(), false);
    EXPECT_EQ(QueryAs<IQVEnumCellAssociation>(withoutForm)->GetCount(), 0);
}

TEST_F(MasterPropertiesTest, TheHostReadsBothAmountTables)
{
    TestMaster& master = AddMaster();
    master.Amounts().SetValue({7, 3, 4, 5}, 12.5);
    master.Amounts().SetValueOfType(6, 2.0);
    master.FactorAmounts().SetValueOfTypeAndDefiner(6, 9, 1.1);
    const AMOUNT_KEY key{7, 3, 4, 5};
    const AMOUNT_KEY absent{7, 3, 4, 6};

    EXPECT_EQ(master.GetAmount(&key), 12.5);
    EXPECT_EQ(master.GetAmountIf(&key, false, 0), 12.5);
    EXPECT_EQ(master.GetAmountIf(&key, true, 0), 0.0);
    EXPECT_EQ(master.GetAmount(&absent), 0.0);
    EXPECT_EQ(master.GetAmountOfType(6, 0), 2.0);
    double factor = 0;
    EXPECT_EQ(master.GetFactorAmount(6, 9, &factor), 0);
    EXPECT_EQ(factor, 1.1);
    EXPECT_EQ(master.GetFactorAmount(6, 0, &factor), 1);
    EXPECT_EQ(factor, 1.0);
    TaskArray<int32_t> definers;
    ASSERT_TRUE(master.GetAmountLineIds(definers.Put()));
    EXPECT_THAT(definers.ToVector(), ElementsAre(0, 7));
    TaskArray<AMOUNT_TYPE_KEY> keys;
    ASSERT_TRUE(master.GetAmountKeys(keys.Put()));
    EXPECT_EQ(keys.size(), 2u);
    EXPECT_FALSE(master.GetAmountLineIds(nullptr));
    EXPECT_FALSE(master.GetAmountKeys(nullptr));
}

TEST_F(MasterPropertiesTest, ASecondTableReplacesADifferingDescriptor)
{
    TestMaster& master = AddMaster();
    const ComPtr<IQVCellData> before = Property(master, Property::SectionName);
    static const PROPERTY_DESCRIPTOR same[] = {
        {L"MASTER SECTION NAME", Property::SectionName, &CLSID_TextValue, 0x8, nullptr}};
    master.MutableProperties().SetSecond(same);
    master.InitProperties();
    EXPECT_EQ(Property(master, Property::SectionName), before);

    static const PROPERTY_DESCRIPTOR other[] = {
        {L"Master Section Name", Property::SectionName, &CLSID_TextValue, 0x9, L"Без имени"}};
    master.MutableProperties().SetSecond(other);
    master.InitProperties();
    const ComPtr<IQVCellData> after = Property(master, Property::SectionName);
    EXPECT_NE(after, before);
    EXPECT_EQ(GetValueObjectText(after.Get()), L"Без имени");
}

TEST_F(MasterPropertiesTest, TheBaseDateShowsTheDayUnlessASecondTableTakesItOver)
{
    TestMaster& master = AddMaster();
    SetMasterPropertyMonthYear(&master, Property::BaseDate, 3, 2024);
    EXPECT_EQ(GetValueObjectText(Property(master, Property::BaseDate).Get()), L"01.03.2024");

    static const PROPERTY_DESCRIPTOR byMonth[] = {
        {L"Базисная дата", Property::BaseDate, &CLSID_DateValue, 0x8, nullptr}};
    master.MutableProperties().SetSecond(byMonth);
    master.InitProperties();
    SetMasterPropertyMonthYear(&master, Property::BaseDate, 3, 2024);
    EXPECT_EQ(GetValueObjectText(Property(master, Property::BaseDate).Get()), L"Март 2024 г.");
    // The price date is a new value of the master's own month and year each time.
    master.SetMonthYear(5, 2022);
    EXPECT_EQ(GetValueObjectText(Property(master, Property::PriceDate).Get()), L"Май 2022 г.");
}

/// Forgets the common defaults that earlier tests stored.
void ForgetCommonDefaults()
{
    CUniRegistryKey(MakeRegSectionPath(""), KeyMode::Write).DeleteKey("Property");
}

TEST_F(MasterPropertiesTest, ACommonDefaultReachesNewMasters)
{
    ForgetCommonDefaults();
    TestMaster& master = AddMaster();
    EXPECT_EQ(master.SaveCommonDefaultProperty(9999), E_INVALIDARG);
    master.SetProperty(Property::IndirectRateDigits, Value(CLSID_NumberValue, L"3").Get());
    ASSERT_EQ(master.SaveCommonDefaultProperty(Property::IndirectRateDigits), S_OK);
    std::vector<BYTE> stored(1000);
    ASSERT_TRUE(CUniRegistryKey(MakeRegSectionPath("Property")).ReadBinary("289", stored.data(), 1000));
    EXPECT_EQ(*reinterpret_cast<GUID*>(stored.data()), CLSID_NumberValue);

    TestMaster& other = AddMaster();
    EXPECT_TRUE(other.InitNew());
    EXPECT_EQ(Property(other, Property::IndirectRateDigits)->GetInt(), 3);
}

TEST_F(MasterPropertiesTest, ADefaultOfAnUnknownClassIsPassedOver)
{
    ForgetCommonDefaults();
    const GUID unknown = MakeGuid("0F0F0F0F-0000-4000-8000-000000000289");
    std::vector<BYTE> stored(sizeof unknown + 8, 0x33);
    std::memcpy(stored.data(), &unknown, sizeof unknown);
    CUniRegistryKey(MakeRegSectionPath("Property"), KeyMode::Write)
        .WriteBinary("289", stored.data(), static_cast<DWORD>(stored.size()));

    TestMaster& master = AddMaster();
    EXPECT_EQ(master.LoadCommonDefaults(), S_OK);
    EXPECT_EQ(Property(master, Property::IndirectRateDigits)->GetInt(), 2);
    EXPECT_TRUE(Notices(Notice::PropertyChanged).empty());
}

TEST_F(MasterPropertiesTest, ADefaultWithoutRoomToReadItIsPassedOverAndTheOthersLoad)
{
    ForgetCommonDefaults();
    static const PROPERTY_DESCRIPTOR baseRateDigits[] = {{L"Округление ставок косвенных затрат (базовые)",
                                                          Property::BaseIndirectRateDigits,
                                                          &CLSID_NumberValue, 0x108, L"2"}};
    const auto withBaseRateDigits = [](TestMaster& master) -> TestMaster& {
        master.MutableProperties().SetSecond(baseRateDigits);
        master.InitProperties();
        return master;
    };
    TestMaster& master = withBaseRateDigits(AddMaster());
    master.SetProperty(Property::IndirectRateDigits, Value(CLSID_NumberValue, L"3").Get());
    master.SetProperty(Property::BaseIndirectRateDigits, Value(CLSID_NumberValue, L"4").Get());
    ASSERT_EQ(master.SaveCommonDefaultProperty(Property::IndirectRateDigits), S_OK);
    ASSERT_EQ(master.SaveCommonDefaultProperty(Property::BaseIndirectRateDigits), S_OK);
    TestMaster& other = withBaseRateDigits(AddMaster());

    // The megabyte into which the first default, of 289, is read cannot be had.
    FailAllocationOfAtLeast(0x100000);
    EXPECT_EQ(other.LoadCommonDefaults(), S_OK);
    FailAllocationOfAtLeast(0);

    EXPECT_EQ(Property(other, Property::IndirectRateDigits)->GetInt(), 2);
    EXPECT_EQ(Property(other, Property::BaseIndirectRateDigits)->GetInt(), 4);
}

TEST_F(MasterPropertiesTest, WithoutStoredDefaultsANewMasterKeepsItsOwn)
{
    ForgetCommonDefaults();
    TestMaster& master = AddMaster();
    EXPECT_EQ(master.LoadCommonDefaults(), E_ACCESSDENIED);
    EXPECT_TRUE(master.InitNew());
    EXPECT_EQ(Property(master, Property::IndirectRateDigits)->GetInt(), 2);
}

TEST_F(MasterPropertiesTest, NumberFormatsComeFromTheSettingsSection)
{
    TestMaster& master = AddMaster();
    CUniRegistryKey key(MakeRegSectionPath("Test Settings"), KeyMode::Write);
    key.WriteDword("Money", 0);
    key.WriteDword("CurrentIndirectRound", 4);

    master.LoadNumberFormats();

    int32_t number = 0, money = 0;
    master.GetPrecision(&number, &money);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(money, 0);
    EXPECT_EQ(Property(master, Property::IndirectRateDigits)->GetInt(), 4);
}

} // namespace

namespace {

TEST_F(MasterPropertiesTest, TheStoredSettingsGiveTheBaseDate)
{
    TestMaster& master = AddMaster();
    const devhost::MemoryStorage storage;
    storage.Put(L"Settings", devhost::BytesOf(77, 4, 2021, 3, 2, 1, std::uint8_t{1}));

    EXPECT_TRUE(master.LoadSettings(storage.Get()));

    EXPECT_NE(master.GetMasterID(), 77);
    EXPECT_EQ(master.GetSection(), 3);
    EXPECT_TRUE(master.IsCalcSuspended());
    SYSTEMTIME date{};
    QueryAs<IQVDateCellData>(Property(master, Property::BaseDate))->GetDate(&date);
    EXPECT_EQ(date.wMonth, 4);
    EXPECT_EQ(date.wYear, 2021);
    EXPECT_EQ(date.wDay, 1);
}

TEST_F(MasterPropertiesTest, NamesItselfInTraces)
{
    TestMaster& master = AddMaster();
    EXPECT_EQ(master.FormatIdentity(), L"MasterID = " + std::to_wstring(master.GetMasterID()) +
                                           L", FormID = " + std::to_wstring(form.Id()) + L".");
    master.SetForm(nullptr);
    EXPECT_THROW(master.FormatIdentity(), Exception);
}

} // namespace
