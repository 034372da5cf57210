// A table saved into a real compound file, one of its streams cut or given a count that it cannot hold, and
// opened again through Corvant.dll: only what that stream held is lost, and the host's log says which stream
// could not be read.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/text.h"
#include "devhost/host/form_line.h"
#include "devhost/storage/compound_file.h"
#include "devhost/storage/memory_storage.h"
#include "host/amount_types.h"
#include "host/expense_factor.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "host/machine_aux.h"
#include "host/resource_entry.h"
#include "tests/master/persist/sample_rate.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <cwchar>
#include <functional>

namespace {

using devhost::Bytes;
using devhost::CompoundFile;
using devhost::MemoryStorage;
using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

constexpr int32_t kBase = 4900;

class DamagedDocumentTest : public HostTest
{
protected:
    /// A rate of wages 20 and two materials at 2,5 with one coefficient, a material line of 4 at 10 and a
    /// total, saved into a compound file.
    DamagedDocumentTest()
    {
        SetMasterPropertyInt(&table, Property::AddWithUnusedMaterials, 0);
        rateId = InsertRate();
        const auto material = form.InsertLine(table, -1, {kBase + LT_MATERIAL, 0, 0});
        auto& record = *static_cast<EXP_MATERIAL2*>(material->GetData()->Blocks.pBlocks[LineBlock::Record]);
        record.dblPrice = 10;
        record.dblQuantity = 4;
        materialId = material->GetLineID();
        form.InsertLine(table, -1, {kBase + LT_TOTAL, 0, 0});
        table.Recalculate();
        Save();
    }

    void Save()
    {
        CompoundFile file;
        EXPECT_TRUE(table.SaveToDocument(file.Get()));
        streams = MemoryStorage::CopyOf(file.Get()).Streams();
    }

    int32_t InsertRate() { return InsertSampleRate(form, table, 2, 20)->GetLineID(); }

    std::wstring PathOf(int32_t id, const wchar_t* name) const
    {
        return L"Lines/" + std::to_wstring(id) + L"/" + name;
    }

    /// The saved table with `damage` done to its streams, opened in a new table and recalculated.
    CQVKMaster& Reopen(const std::function<void(std::map<std::wstring, Bytes>&)>& damage)
    {
        std::map<std::wstring, Bytes> damaged = streams;
        damage(damaged);
        MemoryStorage storage;
        for (const auto& [path, bytes] : damaged)
            storage.Put(path, bytes);
        const CompoundFile file = CompoundFile::CopyOf(storage.Get());
        CQVKMaster& copy = AddCostTable(document->AddForm("Копия"));
        host.ClearLog();
        EXPECT_TRUE(copy.LoadFromDocument(file.Get(), nullptr));
        copy.Recalculate();
        return copy;
    }

    static ComPtr<IFormLine> LineOfKind(CQVKMaster& master, int32_t kind)
    {
        for (const int32_t id : LineIds(master)) {
            ComPtr<IFormLine> line;
            ThrowIfFailed(master.GetLine(id, line.Put()));
            if (GetLineType(line.Get()) == kBase + kind)
                return line;
        }
        return nullptr;
    }

    static const SINGLE_EXPENSE* RateOf(CQVKMaster& master)
    {
        const ComPtr<IFormLine> line = LineOfKind(master, LT_EXPENSE);
        return line ? QueryAs<IExpenseLineData>(line.Get())->GetExpense() : nullptr;
    }

    static double WholeAmount(CQVKMaster& master, int32_t type)
    {
        const AMOUNT_KEY key{0, -2, -2, type};
        return master.GetAmount(&key);
    }

