// What each kind of line leaves in its sub-storage of a saved table: the names and sizes of its streams, as
// the stored documents of every version have them, read back from a real compound file written through
// Corvant.dll.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/text.h"
#include "devhost/storage/compound_file.h"
#include "devhost/storage/memory_storage.h"
#include "host/expense_factor.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/resource_entry.h"
#include "master/expense/expense_master.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <cwchar>
#include <map>

namespace {

using devhost::Bytes;
using devhost::BytesOf;
using Sizes = std::map<std::wstring, std::size_t>;

constexpr int32_t kBase = 4900;

// The records as documents store them.
constexpr std::size_t kRate = 1724;
constexpr std::size_t kLabour = 412;
constexpr std::size_t kMachine = 672;
constexpr std::size_t kMaterial = 681;
constexpr std::size_t kFactor = 801;
constexpr std::size_t kJobKind = 518;
constexpr std::size_t kHidden = 696;
constexpr std::size_t kTotal = 520;
constexpr std::size_t kMaterialLine = 1224;
constexpr std::size_t kMachineLine = 760;
constexpr std::size_t kWord = 4;
/// "Add": the flag, then the subcontractor and the job character.
constexpr std::size_t kExtraData = kWord + 1044 + 1036;
/// A job-kind object's stream: both job kinds and three empty lists.
constexpr std::size_t kNoJobKindFactors = kJobKind + kWord + kJobKind + kWord + kWord;

class LineStreamLayoutTest : public HostTest
{
protected:
    ComPtr<IFormLine> Insert(int32_t kind, int32_t variant = 0)
    {
        return form.InsertLine(table, -1, {kBase + kind, 0, variant});
    }

    /// The streams below one line's sub-storage, by name, with their sizes.
    Sizes StreamsOf(int32_t id) const
    {
        const std::wstring prefix = L"Lines/" + std::to_wstring(id) + L"/";
        Sizes sizes;
        for (const auto& [path, bytes] : saved)
            if (path.starts_with(prefix))
                sizes[path.substr(prefix.size())] = bytes.size();
        return sizes;
    }

    const Bytes& StreamOf(int32_t id, const wchar_t* name) const
    {
        return saved.at(L"Lines/" + std::to_wstring(id) + L"/" + name);
    }

    void Save()
    {
        devhost::CompoundFile file;
        ASSERT_TRUE(table.SaveToDocument(file.Get()));
        saved = devhost::MemoryStorage::CopyOf(devhost::CompoundFile(file.Image()).Get()).Streams();
    }

