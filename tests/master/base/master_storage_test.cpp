#include "tests/master/base/base_master.h"

#include "common/host_values.h"
#include "common/storage.h"
#include "devhost/host/form_line.h"
#include "devhost/host/services.h"
#include "devhost/storage/compound_file.h"
#include "devhost/storage/memory_storage.h"
#include "host/amount_types.h"
#include "host/host_ids.h"
#include "master/base/lzw_codec.h"
#include "master/base/property_values.h"
#include "platform/archive_exception.h"
#include "tests/devhost/failing_allocations.h"
#include "tests/support/error_of.h"

#include <gmock/gmock.h>

#include <new>

namespace {

using devhost::Bytes;
using devhost::BytesOf;
using devhost::MemoryStorage;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr std::uint8_t kEnd = 0xFF;
constexpr char kLostSummary[] =
    "В связи с нарушением структуры документа в расчете Тестовый расчет формы Смета были "
    "утеряны строки - ";

class MasterStorageTest : public BaseMasterTest
{
protected:
    /// A master with lines of these types, whose captions are their positions.
    TestMaster& WithLines(int count)
    {
        TestMaster& master = AddMaster();
        for (int i = 0; i < count; ++i)
            SetLinePropertyText(Insert(master, i % 2 ? TestLine::Material : TestLine::Rate).Get(),
                                LineField::Caption, std::to_wstring(i).c_str());
        return master;
    }

    TestMaster& Reload(IStorage* storage)
    {
        TestMaster& copy = AddMaster(document->AddForm("Смета"));
        copy.Load(storage, 0);
        return copy;
    }

    std::vector<std::wstring> Captions(TestMaster& master)
    {
        std::vector<std::wstring> captions;
        for (const LineEntry& entry : master.Lines())
            captions.push_back(GetLinePropertyText(entry.line.Get(), LineField::Caption));
        return captions;
    }

    /// What a line of the older layout holds: its own data, without cache, tree or key.
    static Bytes OldLineData(int32_t id, int32_t type)
    {
        const ComPtr<devhost::FormLine> line = MakeCom<devhost::FormLine>();
        line->InitLine(type, 0, 0, -1);
        line->SetLineID(id);
        const ComPtr<IStream> stream = devhost::CreateMemoryStream();
        ThrowIfFailed(line->SaveToStream(stream.Get(), nullptr, 0, nullptr, nullptr));
        return devhost::ContentOf(stream.Get());
    }

    /// "Lines" in the older packed layout, holding `count` lines; `cut` bytes of the packed data are missing.
    static Bytes PackedLines(int32_t count, std::size_t cut = 0)
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < count; ++i)
            ids.push_back(100 + i);
        return PackedLinesOf(ids, cut);
    }

    /// The same with lines of these ids.
    static Bytes PackedLinesOf(const std::vector<int32_t>& ids, std::size_t cut = 0)
    {
        Bytes unpacked = BytesOf(static_cast<int32_t>(ids.size()));
        for (const int32_t id : ids)
            devhost::Append(unpacked, OldLineData(id, TestLine::Rate));
        const std::vector<std::byte> packed = CLzwEncoder().Encode(std::as_bytes(std::span(unpacked)));
        Bytes stream = BytesOf(static_cast<int32_t>(unpacked.size()), static_cast<int32_t>(packed.size()));
        const auto* first = reinterpret_cast<const std::uint8_t*>(packed.data());
        stream.insert(stream.end(), first, first + packed.size() - cut);
        return stream;
    }
};

