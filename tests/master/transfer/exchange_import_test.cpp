#include "common/copy_context.h"
#include "common/extended_data.h"
#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "devhost/storage/bytes.h"
#include "devhost/storage/memory_storage.h"
#include "host/jobkind_record.h"
#include "host/master_data.h"
#include "master/persist/exchange_data.h"
#include "master/zevu/create_master.h"
#include "tests/master/transfer/transfer_table.h"
#include "tests/support/facade_stand_in.h"
#include "tests/support/message_boxes.h"
#include "tests/support/thread_time.h"

#include <gmock/gmock.h>

#include <cstddef>

namespace {

using devhost::BytesOf;
using testing::ElementsAre;
using testing::HasSubstr;

devhost::Bytes ListBytes(const std::vector<RESOURCE_ENTRY>& list)
{
    devhost::Bytes bytes;
    for (const RESOURCE_ENTRY& entry : list)
        devhost::Append(bytes, entry);
    return bytes;
}

/// Lines of the source table carried into a second table of this program by a transfer storage that the
/// source wrote as its document.
class ExchangeImportTest : public TransferTableTest
{
protected:
    ExchangeImportTest()
    {
        ComPtr<IUnknown> object;
        EXPECT_EQ(CreateExpenseTabrelonInstance(nullptr, IID_IUnknown, object.PutVoid()), S_OK);
        CQVKMaster& added = second.AddMaster(object.Get());
        added.InitNew();
        importer = &dynamic_cast<CExpenseMaster&>(added);
        receiver = AddRateTo(*importer, L"02-01-001-01");
        importer->ResourceState().m_mapHiddenResources[receiver] = {targetHidden};
        anchor = AddLineTo(*importer, LT_TEXT);
    }

    /// The source's rate with its two resource lines, a text and a total, written as a transfer.
    void WriteTransfer()
    {
        BuildSource();
        const ComPtr<devhost::FormLine> text = Add(LT_TEXT);
        SetLinePropertyText(text.Get(), 0, L"Примечание");
        Add(LT_TOTAL);
        ASSERT_TRUE(master->SaveToDocument(transfer.Get()));
        sourceIds = master->Lines().Ids();
        sourceRate = sourceIds[0];
    }

    std::vector<int32_t> Kinds()
    {
        std::vector<int32_t> kinds;
        for (const LineEntry& entry : importer->Lines())
            kinds.push_back(LineKindOf(*importer, entry.line.Get()));
        return kinds;
    }

    /// The line of the importer at that place of its table.
    IFormLine* LineAt(std::size_t index) { return std::next(importer->Lines().begin(), index)->line.Get(); }

