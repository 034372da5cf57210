#include "bench/bare_fetch.h"

#include "bench/fetch_table.h"
#include "devhost/firebird_bridge.h"

#include <ibase.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kColumns = 5;
/// The bare loop and the work, taken in turn so many times in a round.
constexpr int kTurns = 5;
constexpr char kWorkFigure[] = "fetched";
constexpr char kBareFigure[] = "bare";

// The engine's calls that the bare loop makes, straight from the bridge.
struct EngineCalls
{
    template <class Function>
    static Function Entry(const char* name)
    {
        return FirebirdBridge::Embedded().Entry<Function>(name);
    }

    using Attach = ISC_STATUS(WINAPI*)(ISC_STATUS*, short, const char*, isc_db_handle*, short, const char*);
    using Detach = ISC_STATUS(WINAPI*)(ISC_STATUS*, isc_db_handle*);
    using Start = ISC_STATUS(WINAPI*)(ISC_STATUS*, isc_tr_handle*, short, void*);
    using Allocate = ISC_STATUS(WINAPI*)(ISC_STATUS*, isc_db_handle*, isc_stmt_handle*);
    using Prepare = ISC_STATUS(WINAPI*)(ISC_STATUS*, isc_tr_handle*, isc_stmt_handle*, unsigned short,
                                        const char*, unsigned short, XSQLDA*);
    using Execute = ISC_STATUS(WINAPI*)(ISC_STATUS*, isc_tr_handle*, isc_stmt_handle*, unsigned short,
                                        const XSQLDA*);
    using Fetch = ISC_STATUS(WINAPI*)(ISC_STATUS*, isc_stmt_handle*, unsigned short, const XSQLDA*);
    using Free = ISC_STATUS(WINAPI*)(ISC_STATUS*, isc_stmt_handle*, unsigned short);

    Attach attach = Entry<Attach>("isc_attach_database");
    Detach detach = Entry<Detach>("isc_detach_database");
    Start start = Entry<Start>("isc_start_multiple");
    Detach commit = Entry<Detach>("isc_commit_transaction");
    Allocate allocate = Entry<Allocate>("isc_dsql_allocate_statement");
    Prepare prepare = Entry<Prepare>("isc_dsql_prepare");
    Execute execute = Entry<Execute>("isc_dsql_execute");
    Fetch fetch = Entry<Fetch>("isc_dsql_fetch");
    Free free = Entry<Free>("isc_dsql_free_statement");
};

void Check(ISC_STATUS result, const char* call)
{
    if (result)
        throw std::runtime_error(std::string(call) + " failed");
}

// What a program of its own would write: one descriptor area, one buffer per column, fetch after fetch.
int64_t FetchBare(const EngineCalls& engine)
{
    ISC_STATUS_ARRAY status = {};
    isc_db_handle database = 0;
    const std::string& name = FetchDatabase();
    const char block[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A'};
    Check(engine.attach(status, 0, name.c_str(), &database, sizeof block, block), "isc_attach_database");

    isc_tr_handle transaction = 0;
    const char options[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency};
    struct
    {
        isc_db_handle* database;
        ISC_LONG length;
        const char* block;
    } element = {&database, sizeof options, options};
    Check(engine.start(status, &transaction, 1, &element), "isc_start_multiple");

    std::vector<int64_t> area(XSQLDA_LENGTH(kColumns) / sizeof(int64_t) + 1);
    auto* columns = reinterpret_cast<XSQLDA*>(area.data());
    columns->version = SQLDA_VERSION1;
    columns->sqln = kColumns;
    isc_stmt_handle statement = 0;
    Check(engine.allocate(status, &database, &statement), "isc_dsql_allocate_statement");
    Check(engine.prepare(status, &transaction, &statement, 0, kFetchQuery, SQL_DIALECT_V6, columns),
          "isc_dsql_prepare");
    std::vector<std::vector<int64_t>> values(kColumns);
    std::vector<short> nulls(kColumns);
    for (int i = 0; i < kColumns; ++i) {
        values[i].resize(columns->sqlvar[i].sqllen / sizeof(int64_t) + 2);
        columns->sqlvar[i].sqldata = reinterpret_cast<char*>(values[i].data());
        columns->sqlvar[i].sqlind = &nulls[i];
    }
    Check(engine.execute(status, &transaction, &statement, SQLDA_VERSION1, nullptr), "isc_dsql_execute");

    int64_t sum = 0;
    while (engine.fetch(status, &statement, SQLDA_VERSION1, columns) == 0) {
        for (int i = 0; i < kColumns; ++i)
            sum += nulls[i] ? 0 : values[i][0];
    }
    Check(engine.free(status, &statement, DSQL_drop), "isc_dsql_free_statement");
    Check(engine.commit(status, &transaction), "isc_commit_transaction");
    Check(engine.detach(status, &database), "isc_detach_database");
    return sum;
}

} // namespace

Figures AgainstBareFetch(const std::function<void()>& work)
{
    FetchDatabase();
    const EngineCalls engine;
    double floor = 0, measured = 0;
    for (int turn = 0; turn < kTurns; ++turn) {
        const double bare = BestMilliseconds([&] { FetchBare(engine); }, 1);
        const double timed = BestMilliseconds(work, 1);
        floor = turn == 0 ? bare : std::min(floor, bare);
        measured = turn == 0 ? timed : std::min(measured, timed);
    }
    Figures figures;
    figures.times[kWorkFigure] = measured;
    figures.times[kBareFigure] = floor;
    return figures;
}

Measurement::Report AgainstBareFetchLine(double limit)
{
    return [limit](const Figures& figures) {
        return AgainstFloor(figures.times.at(kWorkFigure), figures.times.at(kBareFigure), limit);
    };
}