TEST_F(MasterStorageTest, ANewMasterLoadsWhatAnotherSaved)
{
    TestMaster& master = WithLines(3);
    master.SetPrecision(3, 4);
    master.SetSection(5);
    master.SetMonthYear(6, 2023);
    master.SetCalcSuspended(true);
    master.SetCompatibility36(0x11);
    master.SetCompatibility40(0);
    SetMasterPropertyText(&master, Property::SectionName, L"Земляные работы");
    SetMasterPropertyInt(&master, Property::CostKind, 3);
    SetMasterPropertyInt(&master, Property::InTotalOfAllSections, 0);
    SetMasterPropertyInt(&master, Property::IndirectRateDigits, 4);
    SetMasterPropertyMonthYear(&master, Property::BaseDate, 2, 2001);
    master.Amounts().SetValueOfTypeAndDefiner(AT_DIRECT, 7, 1234.5);
    master.FactorAmounts().SetValueOfType(AT_SALARY, 1.15);
    const devhost::CompoundFile file;

    master.Save(file.Get());
    TestMaster& copy = Reload(file.Get());

    int32_t number = 0, money = 0;
    copy.GetPrecision(&number, &money);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(money, 4);
    EXPECT_EQ(copy.GetSection(), 5);
    EXPECT_EQ(copy.Month(), 6);
    EXPECT_EQ(copy.Year(), 2023);
    EXPECT_TRUE(copy.IsCalcSuspended());
    EXPECT_EQ(copy.Compatibility36(), 0x11);
    EXPECT_EQ(copy.Compatibility40(), 0);
    EXPECT_EQ(copy.LoadedVersion(), 0x4000001u);
    EXPECT_EQ(GetMasterPropertyText(&copy, Property::SectionName), "Земляные работы");
    EXPECT_EQ(GetMasterPropertyInt(&copy, Property::CostKind), 3);
    EXPECT_EQ(GetMasterPropertyInt(&copy, Property::InTotalOfAllSections), 0);
    EXPECT_EQ(GetMasterPropertyInt(&copy, Property::IndirectRateDigits), 4);
    // The stored base date wins over the one that the settings give.
    SYSTEMTIME baseDate{};
    ComPtr<IQVCellData> value;
    ASSERT_EQ(copy.GetProperty(Property::BaseDate, value.Put()), S_OK);
    QueryAs<IQVDateCellData>(value)->GetDate(&baseDate);
    EXPECT_EQ(baseDate.wMonth, 2);
    EXPECT_EQ(baseDate.wYear, 2001);
    EXPECT_EQ(copy.GetAmountOfType(AT_DIRECT, 7), 1234.5);
    double factor = 0;
    EXPECT_EQ(copy.GetFactorAmount(AT_SALARY, 0, &factor), 0);
    EXPECT_EQ(factor, 1.15);
    EXPECT_EQ(LineIds(copy), LineIds(master));
    EXPECT_THAT(Captions(copy), ElementsAre(L"0", L"1", L"2"));
    EXPECT_THAT(Log(), IsEmpty());
}

TEST_F(MasterStorageTest, TheSettingsStreamHoldsMoneyBeforeNumberDigits)
{
    TestMaster& master = AddMaster();
    master.SetPrecision(3, 4);
    master.SetSection(2);
    master.SetMonthYear(5, 2020);
    const MemoryStorage storage;

    master.Save(storage.Get());

    EXPECT_EQ(storage.Stream(L"Settings"), BytesOf(master.GetMasterID(), 5, 2020, 2, 4, 3, std::uint8_t{0}));
    EXPECT_EQ(storage.Stream(L"VERSION"), BytesOf(0x4000001));
    EXPECT_EQ(storage.Stream(L"StdMasterAmount3"), Bytes({kEnd, kEnd}));
    EXPECT_EQ(storage.Stream(L"Lines"), BytesOf(-1, -1, 0));
}

TEST_F(MasterStorageTest, AVersionAboveOurOwnIsRefused)
{
    TestMaster& master = WithLines(1);
    master.SetSection(9);
    const MemoryStorage storage;
    master.Save(storage.Get());
    storage.Put(L"VERSION", BytesOf(0x4000002));

    TestMaster& copy = AddMaster(document->AddForm("Смета"));
    try {
        copy.Load(storage.Get(), 0);
        ADD_FAILURE() << "the newer document was read";
    } catch (const CArchiveException& refusal) {
        EXPECT_EQ(refusal.m_cause, CArchiveException::badSchema);
    }
    EXPECT_EQ(copy.GetSection(), -1);
    EXPECT_TRUE(copy.Lines().empty());

    storage.Remove(L"VERSION");
    EXPECT_EQ(Reload(storage.Get()).GetSection(), 9);
}