    RESOURCE_ENTRY targetHidden = Hidden(1, L"201-0001", L"ФЕР", L"Своя база");
    CExpenseMaster* importer = nullptr;
    int32_t receiver = -1;
    int32_t anchor = -1;
    devhost::MemoryStorage transfer;
    std::vector<int32_t> sourceIds;
    int32_t sourceRate = -1;
};

TEST_F(ExchangeImportTest, LinesArriveBeforeThePositionInTheirOrderWithTheHiddenResourcesOfTheirRates)
{
    WriteTransfer();

    EXPECT_EQ(importer->LoadExchangeData(anchor, transfer.Get(), 0, nullptr), S_OK);

    EXPECT_THAT(Kinds(),
                ElementsAre(LT_EXPENSE, LT_EXPENSE, LT_RESOURCE, LT_RESOURCE, LT_TEXT, LT_TOTAL, LT_TEXT));
    const int32_t rate = LineAt(1)->GetLineID();
    EXPECT_NE(rate, sourceRate);
    EXPECT_EQ(std::wstring(TextOf(GetLineExpenseRecord(LineAt(1))->wcCode)), L"01-01-001-01");
    EXPECT_EQ(static_cast<const EXP_MATERIAL*>(QueryExpenseLine(LineAt(2))->GetRecord())->liExpenceLineID,
              rate);
    EXPECT_EQ(GetLinePropertyText(LineAt(4), 0), L"Примечание");
    const HiddenResourceMap& hidden = importer->ResourceState().m_mapHiddenResources;
    ASSERT_EQ(hidden.count(rate), 1u);
    EXPECT_EQ(ListBytes(hidden.at(rate)), BytesOf(firstHidden, secondHidden));
    EXPECT_EQ(importer->ResourceState().m_mapRateSourceIds.at(rate), sourceRate);
    // The rate above keeps what it had.
    EXPECT_EQ(ListBytes(hidden.at(receiver)), BytesOf(targetHidden));
}

TEST_F(ExchangeImportTest, ALineOfAKindThisTableCannotMakeIsLeftAndTheOthersArrive)
{
    // An unloading line of a variant that no table knows, between the rate's lines and the total.
    WriteTransfer();
    EXP_MATERIAL2 unloading{};
    _EXTENDED_DATA data = MakeBlockData(unloading);
    const int32_t strange = Add(LT_LOAD_UNLOAD, &data, 1)->GetLineID();
    Add(LT_TOTAL);
    ASSERT_TRUE(master->SaveToDocument(transfer.Get()));
    devhost::Bytes& stored = transfer.Stream(L"Lines/" + std::to_wstring(strange) + L"/LoadUnload");
    devhost::Overwrite(stored, 0, int32_t{5});

    EXPECT_EQ(importer->LoadExchangeData(anchor, transfer.Get(), 0, nullptr), S_OK);
    EXPECT_THAT(Kinds(), ElementsAre(LT_EXPENSE, LT_EXPENSE, LT_RESOURCE, LT_RESOURCE, LT_TEXT, LT_TOTAL,
                                     LT_TOTAL, LT_TEXT));
}

TEST_F(ExchangeImportTest, LinesWrittenByAnotherTableForTheExchangeArriveWithTheHiddenResourcesCopiedWithThem)
{
    WriteTransfer();
    devhost::MemoryStorage exchange;
    std::vector<int32_t> ids = sourceIds;
    const CountedArray<int> lineIds{static_cast<int>(ids.size()), ids.data()};
    ASSERT_EQ(MakeMasterExchangeData(*master)->SaveExchangeData(&lineIds, exchange.Get()), S_OK);
    TaskArray<int32_t> copied;
    ASSERT_EQ(
        master->GetLinesToCopy(static_cast<int32_t>(ids.size()), ids.data(), copied.Put(), exchange.Get()),
        S_OK);
    EXPECT_TRUE(exchange.Has(L"LinesDesign"));

    EXPECT_EQ(MakeMasterExchangeData(*importer)->LoadExchangeData(anchor, exchange.Get(), 0, nullptr), S_OK);

    EXPECT_THAT(Kinds(),
                ElementsAre(LT_EXPENSE, LT_EXPENSE, LT_RESOURCE, LT_RESOURCE, LT_TEXT, LT_TOTAL, LT_TEXT));
    EXPECT_EQ(GetLinePropertyText(LineAt(4), 0), L"Примечание");
    EXPECT_EQ(ListBytes(importer->ResourceState().m_mapHiddenResources.at(LineAt(1)->GetLineID())),
              BytesOf(firstHidden, secondHidden));
}

TEST_F(ExchangeImportTest, HiddenResourcesOfRatesLeftBehindGoToTheNearestRateThatHasSome)
{
    RESOURCE_ENTRY orphan = Hidden(4, L"101-1111", L"ТЕР", L"Чужая база");
    RESOURCE_ENTRY numberless = orphan;
    numberless.iID = -1;
    const HiddenResourceMap& hidden = importer->ResourceState().m_mapHiddenResources;

    // A transfer of no lines gives its entries to the rate above the position; a repeated number is read
    // once.
    devhost::MemoryStorage empty;
    empty.Put(L"MasterData", BytesOf(MASTER_DATA{}));
    empty.Put(L"LineIDs", {});
    empty.Put(L"Lines/Empty", {});
    empty.Put(L"HiddenResource/HiddenResourceMaterialMap", BytesOf(1, 999, 2, orphan, orphan));
    EXPECT_EQ(importer->LoadExchangeData(receiver, empty.Get(), 0, nullptr), S_OK);
    EXPECT_EQ(ListBytes(hidden.at(receiver)), BytesOf(targetHidden));
    EXPECT_EQ(importer->LoadExchangeData(anchor, empty.Get(), 0, nullptr), S_OK);
    EXPECT_EQ(ListBytes(hidden.at(receiver)), BytesOf(targetHidden, numberless));

    WriteTransfer();
    transfer.Put(L"HiddenResource/HiddenResourceMaterialMap",
                 BytesOf(2, sourceRate, 2, firstHidden, secondHidden, 999, 1, orphan));
    EXPECT_EQ(importer->LoadExchangeData(anchor, transfer.Get(), 0, nullptr), S_OK);

    // The lines arrive right before the position, so the imported rate is the nearest.
    EXPECT_EQ(ListBytes(hidden.at(LineAt(1)->GetLineID())), BytesOf(firstHidden, secondHidden, numberless));
    EXPECT_EQ(ListBytes(hidden.at(receiver)), BytesOf(targetHidden, numberless));
}

TEST_F(ExchangeImportTest, LinesDraggedToTheEndOfTheirOwnTableTakeNoSecondIdentity)
{
    // The rate above the anchor has an identity and a hidden resource; the user drags a copy of it to
    // the end of the table (-1), or onto a place that names no line, which the host takes for the end too.
    const ComPtr<IFormLine> original = LineOf(*importer, receiver);
    SINGLE_EXPENSE* record = QueryExpenseLine(original.Get())->GetExpense();
    record->wcIDFlag = kMarker;
    record->guidID = kIdentity;
    const RESOURCE_ENTRY orphan = Hidden(4, L"101-1111", L"ТЕР", L"Чужая база");
    const ComPtr<IExpenseMaster> model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(importer));
    const HiddenResourceMap& hidden = importer->ResourceState().m_mapHiddenResources;

