// The PI layer's stored values, the upgrade of older masters, the exchange of lines through a transfer
// storage, the compatibility words and the display attributes of lines.

#include "common/extended_data.h"
#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "devhost/storage/bytes.h"
#include "devhost/storage/memory_storage.h"
#include "host/amount_types.h"
#include "host/calc_engine.h"
#include "host/copy_context.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/jobkind_record.h"
#include "host/master_data.h"
#include "host/resource_entry.h"
#include "master/expense/master_object.h"
#include "master/persist/exchange_data.h"
#include "master/persist/line_design.h"
#include "master/zevu/expense_master_pi.h"
#include "master/zevu/expense_tabrelon.h"
#include "refdb/factor_records.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/support/facade_stand_in.h"
#include "tests/support/thread_time.h"

#include <gmock/gmock.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace {

using devhost::Bytes;
using devhost::BytesOf;
using devhost::MemoryStorage;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class StoredMasterTest : public InProcessMasterTest
{
protected:
    CExpenseMasterPI& PI() { return dynamic_cast<CExpenseMasterPI&>(*master); }

    /// A new registered master on a form of its own, without lines.
    CExpenseMaster& Fresh()
    {
        ComPtr<IUnknown> object;
        EXPECT_EQ(CreateExpenseTabrelonInstance(nullptr, IID_IUnknown, object.PutVoid()), S_OK);
        CQVKMaster& added = document->AddForm("Копия").AddMaster(object.Get());
        added.InitNew();
        return dynamic_cast<CExpenseMaster&>(added);
    }

    MemoryStorage storage;
};

TEST_F(StoredMasterTest, ThePIModeTravelsInItsOwnStreamAndAnOlderDocumentIsSetUpAgain)
{
    PI().SetPIMode(1);
    master->Save(storage.Get());
    EXPECT_EQ(storage.Stream(L"ExpenseMasterPI"), BytesOf(uint8_t{1}));
    EXPECT_EQ(storage.Stream(L"VERSION"), BytesOf(0x4000001));
    storage.Put(L"COMPATIBLE_40", BytesOf(0));

    CExpenseMaster& copy = Fresh();
    copy.Load(storage.Get(), nullptr);
    EXPECT_TRUE(dynamic_cast<CExpenseMasterPI&>(copy).PIMode());
    EXPECT_EQ(copy.Compatibility40() & 0x2000, 0);

    storage.Remove(L"ExpenseMasterPI");
    storage.Put(L"VERSION", BytesOf(0x3060000));
    CExpenseMaster& older = Fresh();
    dynamic_cast<CExpenseMasterPI&>(older).SetPIMode(1);
    older.Load(storage.Get(), nullptr);
    EXPECT_FALSE(dynamic_cast<CExpenseMasterPI&>(older).PIMode()) << "no stream: the mode is off";
    EXPECT_EQ(older.Compatibility40() & 0x2000, 0x2000);
}

TEST_F(StoredMasterTest, DocumentValuesAreEachReadWhenThereAndAFailedGradeWritesNoMode)
{
    master->Options().averageMachinistGrade = 4.5;
    storage.Put(L"RoundFormulaCell", BytesOf(uint8_t{1}));
    EXPECT_TRUE(master->LoadDocumentValues(storage.Get()));
    EXPECT_TRUE(PI().PIMode());
    EXPECT_EQ(master->Options().averageMachinistGrade, 4.5);

    ASSERT_TRUE(master->SaveDocumentValues(storage.Get()));
    EXPECT_EQ(storage.Stream(L"MachAvg"), BytesOf(4.5));

    MemoryStorage failing;
    failing.FailOnElement(L"MachAvg");
    EXPECT_FALSE(master->SaveDocumentValues(failing.Get()));
    EXPECT_FALSE(failing.Has(L"RoundFormulaCell"));
    EXPECT_FALSE(master->SaveDocumentValues(nullptr));
}

