#include "common/extended_data.h"
#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "devhost/storage/memory_storage.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "master/persist/exchange_data.h"
#include "master/zevu/create_master.h"
#include "tests/master/transfer/transfer_table.h"
#include "tests/support/thread_time.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <utility>

namespace {

using devhost::Bytes;
using devhost::BytesOf;
using testing::ElementsAre;
using testing::IsEmpty;

TEST_F(TransferTableTest, ARateCopiedWithItsResourceLinesTakesThemAndItsHiddenResourcesAlong)
{
    BuildSource();
    const std::vector<int32_t> ids = LineIds(*source);
    ASSERT_EQ(ids.size(), 3u);

    const devhost::CopiedLines copied = sourceForm.CopyLines(*source, ids);

    // The rate carries its resources, so its resource lines are not copied.
    ASSERT_EQ(copied.lines.size(), 1u);
    EXPECT_EQ(copied.lines[0]->GetLineID(), ids[0]);
    EXPECT_EQ(copied.transfer.Names(), std::vector<std::wstring>{L"HiddenResource"});
    EXPECT_EQ(copied.transfer.Stream(L"HiddenResource/HiddenResourceMaterialMap"),
              BytesOf(1, ids[0], 2, firstHidden, secondHidden));

    const std::vector<int32_t> placed = second.PasteLines(*target, -1, copied, /*keepIds=*/false);

    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(HiddenMapOf(*target), BytesOf(1, placed[0], 2, firstHidden, secondHidden));
    const SINGLE_EXPENSE* rate = GetLineExpenseRecordOf(*target, placed[0]);
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(std::wstring(TextOf(rate->wcCode)), L"01-01-001-01");
    EXPECT_EQ(rate->iMaterialCount, 2);
    // Pasted without its id, the rate keeps the identity it had.
    EXPECT_EQ(rate->wcIDFlag, kMarker);
    EXPECT_EQ(rate->guidID, kIdentity);

    // Pasted again, the new rate takes its own copy; the first keeps what it has.
    const std::vector<int32_t> again = second.PasteLines(*target, -1, copied, /*keepIds=*/false);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(HiddenMapOf(*target),
              BytesOf(2, placed[0], 2, firstHidden, secondHidden, again[0], 2, firstHidden, secondHidden));
}

TEST_F(TransferTableTest, RatesPastedWithoutIdsTakeTheCopiedListsInTheirOrder)
{
    BuildSource(/*secondRate=*/true);
    const std::vector<int32_t> ids = LineIds(*source);
    ASSERT_EQ(ids.size(), 4u);
    const devhost::CopiedLines copied = sourceForm.CopyLines(*source, {ids[0], ids[3]});
    EXPECT_EQ(copied.transfer.Stream(L"HiddenResource/HiddenResourceMaterialMap"),
              BytesOf(2, ids[0], 2, firstHidden, secondHidden, ids[3], 1, thirdHidden));

    const std::vector<int32_t> placed = second.PasteLines(*target, -1, copied, /*keepIds=*/false);

    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(HiddenMapOf(*target),
              BytesOf(2, placed[0], 2, firstHidden, secondHidden, placed[1], 1, thirdHidden));
}

TEST_F(TransferTableTest, ARatePastedWithItsIdIsANewLineWithoutTheIdentityOfItsSource)
{
    BuildSource();
    const std::vector<int32_t> ids = LineIds(*source);
    const devhost::CopiedLines copied = sourceForm.CopyLines(*source, {ids[0]});

    const std::vector<int32_t> placed = sourceForm.PasteLines(*source, -1, copied, /*keepIds=*/true);

    ASSERT_EQ(placed.size(), 1u);
    EXPECT_NE(placed[0], ids[0]);
    const SINGLE_EXPENSE* rate = GetLineExpenseRecordOf(*source, placed[0]);
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->wcIDFlag, 0);
    EXPECT_EQ(rate->guidID, GUID{});
    EXPECT_EQ(rate->bReserved[sizeof rate->bReserved - 1], 0);
    EXPECT_EQ(rate->bReserved[sizeof rate->bReserved - 3], kReservedMark);
    // The copy takes its source's hidden resources; the source keeps its own.
    EXPECT_EQ(HiddenMapOf(*source),
              BytesOf(2, ids[0], 2, firstHidden, secondHidden, placed[0], 2, firstHidden, secondHidden));
}