    for (const int32_t position : {-1, 12345}) {
        devhost::MemoryStorage dragged;
        int32_t id = receiver;
        const CountedArray<int> lineIds{1, &id};
        ASSERT_EQ(MakeMasterExchangeData(*importer)->SaveExchangeData(&lineIds, dragged.Get()), S_OK);
        // The rate's own list, and that of a rate that did not come along.
        dragged.Put(L"HiddenResource/HiddenResourceMaterialMap",
                    BytesOf(2, receiver, 1, targetHidden, 999, 1, orphan));
        dragged.Put(L"DragAndDrop/Mark", BytesOf(1));
        const std::size_t count = importer->Lines().size();

        EXPECT_EQ(importer->LoadExchangeData(position, dragged.Get(), 0, nullptr), S_OK);

        ASSERT_EQ(importer->Lines().size(), count + 1) << position;
        IFormLine* copy = LineAt(count);
        ASSERT_EQ(LineKindOf(*importer, copy), LT_EXPENSE) << position;
        // The copy brings the rate's hidden resources; those of the rate left behind go to no rate.
        EXPECT_EQ(ListBytes(hidden.at(copy->GetLineID())), BytesOf(targetHidden)) << position;
        EXPECT_EQ(ListBytes(hidden.at(receiver)), BytesOf(targetHidden)) << position;
        // The copy has no identity, and the rate keeps its own: no two lines of the table have one.
        GUID guid{};
        std::uint16_t marker = 0;
        EXPECT_EQ(model->GetLineIdentity(copy->GetLineID(), &guid, &marker, nullptr), S_OK);
        EXPECT_EQ(marker, 0) << position;
        EXPECT_EQ(guid, GUID{}) << position;
        EXPECT_EQ(model->GetLineIdentity(receiver, &guid, &marker, nullptr), S_OK);
        EXPECT_EQ(marker, kMarker);
        EXPECT_EQ(guid, kIdentity);
    }
}

