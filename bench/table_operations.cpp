// The operations of a cost table through Corvant.dll, as the host drives them, on tables of a thousand and
// of ten thousand rates. Each line gives the best times of both sizes over all rounds and their growth
// (linear is 10), and, where there is one, the ratio of the large table's time to the least that the platform
// and host need for the same result, measured in turn in the same rounds. The saved tables that they open and
// the exchange documents that they import were built in another process, so that what each measures starts
// on a heap that no freed table has left its blocks in: only what the measurement itself made and freed
// before is there.
#include "bench/bench_host.h"
#include "bench/cold_caches.h"
#include "bench/measurement.h"
#include "bench/recorded_writes.h"
#include "bench/storage_replay.h"
#include "bench/table_line.h"
#include "tests/support/materials_source.h"

#include "common/host_values.h"
#include "common/text.h"
#include "devhost/host/form_line.h"
#include "devhost/exchange/xml_text.h"
#include "devhost/exchange/sync_id_map.h"
#include "devhost/oledb/output_tables.h"
#include "devhost/oledb/test_provider.h"
#include "host/exchange_interfaces.h"
#include "host/host_ids.h"
#include "host/oledb_output.h"
#include "host/line_records.h"
#include "host/statement_masters.h"
#include "platform/automation.h"
#include "platform/task_memory.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace bench {
namespace {

using Session = std::unique_ptr<damage::EstimateSession>;

/// The growth of time that no operation may pass: linear is the ratio of the sizes.
constexpr double kGrowthLimit = 13.0;
/// The growth of work that no operation may pass. Work does not vary with the machine as time does.
constexpr double kWorkGrowthLimit = 11.0;
/// Every operation of the table counts the work of its runs in a round of its own.
constexpr bool kCountsWork = true;
constexpr int kWalks = 50;

/// The large table's operation and the least that the platform and host need for the same result, each at
/// its best over runs taken in turn, and the bound of their ratio.
struct Floor
{
    double operation = 0;
    double floor = 0;
    double limit = 0;
};

/// Best times of one operation on both sizes in a round, and its floor on the large one where there is one.
struct Times
{
    double small = 0;
    double large = 0;
    std::optional<Floor> floor;
};

/// The names of the figures of a round of an operation.
constexpr char kSmallFigure[] = "small";
constexpr char kLargeFigure[] = "large";
constexpr char kFlooredFigure[] = "floored";
constexpr char kFloorFigure[] = "floor";
constexpr char kFloorLimitFigure[] = "floor_limit";

/// The figures of a round that found these times.
Figures Report(const Times& times)
{
    Figures figures;
    figures.times[kSmallFigure] = times.small;
    figures.times[kLargeFigure] = times.large;
    if (times.floor) {
        figures.times[kFlooredFigure] = times.floor->operation;
        figures.times[kFloorFigure] = times.floor->floor;
        figures.others[kFloorLimitFigure] = times.floor->limit;
    }
    return figures;
}

/// Whether some cache of the processor holds at least half of what a run on the small table touched, but not
/// all that one on the large table touched: the small table's run then finds most of what it comes back to
/// in that cache, and the large one's goes on to a slower cache or to memory.
bool OnlyTheSmallTableFits(const Work& small, const Work& large)
{
    for (const size_t cache : ProcessorCaches())
        if (static_cast<double>(cache) >= small.touchedBytes / 2 &&
            large.touchedBytes > static_cast<double>(cache))
            return true;
    return false;
}

} // namespace