TEST_F(StoredMasterTest, JobKindOptionsOfAnOldDocumentFollowWhatItsRatesHold)
{
    storage.Put(L"VERSION", BytesOf(0x3050005));
    master->CExpenseMaster::Load(storage.Get(), nullptr);
    struct Case
    {
        int32_t counters[4];
        uint32_t options;
    };
    // Without, with an indexation job kind; its records; rates with flagged indirect records. The default
    // "JobKindType" 0x2242 asks for the proposed job kind (0x40) but not for its name (0x20).
    const Case cases[] = {
        {{2, 8, 6, 2}, 0x4A}, {{2, 8, 4, 2}, 0x42}, {{2, 8, 6, 6}, 0x84A}, {{5, 5, 9, 9}, 1}};
    for (const Case& c : cases) {
        master->DeriveJobKindOptions(c.counters);
        EXPECT_EQ(master->Options().jobKindOptions, c.options) << c.options;
    }
    storage.Put(L"VERSION", BytesOf(0x4000001));
    CExpenseMaster& current = Fresh();
    current.CExpenseMaster::Load(storage.Get(), nullptr);
    const uint32_t before = current.Options().jobKindOptions;
    current.DeriveJobKindOptions(cases[0].counters);
    EXPECT_EQ(current.Options().jobKindOptions, before);
}

TEST_F(StoredMasterTest, DefaultsOfPropertiesThatOlderVersionsDidNotStore)
{
    // No "COMPATIBLE_36": the indirect rates' digits get their default.
    document->SetVersion(0x3040000);
    master->CExpenseMaster::Load(storage.Get(), nullptr);
    EXPECT_EQ(GetMasterPropertyInt(master, Property::IndirectRateDigits), 6);
    EXPECT_EQ(GetMasterPropertyInt(master, Property::BaseIndirectRateDigits), 6);
    EXPECT_EQ(master->Compatibility36() & 0x10000000, 0x10000000);
    EXPECT_EQ(GetMasterPropertyInt(master, Property::MachLabourCost34), 1);
    EXPECT_EQ(GetMasterPropertyInt(master, Property::TotalWithIndirect), 0);
}

TEST_F(StoredMasterTest, CompatibilityWordsComeBackUntilTheFirstMissingStream)
{
    const auto model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(master));
    storage.Put(L"CompatibleData", BytesOf(0x1234));
    EXPECT_EQ(model->LoadCompatibleData(storage.Get()), STG_E_FILENOTFOUND);
    EXPECT_EQ(master->Compatibility36(), 0x1234);
    storage.Put(L"CompatibleData2", BytesOf(0x55));
    EXPECT_EQ(model->LoadCompatibleData(storage.Get()), S_OK);
    EXPECT_EQ(master->Compatibility40(), 0x55);
}

TEST_F(StoredMasterTest, ResourceLinesAreLinkedToTheRateBeforeThem)
{
    const auto model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(master));
    EXPECT_EQ(model->RenumberLines(), E_FAIL) << "no lines";
    const auto early = Add(LT_MACHINE_RESOURCE);
    const auto rate = Add(LT_EXPENSE);
    const auto machine = Add(LT_MACHINE_RESOURCE);
    const auto labour = Add(LT_LABOUR_RESOURCE);
    SetLinePropertyInt(early.Get(), LineField::ParentRate, 77);
    ASSERT_EQ(model->RenumberLines(), S_OK);
    EXPECT_EQ(GetLinePropertyInt(early.Get(), LineField::ParentRate), -1);
    EXPECT_EQ(GetLinePropertyInt(machine.Get(), LineField::ParentRate), rate->GetLineID());
    EXPECT_EQ(GetLinePropertyInt(labour.Get(), LineField::ParentRate), rate->GetLineID());
}

