#include "tests/support/host_test.h"

#include "tests/support/compound_layout.h"

#include "common/host_log.h"
#include "common/host_records.h"
#include "common/quellmark_client.h"
#include "devhost/host/values.h"
#include "devhost/storage/memory_storage.h"
#include "host/host_services.h"
#include "platform/automation.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace devhost {
namespace {

using testing::ElementsAre;

using HostServicesTest = HostTest;

template <class Interface>
ComPtr<Interface> Create(REFCLSID classId)
{
    ComPtr<Interface> object;
    ThrowIfFailed(
        CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, __uuidof(Interface), object.PutVoid()));
    return object;
}

std::wstring TextOfValue(IQVCellData& value)
{
    ComPtr<IHostText> text;
    ThrowIfFailed(value.GetText(text.Put()));
    return text->GetTextW();
}

TEST_F(HostServicesTest, ValueClassesAnswerTheirOwnInterfaces)
{
    const ComPtr<IQVCellData> date = Create<IQVCellData>(CLSID_DateValue);
    const ComPtr<IQVCellData> list = Create<IQVCellData>(CLSID_ListValue);
    const ComPtr<IQVCellData> yesNo = Create<IQVCellData>(CLSID_BoolValue);

    ComPtr<IQVDateCellData> dateForm;
    ASSERT_EQ(date->QueryInterface(IID_IQVDateCellData, dateForm.PutVoid()), S_OK);
    const SYSTEMTIME march{2024, 3, 0, 1, 0, 0, 0, 0};
    dateForm->SetDate(&march);
    dateForm->SetDisplayFormat(MakeText(L"MMMM YYYY г.").Get());
    EXPECT_EQ(TextOfValue(*date.Get()), L"Март 2024 г.");
    EXPECT_EQ(yesNo->QueryInterface(IID_IQVDateCellData, dateForm.PutVoid()), E_NOINTERFACE);

    const ComPtr<IQVEnumCellAssociation> items = QueryOrThrow<IQVEnumCellAssociation>(list.Get());
    items->AddItem(0, MakeText(L"<неопределено>").Get(), 0);
    items->AddItem(1, MakeText(L"строительных работ").Get(), 0);
    EXPECT_EQ(list->SetFromText(MakeText(L"строительных работ").Get()), S_OK);
    EXPECT_EQ(list->GetInt(), 1);

    // A clone is a value of its own.
    ASSERT_EQ(yesNo->SetFromText(MakeText(L"Да").Get()), S_OK);
    ComPtr<IQVCellData> clone;
    ASSERT_EQ(yesNo->Clone(clone.Put()), S_OK);
    clone->SetInt(0);
    EXPECT_EQ(std::pair(yesNo->GetInt(), clone->GetInt()), std::pair(1, 0));
    EXPECT_EQ(yesNo->SetText(L"наверное"), E_INVALIDARG);

    // A kept value takes over another's value and stays the object its holders know.
    const ComPtr<IQVCellData> kept = Create<IQVCellData>(CLSID_ListValue);
    ASSERT_EQ(kept->Assign(list.Get()), S_OK);
    EXPECT_EQ(kept->GetInt(), 1);
    EXPECT_EQ(date->Assign(yesNo.Get()), E_INVALIDARG);
}

TEST_F(HostServicesTest, ADateValueReadFromItsBytesWritesTheSameBytes)
{
    // Unset, it writes the 1st of January 1900, a Monday; given a date, every word that it was given.
    const SYSTEMTIME unset{1900, 1, 1, 1, 0, 0, 0, 0};
    const SYSTEMTIME given{2024, 3, 5, 1, 10, 30, 0, 0};
    for (const SYSTEMTIME* date : {static_cast<const SYSTEMTIME*>(nullptr), &given}) {
        const ComPtr<IQVCellData> value = Create<IQVCellData>(CLSID_DateValue);
        if (date)
            QueryOrThrow<IQVDateCellData>(value.Get())->SetDate(date);
        const ComPtr<IStream> first = CreateMemoryStream();
        ASSERT_EQ(QueryOrThrow<IPersistStream>(value.Get())->Save(first.Get(), FALSE), S_OK);
        const Bytes written = ContentOf(first.Get());
        EXPECT_EQ(written, BytesOf(date ? *date : unset));

        const ComPtr<IQVCellData> reopened = Create<IQVCellData>(CLSID_DateValue);
        ASSERT_EQ(QueryOrThrow<IPersistStream>(reopened.Get())->Load(CreateMemoryStream(written).Get()),
                  S_OK);
        const ComPtr<IStream> again = CreateMemoryStream();
        ASSERT_EQ(QueryOrThrow<IPersistStream>(reopened.Get())->Save(again.Get(), FALSE), S_OK);
        EXPECT_EQ(ContentOf(again.Get()), written);
    }
}