TEST_F(ExchangeImportTest, WithAnIdentityRegistryTheImportedRateGetsAFreshIdentity)
{
    WriteTransfer();
    const auto registry = MakeCom<CCopyContext>();

    EXPECT_EQ(
        importer->LoadExchangeData(anchor, transfer.Get(), 0, static_cast<ICopyContext*>(registry.Get())),
        S_OK);

    const SINGLE_EXPENSE* rate = GetLineExpenseRecord(LineAt(1));
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->wcIDFlag, kMarker);
    EXPECT_NE(rate->guidID, kIdentity);
    EXPECT_NE(rate->guidID, GUID{});
}

TEST_F(ExchangeImportTest, AResourceLineWithoutItsRateIsReadAsALoneOne)
{
    WriteTransfer();
    MASTER_DATA header = devhost::ValueAt<MASTER_DATA>(transfer.Stream(L"MasterData"));
    header.iLineCount = 1;
    transfer.Put(L"MasterData", BytesOf(header));
    transfer.Put(L"LineIDs", BytesOf(sourceIds[1]));

    EXPECT_EQ(importer->LoadExchangeData(anchor, transfer.Get(), 0, nullptr), S_OK);

    EXPECT_THAT(Kinds(), ElementsAre(LT_EXPENSE, LT_RESOURCE, LT_TEXT));
    EXPECT_EQ(static_cast<const EXP_MATERIAL*>(QueryExpenseLine(LineAt(1))->GetRecord())->liExpenceLineID,
              -1);
}

TEST_F(ExchangeImportTest, CheckOnlyModeAsksForEveryLineAndMakesNone)
{
    WriteTransfer();
    const std::vector<int32_t> before = importer->Lines().Ids();

    EXPECT_EQ(importer->LoadExchangeData(anchor, transfer.Get(), 1, nullptr), S_OK);
    EXPECT_EQ(importer->Lines().Ids(), before);

    // A lone line of a kind that no master stores is refused.
    devhost::MemoryStorage odd;
    MASTER_DATA header{};
    header.iLineCount = 1;
    odd.Put(L"MasterData", BytesOf(header));
    odd.Put(L"LineIDs", BytesOf(5));
    odd.Put(L"Lines/5/Type", BytesOf(99));
    odd.Put(L"Lines/5/Print", BytesOf(1));
    odd.Put(L"Lines/5/UseInTotal", BytesOf(1));
    EXPECT_EQ(importer->LoadExchangeData(anchor, odd.Get(), 1, nullptr), E_FAIL);
    EXPECT_EQ(importer->LoadExchangeData(anchor, odd.Get(), 0, nullptr), S_OK);
    EXPECT_EQ(importer->Lines().Ids(), before);
    EXPECT_EQ(importer->LoadExchangeData(anchor, nullptr, 0, nullptr), E_INVALIDARG);
}

TEST_F(ExchangeImportTest, ADamagedTransferCostsOnlyWhatIsDamaged)
{
    WriteTransfer();
    transfer.Remove(L"Lines/" + std::to_wstring(sourceIds[3]) + L"/Type");
    // A count that the stream cannot hold ends the hidden resources at once, the whole rate before it kept.
    transfer.Put(L"HiddenResource/HiddenResourceMaterialMap",
                 BytesOf(0x7FFFFFFF, sourceRate, 2, firstHidden, secondHidden, 999, 0x7FFFFFFF, firstHidden));

    const double start = ThreadSeconds();
    EXPECT_EQ(importer->LoadExchangeData(anchor, transfer.Get(), 0, nullptr), S_OK);
    EXPECT_LT(ThreadSeconds() - start, 5);

    EXPECT_THAT(Kinds(), ElementsAre(LT_EXPENSE, LT_EXPENSE, LT_RESOURCE, LT_RESOURCE, LT_TOTAL, LT_TEXT));
    EXPECT_EQ(ListBytes(importer->ResourceState().m_mapHiddenResources.at(LineAt(1)->GetLineID())),
              BytesOf(firstHidden, secondHidden));
    EXPECT_EQ(ListBytes(importer->ResourceState().m_mapHiddenResources.at(receiver)), BytesOf(targetHidden));

    // Without its list of ids the transfer holds no lines.
    const std::size_t count = importer->Lines().size();
    devhost::Bytes& ids = transfer.Stream(L"LineIDs");
    ids.resize(ids.size() - 1);
    EXPECT_EQ(importer->LoadExchangeData(anchor, transfer.Get(), 0, nullptr), E_FAIL);
    EXPECT_EQ(importer->Lines().size(), count);
}