TEST_F(StoredMasterTest, AMaterialLineIsLinkedToItsRateOnlyWhereItsRecordNamesOne)
{
    const auto rate = Add(LT_EXPENSE);
    EXP_MATERIAL full{};
    full.liExpenceLineID = -1;
    _EXTENDED_DATA data = MakeBlockData(full);
    const auto linked = Add(LT_RESOURCE, &data);
    const auto bare = Add(LT_RESOURCE, &data);

    // The bare material of a rate ends where the full record's link to its rate begins: the bytes after
    // it are not the line's. The line's block is watched in place for the time of the call.
    struct WATCHED_RECORD
    {
        EXPENSE_MATERIAL material;
        int32_t beyond;
    } watched{};
    watched.beyond = 0x5A5A5A5A;
    _EXTENDED_DATA& held = *bare->GetData();
    void* const own = std::exchange(held.Blocks.pBlocks[LineBlock::Record], &watched);
    held.Blocks.cbBlocks[LineBlock::Record] = sizeof watched.material;
    const HRESULT renumbered = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(master))->RenumberLines();
    held.Blocks.pBlocks[LineBlock::Record] = own;

    ASSERT_EQ(renumbered, S_OK);
    EXPECT_EQ(watched.beyond, 0x5A5A5A5A);
    EXPECT_EQ(GetLinePropertyInt(bare.Get(), LineField::ParentRate), rate->GetLineID());
    EXPECT_EQ(static_cast<const EXP_MATERIAL*>(linked->GetData()->Blocks.pBlocks[LineBlock::Record])
                  ->liExpenceLineID,
              rate->GetLineID());
}

TEST_F(StoredMasterTest, MaterialsOfAnOlderDocumentTakeTheJobKindOfTheRateAboveInTimeInProportionToThem)
{
    // A document of 3.5.7: a stand-alone material takes the indexing job kind of the nearest rate above it.
    storage.Put(L"VERSION", BytesOf(0x3050007));
    master->Load(storage.Get(), nullptr);
    ASSERT_EQ(master->LoadedVersion(), 0x3050007u);
    const auto jobKindOf = [](IFormLine* line) {
        JOBKIND_RECORD jobKind{};
        jobKind.iID = -1;
        QueryAs<IJobKindData>(line)->GetIndexingJobKind(&jobKind);
        return jobKind.iID;
    };
    const auto timeOf = [&](int materials) {
        master->DeleteLine(-1);
        const auto rateWithJobKind = [&](int id) {
            const auto rate = Add(LT_EXPENSE);
            JOBKIND_RECORD jobKind{};
            jobKind.iID = id;
            QueryAs<IJobKindData>(static_cast<IFormLine*>(rate.Get()))->SetIndexingJobKind(&jobKind);
        };
        const auto before = Add(LT_MATERIAL);
        rateWithJobKind(materials);
        std::vector<ComPtr<devhost::FormLine>> lines;
        for (int i = 0; i < materials; ++i)
            lines.push_back(Add(LT_MATERIAL));
        rateWithJobKind(materials + 1);
        const auto after = Add(LT_MATERIAL);

        int32_t counters[4] = {};
        const double start = ThreadSeconds();
        master->UpgradeLoadedLines(counters);
        const double seconds = ThreadSeconds() - start;

        EXPECT_EQ(jobKindOf(before.Get()), -1);
        EXPECT_EQ(jobKindOf(lines.front().Get()), materials);
        EXPECT_EQ(jobKindOf(lines.back().Get()), materials);
        EXPECT_EQ(jobKindOf(after.Get()), materials + 1);
        return seconds;
    };
    const double small = timeOf(1000);
    const double large = timeOf(8000);
    EXPECT_LT(large, 10 * (small + ThreadClockStep()) + 0.05)
        << small << " s for 1000 materials, " << large << " s for 8000";
}

class ExchangeDataTest : public StoredMasterTest
{
protected:
    ComPtr<devhost::FormLine> AddRate(double quantity)
    {
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, WideView(L"01-01-001-01"));
        data.Expense.dblQuantity = quantity;
        return Add(LT_EXPENSE, &data);
    }

    ComPtr<IExpMasterExchangeData> exchange = MakeMasterExchangeData(*master);
};