    CQVKMaster& table = AddCostTable();
    std::map<std::wstring, Bytes> saved;
};

TEST_F(LineStreamLayoutTest, EachKindOfLineWritesItsOwnStreamsInTheirStoredSizes)
{
    SetMasterPropertyInt(&table, Property::AddWithUnusedMaterials, 0);
    const int32_t header = Insert(LT_TABLE_HEADER)->GetLineID();
    const int32_t empty = Insert(LT_EMPTY)->GetLineID();

    const auto rate = Insert(LT_EXPENSE);
    _EXTENDED_DATA resources[4] = {};
    resources[0].iType = RecordType::Labour;
    resources[1].iType = RecordType::Machine;
    resources[1].Machine.iPos = 1;
    resources[2].iType = resources[3].iType = RecordType::Material;
    resources[2].Material.iPos = 2;
    resources[3].Material.iPos = 3;
    _EXTENDED_DATA record{};
    record.iType = RecordType::Expense;
    std::wcscpy(record.Expense.wcCode, L"01-01-001-01");
    record.Expense.iLabourCount = 1;
    record.Expense.pLabourCosts = resources;
    record.Expense.iMachineCount = 1;
    record.Expense.pMachines = resources + 1;
    record.Expense.iMaterialCount = 2;
    record.Expense.pMaterials = resources + 2;
    ThrowIfFailed(rate->SetData(&record));
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    QueryCoefficientList(rate.Get())->AddFactor(&factor);
    QueryCoefficientList(rate.Get())->AddFactor(&factor);
    RESOURCE_ENTRY hidden{};
    hidden.iID = 2;
    (*QueryAs<IExpenseMaster>(&table)->GetHiddenResourceMap())[rate->GetLineID()] = {hidden};

    const int32_t material = Insert(LT_MATERIAL)->GetLineID();
    const int32_t machine = Insert(LT_MACHINE)->GetLineID();
    const int32_t transport = Insert(LT_TRANSPORT)->GetLineID();
    const int32_t unloading = Insert(LT_LOAD_UNLOAD, 1)->GetLineID();
    const int32_t backTotal = Insert(LT_BACK_TOTAL)->GetLineID();
    const auto text = Insert(LT_TEXT);
    SetLinePropertyText(text.Get(), 0, L"Итог");
    const int32_t additionalSum = Insert(LT_ADDITIONAL_SUM)->GetLineID();
    const int32_t factorLine = Insert(LT_FACTOR)->GetLineID();
    const int32_t total = Insert(LT_TOTAL)->GetLineID();
    Save();

    // Every line has its additional data (none: the count 0), its type code, print flag and total bit, and
    // the host's lines all keep job kinds, here none.
    const Sizes common = {{L"AssignedData", kWord},
                          {L"Type", kWord},
                          {L"Print", kWord},
                          {L"UseInTotal", kWord},
                          {L"LineWorkType", kNoJobKindFactors}};
    const auto with = [&](Sizes own) {
        own.insert(common.begin(), common.end());
        return own;
    };
    // An institute text of a cell, here an empty one: its key and its length.
    const std::size_t institute = 2 * kWord;
    EXPECT_EQ(StreamsOf(header), with({}));
    EXPECT_EQ(StreamsOf(empty), with({}));
    EXPECT_EQ(StreamsOf(rate->GetLineID()),
              with({{L"Add", kWord},
                    {L"SE", kRate},
                    {L"Lbr", kWord + kLabour},
                    {L"Mach", kWord + kMachine},
                    {L"Mat", kWord + 2 * kMaterial},
                    {L"CalcFlags", kWord},
                    {L"JobKindData", kJobKind},
                    {L"JobKindDataIndirect", kJobKind},
                    {L"WorkType", kWord},
                    {L"Definer", kWord},
                    {L"Coeff", kWord + 2 * kFactor},
                    {L"ProjectInstitutes", kWord + institute},
                    {L"SourceRoundParameters", 8 * kWord},
                    {L"LineIndex", kWord},
                    {L"HiddenResource/HiddenResourceMaterialMap", 2 * kWord + kHidden}}));
    EXPECT_EQ(StreamsOf(material), with({{L"Add", kExtraData},
                                         {L"Definer", kWord},
                                         {L"UUMat", kMaterialLine},
                                         {L"ProjectInstitutes", kWord + 2 * institute},
                                         {L"LineIndex", kWord}}));
    EXPECT_EQ(StreamsOf(machine), with({{L"Add", kExtraData},
                                        {L"Definer", kWord},
                                        {L"UUMach", kMachineLine},
                                        {L"ProjectInstitutes", kWord + 2 * institute}}));
    EXPECT_EQ(StreamsOf(transport), with({{L"Transport", kMaterialLine + kWord},
                                          {L"Definer", kWord},
                                          {L"ProjectInstitutes", kWord + 2 * institute}}));
    EXPECT_EQ(StreamsOf(unloading), with({{L"LoadUnload", kWord + kMaterialLine + kWord},
                                          {L"Definer", kWord},
                                          {L"ProjectInstitutes", kWord + 2 * institute}}));
    EXPECT_EQ(StreamsOf(backTotal), with({{L"BackTotal", kTotal}}));
    EXPECT_EQ(StreamsOf(total), with({{L"Total", kTotal}}));
    EXPECT_EQ(StreamsOf(text->GetLineID()), with({{L"Text", 2 * kWord + 4 * sizeof(char16_t)}}));
    EXPECT_EQ(StreamsOf(additionalSum), with({{L"SE", kRate}, {L"JobKindData", kJobKind}}));
    EXPECT_EQ(
        StreamsOf(factorLine),
        with({{L"SE", kRate}, {L"Definer", kWord}, {L"Coeff", kWord + kFactor}, {L"LineIndex", kWord}}));

    // Some of the bytes: the codes of the kinds, the variant of the unloading line before its record, the
    // rate's own hidden resources under its id, the text without a terminator.
    const std::pair<int32_t, int32_t> codes[] = {{header, 5},        {empty, 8},      {rate->GetLineID(), 1},
                                                 {material, 9},      {machine, 15},   {transport, 12},
                                                 {unloading, 13},    {backTotal, 14}, {text->GetLineID(), 10},
                                                 {additionalSum, 3}, {factorLine, 2}, {total, 4}};
    for (const auto& [id, code] : codes)
        EXPECT_EQ(StreamOf(id, L"Type"), BytesOf(code)) << id;
    EXPECT_EQ(devhost::ValueAt<int32_t>(StreamOf(unloading, L"LoadUnload")), 1);
    const Bytes& ownHidden = StreamOf(rate->GetLineID(), L"HiddenResource/HiddenResourceMaterialMap");
    EXPECT_EQ(devhost::ValueAt<int32_t>(ownHidden, 0), rate->GetLineID());
    EXPECT_EQ(devhost::ValueAt<int32_t>(ownHidden, 4), 1);
    EXPECT_EQ(devhost::ValueAt<int32_t>(ownHidden, 8), 2);
    EXPECT_EQ(StreamOf(text->GetLineID(), L"Text"), BytesOf(1, 4, u'И', u'т', u'о', u'г'));
    EXPECT_EQ(StreamOf(rate->GetLineID(), L"Mat").front(), 2);
    // The rate keeps the text of its quantity (key -1), the other lines that of their unit price (key 1) too.
    EXPECT_EQ(StreamOf(rate->GetLineID(), L"ProjectInstitutes"), BytesOf(1, -1, 0));
    EXPECT_EQ(StreamOf(material, L"ProjectInstitutes"), BytesOf(2, -1, 0, 1, 0));
    // The extra data of a line that holds none is the flag 0 alone.
    EXPECT_EQ(StreamOf(rate->GetLineID(), L"Add"), BytesOf(0));
    EXPECT_EQ(devhost::ValueAt<int32_t>(StreamOf(material, L"Add")), 1);

    // Sound, every stream reads back whole: the host's log hears nothing.
    devhost::MemoryStorage stored;
    for (const auto& [path, bytes] : saved)
        stored.Put(path, bytes);
    CQVKMaster& copy = AddCostTable(document->AddForm("Копия"));
    SetMasterPropertyInt(&copy, Property::AddWithUnusedMaterials, 0);
    host.ClearLog();
    EXPECT_TRUE(copy.LoadFromDocument(stored.Get(), nullptr));
    EXPECT_EQ(LineIds(copy).size(), LineIds(table).size());
    EXPECT_THAT(host.LogTexts(), testing::IsEmpty());
}

// The resource lines of a rate, of an unaccounted and of a returnable material, keep their record followed by
// the line's flags word, each in the stream of its kind, and the texts of their cells beside it; both come
// back as lines of their kinds.
TEST_F(LineStreamLayoutTest, EachResourceLineKeepsItsRecordInTheStreamOfItsKind)
{
    const auto rate = Insert(LT_EXPENSE);
    _EXTENDED_DATA record{};
    record.iType = RecordType::Expense;
    ThrowIfFailed(rate->SetData(&record));
    for (const int32_t used : {UM_UNUSED_BASE, UM_BACK}) {
        EXPENSE_MATERIAL material{};
        std::wcscpy(material.wcCode, used == UM_BACK ? L"В-1" : L"М-1");
        material.fUsed = used;
        int32_t position = 0;
        ThrowIfFailed(QueryExpenseLine(rate.Get())->AddMaterial(&material, -1, &position));
    }
    dynamic_cast<CExpenseMaster&>(table).UpdateResourceLines();
    const std::vector<int32_t> ids = LineIds(table);
    ASSERT_EQ(ids.size(), 3u) << "the rate and a line for each material";
    Save();

    const std::pair<int32_t, const wchar_t*> kinds[] = {{LT_RESOURCE, L"Resource"},
                                                        {LT_RESOURCE_BACK, L"ResourceBack"}};
    for (std::size_t index = 0; index < std::size(kinds); ++index) {
        const auto [kind, stream] = kinds[index];
        ComPtr<IFormLine> line;
        ASSERT_EQ(table.GetLine(ids[index + 1], line.Put()), S_OK);
        LINE_TYPE_KEY key{};
        ThrowIfFailed(line->GetLineType(&key));
        ASSERT_EQ(key.iTypeID, kBase + kind) << stream;
        const _EXTENDED_DATA* data = line->GetData();
        ASSERT_TRUE(data && data->iType == RecordType::Blocks) << stream;
        const auto size = static_cast<std::size_t>(data->Blocks.cbBlocks[LineBlock::Record]);
        const Sizes streams = StreamsOf(ids[index + 1]);
        EXPECT_EQ(streams.count(stream), 1u) << stream;
        EXPECT_EQ(streams.count(L"ProjectInstitutes"), 1u) << stream;
        const Bytes& held = StreamOf(ids[index + 1], stream);
        ASSERT_EQ(held.size(), size + kWord) << stream;
        EXPECT_EQ(Bytes(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(size)),
                  Bytes(static_cast<const uint8_t*>(data->Blocks.pBlocks[LineBlock::Record]),
                        static_cast<const uint8_t*>(data->Blocks.pBlocks[LineBlock::Record]) + size))
            << stream;
        EXPECT_EQ(devhost::ValueAt<uint32_t>(held, size), line->GetCalcFlags()) << stream;
    }

    devhost::MemoryStorage stored;
    for (const auto& [path, bytes] : saved)
        stored.Put(path, bytes);
    CQVKMaster& copy = AddCostTable(document->AddForm("Копия"));
    host.ClearLog();
    ASSERT_TRUE(copy.LoadFromDocument(stored.Get(), nullptr));
    EXPECT_THAT(host.LogTexts(), testing::IsEmpty());
    std::vector<int32_t> loadedKinds;
    for (const int32_t id : LineIds(copy)) {
        ComPtr<IFormLine> line;
        ASSERT_EQ(copy.GetLine(id, line.Put()), S_OK);
        LINE_TYPE_KEY key{};
        ThrowIfFailed(line->GetLineType(&key));
        loadedKinds.push_back(key.iTypeID - kBase);
    }
    EXPECT_THAT(loadedKinds, testing::ElementsAre(LT_EXPENSE, LT_RESOURCE, LT_RESOURCE_BACK));
}

} // namespace