TEST_F(ExchangeImportTest, CountsThatTheTransferCannotHoldCostOnlyTheirOwnItem)
{
    WriteTransfer();
    const std::wstring text = L"Lines/" + std::to_wstring(sourceIds[3]) + L"/Text";
    transfer.Put(text, BytesOf(1, 0x7FFFFFFF, L'П'));
    const std::size_t logged = host.Log().size();

    EXPECT_EQ(importer->LoadExchangeData(anchor, transfer.Get(), 0, nullptr), S_OK);

    // The text line is made without its text, and the total after it arrives all the same.
    EXPECT_THAT(Kinds(),
                ElementsAre(LT_EXPENSE, LT_EXPENSE, LT_RESOURCE, LT_RESOURCE, LT_TEXT, LT_TOTAL, LT_TEXT));
    EXPECT_EQ(GetLinePropertyText(LineAt(4), 0), L"");
    ASSERT_EQ(host.Log().size(), logged + 1);
    EXPECT_THAT(host.Log().back().text, HasSubstr(L"Can not read "));

    // A header that promises more lines than "LineIDs" holds makes none.
    const std::size_t count = importer->Lines().size();
    MASTER_DATA header = devhost::ValueAt<MASTER_DATA>(transfer.Stream(L"MasterData"));
    for (const int32_t lines : {0x7FFFFFFF, -1}) {
        header.iLineCount = lines;
        transfer.Put(L"MasterData", BytesOf(header));
        EXPECT_EQ(importer->LoadExchangeData(anchor, transfer.Get(), 0, nullptr), E_FAIL) << lines;
        EXPECT_EQ(importer->Lines().size(), count) << lines;
    }
}

TEST_F(ExchangeImportTest, LinesThatADamagedLineCountLeavesOutAreToldToTheHostAsLost)
{
    WriteTransfer();
    // The header counts the rate and its two resource lines; "LineIDs" lists the text and the total too, and
    // lines that the import leaves in any case, which are no lines lost: one of a code no table knows, and
    // the labour, machine and machinists' labour resources, which come back with their rate.
    devhost::Overwrite(transfer.Stream(L"MasterData"), offsetof(MASTER_DATA, iLineCount), int32_t{3});
    int32_t left = 777;
    for (const int32_t code : {99, 19, 22, 33}) {
        devhost::Append(transfer.Stream(L"LineIDs"), BytesOf(left));
        transfer.Put(L"Lines/" + std::to_wstring(left++) + L"/Type", BytesOf(code));
    }
    const std::vector<int32_t> before = importer->Lines().Ids();
    const std::size_t logged = host.Log().size();

    // Asking whether the lines fit makes none, and so loses none.
    EXPECT_EQ(importer->LoadExchangeData(anchor, transfer.Get(), 1, nullptr), S_OK);
    EXPECT_EQ(importer->Lines().Ids(), before);
    EXPECT_EQ(host.Log().size(), logged);

    EXPECT_EQ(importer->LoadExchangeData(anchor, transfer.Get(), 0, nullptr), S_OK);
    EXPECT_THAT(Kinds(), ElementsAre(LT_EXPENSE, LT_EXPENSE, LT_RESOURCE, LT_RESOURCE, LT_TEXT));
    ASSERT_EQ(host.Log().size(), logged + 1);
    EXPECT_THAT(host.Log().back().text, HasSubstr(L"были утеряны строки - 2."));
}