/// The line of an operation from the best times of all its rounds and the work of its counted runs, followed
/// by the counts that it gave. Time may grow faster than the bound where the work grows linearly and a cache
/// holds what a run touches of the small table but not what it touches of the large one: the line says so,
/// and passes.
MeasurementResult TableLine(const Figures& figures)
{
    const double small = figures.times.at(kSmallFigure);
    const double large = figures.times.at(kLargeFigure);
    const double growth = large / small;
    char line[320];
    int length =
        std::snprintf(line, sizeof line, "small_ms=%.1f large_ms=%.1f growth=%.1f", small, large, growth);
    bool within = growth <= kGrowthLimit;
    const auto smallWork = figures.work.find(kSmallFigure);
    const auto largeWork = figures.work.find(kLargeFigure);
    if (smallWork != figures.work.end() && largeWork != figures.work.end()) {
        const double workGrowth = largeWork->second.instructions / smallWork->second.instructions;
        const bool byTheCaches = !within && workGrowth <= kWorkGrowthLimit &&
                                 OnlyTheSmallTableFits(smallWork->second, largeWork->second);
        constexpr double kMegabyte = 1024.0 * 1024.0;
        length += std::snprintf(line + length, sizeof line - length,
                                "%s work_growth=%.1f touched_mb=%.1f/%.1f", byTheCaches ? " (caches)" : "",
                                workGrowth, smallWork->second.touchedBytes / kMegabyte,
                                largeWork->second.touchedBytes / kMegabyte);
        within = (within || byTheCaches) && workGrowth <= kWorkGrowthLimit;
    }
    if (const auto floor = figures.times.find(kFloorFigure); floor != figures.times.end()) {
        const double ratio = figures.times.at(kFlooredFigure) / floor->second;
        const double limit = figures.others.at(kFloorLimitFigure);
        length += std::snprintf(line + length, sizeof line - length, " floor_ratio=%.2f (at most %.1f)",
                                ratio, limit);
        within = within && ratio <= limit;
        // The same ratio of their instructions, which tells how much of the floor ratio is the machine's.
        const auto flooredWork = figures.work.find(kFlooredFigure);
        const auto floorWork = figures.work.find(kFloorFigure);
        if (flooredWork != figures.work.end() && floorWork != figures.work.end())
            std::snprintf(line + length, sizeof line - length, " floor_work_ratio=%.2f",
                          flooredWork->second.instructions / floorWork->second.instructions);
    }
    std::string text = line;
    for (const auto& [name, count] : figures.others)
        if (name != kFloorLimitFigure)
            text += " " + name + "=" + std::to_string(static_cast<long long>(count));
    return {text, within};
}

/// The names of the figures of the memory: the shares of the records' bytes that the table holds, and those
/// bytes.
constexpr char kOpenedFigure[] = "opened";
constexpr char kRecalculatedFigure[] = "recalculated";
constexpr char kRecordsFigure[] = "record_bytes";
/// The recalculations after which the table may hold no more memory than before.
constexpr int kRecalculations = 100;
constexpr double kMemoryLimit = 2.0;

Figures MemoryFigures(const std::function<CQVKMaster&()>& open)
{
    const size_t before = HeapBytesInUse();
    CQVKMaster& table = open();
    const double records = static_cast<double>(RecordBytes(table));
    const double opened = static_cast<double>(HeapBytesInUse() - before) / records;
    for (int run = 0; run < kRecalculations; ++run)
        table.Recalculate();
    const double recalculated = static_cast<double>(HeapBytesInUse() - before) / records;
    Figures figures;
    figures.others[kOpenedFigure] = opened;
    figures.others[kRecalculatedFigure] = recalculated;
    figures.others[kRecordsFigure] = records;
    return figures;
}

MeasurementResult MemoryLine(const Figures& figures)
{
    const double opened = figures.others.at(kOpenedFigure);
    const double recalculated = figures.others.at(kRecalculatedFigure);
    char line[160];
    std::snprintf(line, sizeof line, "ratio=%.2f after_%d_recalculations=%.2f (at most %.1f) records_mb=%.1f",
                  opened, kRecalculations, recalculated, kMemoryLimit,
                  figures.others.at(kRecordsFigure) / (1024.0 * 1024.0));
    return {line, opened <= kMemoryLimit && recalculated <= std::max(opened, kMemoryLimit)};
}