TEST_F(MasterStorageTest, OlderDocumentsAlsoGetTheOlderAmounts)
{
    TestMaster& master = AddMaster();
    master.Amounts().SetValueOfTypeAndDefiner(AT_DIRECT, 7, 10.0);
    master.Amounts().SetValue({7, 3, 4, AT_DIRECT}, 20.0);
    const MemoryStorage storage;
    document->SetVersion(0x3050000);
    master.Save(storage.Get());
    storage.Remove(L"StdMasterAmount3");

    TestMaster& copy = Reload(storage.Get());

    EXPECT_EQ(copy.GetAmountOfType(AT_DIRECT, 7), 10.0);
    const AMOUNT_KEY withJobKinds{7, 3, 4, AT_DIRECT};
    EXPECT_EQ(copy.GetAmount(&withJobKinds), 0.0);
}

TEST_F(MasterStorageTest, TheFirstAmountLayoutStillLoads)
{
    const MemoryStorage storage;
    AddMaster().Save(storage.Get());
    storage.Remove(L"StdMasterAmount3");
    storage.Put(L"StdMasterAmount", BytesOf(AT_SALARY, 0, 2.5, -1, AT_SALARY, 3, 1.5, -1));

    TestMaster& copy = Reload(storage.Get());

    EXPECT_EQ(copy.GetAmountOfType(AT_SALARY, 0), 2.5);
    double factor = 0;
    copy.GetFactorAmount(AT_SALARY, 3, &factor);
    EXPECT_EQ(factor, 1.5);
}

TEST_F(MasterStorageTest, AnAmountTableThatCannotBeWrittenFailsTheSave)
{
    TestMaster& master = AddMaster();
    master.Amounts().SetValueOfType(AT_DIRECT, 1.0);
    const MemoryStorage storage;
    // Every call after those that create the stream fails.
    const MemoryStorage probe;
    const int before = probe.CallCount();
    CreateSubStream(probe.Get(), L"StdMasterAmount3");
    storage.FailFromCall(probe.CallCount() - before + 1);

    EXPECT_THROW(master.SaveAmounts(storage.Get()), ECOMError);
    storage.StopFailing();
    // The stream was made; what went wrong was writing it.
    EXPECT_TRUE(storage.Stream(L"StdMasterAmount3").empty());
}

TEST_F(MasterStorageTest, LinesOfOlderDocumentsTakeTheirIndirectCorrectionsAlong)
{
    TestMaster& master = WithLines(2);
    const auto factorsOf = [&](std::size_t position) {
        return static_cast<devhost::FormLine*>(std::next(master.Lines().begin(), position)->line.Get())
            ->IndirectFactors();
    };
    master.linesHaveFactors = 1;
    std::copy_n(std::data({1.23456, 0.9, 1.5, 0.876}), 4, master.lineFactors);
    const MemoryStorage storage;

    document->SetVersion(0x4000002);
    master.Save(storage.Get());
    EXPECT_FALSE(factorsOf(0));

    document->SetVersion(0x4000001);
    master.SetPrecision(3, -1);
    master.Save(storage.Get());
    ASSERT_TRUE(factorsOf(0));
    EXPECT_EQ(factorsOf(0)->jobKindId, 41);
    EXPECT_DOUBLE_EQ(factorsOf(0)->overhead, 1.235);
    EXPECT_DOUBLE_EQ(factorsOf(0)->profit, 0.9);
    EXPECT_DOUBLE_EQ(factorsOf(0)->baseOverhead, 1.5);
    EXPECT_DOUBLE_EQ(factorsOf(0)->baseProfit, 0.876);
    // The material line has no corrections to give.
    EXPECT_FALSE(factorsOf(1));
}