TEST_F(ExchangeDataTest, SavesTheGivenLinesAndCountsAnIdWithoutALine)
{
    const auto rate = AddRate(2.5);
    const auto total = Add(LT_TOTAL);
    master->InitNewLine(total.Get());
    int ids[] = {rate->GetLineID(), 999, total->GetLineID()};
    const CountedArray<int> list{3, ids};
    ASSERT_EQ(exchange->SaveExchangeData(&list, storage.Get()), S_OK);
    EXPECT_EQ(devhost::ValueAt<int32_t>(storage.Stream(L"MasterData"), 24), 3);
    EXPECT_EQ(storage.Stream(L"LineIDs"), BytesOf(ids[0], 999, ids[2]));
    EXPECT_THAT(storage.Names(L"Lines"), ElementsAre(std::to_wstring(ids[0]), std::to_wstring(ids[2])));
    EXPECT_THAT(storage.Names(L"LinesDesign").size(), 2u);
    EXPECT_FALSE(storage.Has(L"MasterProps"));
    EXPECT_FALSE(storage.Has(L"HiddenResource"));
    EXPECT_EQ(exchange->SaveExchangeData(nullptr, storage.Get()), E_INVALIDARG);

    // A rate read alone comes without its quantity; a total does not come that way at all.
    CExpenseMaster& target = Fresh();
    const auto into = MakeMasterExchangeData(target);
    ComPtr<IFormLine> read;
    ASSERT_EQ(into->ReadExchangeLines(ids[0], -1, storage.Get(), read.Put()), S_OK);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetData()->Expense.dblQuantity, 0.0);
    EXPECT_EQ(std::wstring(TextOf(read->GetData()->Expense.wcCode)), L"01-01-001-01");
    ComPtr<IFormLine> none;
    EXPECT_EQ(into->ReadExchangeLines(ids[2], -1, storage.Get(), none.Put()), E_FAIL);
    EXPECT_EQ(none, nullptr);

    // The master's part brings the total and leaves the rate. A transfer never holds the master's
    // properties, so that their absence is no news.
    host.ClearLog();
    ASSERT_EQ(into->ReadExchangeMasterData(storage.Get()), S_OK);
    EXPECT_THAT(host.LogTexts(), Not(Contains(HasSubstr(L"MasterProps"))));
    ASSERT_EQ(target.Lines().size(), 2u);
    EXPECT_EQ(target.KindOf(GetLineType(std::next(target.Lines().begin())->line.Get())), LT_TOTAL);
}

TEST_F(ExchangeDataTest, TheMastersLinesThatADamagedCountLeavesOutAreToldToTheHostAsLost)
{
    const auto total = Add(LT_TOTAL);
    master->InitNewLine(total.Get());
    const auto rate = AddRate(1.0);
    const auto factor = Add(LT_FACTOR);
    master->InitNewLine(factor.Get());
    int ids[] = {total->GetLineID(), rate->GetLineID(), factor->GetLineID()};
    const CountedArray<int> list{3, ids};
    ASSERT_EQ(exchange->SaveExchangeData(&list, storage.Get()), S_OK);
    // The count takes the total alone; past it stand a rate, which the master's part never brings, and a
    // line of coefficients, which it would have.
    devhost::Overwrite(storage.Stream(L"MasterData"), offsetof(MASTER_DATA, iLineCount), int32_t{1});

    CExpenseMaster& target = Fresh();
    host.ClearLog();
    ASSERT_EQ(MakeMasterExchangeData(target)->ReadExchangeMasterData(storage.Get()), S_OK);
    std::vector<int32_t> kinds;
    for (const LineEntry& entry : target.Lines())
        kinds.push_back(target.KindOf(GetLineType(entry.line.Get())));
    EXPECT_THAT(kinds, Contains(LT_TOTAL));
    EXPECT_THAT(kinds, Not(Contains(LT_FACTOR)));
    const auto lostNotes = [&] {
        std::vector<std::wstring> notes;
        for (const std::wstring& text : host.LogTexts())
            if (text.find(L"были утеряны строки") != std::wstring::npos)
                notes.push_back(text);
        return notes;
    };
    EXPECT_THAT(lostNotes(), ElementsAre(HasSubstr(L"были утеряны строки - 1.")));

    // With its count whole the transfer loses nothing.
    devhost::Overwrite(storage.Stream(L"MasterData"), offsetof(MASTER_DATA, iLineCount), int32_t{3});
    host.ClearLog();
    ASSERT_EQ(MakeMasterExchangeData(Fresh())->ReadExchangeMasterData(storage.Get()), S_OK);
    EXPECT_THAT(lostNotes(), ElementsAre());
}