TEST_F(ExchangeImportTest, HiddenResourcesTakeTimeInProportionToTheirEntries)
{
    WriteTransfer();
    // The rate's own list would come first.
    transfer.Remove(L"Lines/" + std::to_wstring(sourceRate) + L"/HiddenResource");
    const auto timeOf = [&](int32_t entries) {
        devhost::Bytes stream = BytesOf(1, sourceRate, entries);
        for (RESOURCE_ENTRY entry = firstHidden; entry.iID <= entries; ++entry.iID)
            devhost::Append(stream, entry);
        transfer.Put(L"HiddenResource/HiddenResourceMaterialMap", stream);
        const double start = ThreadSeconds();
        EXPECT_EQ(importer->LoadExchangeData(anchor, transfer.Get(), 0, nullptr), S_OK);
        const double seconds = ThreadSeconds() - start;
        // The rate is the first of the five lines made in front of the position.
        IFormLine* rate = LineAt(importer->Lines().size() - 6);
        EXPECT_EQ(importer->ResourceState().m_mapHiddenResources.at(rate->GetLineID()).size(),
                  static_cast<std::size_t>(entries));
        return seconds;
    };
    const double small = timeOf(4000);
    const double large = timeOf(16000);
    EXPECT_LT(large, 10 * (small + ThreadClockStep()) + 0.05)
        << small << " s for 4000 entries, " << large << " s for 16000";
}

TEST_F(ExchangeImportTest, StoredTextsOfHiddenResourcesEndWithinTheirFields)
{
    WriteTransfer();
    RESOURCE_ENTRY unended = firstHidden;
    std::fill(std::begin(unended.wcCode), std::end(unended.wcCode), L'Ж');
    std::fill(std::begin(unended.wcBaseName), std::end(unended.wcBaseName), L'Ж');
    transfer.Put(L"HiddenResource/HiddenResourceMaterialMap", BytesOf(1, sourceRate, 1, unended));
    // The rate's own list would come first.
    transfer.Remove(L"Lines/" + std::to_wstring(sourceRate) + L"/HiddenResource");

    EXPECT_EQ(importer->LoadExchangeData(anchor, transfer.Get(), 0, nullptr), S_OK);

    const RESOURCE_ENTRY& entry =
        importer->ResourceState().m_mapHiddenResources.at(LineAt(1)->GetLineID()).at(0);
    EXPECT_EQ(std::wstring(TextOf(entry.wcCode)), std::wstring(19, L'Ж'));
    EXPECT_EQ(std::wstring(TextOf(entry.wcBaseName)), std::wstring(99, L'Ж'));
}

int BaseServiceMissing(FACADE_REQUEST*)
{
    throw ECOMError(E_POINTER);
}

TEST_F(ExchangeImportTest, ARateFromAnotherIndexBaseAsksWhetherToChooseItsJobKindAnew)
{
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    CopyText(data.Expense.wcCode, WideView(L"01-01-001-01"));
    const ComPtr<devhost::FormLine> rate = Add(LT_EXPENSE, &data);
    JOBKIND_RECORD jobKind = NoJobKind();
    jobKind.iID = 7;
    rate->SetIndexingJobKind(&jobKind);
    rate->SetPrintFlag(0);
    ASSERT_TRUE(master->SaveToDocument(transfer.Get()));
    MASTER_DATA header = devhost::ValueAt<MASTER_DATA>(transfer.Stream(L"MasterData"));
    CopyText(header.wcIndexBaseCode, WideView(L"БАЗА-НЕТ"));
    transfer.Put(L"MasterData", BytesOf(header));

    // The bases are unknown to the reference base, or there is no reference base to ask.
    for (const bool withBase : {true, false}) {
        FacadeStandIn facade;
        if (!withBase)
            facade->GetBaseInfo = &BaseServiceMissing;
        MessageBoxUser user({IDNO, IDNO});
        const HRESULT imported = importer->LoadExchangeData(anchor, transfer.Get(), 0, nullptr);
        EXPECT_EQ(imported, S_OK);

        ASSERT_EQ(user.Shown().size(), 2u) << withBase;
        EXPECT_EQ(user.Shown()[0].caption, L"Вид работ");
        EXPECT_EQ(
            user.Shown()[0].text,
            L"Параметры подбора видов работ исходной формы (база индексов - \"Не определена\") отличаются от "
            L"используемых в текущей (база индексов - \"Не определена\"). Желаете обновить вид работ "
            L"расценки?");
        EXPECT_EQ(user.Shown()[1].text, L"Применять для всех?");
        // Answered no, the rate keeps its job kind, and is finished: it takes its print flag.
        IFormLine* arrived = LineAt(importer->Lines().size() - 2);
        JOBKIND_RECORD kept = NoJobKind();
        static_cast<devhost::FormLine*>(arrived)->GetIndexingJobKind(&kept);
        EXPECT_EQ(kept.iID, 7) << withBase;
        EXPECT_EQ(GetLinePrintFlag(arrived), 0) << withBase;
    }
}