TEST_F(TransferTableTest, ResourceLinesPastedAfterTheirOwnRateAreReleasedToIt)
{
    BuildSource();
    const std::vector<int32_t> ids = LineIds(*source);
    devhost::CopiedLines copied = sourceForm.CopyLines(*source, {ids[0]});
    for (const int32_t resource : {ids[1], ids[2]})
        copied.lines.push_back(static_cast<devhost::FormLine*>(LineOf(*source, resource).Get())->Clone());

    const std::vector<int32_t> placed = second.PasteLines(*target, -1, copied, /*keepIds=*/true);

    // The rate carries both resources, so neither resource line is placed, and none is an orphan.
    ASSERT_EQ(placed.size(), 1u);
    const auto& state = dynamic_cast<CExpenseMaster&>(*target).ResourceState();
    EXPECT_EQ(state.m_mapRateSourceIds.at(placed[0]), ids[0]);
    EXPECT_EQ(HiddenMapOf(*target), BytesOf(1, placed[0], 2, firstHidden, secondHidden));
}

TEST_F(TransferTableTest, AResourceLineSelectedBeforeItsRateLeavesTheRateItsWholeList)
{
    BuildSource();
    const std::vector<int32_t> ids = LineIds(*source);

    const devhost::CopiedLines copied = sourceForm.CopyLines(*source, {ids[2], ids[0]});

    ASSERT_EQ(copied.lines.size(), 2u);
    EXPECT_EQ(copied.transfer.Stream(L"HiddenResource/HiddenResourceMaterialMap"),
              BytesOf(1, ids[0], 2, firstHidden, secondHidden));
}

TEST_F(TransferTableTest, ResourceLinesPastedWithoutTheirRateGiveTheirHiddenResourcesToTheRateAbove)
{
    BuildSource();
    const std::vector<int32_t> ids = LineIds(*source);
    const int32_t receiver = AddRateTo(*target, L"02-01-001-01");
    AddLineTo(*target, LT_TEXT);
    const int32_t below = AddLineTo(*target, LT_TEXT);

    const devhost::CopiedLines copied = sourceForm.CopyLines(*source, {ids[1], ids[2]});

    // The entries of lone resource lines carry the resource and its base, nothing else of the rate's.
    RESOURCE_ENTRY first = Reduced(firstHidden);
    RESOURCE_ENTRY last = Reduced(secondHidden);
    ASSERT_EQ(copied.lines.size(), 2u);
    EXPECT_EQ(copied.transfer.Stream(L"HiddenResource/HiddenResourceMaterialMap"),
              BytesOf(1, ids[0], 2, first, last));

    const std::vector<int32_t> placed = second.PasteLines(*target, below, copied, /*keepIds=*/false);

    // Unlinked from a rate that stayed behind, both keep their data.
    ASSERT_EQ(placed.size(), 2u);
    const EXP_MATERIAL* record = MaterialRecordOf(*target, placed[0]);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->iPos, 0);
    // Every entry reaches the rate above the paste, none dropped for its number.
    first.iID = last.iID = -1;
    EXPECT_EQ(HiddenMapOf(*target), BytesOf(1, receiver, 2, first, last));
}

TEST_F(TransferTableTest, WithoutHiddenResourcesNothingIsWrittenAndBadArgumentsAreRefused)
{
    const int32_t rate = AddRateTo(*target, L"02-01-001-01");
    const int32_t text = AddLineTo(*target, LT_TEXT);
    devhost::MemoryStorage transfer;
    TaskArray<int32_t> chosen;
    const int32_t both[] = {rate, text};

    EXPECT_EQ(target->GetLinesToCopy(2, both, chosen.Put(), transfer.Get()), S_OK);
    EXPECT_THAT(chosen.ToVector(), ElementsAre(rate, text));
    EXPECT_THAT(transfer.Names(), IsEmpty());
    EXPECT_EQ(target->GetLinesToCopy(0, both, chosen.Put(), transfer.Get()), S_OK);
    EXPECT_THAT(chosen.ToVector(), IsEmpty());
    EXPECT_EQ(target->GetLinesToCopy(2, both, nullptr, transfer.Get()), E_POINTER);

    BuildSource();
    const int32_t sourceRate = LineIds(*source)[0];
    EXPECT_EQ(source->GetLinesToCopy(1, &sourceRate, chosen.Put(), nullptr), E_POINTER);
    // A storage that fails is the host's answer, with the selection made.
    transfer.FailOnElement(L"HiddenResource");
    EXPECT_EQ(source->GetLinesToCopy(1, &sourceRate, chosen.Put(), transfer.Get()), STG_E_ACCESSDENIED);
    EXPECT_THAT(chosen.ToVector(), ElementsAre(sourceRate));
}

TEST_F(TransferTableTest, AResourceLineOfNoRatePastedAfterNoRateKeepsItsData)
{
    EXP_MATERIAL record{};
    CopyText(record.wcCode, WideView(L"101-0782"));
    record.iPos = 1;
    record.liExpenceLineID = -1;
    const int32_t lone = AddLineTo(*target, LT_RESOURCE, &ResourceData(record));

    const devhost::CopiedLines copied = second.CopyLines(*target, {lone});
    const std::vector<int32_t> placed = second.PasteLines(*target, -1, copied, /*keepIds=*/false);

    ASSERT_EQ(placed.size(), 1u);
    const EXP_MATERIAL* pasted = MaterialRecordOf(*target, placed[0]);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(std::wstring(TextOf(pasted->wcCode)), L"101-0782");
}