TEST_F(ExchangeDataTest, EveryFailingCallThatCostsTheTransferSomethingFailsIt)
{
    // The transfer holds the rate's hidden resources in the rate's own storage alone.
    const auto rate = AddRate(2.5);
    RESOURCE_ENTRY hidden{};
    hidden.iID = 1;
    hidden.iKind = 1;
    CopyText(hidden.wcCode, WideView(L"101-0782"));
    master->ResourceState().m_mapHiddenResources = {{rate->GetLineID(), {hidden}}};
    const auto total = Add(LT_TOTAL);
    master->InitNewLine(total.Get());
    int ids[] = {rate->GetLineID(), total->GetLineID()};
    const CountedArray<int> list{2, ids};
    ASSERT_EQ(exchange->SaveExchangeData(&list, storage.Get()), S_OK);
    const MemoryStorage counted;
    const int before = counted.CallCount();
    ASSERT_EQ(exchange->SaveExchangeData(&list, counted.Get()), S_OK);
    const int calls = counted.CallCount() - before;
    const std::map<std::wstring, Bytes> sound = counted.Streams();
    ASSERT_TRUE(
        sound.contains(L"Lines/" + std::to_wstring(ids[0]) + L"/HiddenResource/HiddenResourceMaterialMap"));
    for (int call = 1; call <= calls; ++call) {
        const MemoryStorage failing;
        failing.FailAtCall(call);
        const HRESULT saved = exchange->SaveExchangeData(&list, failing.Get());
        failing.StopFailing();
        if (failing.Streams() != sound) {
            EXPECT_EQ(saved, E_FAIL) << "call " << call;
        }
    }
}

TEST_F(ExchangeDataTest, TheTotalLineIsTheFirstClosingLine)
{
    EXPECT_EQ(exchange->FindTotalLineId(), -1);
    AddRate(1);
    Add(LT_TEXT);
    EXPECT_EQ(exchange->FindTotalLineId(), -1);
    const auto additional = Add(LT_ADDITIONAL_SUM);
    Add(LT_FACTOR);
    Add(LT_TOTAL);
    EXPECT_EQ(exchange->FindTotalLineId(), additional->GetLineID());
}