    CQVKMaster& table = AddCostTable();
    int32_t rateId = -1;
    int32_t materialId = -1;
    std::map<std::wstring, Bytes> streams;
};

TEST_F(DamagedDocumentTest, ASoundDocumentOpensWithoutAWordInTheLog)
{
    CQVKMaster& copy = Reopen([](auto&) {});
    EXPECT_THAT(host.LogTexts(), testing::IsEmpty());
    EXPECT_EQ(LineIds(copy).size(), 3u);
    EXPECT_DOUBLE_EQ(WholeAmount(copy, AT_SALARY), 60'000.0);
    EXPECT_DOUBLE_EQ(WholeAmount(copy, AT_UNUSED_MATERIALS), 40'000.0);
}

TEST_F(DamagedDocumentTest, ACutRateRecordCostsTheRateItsRecordAloneAndIsPosted)
{
    ASSERT_EQ(streams.at(PathOf(rateId, L"SE")).size(), 1724u);
    CQVKMaster& copy = Reopen([&](auto& damaged) { damaged[PathOf(rateId, L"SE")].resize(1000); });

    EXPECT_THAT(host.LogTexts(), Contains(HasSubstr(L"Can not read 1724 bytes from stream SE. Error: ")));
    EXPECT_EQ(LineIds(copy).size(), 3u);
    const SINGLE_EXPENSE* rate = RateOf(copy);
    ASSERT_NE(rate, nullptr);
    EXPECT_STREQ(rate->wcCode, L"");
    EXPECT_EQ(rate->dblQuantity, 0.0);
    // Its materials and coefficient lie in streams of their own.
    EXPECT_EQ(rate->iMaterialCount, 2);
    EXPECT_EQ(QueryCoefficientList(LineOfKind(copy, LT_EXPENSE).Get())->GetCount(), 1);
    // The material line, 4 at 10, is an unaccounted material worth 40 thousandths of the table.
    EXPECT_DOUBLE_EQ(WholeAmount(copy, AT_UNUSED_MATERIALS), 40'000.0);
}

TEST_F(DamagedDocumentTest, CountsBeyondTheStreamHandOnOnlyTheRecordsThereAndArePosted)
{
    struct Case
    {
        const wchar_t* stream;
        std::size_t recordSize;
        const wchar_t* posted;
    };
    for (const Case& c : {Case{L"Mat", 681, L"Can not read 681 bytes from stream Mat. Error: "},
                          Case{L"Coeff", 801, L"Can not read 801 bytes from stream Coeff. Error: "}}) {
        CQVKMaster& copy = Reopen([&](auto& damaged) {
            // One whole record and a part of the next, under a count that the stream cannot hold.
            Bytes& bytes = damaged[PathOf(rateId, c.stream)];
            devhost::Overwrite(bytes, 0, int32_t{0x7FFFFFFF});
            bytes.resize(std::min(bytes.size(), sizeof(int32_t) + c.recordSize + 100));
        });
        EXPECT_THAT(host.LogTexts(), Contains(HasSubstr(c.posted))) << ToAnsi(c.stream);
        const SINGLE_EXPENSE* rate = RateOf(copy);
        ASSERT_NE(rate, nullptr);
        EXPECT_STREQ(rate->wcCode, L"01-01-001-01");
        EXPECT_EQ(rate->iMaterialCount, std::wstring(c.stream) == L"Mat" ? 1 : 2) << ToAnsi(c.stream);
        EXPECT_EQ(QueryCoefficientList(LineOfKind(copy, LT_EXPENSE).Get())->GetCount(), 1);
        // Wages 20 x 2,5 x 1,2.
        EXPECT_DOUBLE_EQ(WholeAmount(copy, AT_SALARY), 60'000.0) << ToAnsi(c.stream);
    }
}

TEST_F(DamagedDocumentTest, AResourceListOfACountBelowOneIsPostedAsCutBeforeItsFirstRecord)
{
    for (const int32_t count : {-1, 0}) {
        CQVKMaster& copy =
            Reopen([&](auto& damaged) { devhost::Overwrite(damaged.at(PathOf(rateId, L"Mat")), 0, count); });
        EXPECT_THAT(host.LogTexts(), Contains(HasSubstr(L"Can not read 681 bytes from stream Mat. Error: ")))
            << count;
        const SINGLE_EXPENSE* rate = RateOf(copy);
        ASSERT_NE(rate, nullptr);
        EXPECT_EQ(rate->iMaterialCount, 0);
        EXPECT_EQ(rate->pMaterials, nullptr);
        EXPECT_DOUBLE_EQ(WholeAmount(copy, AT_SALARY), 60'000.0) << "the rest of the rate is read";
    }
}

TEST_F(DamagedDocumentTest, AResourceLineOfARateThatLostItsMaterialsIsToldToTheHostAsLost)
{
    // The rate's two materials are unaccounted, and so shown as lines of their own under the rate.
    SetMasterPropertyInt(&table, Property::AddWithUnusedMaterials, 1);
    table.Recalculate();
    const std::size_t lines = LineIds(table).size();
    ASSERT_EQ(lines, 5u);
    Save();

    CQVKMaster& sound = Reopen([](auto&) {});
    EXPECT_EQ(LineIds(sound).size(), lines);
    EXPECT_THAT(host.LogTexts(), testing::IsEmpty());
    CQVKMaster& copy = Reopen([&](auto& damaged) { ASSERT_EQ(damaged.erase(PathOf(rateId, L"Mat")), 1u); });
    EXPECT_THAT(host.LogTexts(), Contains(HasSubstr(L"были утеряны строки - 1")).Times(2));
    EXPECT_EQ(LineOfKind(copy, LT_RESOURCE), nullptr);
    EXPECT_EQ(LineIds(copy).size(), lines - 2);
    EXPECT_EQ(RateOf(copy)->iMaterialCount, 0);
    // Wages 20 x 2,5 x 1,2, and the material line, 4 at 10.
    EXPECT_DOUBLE_EQ(WholeAmount(copy, AT_SALARY), 60'000.0);
    EXPECT_DOUBLE_EQ(WholeAmount(copy, AT_UNUSED_MATERIALS), 40'000.0);
}

TEST_F(DamagedDocumentTest, AResourceLineLostWithItsRatesMaterialsTakesNothingFromAnotherRate)
{
    // A second rate before the first, both with their two materials shown as lines: opened in a new form,
    // the second comes back under the id that the first was saved with.
    InsertSampleRate(form, table, 2, 10, rateId);
    SetMasterPropertyInt(&table, Property::AddWithUnusedMaterials, 1);
    table.Recalculate();
    ASSERT_EQ(LineIds(table).size(), 8u);
    Save();

    CQVKMaster& copy = Reopen([&](auto& damaged) { ASSERT_EQ(damaged.erase(PathOf(rateId, L"Mat")), 1u); });
    EXPECT_THAT(host.LogTexts(), Contains(HasSubstr(L"были утеряны строки - 1")).Times(2));
    // The rate that kept its materials keeps them, and their lines.
    ASSERT_NE(RateOf(copy), nullptr);
    EXPECT_EQ(RateOf(copy)->iMaterialCount, 2);
    const std::vector<int32_t> ids = LineIds(copy);
    ASSERT_EQ(ids.size(), 6u);
    ASSERT_EQ(ids.front(), rateId);
    std::vector<int32_t> kinds;
    for (const int32_t id : ids) {
        ComPtr<IFormLine> line;
        ThrowIfFailed(copy.GetLine(id, line.Put()));
        kinds.push_back(GetLineType(line.Get()) - kBase);
    }
    EXPECT_THAT(kinds, ElementsAre(LT_EXPENSE, LT_RESOURCE, LT_RESOURCE, LT_EXPENSE, LT_MATERIAL, LT_TOTAL));
    // Wages 10 x 2,5 x 1,2 and 20 x 2,5 x 1,2, and the material line, 4 at 10.
    EXPECT_DOUBLE_EQ(WholeAmount(copy, AT_SALARY), 90'000.0);
    EXPECT_DOUBLE_EQ(WholeAmount(copy, AT_UNUSED_MATERIALS), 40'000.0);
}

TEST_F(DamagedDocumentTest, ACutMaterialRecordCostsTheMaterialLineItsRecordAlone)
{
    CQVKMaster& copy = Reopen([&](auto& damaged) { damaged[PathOf(materialId, L"UUMat")].resize(600); });

    EXPECT_THAT(host.LogTexts(), Contains(HasSubstr(L"Can not read 1224 bytes from stream UUMat. Error: ")));
    EXPECT_EQ(LineIds(copy).size(), 3u);
    ASSERT_NE(LineOfKind(copy, LT_MATERIAL), nullptr);
    EXPECT_DOUBLE_EQ(WholeAmount(copy, AT_UNUSED_MATERIALS), 0.0);
    EXPECT_DOUBLE_EQ(WholeAmount(copy, AT_DIRECT), 250'000.0);
}

} // namespace

namespace {

TEST_F(DamagedDocumentTest, ALabourLineOfARateIsNoLostLine)
{
    // The rate brings its labour back itself: the stored labour line restores nothing, and loses nothing.
    const auto labour = form.InsertLine(table, materialId, {kBase + LT_LABOUR_RESOURCE, 0, 0});
    CompoundFile file;
    ASSERT_TRUE(table.SaveToDocument(file.Get()));
    const std::wstring type = PathOf(labour->GetLineID(), L"Type");
    ASSERT_EQ(MemoryStorage::CopyOf(file.Get()).Streams().at(type), devhost::BytesOf(19));

    CQVKMaster& copy = AddCostTable(document->AddForm("Копия"));
    host.ClearLog();
    EXPECT_TRUE(copy.LoadFromDocument(file.Get(), nullptr));
    EXPECT_THAT(host.LogTexts(), testing::IsEmpty());
    EXPECT_EQ(LineIds(copy).size(), 3u);
}

} // namespace

namespace {

TEST_F(DamagedDocumentTest, LengthsAndCountsBeyondTheStreamCostOnlyTheirOwnPartOfTheLine)
{
    const auto text = form.InsertLine(table, -1, {kBase + LT_TEXT, 0, 0});
    SetLinePropertyText(text.Get(), 0, L"Примечание");
    const int32_t section = form.InsertLine(table, -1, {kBase + LT_SECTION, 0, 0})->GetLineID();
    Save();
    const int32_t huge = 0x7FFFFFFF;
    struct Case
    {
        int32_t line;
        const wchar_t* stream;
        Bytes bytes;
    };
    const Case cases[] = {
        {text->GetLineID(), L"Text", devhost::BytesOf(1, huge, L'П')},
        {rateId, L"WorkType", devhost::BytesOf(huge, L'З')},
        {rateId, L"ProjectInstitutes", devhost::BytesOf(huge, 1, huge, 'A')},
        {materialId, L"ProjectInstitutes", devhost::BytesOf(2, 1, 1, 'A', 2, huge, 'B')},
        {section, L"SectionName", devhost::BytesOf(huge, 'A')},
    };
    for (const Case& c : cases) {
        const std::wstring path = PathOf(c.line, c.stream);
        CQVKMaster& copy = Reopen([&](auto& damaged) { damaged[path] = c.bytes; });
        EXPECT_THAT(host.LogTexts(),
                    Contains(HasSubstr(L"from stream " + std::wstring(c.stream) + L". Error: ")))
            << ToAnsi(path);
        EXPECT_EQ(LineIds(copy).size(), 5u) << ToAnsi(path);
        const SINGLE_EXPENSE* rate = RateOf(copy);
        ASSERT_NE(rate, nullptr);
        EXPECT_STREQ(rate->wcCode, L"01-01-001-01");
        EXPECT_DOUBLE_EQ(WholeAmount(copy, AT_SALARY), 60'000.0) << ToAnsi(path);
        EXPECT_DOUBLE_EQ(WholeAmount(copy, AT_UNUSED_MATERIALS), 40'000.0) << ToAnsi(path);
    }
}

} // namespace

namespace {

TEST_F(DamagedDocumentTest, AMissingPartOfTheDocumentCostsOnlyThatPartAndIsPosted)
{
    struct Case
    {
        std::wstring removed; ///< A stream, or a storage with everything in it.
        std::wstring posted;
    };
    const std::wstring rate = std::to_wstring(rateId);
    const Case cases[] = {
        {L"MasterProps", L"Can not open child storage MasterProps for parent storage "},
        {L"MasterWorkType", L"Can not open child stream MasterWorkType for parent storage "},
        {L"HiddenResource", L"Can not open child storage HiddenResource for parent storage "},
        {L"LinesDesign", L"Can not open child storage LinesDesign for parent storage "},
        {L"LineNumeration", L"Can not open child stream LineNumeration for parent storage "},
        {PathOf(rateId, L"AssignedData"),
         L"Can not open child stream AssignedData for parent storage " + rate + L". Error: "},
        {PathOf(rateId, L"LineWorkType"),
         L"Can not open child stream LineWorkType for parent storage " + rate + L". Error: "},
    };
    for (const Case& c : cases) {
        CQVKMaster& copy = Reopen([&](auto& damaged) {
            std::erase_if(damaged, [&](const auto& entry) {
                return entry.first == c.removed || entry.first.starts_with(c.removed + L"/");
            });
        });
        EXPECT_THAT(host.LogTexts(), ElementsAre(HasSubstr(c.posted))) << ToAnsi(c.removed);
        const SINGLE_EXPENSE* rateRecord = RateOf(copy);
        ASSERT_NE(rateRecord, nullptr);
        EXPECT_STREQ(rateRecord->wcCode, L"01-01-001-01");
        EXPECT_EQ(rateRecord->iMaterialCount, 2);
        EXPECT_EQ(QueryCoefficientList(LineOfKind(copy, LT_EXPENSE).Get())->GetCount(), 1);
        // Without its properties the table adds its rate's materials as lines of their own.
        if (c.removed == L"MasterProps") {
            EXPECT_NE(GetMasterPropertyInt(&copy, Property::AddWithUnusedMaterials), 0);
            continue;
        }
        EXPECT_EQ(LineIds(copy).size(), 3u) << ToAnsi(c.removed);
        EXPECT_DOUBLE_EQ(WholeAmount(copy, AT_SALARY), 60'000.0) << ToAnsi(c.removed);
        EXPECT_DOUBLE_EQ(WholeAmount(copy, AT_UNUSED_MATERIALS), 40'000.0) << ToAnsi(c.removed);
    }
}

TEST_F(DamagedDocumentTest, ACutListOfLineNumbersIsPosted)
{
    CQVKMaster& copy = Reopen([&](auto& damaged) { damaged[L"LineNumeration"].resize(6); });
    EXPECT_THAT(host.LogTexts(), ElementsAre(HasSubstr(L"Can not read 4 bytes from stream LineNumeration")));
    EXPECT_EQ(LineIds(copy).size(), 3u);
}

TEST_F(DamagedDocumentTest, AMissingStreamIsPostedAsOneLineWithTheTextAndTheNumberOfItsError)
{
    // The system has no text for the storage's codes here, so the error's own text is its number; the line
    // gives the number after the text, as for every error.
    Reopen([&](auto& damaged) { damaged.erase(L"LineNumeration"); });
    EXPECT_THAT(host.LogTexts(),
                ElementsAre(L"Can not open child stream LineNumeration for parent storage . Error: "
                            L"Ошибка! (0x80030002)(0x80030002)\n"));
}

TEST_F(DamagedDocumentTest, AStreamThatALineCanDoWithoutIsMissedQuietly)
{
    // Older documents lack them: the line takes its defaults.
    for (const wchar_t* stream : {L"Definer", L"SourceRoundParameters", L"JobKindData", L"CalcFlags"}) {
        CQVKMaster& copy =
            Reopen([&](auto& damaged) { ASSERT_EQ(damaged.erase(PathOf(rateId, stream)), 1u); });
        EXPECT_THAT(host.LogTexts(), testing::IsEmpty()) << ToAnsi(stream);
        EXPECT_EQ(LineIds(copy).size(), 3u);
        EXPECT_DOUBLE_EQ(WholeAmount(copy, AT_SALARY), 60'000.0) << ToAnsi(stream);
    }
}

} // namespace

namespace {

TEST_F(DamagedDocumentTest, ATextLineWithoutItsTextIsPostedAndKeptEmpty)
{
    const auto text = form.InsertLine(table, -1, {kBase + LT_TEXT, 0, 0});
    SetLinePropertyText(text.Get(), 0, L"Примечание");
    Save();
    const std::wstring id = std::to_wstring(text->GetLineID());
    CQVKMaster& copy =
        Reopen([&](auto& damaged) { ASSERT_EQ(damaged.erase(PathOf(text->GetLineID(), L"Text")), 1u); });
    EXPECT_THAT(host.LogTexts(), ElementsAre(HasSubstr(L"Can not open child stream Text for parent storage " +
                                                       id + L". Error: ")));
    EXPECT_EQ(LineIds(copy).size(), 4u);
    const ComPtr<IFormLine> restored = LineOfKind(copy, LT_TEXT);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(GetLinePropertyText(restored.Get(), 0), L"");
}

} // namespace

namespace {

TEST_F(DamagedDocumentTest, ATotalWhoseBlockIsMissingOrCutShowsTheBlockItWasMadeWith)
{
    form.InsertLine(table, -1, {kBase + LT_BACK_TOTAL, 0, 0});
    struct Kind
    {
        int32_t kind;
        const wchar_t* stream;
        const wchar_t* made; ///< The caption of a new line of the kind.
    };
    for (const Kind& k : {Kind{LT_TOTAL, L"Total", L"ИТОГО:"},
                          Kind{LT_BACK_TOTAL, L"BackTotal", L"В том числе возврат материала"}}) {
        const ComPtr<IFormLine> total = LineOfKind(table, k.kind);
        auto& block = *static_cast<TOTAL_BLOCK*>(total->GetData()->Blocks.pBlocks[LineBlock::Total]);
        CopyText(block.wcCaption, WideView(L"Всего по смете"));
        Save();
        const std::wstring path = PathOf(total->GetLineID(), k.stream);
        ASSERT_EQ(streams.at(path).size(), sizeof(TOTAL_BLOCK));
        struct Case
        {
            const char* damage;
            std::function<void(std::map<std::wstring, Bytes>&)> apply;
            const wchar_t* caption;
            std::vector<std::wstring> posted;
        };
        const std::wstring cut =
            L"Can not read 520 bytes from stream " + std::wstring(k.stream) + L". Error: ";
        const Case cases[] = {
            {"none", [](auto&) {}, L"Всего по смете", {}},
            {"missing", [&](auto& damaged) { damaged.erase(path); }, k.made, {}},
            {"cut", [&](auto& damaged) { damaged[path].resize(100); }, k.made, {cut}},
        };
        for (const Case& c : cases) {
            CQVKMaster& copy = Reopen(c.apply);
            std::vector<testing::Matcher<std::wstring>> posted;
            for (const std::wstring& text : c.posted)
                posted.push_back(HasSubstr(text));
            EXPECT_THAT(host.LogTexts(), ElementsAreArray(posted)) << c.damage;
            EXPECT_EQ(LineIds(copy).size(), 4u) << c.damage;
            const ComPtr<IFormLine> restored = LineOfKind(copy, k.kind);
            ASSERT_NE(restored, nullptr) << c.damage;
            EXPECT_EQ(GetLinePropertyText(restored.Get(), 0), c.caption)
                << ToAnsi(k.stream) << " " << c.damage;
            EXPECT_DOUBLE_EQ(WholeAmount(copy, AT_SALARY), 60'000.0) << c.damage;
        }
    }
}

} // namespace

namespace {

/// What follows a negative count is read on, as though the list were empty.
TEST_F(DamagedDocumentTest, ANegativeListCountInALinesJobKindsIsAnEmptyList)
{
    JOBKIND_RECORD indexing = NoJobKind();
    indexing.iID = 3;
    JOBKIND_RECORD indirect = NoJobKind();
    indirect.iID = 7;
    indirect.iType = 2;
    CopyText(indirect.wcName, WideView(L"Кровельные работы"));
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    factor.dblSal = 1.3;
    CQVKMaster& copy = Reopen([&](auto& damaged) {
        damaged[PathOf(materialId, L"LineWorkType")] = devhost::BytesOf(indexing, -1, indirect, 1, factor, 0);
    });

    EXPECT_THAT(host.LogTexts(), testing::IsEmpty());
    const auto jobKinds = QueryAs<IJobKindData>(LineOfKind(copy, LT_MATERIAL).Get());
    ASSERT_NE(jobKinds, nullptr);
    int32_t count = -1;
    EXPECT_EQ(jobKinds->GetIndexingFactorCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    JOBKIND_RECORD read = NoJobKind();
    EXPECT_EQ(jobKinds->GetIndirectJobKind(&read), S_OK);
    EXPECT_EQ(read.iID, 7);
    EXPECT_STREQ(read.wcName, L"Кровельные работы");
    EXPECT_EQ(jobKinds->GetIndirectFactorCount(&count), S_OK);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(jobKinds->GetIndirectFactor(0, &factor), S_OK);
    EXPECT_EQ(factor.dblSal, 1.3);
}

TEST_F(DamagedDocumentTest, ARateWithANegativeCountInAMapOfRatesHasNoneAndTheRatesAfterItAreRead)
{
    RESOURCE_ENTRY hidden{};
    hidden.iID = 1;
    hidden.iKind = 1;
    CopyText(hidden.wcCode, WideView(L"101-0782"));
    CopyText(hidden.wcText, WideView(L"Из документа"));
    EXPRES_ITEM wage{};
    wage.iPos = 1;
    CopyText(wage.wcCode, WideView(L"МАШ-1"));
    wage.dblMachSalary = 12.5;
    CQVKMaster& copy = Reopen([&](auto& damaged) {
        // The rate's own list would come first.
        std::erase_if(damaged, [&](const auto& entry) {
            return entry.first.starts_with(PathOf(rateId, L"HiddenResource/"));
        });
        damaged[L"HiddenResource/HiddenResourceMaterialMap"] =
            devhost::BytesOf(2, 999, -1, rateId, 1, hidden);
        damaged[L"ExpenseMachineAux"] = devhost::BytesOf(2, 999, -1, rateId, 1, wage);
    });

    EXPECT_THAT(host.LogTexts(), testing::IsEmpty());
    const int32_t restored = LineOfKind(copy, LT_EXPENSE)->GetLineID();
    const auto model = QueryAs<IExpenseMaster>(&copy);
    const HiddenResourceMap& resources = *model->GetHiddenResourceMap();
    EXPECT_EQ(resources.count(restored), 1u);
    if (const auto found = resources.find(restored); found != resources.end()) {
        ASSERT_EQ(found->second.size(), 1u);
        EXPECT_STREQ(found->second[0].wcText, L"Из документа");
    }
    const MachineAuxMap& wages = *model->GetExpResMap();
    ASSERT_EQ(wages.count(restored), 1u);
    ASSERT_EQ(wages.at(restored).size(), 1u);
    EXPECT_EQ(wages.at(restored)[0].dblMachSalary, 12.5);
}

} // namespace