TEST_F(TransferTableTest, ALabourLineSelectedBeforeItsRateIsPastedUnlinked)
{
    const int32_t rate = AddRateTo(*target, L"02-01-001-01");
    LabourCost labour{};
    CopyText(labour.wcCode, WideView(L"1-100-40"));
    labour.iPos = 1;
    _EXTENDED_DATA data = MakeBlockData(labour);
    const int32_t line = AddLineTo(*target, LT_LABOUR_RESOURCE, &data);
    SetLinePropertyInt(LineOf(*target, line).Get(), LineField::ParentRate, rate);

    const devhost::CopiedLines copied = second.CopyLines(*target, {line, rate});
    ASSERT_EQ(copied.lines.size(), 2u);
    const std::vector<int32_t> placed = second.PasteLines(*target, -1, copied, /*keepIds=*/true);

    // No pasted rate precedes it, so it belongs to none.
    ASSERT_EQ(placed.size(), 2u);
    const ComPtr<IFormLine> pasted = LineOf(*target, placed[0]);
    EXPECT_EQ(GetLinePropertyInt(pasted.Get(), LineField::ParentRate), -1);
    EXPECT_EQ(static_cast<const LabourCost*>(QueryExpenseLine(pasted.Get())->GetRecord())->iPos, 0);
}

TEST_F(TransferTableTest, CopyingAndPastingTakeTimeInProportionToTheLines)
{
    const auto timeOf = [&](std::size_t lines) {
        while (LineIds(*target).size() < lines)
            AddRateTo(*target, L"02-01-001-01");
        const std::vector<int32_t> ids = LineIds(*target);
        const double start = ThreadSeconds();
        const devhost::CopiedLines copied = second.CopyLines(*target, ids);
        EXPECT_EQ(second.PasteLines(*target, ids.front(), copied, /*keepIds=*/true).size(), ids.size());
        return ThreadSeconds() - start;
    };
    const double small = timeOf(250);
    const double large = timeOf(1000);
    EXPECT_LT(large, 10 * (small + ThreadClockStep()) + 0.05)
        << small << " s for 250 lines, " << large << " s for 1000";
}

TEST_F(TransferTableTest, PastedLinesOfShorterRecordsAreChangedOnlyWithinThem)
{
    BuildSource();
    // A resource line that holds a rate's bare material, which names no rate, and a machine line that holds
    // the shorter machine record, which has no identity. What lies after each record in memory is watched
    // in place for the time of the paste.
    struct WATCHED_MATERIAL
    {
        EXPENSE_MATERIAL material;
        int32_t beyond;
    } material{};
    material.material.iPos = 3;
    material.beyond = 0x5A5A5A5A;
    EXP_MACHINE2 machine{};
    machine.wcIDFlag = kMarker;
    machine.guidID = kIdentity;

    const auto watch = [](int kind, void* record, int size) {
        auto line = MakeCom<devhost::FormLine>();
        line->InitLine(kBase + kind, 0, 0, -1);
        line->SetLineID(9000 + kind);
        char empty[1]{};
        _EXTENDED_DATA data = MakeBlockData(empty);
        EXPECT_EQ(line->SetData(&data), S_OK);
        _EXTENDED_DATA& held = *line->GetData();
        CoTaskMemFree(std::exchange(held.Blocks.pBlocks[LineBlock::Record], record));
        held.Blocks.cbBlocks[LineBlock::Record] = size;
        return line;
    };
    const auto resourceLine = watch(LT_RESOURCE, &material, sizeof material.material);
    const auto machineLine = watch(LT_MACHINE, &machine, sizeof(EXP_MACHINE));
    IFormLine* lines[] = {resourceLine.Get(), machineLine.Get()};

    const HRESULT pasted = target->AttachPastedLines(-1, lines, 2, nullptr);
    for (IFormLine* line : lines) {
        line->GetData()->Blocks.pBlocks[LineBlock::Record] = nullptr;
        line->GetData()->Blocks.cbBlocks[LineBlock::Record] = 0;
    }

    ASSERT_EQ(pasted, S_OK);
    EXPECT_EQ(material.beyond, 0x5A5A5A5A);
    EXPECT_EQ(material.material.iPos, 0) << "a resource line of no pasted rate belongs to none";
    EXPECT_EQ(machine.guidID, kIdentity);
    EXPECT_EQ(machine.wcIDFlag, kMarker);
}