TEST(LineDesignTest, TheStreamHoldsTheEntriesInItsOwnOrder)
{
    LINES_DESIGN design;
    design.iLineID = 12;
    LINES_DESIGN_ENTRY entry;
    entry.sFieldWord = 7;
    entry.sQuad[0] = 1;
    entry.sQuad[3] = 4;
    entry.iAttribute2 = 0x22;
    entry.iAttribute1 = 0x11;
    CopyText(entry.wcText, WideView(L"Итог"));
    design.entries = {entry};
    design.iLineValue = 5;
    design.identity = {0x01020304, 5, 6, {7, 8, 9, 10, 11, 12, 13, 14}};
    const ComPtr<IStream> stream = devhost::CreateMemoryStream();
    ASSERT_TRUE(design.Write(stream.Get()));
    const Bytes bytes = devhost::ContentOf(stream.Get());
    wchar_t text[30] = L"Итог";
    EXPECT_EQ(bytes, BytesOf(3, 12, 1, int16_t{7}, int16_t{1}, int16_t{0}, int16_t{0}, int16_t{4}, 0x22, 0x11,
                             text, 5, design.identity));
    EXPECT_EQ(bytes.size(), 32u + 78u);

    // A version-1 stream has neither line value nor identity; a cut one keeps the entries before the cut.
    LINES_DESIGN old(
        devhost::CreateMemoryStream(BytesOf(1, 12, 1, Bytes(bytes.begin() + 12, bytes.begin() + 90))).Get());
    EXPECT_EQ(old.iVersion, 1);
    ASSERT_EQ(old.entries.size(), 1u);
    EXPECT_EQ(old.iLineValue, 0);
    EXPECT_EQ(old.identity, GUID{});
    LINES_DESIGN cut;
    EXPECT_FALSE(cut.Read(
        devhost::CreateMemoryStream(BytesOf(3, 12, 0x7FFFFFFF, Bytes(bytes.begin() + 12, bytes.begin() + 90)))
            .Get()));
    EXPECT_EQ(cut.entries.size(), 1u);
}

TEST_F(StoredMasterTest, ADesignAppliesOnlyToALineOfItsIdentityAndFieldCount)
{
    // The host knows a line by the identity of its record.
    const auto rateWith = [&](unsigned long guid) {
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        data.Expense.wcIDFlag = IdentityMarker::First;
        data.Expense.guidID = GUID{guid, 0, 0, {}};
        return Add(LT_EXPENSE, &data);
    };
    const auto line = rateWith(1);
    SetLinePropertyText(line.Get(), 1, L"поле");
    line->SetCellShort(1, 9);
    line->SetLineValue(3);
    const LINES_DESIGN design(line.Get());
    ASSERT_FALSE(design.entries.empty());
    line->SetCellShort(1, 0);
    line->SetLineValue(0);
    const auto other = rateWith(2);
    SetLinePropertyText(other.Get(), 1, L"поле");
    EXPECT_FALSE(design.ApplyTo(other.Get())) << "another host line";
    const auto same = rateWith(1);
    SetLinePropertyText(same.Get(), 1, L"поле");
    EXPECT_TRUE(design.ApplyTo(same.Get())) << "a line of the same identity";
    int16_t applied = 0;
    same->GetCellShort(1, &applied);
    EXPECT_EQ(applied, 9);
    SetLinePropertyText(line.Get(), 1000, L"ещё");
    EXPECT_FALSE(design.ApplyTo(line.Get())) << "one field more";
    int16_t word = -1;
    line->GetCellShort(1, &word);
    EXPECT_EQ(word, 0);
    EXPECT_FALSE(LINES_DESIGN().ApplyTo(line.Get()));
}

} // namespace

