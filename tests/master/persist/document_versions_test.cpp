// A table of a host document of each version that the master writes for, opened by the host's road and
// saved again, twice: the second save writes the streams of the first, in both of the master's storages.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/text.h"
#include "devhost/storage/compound_file.h"
#include "devhost/storage/memory_storage.h"
#include "devhost/module_dll.h"
#include "host/amount_types.h"
#include "host/expense_factor.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/machine_aux.h"
#include "host/resource_entry.h"
#include "tests/master/persist/sample_rate.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <cwchar>

namespace {

using devhost::Bytes;
using devhost::CompoundFile;
using Streams = std::map<std::wstring, Bytes>;

constexpr int32_t kBase = 4900;
/// Where the lines of each reopened table are numbered from: the same for both, so that their streams
/// compare byte for byte.
constexpr int32_t kReopenedIds = 1000;

struct SavedTable
{
    CompoundFile own;
    CompoundFile table;
};

class DocumentVersionsTest : public HostTest
{
protected:
    /// A rate of wages 20 with a material and a coefficient, a hidden resource and a machinist's wage, a
    /// material line of 4 at 10, a text and a total.
    CQVKMaster& BuildTable(devhost::Form& on)
    {
        CQVKMaster& table = AddCostTable(on);
        SetMasterPropertyInt(&table, Property::AddWithUnusedMaterials, 0);
        const auto rate = InsertSampleRate(on, table, 1, 20);
        KeepSampleRateResources(table, rate->GetLineID());
        const auto line = on.InsertLine(table, -1, {kBase + LT_MATERIAL, 0, 0});
        auto& record = *static_cast<EXP_MATERIAL2*>(line->GetData()->Blocks.pBlocks[LineBlock::Record]);
        record.dblPrice = 10;
        record.dblQuantity = 4;
        SetLinePropertyText(on.InsertLine(table, -1, {kBase + LT_TEXT, 0, 0}).Get(), 0, L"Примечание");
        on.InsertLine(table, -1, {kBase + LT_TOTAL, 0, 0});
        table.Recalculate();
        return table;
    }

    static void Save(CQVKMaster& table, SavedTable& into)
    {
        EXPECT_TRUE(devhost::Form::SaveMaster(table, into.own.Get(), into.table.Get()));
    }

    /// The saved table opened by the host on a form of its own.
    CQVKMaster& Open(const SavedTable& saved, const char* name)
    {
        devhost::Form& other = document->AddForm(name);
        other.NoteLineId(kReopenedIds);
        EXPECT_TRUE(
            other.OpenMaster(devhost::ModuleDll().CreateMaster().Get(), saved.own.Get(), saved.table.Get()));
        CQVKMaster& opened = other.Master();
        opened.Recalculate();
        return opened;
    }

    /// The streams of a storage, without the ids of the master and of its form, which the host gives each
    /// table anew, and without what the host keeps of its own lines there its own way.
    static Streams StreamsOf(const CompoundFile& file)
    {
        Streams streams = devhost::MemoryStorage::CopyOf(file.Get()).Streams();
        std::erase_if(streams, [](const auto& stream) {
            return stream.first == L"Lines" || stream.first == L"LinesPropertyTree" ||
                   stream.first == L"Cache";
        });
        if (const auto header = streams.find(L"MasterData"); header != streams.end()) {
            devhost::Overwrite(header->second, 16, int32_t{0});
            devhost::Overwrite(header->second, 40, int32_t{0});
        }
        if (const auto settings = streams.find(L"Settings"); settings != streams.end())
            devhost::Overwrite(settings->second, 0, int32_t{0});
        // A line's design ends with the host's identity of the line, which is new with each table.
        for (auto& [path, bytes] : streams)
            if (path.starts_with(L"LinesDesign/") && bytes.size() >= sizeof(GUID))
                devhost::Overwrite(bytes, bytes.size() - sizeof(GUID), GUID{});
        return streams;
    }

    static void ExpectSameStreams(const Streams& expected, const Streams& saved, int32_t version)
    {
        for (const auto& [path, bytes] : expected) {
            const auto found = saved.find(path);
            if (found == saved.end()) {
                ADD_FAILURE() << ToAnsi(path) << " is missing, version " << std::hex << version;
                continue;
            }
            const auto [left, right] =
                std::mismatch(bytes.begin(), bytes.end(), found->second.begin(), found->second.end());
            EXPECT_TRUE(left == bytes.end() && right == found->second.end())
                << ToAnsi(path) << " differs from byte " << (left - bytes.begin()) << ", version " << std::hex
                << version;
        }
        EXPECT_EQ(saved.size(), expected.size()) << std::hex << version;
    }

    static double WholeAmount(CQVKMaster& master, int32_t type)
    {
        const AMOUNT_KEY key{0, -2, -2, type};
        return master.GetAmount(&key);
    }
};

TEST_F(DocumentVersionsTest, ATableOfEachVersionSavedAgainWritesTheSameStreams)
{
    // The host document's version, and the version of the settings that the master writes for it.
    for (const auto& [version, written] : {std::pair{0x3050008, 0x3050100}, std::pair{0x4000000, 0x4000000},
                                           std::pair{0x4000002, 0x4000001}}) {
        document->SetVersion(version);
        CQVKMaster& table = BuildTable(document->AddForm("Смета " + std::to_string(version)));
        SavedTable first;
        Save(table, first);
        CQVKMaster& opened = Open(first, "Открытая");
        SavedTable second;
        Save(opened, second);
        CQVKMaster& again = Open(second, "Открытая снова");
        SavedTable third;
        Save(again, third);

        EXPECT_EQ(LineIds(again).size(), 4u) << std::hex << version;
        // Wages 20 x 2,5 x 1,2; the material line's 4 x 10 is an unaccounted material.
        EXPECT_DOUBLE_EQ(WholeAmount(again, AT_SALARY), 60'000.0) << std::hex << version;
        EXPECT_DOUBLE_EQ(WholeAmount(again, AT_UNUSED_MATERIALS), 40'000.0) << std::hex << version;
        EXPECT_EQ(LineIds(again), LineIds(opened));
        EXPECT_GT(StreamsOf(second.table).size(), 50u);
        EXPECT_GT(StreamsOf(second.own).size(), 10u);
        EXPECT_EQ(StreamsOf(third.own).at(L"VERSION"), devhost::BytesOf(written));
        ExpectSameStreams(StreamsOf(second.table), StreamsOf(third.table), version);
        ExpectSameStreams(StreamsOf(second.own), StreamsOf(third.own), version);
    }
}

} // namespace
