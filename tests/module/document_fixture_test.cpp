// One stored document that both builds must write byte for byte and read back to its totals. It is the
// table of the example, saved once into tests/data/estimate.stg; after a deliberate change of the stored
// form, write it again with
//
//   CORVANT_WRITE_FIXTURE=1 ./run check module 'DocumentFixtureTest.*'

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "devhost/storage/compound_file.h"
#include "devhost/storage/memory_storage.h"
#include "devhost/module_dll.h"
#include "host/amount_types.h"
#include "host/expense_factor.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace {

using namespace devhost::sample;
using Streams = std::map<std::wstring, devhost::Bytes>;

constexpr int32_t kBase = 4900;
constexpr char kFixture[] = "data/estimate.stg";
constexpr wchar_t kOwnStorage[] = L"CostTable";
constexpr wchar_t kLinesStorage[] = L"CostTableLines";
constexpr int32_t kQuantityColumn = 5;

class DocumentFixtureTest : public HostTest
{
protected:
    DocumentFixtureTest()
    {
        form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, kRates2020);
        form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, kPrices2024);
        form.SetProperty(FormProperty::BasePriceBase, devhost::ValueClass::Text, kPrices2024);
    }

    ComPtr<IFormLine> Insert(CQVKMaster& table, int32_t kind)
    {
        return form.InsertLine(table, -1, {kBase + kind, 0, 0});
    }

    /// Two rates by code, one with a coefficient, a material and a transport from the price base, and a
    /// total, recalculated.
    CQVKMaster& BuildTable()
    {
        CQVKMaster& table = AddCostTable();
        SetMasterPropertyInt(&table, Property::ChooseMaterial, 1);
        SetMasterPropertyInt(&table, Property::ChooseTransport, 1);
        server.script.chosenRates = {{kExcavation}, {kBackfill}};
        const auto excavation = Insert(table, LT_EXPENSE);
        form.WriteField(*excavation.Get(), LineField::Quantity, L"1,2");
        EXPENSE_FACTOR factor = MakeNeutralFactor();
        factor.iType = SI_USER_DEFINED;
        factor.fSingle = 1;
        factor.dblDir = 1.15;
        QueryCoefficientList(excavation.Get())->AddFactor(&factor);
        const auto backfill = Insert(table, LT_EXPENSE);
        form.WriteField(*backfill.Get(), LineField::Quantity, L"0,8");
        server.script.chosenResources = {kWaterId, kTransportId};
        form.EditCell(*Insert(table, LT_MATERIAL).Get(), kQuantityColumn, L"12");
        form.EditCell(*Insert(table, LT_TRANSPORT).Get(), kQuantityColumn, L"35");
        Insert(table, LT_TOTAL);
        table.Recalculate();
        document->DeliverAllNotices();
        return table;
    }

    /// The table's streams as a document file holds them: its own storage and its lines' storage. A line
    /// whose record has an identity, new with each run, is known to the host by it, and the streams carry it:
    /// each is written as its line's number.
    Streams Saved(CQVKMaster& table)
    {
        const devhost::MemoryStorage file;
        const devhost::MemoryStorage own;
        const devhost::MemoryStorage lines;
        EXPECT_TRUE(devhost::Form::SaveMaster(table, own.Get(), lines.Get()));
        Streams streams;
        for (const auto& [path, bytes] : own.Streams())
            streams[std::wstring(kOwnStorage) + L"/" + path] = bytes;
        for (const auto& [path, bytes] : lines.Streams())
            streams[std::wstring(kLinesStorage) + L"/" + path] = bytes;
        const std::vector<int32_t> ids = LineIds(table);
        for (size_t i = 0; i < ids.size(); ++i) {
            GUID identity{};
            ThrowIfFailed(form.Line(ids[i])->GetLineIdentity(&identity));
            if (identity == GUID_NULL)
                continue;
            const GUID numbered{static_cast<unsigned long>(i + 1), 0, 0, {}};
            for (auto& [path, bytes] : streams)
                Replace(bytes, identity, numbered);
        }
        return streams;
    }

    static void Replace(devhost::Bytes& bytes, const GUID& from, const GUID& to)
    {
        const auto* pattern = reinterpret_cast<const uint8_t*>(&from);
        const auto* replacement = reinterpret_cast<const uint8_t*>(&to);
        for (auto at = bytes.begin();
             (at = std::search(at, bytes.end(), pattern, pattern + sizeof from)) != bytes.end();)
            at = std::copy(replacement, replacement + sizeof to, at);
    }

    static devhost::Bytes ReadFixture()
    {
        std::ifstream in(kFixture, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        const auto* begin = reinterpret_cast<const uint8_t*>(bytes.data());
        return {begin, begin + bytes.size()};
    }

    static void WriteFixture(const Streams& streams)
    {
        devhost::MemoryStorage storage;
        for (const auto& [path, bytes] : streams)
            storage.Put(path, bytes);
        const devhost::Bytes image = devhost::CompoundFile::CopyOf(storage.Get()).Image();
        std::ofstream(kFixture, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }

    /// Recalculated, the table shows the totals and costs worked by hand.
    void CheckTotals(CQVKMaster& table) const;

    double Amount(CQVKMaster& table, int type) const
    {
        const AMOUNT_KEY key{0, -2, -2, type};
        return table.GetAmount(&key);
    }

    devhost::ReferenceServer server;
};

TEST_F(DocumentFixtureTest, TheTableIsWrittenAsTheStoredDocumentStreamByStream)
{
    const Streams written = Saved(BuildTable());
    if (std::getenv("CORVANT_WRITE_FIXTURE")) {
        WriteFixture(written);
        GTEST_SKIP() << "wrote " << kFixture;
    }
    const devhost::Bytes image = ReadFixture();
    ASSERT_FALSE(image.empty()) << kFixture << " is missing";
    const Streams stored = devhost::MemoryStorage::CopyOf(devhost::CompoundFile(image).Get()).Streams();

    for (const auto& [path, bytes] : stored) {
        const auto found = written.find(path);
        if (found == written.end()) {
            ADD_FAILURE() << ToAnsi(path) << " is no longer written";
            continue;
        }
        const auto [left, right] =
            std::mismatch(bytes.begin(), bytes.end(), found->second.begin(), found->second.end());
        EXPECT_TRUE(left == bytes.end() && right == found->second.end())
            << ToAnsi(path) << " differs from byte " << (left - bytes.begin()) << " of " << bytes.size();
    }
    for (const auto& [path, bytes] : written)
        EXPECT_TRUE(stored.contains(path)) << ToAnsi(path) << " is new";
}

TEST_F(DocumentFixtureTest, TheStoredDocumentOpensToItsTotals)
{
    const devhost::CompoundFile file(ReadFixture());
    ComPtr<IStorage> own;
    ComPtr<IStorage> lines;
    ASSERT_EQ(file.Get()->OpenStorage(kOwnStorage, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                      own.Put()),
              S_OK);
    ASSERT_EQ(file.Get()->OpenStorage(kLinesStorage, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                      lines.Put()),
              S_OK);
    // As the host opens it, the settings first, and from the document storage alone.
    ASSERT_TRUE(form.OpenMaster(devhost::ModuleDll().CreateMaster().Get(), own.Get(), lines.Get()));
    CheckTotals(form.Master(0));
    CQVKMaster& fromDocument = AddCostTable(document->AddForm("Копия"));
    ASSERT_TRUE(fromDocument.LoadFromDocument(lines.Get(), nullptr));
    CheckTotals(fromDocument);
}

void DocumentFixtureTest::CheckTotals(CQVKMaster& table) const
{
    table.Recalculate();

    // Excavation 5000 x 1,2 x 1,15 = 6900, backfill 1130 x 0,8 = 904. The water from the price base is an
    // unaccounted material, 3 x 12, and the transport has its own amount, 18 x 35: neither is direct cost.
    EXPECT_DOUBLE_EQ(Amount(table, AT_DIRECT), 7804'000.0);
    // Wages 800 x 1,2 x 1,15 + 200 x 0,8; machines 3900 x 1,2 x 1,15 + 900 x 0,8.
    EXPECT_DOUBLE_EQ(Amount(table, AT_SALARY), 1264'000.0);
    EXPECT_DOUBLE_EQ(Amount(table, AT_MACHINES), 6102'000.0);
    // 300 x 1,2 x 1,15 + 30 x 0,8.
    EXPECT_DOUBLE_EQ(Amount(table, AT_MATERIALS), 438'000.0);
    EXPECT_DOUBLE_EQ(Amount(table, AT_UNUSED_MATERIALS), 36'000.0);
    EXPECT_DOUBLE_EQ(Amount(table, AT_TRANSPORT), 630'000.0);
    // The rates show their unit and current costs again, though the recalculation changed no record.
    std::vector<std::pair<double, double>> costs;
    for (const int32_t id : LineIds(table)) {
        ComPtr<IFormLine> line;
        table.GetLine(id, line.Put());
        if (GetLineType(line.Get()) == kBase + LT_EXPENSE)
            costs.emplace_back(GetLinePropertyDouble(line.Get(), 5), GetLinePropertyDouble(line.Get(), 6));
    }
    EXPECT_THAT(costs, testing::ElementsAre(std::pair(5000.0, 6900.0), std::pair(1130.0, 904.0)));
}

} // namespace