/// A field value that records the precision switch it is handed.
class SwitchRecorder : public ComObject<IFieldValue>
{
public:
    std::vector<std::pair<int, int32_t>> calls; ///< (which setter, the switch)

    HRESULT STDMETHODCALLTYPE SetSecondText(IHostText*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetFirstValue(IHostText**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSecondValue(IHostText**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetFirstValue(IUnknown*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetNumber(double*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryFirstState(int32_t mode) override
    {
        calls.emplace_back(1, mode);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QuerySecondState(int32_t mode) override
    {
        calls.emplace_back(2, mode);
        return S_FALSE;
    }
};

TEST_F(MasterStorageTest, CompatibilityValuesComeBackOrTakeTheirDefaults)
{
    TestMaster& master = AddMaster();
    master.SetCompatibility36(5);
    master.SetCompatibility40(0);
    master.MutableCompatibilitySwitches().supported = 0x6;
    master.MutableCompatibilitySwitches().enabled = 0x3;
    const MemoryStorage storage;
    master.Save(storage.Get());
    // Only the switches that are both supported and enabled are stored.
    EXPECT_EQ(storage.Stream(L"COMPATIBLE_41"), BytesOf(0x2));

    TestMaster& copy = Reload(storage.Get());
    EXPECT_EQ(copy.Compatibility36(), 5);
    EXPECT_EQ(copy.Compatibility40(), 0);
    EXPECT_EQ(copy.CompatibilitySwitches().enabled, 0x2u);
    const auto field = MakeCom<SwitchRecorder>();
    EXPECT_TRUE(copy.ApplyCompatibilitySwitch(AsUnknown(field.Get()), false));
    EXPECT_FALSE(copy.ApplyCompatibilitySwitch(AsUnknown(field.Get()), true));
    EXPECT_FALSE(copy.ApplyCompatibilitySwitch(AsUnknown(MakeCom<devhost::LoadWatch>().Get()), true));
    EXPECT_FALSE(copy.ApplyCompatibilitySwitch(nullptr, true));

    for (const wchar_t* name : {L"COMPATIBLE_36", L"COMPATIBLE_40", L"COMPATIBLE_41"})
        storage.Remove(name);
    storage.Put(L"COMPATIBLE_36", Bytes{1, 2});
    host.ClearLog();
    TestMaster& older = Reload(storage.Get());
    EXPECT_THAT(Log(), ElementsAre(HasSubstr(L"COMPATIBLE_36")));
    EXPECT_EQ(older.Compatibility36(), 0);
    EXPECT_EQ(older.Compatibility40(), 0x1000000);
    EXPECT_EQ(older.CompatibilitySwitches().enabled, 0u);
    older.ApplyCompatibilitySwitch(AsUnknown(field.Get()), true);
    EXPECT_THAT(field->calls, ElementsAre(std::pair(1, 1), std::pair(2, 1), std::pair(2, 0)));
}

TEST_F(MasterStorageTest, DamagedAmountsLeaveTheTablesEmptyAndSaySo)
{
    TestMaster& master = AddMaster();
    master.Amounts().SetValueOfType(AT_DIRECT, 5.0);
    master.FactorAmounts().SetValueOfType(AT_DIRECT, 1.5);
    document->SetVersion(0x3050000);
    const MemoryStorage storage;
    master.Save(storage.Get());
    storage.Stream(L"StdMasterAmount3").resize(10);

    TestMaster& copy = Reload(storage.Get());

    // The older stream is not taken for a damaged newer one.
    EXPECT_EQ(copy.GetAmountOfType(AT_DIRECT, 0), 0.0);
    double factor = 0;
    EXPECT_EQ(copy.GetFactorAmount(AT_DIRECT, 0, &factor), 1);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_THAT(Log()[0], HasSubstr(L"Can not read 10 bytes from stream StdMasterAmount3"));

    // A damaged factor table loses itself alone.
    master.Save(storage.Get());
    Bytes& amounts = storage.Stream(L"StdMasterAmount3");
    amounts.resize(amounts.size() - 3);
    host.ClearLog();
    TestMaster& again = Reload(storage.Get());
    EXPECT_EQ(again.GetAmountOfType(AT_DIRECT, 0), 5.0);
    EXPECT_EQ(again.GetFactorAmount(AT_DIRECT, 0, &factor), 1);
    EXPECT_THAT(Log(), ElementsAre(HasSubstr(L"StdMasterAmount3")));
}

TEST_F(MasterStorageTest, ReadsTheOlderPackedLines)
{
    const MemoryStorage storage;
    AddMaster().Save(storage.Get());
    storage.Put(L"Lines", PackedLines(3));

    TestMaster& copy = Reload(storage.Get());

    EXPECT_THAT(LineIds(copy), ElementsAre(100, 101, 102));
    EXPECT_THAT(Log(), IsEmpty());
}

TEST_F(MasterStorageTest, APackedLineTheSiteRefusesIsLostAlone)
{
    const MemoryStorage storage;
    AddMaster().Save(storage.Get());
    storage.Put(L"Lines", PackedLines(3));
    devhost::Form& other = document->AddForm("Смета");
    TestMaster& copy = AddMaster(other);
    other.SiteOf(copy).RefuseLineAt(2);

    copy.Load(storage.Get(), 0);

    EXPECT_THAT(LineIds(copy), ElementsAre(100, 102));
    EXPECT_THAT(Log(), ElementsAre(L"Строка потеряна. Тестовый расчет", ToWide(kLostSummary) + L"1."));
}

TEST_F(MasterStorageTest, ASecondLineOfAStoredIdIsLostAloneAndSaysSo)
{
    const MemoryStorage storage;
    AddMaster().Save(storage.Get());
    storage.Put(L"Lines", PackedLinesOf({100, 101, 100, 102}));

    TestMaster& copy = Reload(storage.Get());

    EXPECT_THAT(LineIds(copy), ElementsAre(100, 101, 102));
    EXPECT_THAT(Log(), ElementsAre(L"Строка потеряна. Тестовый расчет", ToWide(kLostSummary) + L"1."));
}

TEST_F(MasterStorageTest, LinesThatCannotBeMadeAreCountedAsLost)
{
    const MemoryStorage current;
    WithLines(3).Save(current.Get());
    const MemoryStorage packed;
    AddMaster().Save(packed.Get());
    packed.Put(L"Lines", PackedLines(3));
    host.Withdraw(CLSID_FormLine);

    for (const MemoryStorage* storage : {&current, &packed}) {
        host.ClearLog();

        TestMaster& copy = Reload(storage->Get());

        EXPECT_TRUE(copy.Lines().empty());
        EXPECT_THAT(Log(), ElementsAre(EndsWith(L"Часть строк потеряны. Тестовый расчет"),
                                       ToWide(kLostSummary) + L"3."));
    }
}

TEST_F(MasterStorageTest, DamagedPackedLinesLoseOnlyTheLinesBeyondTheDamage)
{
    const MemoryStorage storage;
    AddMaster().Save(storage.Get());
    storage.Put(L"Lines", PackedLines(20, 40));

    TestMaster& copy = Reload(storage.Get());

    const std::size_t kept = copy.Lines().size();
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, 20u);
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_THAT(Log()[0], EndsWith(L"Часть строк потеряны. Тестовый расчет"));
    EXPECT_EQ(Log()[1], ToWide(kLostSummary) + std::to_wstring(20 - kept) + L".");
}

TEST_F(MasterStorageTest, PackedLinesOfAnOverstatedSizeStillLoad)
{
    const MemoryStorage storage;
    AddMaster().Save(storage.Get());
    Bytes lines = PackedLines(3);
    const Bytes largest = BytesOf(0x7FFFFFFF);
    std::copy(largest.begin(), largest.end(), lines.begin());
    storage.Put(L"Lines", lines);

    EXPECT_THAT(LineIds(Reload(storage.Get())), ElementsAre(100, 101, 102));
    EXPECT_THAT(Log(), IsEmpty());
}

TEST_F(MasterStorageTest, PackedSizesThatCannotBeAreADamage)
{
    const MemoryStorage storage;
    AddMaster().Save(storage.Get());
    // A negative size is a damage even where whole packed lines follow it.
    const auto withSizes = [](int32_t unpacked, int32_t packed) {
        Bytes lines = PackedLines(3);
        const Bytes sizes = BytesOf(unpacked, packed);
        std::copy(sizes.begin(), sizes.end(), lines.begin());
        return lines;
    };
    const int32_t packedSize = static_cast<int32_t>(PackedLines(3).size()) - 8;
    for (const Bytes& lines : {BytesOf(-5, 10, 0), BytesOf(100, -1), BytesOf(100, 0x7FFFFFFF),
                               withSizes(-2, packedSize), withSizes(0x10000, -2)}) {
        storage.Put(L"Lines", lines);
        host.ClearLog();

        TestMaster& copy = Reload(storage.Get());

        EXPECT_TRUE(copy.Lines().empty());
        EXPECT_THAT(Log(), ElementsAre(EndsWith(L"Часть строк потеряны. Тестовый расчет")));
    }
}

TEST_F(MasterStorageTest, ALineThatCannotBeReadLosesItAndTheLinesAfterIt)
{
    TestMaster& master = WithLines(10);
    const MemoryStorage storage;
    master.Save(storage.Get());
    // Break the third line's own data.
    Bytes& lines = storage.Stream(L"Lines");
    // The mark with which the host's lines begin their data.
    const Bytes magic = BytesOf(0x4E4C5643u);
    auto at = lines.begin();
    for (int i = 0; i < 3; ++i)
        at = std::search(i ? at + 1 : at, lines.end(), magic.begin(), magic.end());
    ASSERT_NE(at, lines.end());
    *at ^= 0xFF;

    TestMaster& copy = Reload(storage.Get());

    EXPECT_THAT(Captions(copy), ElementsAre(L"0", L"1"));
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_THAT(Log()[0], EndsWith(L"\nЧасть строк потеряны. Тестовый расчет"));
    EXPECT_EQ(Log()[1], ToWide(kLostSummary) + L"8.");
}

TEST_F(MasterStorageTest, ALineTheSiteRefusesIsLostAlone)
{
    TestMaster& master = WithLines(4);
    const MemoryStorage storage;
    master.Save(storage.Get());
    devhost::Form& other = document->AddForm("Смета");
    TestMaster& copy = AddMaster(other);
    other.SiteOf(copy).RefuseLineAt(2);

    copy.Load(storage.Get(), 0);

    EXPECT_THAT(Captions(copy), ElementsAre(L"0", L"2", L"3"));
    EXPECT_THAT(Log(), ElementsAre(L"Строка потеряна. Тестовый расчет", ToWide(kLostSummary) + L"1."));
}

TEST_F(MasterStorageTest, WhatTheLinesShareMayBeMissing)
{
    TestMaster& master = WithLines(2);
    const MemoryStorage storage;
    master.Save(storage.Get());
    storage.Remove(L"LinesPropertyTree");
    storage.Remove(L"Cache");

    EXPECT_EQ(Reload(storage.Get()).Lines().size(), 2u);

    storage.Remove(L"Lines");
    EXPECT_TRUE(Reload(storage.Get()).Lines().empty());
    storage.Put(L"Lines", BytesOf(-1));
    EXPECT_TRUE(Reload(storage.Get()).Lines().empty());
    EXPECT_THAT(Log(), ElementsAre(EndsWith(L"Часть строк потеряны. Тестовый расчет")));
}

TEST_F(MasterStorageTest, DamagedSettingsKeepWhatCameBeforeAndTheRestLoads)
{
    TestMaster& master = WithLines(2);
    master.SetSection(3);
    master.SetPrecision(5, 4);
    const MemoryStorage storage;
    master.Save(storage.Get());
    storage.Stream(L"Settings").resize(18);

    TestMaster& copy = Reload(storage.Get());

    EXPECT_EQ(copy.GetSection(), 3);
    int32_t number = 0, money = 0;
    copy.GetPrecision(&number, &money);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(copy.Lines().size(), 2u);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_THAT(Log()[0], HasSubstr(L"Settings"));

    storage.Remove(L"Settings");
    EXPECT_EQ(Reload(storage.Get()).Lines().size(), 2u);
}

TEST_F(MasterStorageTest, ADamagedPropertyEndsThePropertiesButNotTheLoad)
{
    TestMaster& master = WithLines(1);
    master.SetSection(3);
    SetMasterPropertyText(&master, Property::SectionName, L"Раздел");
    SetMasterPropertyInt(&master, Property::IndirectRateDigits, 4);
    const MemoryStorage storage;
    master.Save(storage.Get());
    Bytes& properties = storage.Stream(L"StdMasterProp");
    properties.resize(properties.size() - 6);

    TestMaster& copy = Reload(storage.Get());

    EXPECT_EQ(copy.GetSection(), 3);
    EXPECT_EQ(copy.Lines().size(), 1u);
    // The last property is the damaged one; those before it are read.
    EXPECT_EQ(GetMasterPropertyInt(&copy, Property::IndirectRateDigits), 4);
    EXPECT_EQ(GetMasterPropertyText(&copy, Property::SectionName), "");
    EXPECT_THAT(Log(), ElementsAre(HasSubstr(L"StdMasterProp")));
}

/// What no code of the module throws, as a value's own class may.
struct ForeignFailure
{
};

struct FullDisk : ECOMError
{
    FullDisk() : ECOMError(STG_E_MEDIUMFULL, L"Диск полон") {}
};

/// Throws a `Failure` at the fourth stored property, the digits of indirect rates.
template <class Failure>
void FailAtIndirectRateDigits(int32_t id)
{
    if (id == Property::IndirectRateDigits)
        throw Failure();
}

TEST_F(MasterStorageTest, AFailureOfAPropertyReachesTheHostsSaveAsACOMError)
{
    const struct
    {
        const char* what;
        void (*thrower)(int32_t id);
        HRESULT code;
        std::wstring description;
    } failures[] = {
        {"no memory", &FailAtIndirectRateDigits<std::bad_alloc>, E_FAIL, EMemory().Description()},
        {"a broken precondition", &FailAtIndirectRateDigits<Exception>, E_FAIL, EFail().Description()},
        {"a full disk", &FailAtIndirectRateDigits<FullDisk>, STG_E_MEDIUMFULL, L"Диск полон"},
    };
    for (const auto& [what, thrower, code, description] : failures) {
        TestMaster& master = AddMaster();
        master.propertySaving = thrower;
        const MemoryStorage storage;

        const ECOMError error = ErrorOf([&] { master.Save(storage.Get()); });

        EXPECT_EQ(error.Code(), code) << what;
        EXPECT_EQ(error.Description(), description) << what;
        // What was written before the failure stays; nothing after it is written.
        EXPECT_EQ(storage.Stream(L"VERSION"), BytesOf(0x4000001)) << what;
        EXPECT_TRUE(storage.Has(L"StdMasterProp")) << what;
        EXPECT_FALSE(storage.Has(L"COMPATIBLE_36")) << what;
    }
}

TEST_F(MasterStorageTest, ALackOfMemoryForTheLinesReachesTheHostsSaveAsACOMError)
{
    constexpr int kLines = 200;
    TestMaster& master = WithLines(kLines);
    const MemoryStorage storage;

    // The list of the lines to save cannot be had.
    FailAllocationOfAtLeast(kLines * sizeof(ComPtr<IFormLine>));
    const ECOMError error = ErrorOf([&] { master.Save(storage.Get()); });
    FailAllocationOfAtLeast(0);

    EXPECT_EQ(error.Code(), E_FAIL);
    EXPECT_EQ(error.Description(), EMemory().Description());
    // The streams before the lines stay; none of the lines is written.
    EXPECT_EQ(storage.Stream(L"VERSION"), BytesOf(0x4000001));
    EXPECT_TRUE(storage.Has(L"StdMasterAmount3"));
    EXPECT_FALSE(storage.Has(L"Lines"));
}

TEST_F(MasterStorageTest, AnyFailureOfAPropertyEndsThePropertiesButNotTheLoad)
{
    TestMaster& master = WithLines(1);
    SetMasterPropertyInt(&master, Property::CostKind, 3);
    SetMasterPropertyInt(&master, Property::IndirectRateDigits, 4);
    SetMasterPropertyText(&master, Property::SectionName, L"Раздел");
    master.SetCompatibility36(5);
    const MemoryStorage storage;
    master.Save(storage.Get());

    for (const auto thrower :
         {&FailAtIndirectRateDigits<std::bad_alloc>, &FailAtIndirectRateDigits<ForeignFailure>}) {
        TestMaster& copy = AddMaster(document->AddForm("Смета"));
        copy.propertyLoaded = thrower;

        EXPECT_NO_THROW(copy.Load(storage.Get(), 0));

        // The property that failed and those after it keep what they had; the rest of the storage loads.
        EXPECT_EQ(GetMasterPropertyInt(&copy, Property::CostKind), 3);
        EXPECT_EQ(GetMasterPropertyInt(&copy, Property::IndirectRateDigits), 2);
        EXPECT_EQ(GetMasterPropertyText(&copy, Property::SectionName), "");
        EXPECT_EQ(copy.Compatibility36(), 5);
        EXPECT_EQ(copy.Lines().size(), 1u);
    }
}

} // namespace

namespace {

TEST_F(MasterStorageTest, TheLoadWatchSeesEveryLineAndMayStopOne)
{
    TestMaster& master = WithLines(3);
    SetMasterPropertyText(&master, Property::SectionName, L"Раздел");
    const MemoryStorage storage;
    master.Save(storage.Get());
    TestMaster& copy = AddMaster(document->AddForm("Смета"));
    const auto watch = MakeCom<devhost::LoadWatch>();
    watch->refusedLine = 3;
    EXPECT_EQ(copy.SetLoadEventSink(nullptr), E_POINTER);
    ASSERT_EQ(copy.SetLoadEventSink(watch.Get()), S_OK);

    copy.Load(storage.Get(), 0);

    // Every kept property of the master's table.
    EXPECT_EQ(watch->propertiesLoaded, 5);
    EXPECT_EQ(watch->linesLoaded, 2);
    EXPECT_EQ(watch->linesInserted, 2);
    EXPECT_THAT(Captions(copy), ElementsAre(L"0", L"1"));
    EXPECT_EQ(Log().back(), ToWide(kLostSummary) + L"1.");
    ComPtr<IMasterLoadEvents> held;
    ASSERT_EQ(copy.GetLoadEventSink(held.Put()), S_OK);
    EXPECT_EQ(held.Get(), watch.Get());
}

TEST_F(MasterStorageTest, AWatchThatStopsAfterAnInsertionLosesOnlyTheLinesNotYetInTheTable)
{
    TestMaster& master = WithLines(4);
    const MemoryStorage storage;
    master.Save(storage.Get());
    // The second line is in the table when the watch stops; the site may have refused it first.
    for (const bool refused : {false, true}) {
        devhost::Form& other = document->AddForm("Смета");
        TestMaster& copy = AddMaster(other);
        if (refused)
            other.SiteOf(copy).RefuseLineAt(2);
        const auto watch = MakeCom<devhost::LoadWatch>();
        watch->refusedInsert = 2;
        ASSERT_EQ(copy.SetLoadEventSink(watch.Get()), S_OK);
        host.ClearLog();

        copy.Load(storage.Get(), 0);

        if (refused)
            EXPECT_THAT(Captions(copy), ElementsAre(L"0"));
        else
            EXPECT_THAT(Captions(copy), ElementsAre(L"0", L"1"));
        EXPECT_EQ(Log().back(), ToWide(kLostSummary) + (refused ? L"3." : L"2.")) << refused;
    }
}

} // namespace