namespace {

Times WithFloor(Times times, double floorMilliseconds, double limit)
{
    times.floor = Floor{times.large, floorMilliseconds, limit};
    return times;
}

/// The best time of `work` on a table of each size, each run on a state of its own that `prepare` makes
/// untimed. Every state stays until the round ends, so that no run meets the blocks of one freed before it:
/// each starts as the first.
template <class State>
Times OnBothSizes(const std::function<State(int rates)>& prepare,
                  const std::function<void(State&, int rates)>& work)
{
    Times times;
    std::deque<State> states;
    for (const int rates : {kSmallRates, kLargeRates})
        (rates == kSmallRates ? times.small : times.large) = BestOfRuns([&] {
            State& state = states.emplace_back(prepare(rates));
            return BestMilliseconds([&] { work(state, rates); }, 1);
        });
    return times;
}

/// The best time on an open table of each size of a run that answers its own time, so that it can leave out
/// what it prepares, and that leaves the table as it found it. The small table stays open while the large one
/// is measured, so that no table freed before it slows it.
Times OnOpenTablesTimed(const std::function<double(damage::EstimateSession&)>& run)
{
    Times times;
    std::vector<Session> sessions;
    for (const int rates : {kSmallRates, kLargeRates}) {
        sessions.push_back(BenchHost::Get().Open(rates));
        (rates == kSmallRates ? times.small : times.large) =
            BestOfRuns([&] { return run(*sessions.back()); });
    }
    return times;
}

/// The same of `work`, timed whole.
Times OnOpenTables(const std::function<void(damage::EstimateSession&)>& work)
{
    return OnOpenTablesTimed(
        [&](damage::EstimateSession& session) { return BestMilliseconds([&] { work(session); }, 1); });
}

std::vector<ComPtr<IFormLine>> LinesOf(damage::EstimateSession& session)
{
    std::vector<ComPtr<IFormLine>> lines;
    for (const int32_t id : session.LineIds()) {
        ComPtr<IFormLine> line;
        ThrowIfFailed(session.Table().GetLine(id, line.Put()));
        lines.push_back(std::move(line));
    }
    return lines;
}

Session NewTable()
{
    BenchHost::Get();
    auto session = std::make_unique<damage::EstimateSession>();
    session->NewTable();
    return session;
}

Figures MeasureInsert()
{
    return Report(OnBothSizes<Session>(
        [](int) { return NewTable(); },
        [](Session& session, int rates) { BenchHost::Get().InsertRates(*session, rates); }));
}

/// The best times of an operation and of its floor, run in turn, so that both meet the heap and the machine
/// in the same states. Each run answers its own time, so that it can leave out what it prepares.
std::pair<double, double> BestInTurn(const std::function<double()>& work,
                                     const std::function<double()>& floor)
{
    double bestWork = work();
    double bestFloor = floor();
    double spent = bestWork + bestFloor;
    for (int runs = 1; AnotherRun(runs, spent); ++runs) {
        const double workMilliseconds = work();
        const double floorMilliseconds = floor();
        bestWork = std::min(bestWork, workMilliseconds);
        bestFloor = std::min(bestFloor, floorMilliseconds);
        spent += workMilliseconds + floorMilliseconds;
    }
    return {bestWork, bestFloor};
}

/// The recalculation on an engine that computes nothing, against the least that the host needs for the same
/// result: the host writes of one recalculation of the large table, replayed. They are recorded call by call
/// on lines of the host that record (every write into a line, its fields and their formats, job kinds and
/// coefficients, with its arguments) during a recalculation that follows a first one, as the measured ones
/// do, and replayed on the same lines in the same order: the same cells and host data with the same values,
/// no more and no less. What the module writes into the records that the lines hand out by address is no
/// call of the host's and costs the host nothing. Both run on the recording lines, which pass their calls on
/// while nothing records.
Figures MeasureRecalculate()
{
    BenchHost& host = BenchHost::Get();
    host.UseIdleEngine(true);
    host.Host().Offer(CLSID_FormLine, RecordingLineFactory());
    const Times times = OnOpenTables([](damage::EstimateSession& session) { session.Table().Recalculate(); });
    const Session session = host.Open(kLargeRates);
    session->Table().Recalculate();
    HostWrites writes;
    writes.Record([&] { session->Table().Recalculate(); });
    // The ratio compares recalculations and replays of the large table run in turn.
    const auto [recalculated, replayed] =
        BestInTurn([&] { return BestMilliseconds([&] { session->Table().Recalculate(); }, 1); },
                   [&] { return BestMilliseconds([&] { writes.Replay(); }, 1); });
    host.Host().Offer(CLSID_FormLine, StandInLineFactory());
    host.UseIdleEngine(false);
    Times withFloor = times;
    withFloor.floor = Floor{recalculated, replayed, 3.0};
    Figures figures = Report(withFloor);
    figures.others["host_writes"] = static_cast<double>(writes.size());
    return figures;
}

/// The quantity of a rate in the middle typed anew, with the notices that follow: one edit a run, each from
/// emptied caches as the estimator's next edit meets them. Every run types the other of two quantities, so
/// that each changes the cell. The recalculation that it sets off runs on the engine that computes nothing:
/// the engine is the host's, not the module's.
Figures MeasureEdit()
{
    BenchHost::Get().UseIdleEngine(true);
    int edits = 0;
    const Times times = OnOpenTablesTimed([&](damage::EstimateSession& session) {
        const std::vector<int32_t> ids = session.LineIds();
        const ComPtr<IFormLine> line = session.Form().Line(ids[ids.size() / 2]);
        const wchar_t* const quantity = edits++ % 2 ? L"2,5" : L"3";
        return BestMilliseconds(
            [&] {
                session.Form().WriteField(*line.Get(), LineField::Quantity, quantity);
                session.Form().Owner().DeliverAllNotices();
            },
            1);
    });
    BenchHost::Get().UseIdleEngine(false);
    return Report(times);
}

/// Every cell of every line, as the grid reads them.
Figures MeasureReadCells()
{
    return Report(OnOpenTables([](damage::EstimateSession& session) { session.Lines(); }));
}

/// Walks over the master's lines, repeated since one is too quick for the clock.
Figures MeasureEnumerate()
{
    return Report(OnOpenTables([](damage::EstimateSession& session) {
        for (int walk = 0; walk < kWalks; ++walk) {
            ComPtr<IEnumLines> lines;
            ThrowIfFailed(session.Table().GetLines(lines.Put()));
            ComPtr<IFormLine> line;
            LinePosition position{};
            int count = 0;
            for (HRESULT result = lines->First(line.Put(), &position); SUCCEEDED(result);
                 result = lines->Next(position, line.Put(), &position))
                ++count;
            if (count != lines->GetCount())
                throw std::runtime_error("the walk missed lines");
        }
    }));
}

/// Throws, naming the first stream that differs, unless both storages hold the same streams.
void RequireSameStreams(const devhost::MemoryStorage& written, const devhost::MemoryStorage& replayed)
{
    const std::map<std::wstring, devhost::Bytes> expected = written.Streams();
    const std::map<std::wstring, devhost::Bytes> found = replayed.Streams();
    if (expected == found)
        return;
    auto [first, second] = std::mismatch(expected.begin(), expected.end(), found.begin(), found.end());
    const std::wstring name = first != expected.end() ? first->first : second->first;
    throw std::runtime_error("the replayed calls wrote the stream " + ToAnsi(name) + " otherwise");
}

/// The host's save into empty map-backed storages, against making every call that it makes of them again, the
/// host's as well as the table's, with the same bytes. What each run of either wrote stays until the round
/// ends, as every state that a run builds does, so that no run meets the blocks of one before it.
Figures MeasureSave()
{
    std::deque<std::pair<devhost::MemoryStorage, devhost::MemoryStorage>> written;
    const auto save = [&](damage::EstimateSession& session) {
        const auto& [own, table] = written.emplace_back();
        if (!devhost::Form::SaveMaster(session.Table(), own.Get(), table.Get()))
            throw std::runtime_error("the save failed");
    };
    // The small table stays open while the large one is measured, so that no table freed before slows it.
    Times times;
    const Session small = BenchHost::Get().Open(kSmallRates);
    times.small = BestMilliseconds([&] { save(*small); });

    const Session session = BenchHost::Get().Open(kLargeRates);
    StorageCalls calls;
    {
        const devhost::MemoryStorage own;
        const devhost::MemoryStorage table;
        const ComPtr<IStorage> ownRecorded = calls.Record(own.Get());
        const ComPtr<IStorage> tableRecorded = calls.Record(table.Get());
        if (!devhost::Form::SaveMaster(session->Table(), ownRecorded.Get(), tableRecorded.Get()))
            throw std::runtime_error("the save failed");
        const devhost::MemoryStorage ownAgain;
        const devhost::MemoryStorage tableAgain;
        calls.Replay({ownAgain.Get(), tableAgain.Get()});
        RequireSameStreams(own, ownAgain);
        RequireSameStreams(table, tableAgain);
    }
    const auto [large, floor] = BestInTurn([&] { return BestMilliseconds([&] { save(*session); }, 1); },
                                           [&] {
                                               return BestMilliseconds(
                                                   [&] {
                                                       const auto& [own, table] = written.emplace_back();
                                                       calls.Replay({own.Get(), table.Get()});
                                                   },
                                                   1);
                                           });
    times.large = large;
    return Report(WithFloor(times, floor, 1.5));
}

/// The host's opening of a saved table, against making every call that it makes of the storages again and
/// creating the same host lines with the same records.
Figures MeasureLoad()
{
    struct Opening
    {
        Session session;
        devhost::MemoryStorage own;
        devhost::MemoryStorage table;
    };
    const auto prepare = [](int rates) {
        const SavedTable& saved = BenchHost::Get().Saved(rates);
        return Opening{std::make_unique<damage::EstimateSession>(), saved.own.Clone(), saved.table.Clone()};
    };
    // Every table that a round opens, and every replay's storages and lines, stay until the round ends, so
    // that no run meets the blocks of a table freed before it.
    std::deque<Opening> openings;
    const auto open = [&](int rates) {
        Opening& opening = openings.emplace_back(prepare(rates));
        return BestMilliseconds(
            [&] {
                if (!opening.session->OpenTable(opening.own.Get(), opening.table.Get()))
                    throw std::runtime_error("the table did not open");
            },
            1);
    };
    Times times;
    times.small = BestOfRuns([&] { return open(kSmallRates); });

    StorageCalls calls;
    Opening& recorded = openings.emplace_back(prepare(kLargeRates));
    {
        const ComPtr<IStorage> own = calls.Record(recorded.own.Get());
        const ComPtr<IStorage> table = calls.Record(recorded.table.Get());
        if (!recorded.session->OpenTable(own.Get(), table.Get()))
            throw std::runtime_error("the table did not open");
    }
    const std::vector<ComPtr<IFormLine>> lines = LinesOf(*recorded.session);
    // The host's lines are made through their class object, looked up once.
    ComPtr<IClassFactory> lineClass;
    ThrowIfFailed(CoGetClassObject(CLSID_FormLine, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                   lineClass.PutVoid()));
    struct Replayed
    {
        devhost::MemoryStorage own;
        devhost::MemoryStorage table;
        std::vector<ComPtr<IFormLine>> made;
    };
    std::deque<Replayed> replays;
    const auto replay = [&] {
        const SavedTable& saved = BenchHost::Get().Saved(kLargeRates);
        Replayed& replayed = replays.emplace_back(Replayed{saved.own.Clone(), saved.table.Clone(), {}});
        return BestMilliseconds(
            [&] {
                calls.Replay({replayed.own.Get(), replayed.table.Get()});
                replayed.made.reserve(lines.size());
                for (const ComPtr<IFormLine>& line : lines) {
                    LINE_TYPE_KEY key{};
                    ThrowIfFailed(line->GetLineType(&key));
                    ComPtr<IFormLine> copy;
                    ThrowIfFailed(lineClass->CreateInstance(nullptr, IID_IFormLine, copy.PutVoid()));
                    ThrowIfFailed(copy->InitLine(key.iTypeID, key.iSubID, key.iKey, -1));
                    if (const _EXTENDED_DATA* data = line->GetData())
                        ThrowIfFailed(copy->SetData(data));
                    replayed.made.push_back(std::move(copy));
                }
            },
            1);
    };
    const auto [large, floor] = BestInTurn([&] { return open(kLargeRates); }, replay);
    times.large = large;
    return Report(WithFloor(times, floor, 2.0));
}

/// Every line of the table copied and pasted at its end.
Figures MeasurePaste()
{
    struct Pasting
    {
        Session session;
        devhost::CopiedLines copied;
    };
    return Report(OnBothSizes<Pasting>(
        [](int rates) {
            Session session = BenchHost::Get().Open(rates);
            devhost::CopiedLines copied = session->Form().CopyLines(session->Table(), session->LineIds());
            return Pasting{std::move(session), std::move(copied)};
        },
        [](Pasting& pasting, int rates) {
            const std::vector<int32_t> placed =
                pasting.session->Form().PasteLines(pasting.session->Table(), -1, pasting.copied, false);
            if (placed.size() != static_cast<size_t>(rates))
                throw std::runtime_error("pasted " + std::to_string(placed.size()) + " lines of " +
                                         std::to_string(rates));
        }));
}

/// A copy of an element and everything below it, made through the DOM of another document.
void CopyElement(IXMLDOMDocument* document, IXMLDOMNode* parent, IXMLDOMNode* source)
{
    Bstr name;
    ThrowIfFailed(source->get_nodeName(name.Put()));
    ComPtr<IXMLDOMElement> element;
    ThrowIfFailed(document->createElement(name.Get(), element.Put()));
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    ThrowIfFailed(source->get_attributes(attributes.Put()));
    long count = 0;
    if (attributes)
        ThrowIfFailed(attributes->get_length(&count));
    for (long i = 0; i < count; ++i) {
        ComPtr<IXMLDOMNode> attribute;
        ThrowIfFailed(attributes->get_item(i, attribute.Put()));
        Bstr attributeName;
        ThrowIfFailed(attribute->get_nodeName(attributeName.Put()));
        VARIANT value{};
        ThrowIfFailed(attribute->get_nodeValue(&value));
        ThrowIfFailed(element->setAttribute(attributeName.Get(), value));
        VariantClear(&value);
    }
    ComPtr<IXMLDOMNode> added;
    ThrowIfFailed(parent->appendChild(element.Get(), added.Put()));
    ComPtr<IXMLDOMNode> child;
    for (HRESULT result = source->get_firstChild(child.Put()); result == S_OK && child;) {
        DOMNodeType type{};
        ThrowIfFailed(child->get_nodeType(&type));
        if (type == NODE_ELEMENT)
            CopyElement(document, added.Get(), child.Get());
        ComPtr<IXMLDOMNode> next;
        result = child->get_nextSibling(next.Put());
        child = std::move(next);
    }
}

/// The export into a new exchange document, against building the same elements through the DOM.
Figures MeasureXmlExport()
{
    const Times times = OnOpenTables([](damage::EstimateSession& session) { session.ExportElement(); });
    const Session session = BenchHost::Get().Open(kLargeRates);
    const ComPtr<IXMLDOMNode> exported = session->ExportElement();
    const double floor = BestMilliseconds([&] {
        const ComPtr<IXMLDOMDocument> document = devhost::NewXmlDocument();
        ComPtr<IXMLDOMElement> parent;
        ThrowIfFailed(document->createElement(Bstr(L"Exchange").Get(), parent.Put()));
        CopyElement(document.Get(), parent.Get(), exported.Get());
    });
    return Report(WithFloor(times, floor, 1.5));
}

/// The exported table imported into a new one.
Figures MeasureXmlImport()
{
    struct Importing
    {
        Session session;
        ComPtr<IXMLDOMElement> table;
    };
    return Report(OnBothSizes<Importing>(
        // The document was exported in another process: a source table opened and freed here would leave
        // its free blocks to slow the import.
        [](int rates) {
            return Importing{NewTable(), devhost::ParseXml(BenchHost::Get().ExportedXml(rates))};
        },
        [](Importing& importing, int rates) {
            const auto exchange = QueryAs<IPelitExchange>(&importing.session->Table());
            ThrowIfFailed(exchange->Import(importing.table.Get(), MakeCom<devhost::SyncIdMap>().Get()));
            // The import adds the frame lines of a table around the rates.
            if (importing.session->LineIds().size() < static_cast<size_t>(rates))
                throw std::runtime_error("the import brought too few lines");
        }));
}

/// The table written into the host's database through OLE DB.
Figures MeasureOleDbExport()
{
    BenchHost::Get();
    devhost::OleDbTestProvider provider;
    devhost::AddOutputTables(provider.Database());
    const ComPtr<IOpenRowset> session = provider.OpenSession();
    // The form's id in the database.
    constexpr int32_t kFormId = 12;
    // The section of the form that the table stands in.
    constexpr int32_t kSection = 7;
    // What an earlier run wrote is cleared before the clock starts.
    const Times times = OnOpenTablesTimed([&](damage::EstimateSession& table) {
        devhost::ClearOutputTables(provider.Database());
        provider.Database().statements.clear();
        return BestMilliseconds(
            [&] {
                table.Table().SetSectionEx(kSection, true);
                const auto output = QueryAs<IPersistOleDB>(&table.Table());
                VARIANT formId{};
                formId.vt = VT_I4;
                formId.lVal = kFormId;
                ThrowIfFailed(output->SaveToDataSource(session.Get(), formId, TRUE));
            },
            1);
    });
    if (provider.Database().Find(L"Expense")->rows.empty())
        throw std::runtime_error("the output wrote no rates");
    return Report(times);
}

/// The section of the table that a materials list gathers the materials of.
constexpr int32_t kListSection = 1;
constexpr wchar_t kListSectionName[] = L"Земляные работы";
/// Form property 232: the source's lines are placed by their own section text.
constexpr wchar_t kPlacedByOwnSection[] = L"2";

/// A material of the source estimate, of a name of its own, in the list's section.
ComPtr<IFormLine> AddSourceMaterial(MaterialsSourceMaster& source, int index)
{
    EXP_MATERIAL2 record{};
    CopyText(record.wcCode, RateCode(index));
    CopyText(record.wcName, L"Материал " + std::to_wstring(index));
    CopyText(record.wcUnit, L"м3");
    record.dblQuantity = 1.0 + index % 7;
    record.dblPrice = 10.0;
    _EXTENDED_DATA data{};
    data.iType = RecordType::Blocks;
    data.Blocks.pBlocks[LineBlock::Record] = &record;
    data.Blocks.cbBlocks[LineBlock::Record] = sizeof record;
    const auto line = MakeCom<devhost::FormLine>();
    ThrowIfFailed(line->InitLine(MaterialsSourceType::Material, 0, 0, -1));
    ThrowIfFailed(line->SetData(&data));
    source.AddLine(-1, line.Get(), 0);
    SetLinePropertyText(line.Get(), StatementField::RowNumber, std::to_wstring(index + 1).c_str());
    SetLinePropertyText(line.Get(), StatementField::SectionText, kListSectionName);
    return line;
}

/// A table that lists the materials of its section in a source estimate of as many materials as rates, built
/// when the document hands it the notices that follow an edit of the source.
Figures MeasureMaterialsList()
{
    struct Listing
    {
        Session session;
        ComPtr<MaterialsSourceMaster> source;
        devhost::Form* sourceForm;
        ComPtr<IFormLine> first;
    };
    return Report(OnBothSizes<Listing>(
        [](int rates) {
            Listing listing{NewTable(), MakeCom<MaterialsSourceMaster>(), nullptr, {}};
            devhost::Form& form = listing.session->Form();
            form.SetGroup(form.Id());
            form.DefineSection(kListSection, kListSectionName);
            form.SetProperty(FormProperty::MaterialsListMachines, devhost::ValueClass::Number,
                             kPlacedByOwnSection);
            devhost::Form& source = form.Owner().AddForm("Смета-источник", kMaterialsSourceFormType);
            source.SetGroup(form.Id());
            source.AddMaster(static_cast<CQVKMaster*>(listing.source.Get()));
            listing.sourceForm = &source;
            for (int index = 0; index < rates; ++index) {
                ComPtr<IFormLine> line = AddSourceMaterial(*listing.source.Get(), index);
                if (index == 0)
                    listing.first = std::move(line);
            }
            CQVKMaster& table = listing.session->Table();
            table.SetSection(kListSection);
            SetMasterPropertyInt(&table, Property::ByWorkComplexes, 1);
            table.SetAutoRecalc(true);
            return listing;
        },
        [](Listing& listing, int rates) {
            listing.sourceForm->WriteField(*listing.first.Get(), StatementField::RowNumber, L"1");
            listing.session->Form().Owner().DeliverAllNotices();
            if (listing.session->LineIds().size() < static_cast<size_t>(rates))
                throw std::runtime_error("the list holds " +
                                         std::to_string(listing.session->LineIds().size()) + " lines for " +
                                         std::to_string(rates) + " materials");
        }));
}

/// The registered table of ten thousand rates, opened from what another process saved.
Figures MeasureMemory()
{
    BenchHost::Get().Saved(kLargeRates);
    Session session;
    return MemoryFigures([&]() -> CQVKMaster& {
        session = BenchHost::Get().Open(kLargeRates);
        return session->Table();
    });
}

const Measurement kInsert("insert", &MeasureInsert, &TableLine, kRounds, kCountsWork);
const Measurement kRecalculate("recalculate", &MeasureRecalculate, &TableLine, kRounds, kCountsWork);
const Measurement kEdit("edit", &MeasureEdit, &TableLine, kRounds, kCountsWork);
const Measurement kReadCells("read_cells", &MeasureReadCells, &TableLine, kRounds, kCountsWork);
const Measurement kEnumerate("enumerate", &MeasureEnumerate, &TableLine, kRounds, kCountsWork);
const Measurement kSave("save", &MeasureSave, &TableLine, kRounds, kCountsWork);
const Measurement kLoad("load", &MeasureLoad, &TableLine, kRounds, kCountsWork);
const Measurement kPaste("paste", &MeasurePaste, &TableLine, kRounds, kCountsWork);
const Measurement kXmlExport("xml_export", &MeasureXmlExport, &TableLine, kRounds, kCountsWork);
const Measurement kXmlImport("xml_import", &MeasureXmlImport, &TableLine, kRounds, kCountsWork);
const Measurement kOleDbExport("oledb_export", &MeasureOleDbExport, &TableLine, kRounds, kCountsWork);
const Measurement kMaterialsList("materials_list", &MeasureMaterialsList, &TableLine, kRounds, kCountsWork);
const Measurement kMemory("memory", &MeasureMemory, &MemoryLine, 1);

} // namespace
} // namespace bench