TEST_F(ExchangeImportTest, AnAnswerForAllRatesHoldsForTheRestOfOneImportOnly)
{
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    JOBKIND_RECORD jobKind = NoJobKind();
    jobKind.iID = 7;
    for (const wchar_t* code : {L"01-01-001-01", L"01-01-002-01"}) {
        CopyText(data.Expense.wcCode, WideView(code));
        Add(LT_EXPENSE, &data)->SetIndexingJobKind(&jobKind);
    }
    ASSERT_TRUE(master->SaveToDocument(transfer.Get()));
    MASTER_DATA header = devhost::ValueAt<MASTER_DATA>(transfer.Stream(L"MasterData"));
    CopyText(header.wcIndexBaseCode, WideView(L"БАЗА-НЕТ"));
    transfer.Put(L"MasterData", BytesOf(header));
    const uint32_t options = importer->Options().jobKindOptions;

    struct Case
    {
        std::initializer_list<int> answers;
        std::size_t shown;
    };
    // Yes for all asks no more; a no for all, or no answer for all, asks again at the next rate.
    for (const Case& c : {Case{{IDYES, IDYES}, 2}, Case{{IDNO, IDYES}, 2}, Case{{IDYES, IDNO, IDNO, IDNO}, 4},
                          Case{{IDNO, IDNO, IDNO, IDNO}, 4}, Case{{IDYES, IDYES}, 2}}) {
        MessageBoxUser user(c.answers);
        EXPECT_EQ(importer->LoadExchangeData(anchor, transfer.Get(), 0, nullptr), S_OK);
        EXPECT_EQ(user.Shown().size(), c.shown) << *c.answers.begin() << " " << c.answers.size();
        EXPECT_EQ(importer->Options().jobKindOptions, options);
    }
}

} // namespace

TEST_F(ExchangeImportTest, ARateTheHostRefusesIsPassedOverAndTakesNoHiddenResources)
{
    WriteTransfer();
    second.SiteOf(*importer).RefuseLineAt(1);

    EXPECT_EQ(importer->LoadExchangeData(anchor, transfer.Get(), 0, nullptr), S_OK);

    const HiddenResourceMap& hidden = importer->ResourceState().m_mapHiddenResources;
    EXPECT_FALSE(hidden.contains(-1));
    EXPECT_FALSE(importer->ResourceState().m_mapRateSourceIds.contains(-1));
    EXPECT_EQ(ListBytes(hidden.at(receiver)), BytesOf(targetHidden));
    for (const LineEntry& entry : importer->Lines())
        EXPECT_NE(entry.id, -1);
    EXPECT_THAT(Kinds(), ElementsAre(LT_EXPENSE, LT_RESOURCE, LT_RESOURCE, LT_TEXT, LT_TOTAL, LT_TEXT));
    // The resource lines of the refused rate now stand under the rate above: they belong to it.
    for (const std::size_t at : {1u, 2u})
        EXPECT_EQ(
            static_cast<const EXP_MATERIAL*>(QueryExpenseLine(LineAt(at))->GetRecord())->liExpenceLineID,
            receiver);
}