namespace {

/// A table of another kind: it names an indirect-cost base of its own and takes the corrections of the
/// current prices for the base prices too.
class OwnBaseTable : public CExpenseTabrelon
{
public:
    std::string GetFormPropertyText283() override { return "NR-2024"; }
    int32_t FactorsKZListReserved5() override { return 0; }
};

std::string askedCorrectionBase;

int OneCorrection(const char* base, int, BASE_FACTOR_KZ** corrections, const wchar_t*)
{
    askedCorrectionBase = base ? base : "";
    auto* record = static_cast<BASE_FACTOR_KZ*>(CoTaskMemAlloc(sizeof(BASE_FACTOR_KZ)));
    *record = {};
    record->iID = 4;
    record->dblOverhead = 0.9;
    *corrections = record;
    return 1;
}

TEST_F(StoredMasterTest, AfterTheLoadTheCorrectionsComeFromTheTablesOwnBaseAndServeBasePricesWhereItSaysSo)
{
    FacadeStandIn facade;
    facade->GetFactorsKZ = &OneCorrection;
    const auto variant = MakeCom<CMasterObject<OwnBaseTable>>();
    document->AddForm("Другая").AddMaster(static_cast<CQVKMaster*>(variant.Get()));
    variant->InitNew();
    const HRESULT variantLoaded = variant->AfterLoad();
    const std::string variantBase = askedCorrectionBase;
    const HRESULT registeredLoaded = master->AfterLoad();

    ASSERT_EQ(variantLoaded, S_OK);
    EXPECT_EQ(variantBase, "NR-2024");
    ASSERT_EQ(variant->JobKindState().m_lstFactorsKZ.size(), 1u);
    ASSERT_EQ(variant->JobKindState().m_lstBaseFactorsKZ.size(), 1u);
    EXPECT_EQ(variant->JobKindState().m_lstBaseFactorsKZ[0].dblOverhead, 0.9);
    // The registered table names no base and keeps no corrections for base prices.
    ASSERT_EQ(registeredLoaded, S_OK);
    EXPECT_EQ(askedCorrectionBase, "");
    EXPECT_EQ(master->JobKindState().m_lstFactorsKZ.size(), 1u);
    EXPECT_TRUE(master->JobKindState().m_lstBaseFactorsKZ.empty());
}

TEST_F(StoredMasterTest, TheDocumentLoadTakesThePIModeOfTheDocumentAndLeavesNoScopeOpen)
{
    _EXTENDED_DATA rate{};
    rate.iType = RecordType::Expense;
    Add(LT_EXPENSE, &rate);
    PI().SetPIMode(1);
    ASSERT_TRUE(master->SaveToDocument(storage.Get()));
    EXPECT_EQ(storage.Stream(L"RoundFormulaCell"), BytesOf(uint8_t{1}));

    CExpenseMaster& copy = Fresh();
    auto& pi = dynamic_cast<CExpenseMasterPI&>(copy);
    ASSERT_FALSE(pi.PIMode());
    ASSERT_TRUE(copy.LoadFromDocument(storage.Get(), nullptr));
    EXPECT_TRUE(pi.PIMode());
    EXPECT_EQ(pi.PriceIndexState().m_pOuterPIScope, nullptr);
    EXPECT_EQ(copy.RecalcState().m_nRecalcLock, 0);
    EXPECT_EQ(copy.Lines().size(), 1u);
}

} // namespace

namespace {

TEST_F(StoredMasterTest, AnOldDocumentTeachesTheCurrentPriceCacheTheLabourOfItsRates)
{
    _EXTENDED_DATA labour{};
    labour.iType = RecordType::Labour;
    CopyText(labour.Labour.wcCode, WideView(L"1-100-40"));
    labour.Labour.dblAverageGrade = 4.0;
    labour.Labour.dblPrice = 12.5;
    _EXTENDED_DATA rate{};
    rate.iType = RecordType::Expense;
    rate.Expense.iLabourCount = 1;
    rate.Expense.pLabourCosts = &labour;
    Add(LT_EXPENSE, &rate);

    // The settings of a document of 3.6.1 leave the cache as it is; those of 3.6.0 teach it the rate's price,
    // which the reference base does not know.
    double price = 0.0;
    for (const int32_t version : {0x3060001, 0x3060000}) {
        MemoryStorage old;
        old.Put(L"VERSION", BytesOf(version));
        master->CExpenseMaster::Load(old.Get(), nullptr);
        ASSERT_EQ(master->Lines().size(), 1u);
        EXPECT_EQ(master->PriceCache().FindCost(&labour.Labour, &price), version == 0x3060000)
            << std::hex << version;
    }
    EXPECT_EQ(price, 12.5);
}

} // namespace