TEST_F(HostServicesTest, TextsConvertByTheAnsiCodePage)
{
    const ComPtr<IHostTextFactory> factory = Create<IHostTextFactory>(CLSID_HostTextFactory);
    ComPtr<IHostText> text;
    ASSERT_EQ(factory->CreateTextA("Смета", text.Put()), S_OK);
    EXPECT_STREQ(text->GetTextW(), L"Смета");
    ASSERT_EQ(factory->CreateTextW(nullptr, text.Put()), S_OK);
    EXPECT_TRUE(text->IsEmpty());
    EXPECT_STREQ(text->GetTextA(), "");
}

TEST_F(HostServicesTest, TheLogTheCatalogueAndTheRoundingServeTheModule)
{
    ReportToHostLog(L"Строка потеряна", LogKind::Failure);
    ASSERT_EQ(host.Log().size(), 1u);
    EXPECT_EQ(host.Log()[0].kind, LogKind::Failure);
    EXPECT_THAT(host.LogTexts(), ElementsAre(L"Строка потеряна"));

    constexpr CLSID calculator = MakeGuid("56FDB99A-7514-43D2-B1B3-6A23A0D91C1C");
    host.ListClass(calculator, L"Расчётчик", {CATID_Calculators});
    const ComPtr<IClassCatalogue> catalogue = CreateHostObject<IClassCatalogue>(CLSID_ClassCatalogue);
    ASSERT_TRUE(catalogue);
    TaskArray<GUID> classes;
    ASSERT_EQ(catalogue->GetClassesOfCategory(CATID_Calculators, classes.Put()), S_OK);
    EXPECT_THAT(classes.ToVector(), ElementsAre(calculator));
    ComPtr<IClassEntry> entry;
    ASSERT_EQ(catalogue->GetEntry(calculator, entry.Put()), S_OK);
    EXPECT_STREQ(entry->GetDisplayName(), L"Расчётчик");

    const ComPtr<IRoundingServiceSource> source = Create<IRoundingServiceSource>(CLSID_RoundingServiceSource);
    ComPtr<IRoundingService> rounding;
    ASSERT_EQ(source->GetRoundingService(6, rounding.Put()), S_OK);
    EXPECT_EQ(rounding->Round(1.005, 2), 1.01);

    const ComPtr<IJobKindCache> cache = Create<IJobKindCache>(CLSID_JobKindCache);
    JOBKIND_RECORD found = NoJobKind();
    EXPECT_EQ(cache->Lookup(1, 2, Bstr(L"01-01").Get(), &found), S_FALSE);
    JOBKIND_RECORD candidates[2] = {NoJobKind(), NoJobKind()};
    candidates[0].iID = 17;
    const CountedArray<JOBKIND_RECORD> stored{2, candidates};
    ASSERT_EQ(cache->Store(1, 2, Bstr(L"01-01").Get(), &stored), S_OK);
    ASSERT_EQ(Create<IJobKindCache>(CLSID_JobKindCache)->Lookup(1, 2, Bstr(L"01-01").Get(), &found), S_OK);
    EXPECT_EQ(found.iID, 17);

    host.Withdraw(CLSID_ClassCatalogue);
    EXPECT_FALSE(CreateHostObject<IClassCatalogue>(CLSID_ClassCatalogue));
}

TEST_F(HostServicesTest, TheStorageServiceRefusesAFileDamagedInItsStructure)
{
    constexpr DWORD kMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       (L"corvant_storage_service_" + std::to_wstring(GetCurrentProcessId()));
    const ComPtr<IStorageFactory> factory = Create<IStorageFactory>(CLSID_StorageFactory);
    {
        ComPtr<IStorage> storage;
        ASSERT_EQ(factory->CreateStorage(path.c_str(), STGM_CREATE | kMode, storage.Put()), S_OK);
        ComPtr<IStream> stream;
        ASSERT_EQ(storage->CreateStream(L"Data", STGM_CREATE | kMode, 0, 0, stream.Put()), S_OK);
    }
    ComPtr<IStorage> opened;
    EXPECT_EQ(factory->OpenStorage(path.c_str(), kMode, opened.Put()), S_OK);
    opened = nullptr;
    // An entry that names itself as its sibling: the platform's storage would never return.
    ASSERT_TRUE(compound_layout::LoopEntry(path, L"Data"));
    EXPECT_EQ(factory->OpenStorage(path.c_str(), kMode, opened.Put()), STG_E_DOCFILECORRUPT);
    EXPECT_FALSE(opened);
    std::filesystem::remove(path);
}

} // namespace
} // namespace devhost