TEST_F(TransferTableTest, PastingIntoATableWithoutAFormOrWithoutLinesFails)
{
    ComPtr<IUnknown> object;
    ASSERT_EQ(CreateExpenseTabrelonInstance(nullptr, IID_IUnknown, object.PutVoid()), S_OK);
    const auto loose = QueryAs<CQVKMaster>(object.Get());
    auto line = MakeCom<devhost::FormLine>();
    line->InitLine(kBase + LT_TEXT, 0, 0, -1);
    IFormLine* lines[] = {line.Get(), nullptr};
    EXPECT_EQ(loose->AttachPastedLines(-1, lines, 1, nullptr), E_FAIL);
    EXPECT_EQ(target->AttachPastedLines(-1, lines, 2, nullptr), E_POINTER);
    EXPECT_EQ(line->GetLineID(), -1);
}

} // namespace

namespace {

TEST_F(TransferTableTest, LinesPutIntoTheTableBeforeTheyAreAttachedAreFoundUnderTheirNewIds)
{
    BuildSource();
    std::vector<ComPtr<devhost::FormLine>> made;
    std::vector<IFormLine*> lines;
    for (int i = 0; i < 2; ++i) {
        made.push_back(MakeCom<devhost::FormLine>());
        made.back()->InitLine(kBase + LT_TEXT, 0, 0, -1);
        target->AddLine(-1, made.back().Get(), 0);
        lines.push_back(made.back().Get());
    }
    const std::vector<int32_t> placed = LineIds(*target);
    ASSERT_EQ(target->AttachPastedLines(-1, lines.data(), 2, nullptr), S_OK);

    std::vector<int32_t> renumbered;
    for (IFormLine* line : lines) {
        ComPtr<IFormLine> found;
        ASSERT_EQ(target->GetLine(line->GetLineID(), found.Put()), S_OK);
        EXPECT_EQ(found.Get(), line);
        renumbered.push_back(line->GetLineID());
    }
    EXPECT_EQ(LineIds(*target), renumbered);
    for (const int32_t old : placed)
        EXPECT_THAT(renumbered, testing::Not(testing::Contains(old)));
}

} // namespace

namespace {

TEST_F(TransferTableTest, ARateTakesItsDesignAlongWhenPastedAndThroughTheTransferStorage)
{
    BuildSource();
    const int32_t rate = LineIds(*source).front();
    // Its unit cost in red and its name in a face of its own: cells that the host lays out for a rate.
    const ComPtr<IFormLine> designed = LineOf(*source, rate);
    wchar_t face[30] = L"Times New Roman Cyr Курсивный";
    designed->SetCellAttribute1(5, 0xFF0000);
    designed->SetCellRecord(LineField::Name, face);
    designed->SetLineValue(9);
    const auto expectDesign = [](IFormLine* line, const char* way) {
        ASSERT_NE(line, nullptr) << way;
        int32_t red = 0;
        wchar_t shown[30] = {};
        int32_t value = 0;
        line->GetCellAttribute1(5, &red);
        line->GetCellRecord(LineField::Name, shown);
        line->GetLineValue(&value);
        EXPECT_EQ(red, 0xFF0000) << way;
        EXPECT_EQ(std::wstring(shown), L"Times New Roman Cyr Курсивный") << way;
        EXPECT_EQ(value, 9) << way;
    };
    const auto rateOf = [&](const std::vector<int32_t>& ids) -> ComPtr<IFormLine> {
        for (const int32_t id : ids) {
            ComPtr<IFormLine> line = LineOf(*target, id);
            if (GetLineExpenseRecord(line.Get()))
                return line;
        }
        return nullptr;
    };

    const std::vector<int32_t> placed =
        second.PasteLines(*target, -1, sourceForm.CopyLines(*source, {rate}), /*keepIds=*/false);
    expectDesign(rateOf(placed).Get(), "pasted");

    // The transfer storage carries the design as a snapshot, which the rate that the target makes of it
    // takes back: the target's host lays the new rate out with the cells of its type first.
    devhost::MemoryStorage exchange;
    int ids[] = {rate};
    const CountedArray<int> list{1, ids};
    ASSERT_EQ(MakeMasterExchangeData(dynamic_cast<CExpenseMaster&>(*source))
                  ->SaveExchangeData(&list, exchange.Get()),
              S_OK);
    const std::vector<int32_t> before = LineIds(*target);
    ASSERT_EQ(MakeMasterExchangeData(dynamic_cast<CExpenseMaster&>(*target))
                  ->LoadExchangeData(-1, exchange.Get(), 0, nullptr),
              S_OK);
    std::vector<int32_t> arrived;
    for (const int32_t id : LineIds(*target))
        if (std::ranges::find(before, id) == before.end())
            arrived.push_back(id);
    expectDesign(rateOf(arrived).Get(), "through the transfer storage");
}

} // namespace