namespace {

TEST_F(StoredMasterTest, ATotalStoredBefore350GetsTodaysHeaderAndItsRowsAsResults)
{
    // The old block: a header of three numbers and a caption, then rows of the seven values.
    struct OldRow
    {
        int row;
        TOTAL_VALUE value;
    };
    Bytes block = BytesOf(int32_t{3}, int32_t{4}, uint32_t{2});
    Bytes caption(512, 0);
    const std::wstring text = L"Итого";
    std::memcpy(caption.data(), text.c_str(), text.size() * sizeof(wchar_t));
    devhost::Append(block, caption);
    Bytes rows(100 * sizeof(TOTAL_VALUE), 0);
    const OldRow filled[] = {{0, {100, 20, 30, 0, 50, 1, 0}}, {7, {0, 0, 0, 0, 0, 0, 2.5}}};
    for (const OldRow& row : filled)
        std::memcpy(rows.data() + row.row * sizeof(TOTAL_VALUE), &row.value, sizeof row.value);
    devhost::Append(block, rows);
    _EXTENDED_DATA data{};
    data.iType = RecordType::Blocks;
    data.Blocks.pBlocks[LineBlock::Total] = block.data();
    data.Blocks.cbBlocks[LineBlock::Total] = static_cast<int>(block.size());
    const auto total = Add(LT_TOTAL, &data);

    storage.Put(L"VERSION", BytesOf(0x3040000));
    master->CExpenseMaster::Load(storage.Get(), nullptr);

    const _EXTENDED_DATA* upgraded = total->GetData();
    ASSERT_EQ(upgraded->Blocks.cbBlocks[LineBlock::Total], 520);
    const auto* header = static_cast<const TOTAL_BLOCK*>(upgraded->Blocks.pBlocks[LineBlock::Total]);
    EXPECT_EQ(header->iDefiner, 34);
    EXPECT_EQ(header->dwTotalFlags, 2u);
    EXPECT_EQ(std::wstring(header->wcCaption), text);
    const auto* results =
        static_cast<const KEYED_RECORD_ARRAY*>(upgraded->Blocks.pBlocks[LineBlock::TotalRecords]);
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->iCount, 2);
    for (int i = 0; i < 2; ++i) {
        const KEYED_RECORD& result = results->Items()[i];
        EXPECT_EQ(result.key.iDefiner, filled[i].row);
        EXPECT_EQ(result.key.iIndexJobKindID, -2);
        EXPECT_EQ(result.key.iIndirectJobKindID, -2);
        EXPECT_EQ(result.key.iType, AT_TOTAL_VALUE);
        EXPECT_EQ(std::memcmp(&result.tvValue, &filled[i].value, sizeof(TOTAL_VALUE)), 0) << i;
    }
}

TEST_F(StoredMasterTest, ATransportLineMadeAnewByTheUpgradeKeepsWhatTheHostKeptOfTheOldOne)
{
    const auto old = Add(LT_TRANSPORT);
    master->InitNewLine(old.Get());
    old->SetCalcFlags(~0u, 0x811);
    old->SetPrintFlag(0);
    old->SetDefiner(6);
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    factor.dblDir = 1.3;
    QueryCoefficientList(static_cast<IFormLine*>(old.Get()))->AddFactor(&factor);
    const int32_t id = old->GetLineID();

    storage.Put(L"VERSION", BytesOf(0x3050003));
    master->CExpenseMaster::Load(storage.Get(), nullptr);

    ComPtr<IFormLine> made;
    ASSERT_EQ(master->GetLine(id, made.Put()), S_OK);
    EXPECT_NE(made.Get(), static_cast<IFormLine*>(old.Get())) << "the line is made anew under its id";
    EXPECT_EQ(made->GetCalcFlags() & 0x811, 0x811u);
    EXPECT_EQ(made->GetPrintFlag(), 0);
    int32_t definer = 0;
    made->GetDefiner(&definer);
    EXPECT_EQ(definer, 6);
    const auto coefficients = QueryCoefficientList(made.Get());
    ASSERT_EQ(coefficients->GetCount(), 1);
    EXPENSE_FACTOR back{};
    coefficients->GetFactor(0, &back);
    EXPECT_EQ(back.dblDir, 1.3);
}

} // namespace
