#include "dataaccess/fbaccess/database_impl.h"

#include "common/text.h"
#include "dataaccess/fbaccess/array_impl.h"
#include "dataaccess/fbaccess/blob_impl.h"
#include "dataaccess/fbaccess/events_impl.h"
#include "dataaccess/fbaccess/param_block.h"
#include "dataaccess/fbaccess/result_buffer.h"
#include "dataaccess/fbaccess/statement_impl.h"

namespace fbaccess_detail {
namespace {

constexpr int32_t kOldestOds = 10;
constexpr char kConnectOrigin[] = "Database::Connect";
constexpr char kNoInstance[] = "Instance is null.";

bool IsSupportedDialect(int32_t dialect)
{
    return dialect == SQL_DIALECT_V5 || dialect == SQL_DIALECT_V6;
}

DatabaseParamBlock AttachmentBlock(const ConnectionTexts& texts)
{
    DatabaseParamBlock block;
    block.AddString(isc_dpb_user_name, texts.user);
    block.AddString(isc_dpb_password, texts.password);
    block.AddBool(kTrustedRoleItem, true);
    if (!texts.role.empty())
        block.AddString(isc_dpb_sql_role_name, texts.role);
    if (!texts.charSet.empty())
        block.AddString(isc_dpb_lc_ctype, texts.charSet);
    return block;
}

std::string CreateStatement(const ConnectionTexts& texts)
{
    std::string sql = "CREATE DATABASE " + QuoteSqlString(OnServer(texts.server, texts.database)) + " USER " +
                      QuoteSqlString(texts.user) + " ";
    if (!texts.password.empty())
        sql += "PASSWORD " + QuoteSqlString(texts.password) + " ";
    return sql + texts.createParams;
}

void StoreCount(int32_t* output, const RB& answer, uint8_t item)
{
    if (output)
        *output = answer.GetCountValue(item);
}

} // namespace

DatabaseImpl::DatabaseImpl(ConnectionTexts texts, ClientInstanceImpl* instance)
    : m_texts(std::move(texts)), m_instance(instance)
{
}

DatabaseImpl::~DatabaseImpl()
{
    Quietly([this] { Disconnect(); });

    // Objects are still bound when the database was not connected or the engine failed above, and none
    // of them may be left pointing here.
    for (TransactionImpl* transaction : m_transactions)
        transaction->Abandon();
    for (EventsImpl* events : m_events)
        Quietly([&] { events->Clear(); });
    while (!m_statements.empty())
        Quietly([this] { m_statements.back()->DetachDatabase(); });
    UnbindAll();
    if (Connected())
        DetachFromEngine(*m_instance->Gds());
}

void DatabaseImpl::RequireNames(const char* origin) const
{
    Require(!m_texts.database.empty(), origin, "Unspecified database name.");
    Require(!m_texts.user.empty(), origin, "Unspecified user name.");
}

void DatabaseImpl::Create(int32_t dialect)
{
    constexpr char kOrigin[] = "Database::Create";
    Require(!Connected(), kOrigin, "Database is already connected.");
    RequireNames(kOrigin);
    Require(IsSupportedDialect(dialect), kOrigin, "Only dialects 1 and 3 are supported.");
    GDS& gds = RequireGds(kOrigin, "Instance is not assigned.");

    isc_tr_handle transaction = 0;
    CallEngine(gds, &GDS::isc_dsql_execute_immediate, &m_handle, &transaction, kZeroTerminated,
               CreateStatement(m_texts).c_str(), dialect, nullptr)
        .Check(kOrigin, "isc_dsql_execute_immediate failed");
    Disconnect();
}

void DatabaseImpl::Connect()
{
    if (Connected())
        return;
    RequireNames(kConnectOrigin);
    GDS& gds = RequireGds(kConnectOrigin, kNoInstance);

    const DatabaseParamBlock block = AttachmentBlock(m_texts);
    const std::string name = OnServer(m_texts.server, m_texts.database);
    const EngineStatus status = CallEngine(gds, &GDS::isc_attach_database, LengthForEngine(name),
                                           name.c_str(), &m_handle, block.Size(), block.Data());
    if (status.Errors())
        m_handle = 0;
    status.Check(kConnectOrigin, "isc_attach_database failed");
    UndoOnFailure([&] { CheckServer(gds); }, [&] { DetachFromEngine(gds); });
}

void DatabaseImpl::CheckServer(GDS& gds)
{
    constexpr int16_t kAnswerSize = 100;
    const RB answer =
        QueryInfo(kConnectOrigin, {isc_info_ods_version, isc_info_db_sql_dialect, isc_info_end}, kAnswerSize);
    if (const int32_t ods = answer.GetValue(isc_info_ods_version); ods < kOldestOds) {
        throw LogicExceptionImpl(kConnectOrigin,
                                 "Unsupported Server : wrong ODS version (%d), at least '10' required.", ods);
    }
    m_dialect = answer.GetValue(isc_info_db_sql_dialect);
    Require(IsSupportedDialect(m_dialect), kConnectOrigin, "Dialect 1 or 3 required");
    Require(gds.version >= GDS::kApiVersion, kConnectOrigin, "GDS32.DLL version 5 against IBSERVER 6");
}

EngineStatus DatabaseImpl::DetachFromEngine(GDS& gds)
{
    EngineStatus status = CallEngine(gds, &GDS::isc_detach_database, &m_handle);
    m_handle = 0;
    return status;
}

void DatabaseImpl::Disconnect()
{
    constexpr char kOrigin[] = "Database::Disconnect";
    if (!Connected())
        return;
    GDS& gds = RequireGds(kOrigin, kNoInstance);
    DetachAll();
    DetachFromEngine(gds).Check(kOrigin, "isc_detach_database failed");
}

void DatabaseImpl::Drop()
{
    constexpr char kOrigin[] = "Database::Drop";
    Require(Connected(), kOrigin, "Database must be connected.");
    GDS& gds = RequireGds(kOrigin, kNoInstance);
    DetachAll();
    CallEngine(gds, &GDS::isc_drop_database, &m_handle).Check(kOrigin, "isc_drop_database failed");
    m_handle = 0;
}

void DatabaseImpl::DetachAll()
{
    if (!Connected())
        return;
    for (TransactionImpl* transaction : m_transactions)
        transaction->Rollback();
    for (EventsImpl* events : m_events)
        events->Clear();
    UnbindAll();
}

void DatabaseImpl::UnbindAll()
{
    // Each object takes itself off the list.
    while (!m_blobs.empty())
        m_blobs.back()->DetachDatabase();
    while (!m_arrays.empty())
        m_arrays.back()->DetachDatabase();
    while (!m_statements.empty())
        m_statements.back()->DetachDatabase();
    while (!m_transactions.empty())
        m_transactions.back()->DetachDatabaseImpl(this);
    while (!m_events.empty())
        m_events.back()->DetachDatabase();
}

RB DatabaseImpl::QueryInfo(const char* origin, std::initializer_list<char> items, int16_t answerSize)
{
    Require(Connected(), origin, "Database is not connected.");
    GDS& gds = RequireGds(origin, kNoInstance);
    RB answer(answerSize, gds);
    CallEngine(gds, &GDS::isc_database_info, &m_handle, static_cast<short>(items.size()), items.begin(),
               answer.Size(), answer.Data())
        .Check(origin, "isc_database_info failed");
    return answer;
}

void DatabaseImpl::Info(int32_t* ods, int32_t* odsMinor, int32_t* pageSize, int32_t* pages, int32_t* buffers,
                        int32_t* sweepInterval, bool* forcedWrites, bool* reserveSpace)
{
    constexpr int16_t kAnswerSize = 256;
    const RB answer = QueryInfo("Database::Info",
                                {isc_info_ods_version, isc_info_ods_minor_version, isc_info_page_size,
                                 isc_info_allocation, isc_info_num_buffers, isc_info_sweep_interval,
                                 isc_info_forced_writes, isc_info_no_reserve, isc_info_end},
                                kAnswerSize);
    answer.StoreValue(ods, isc_info_ods_version);
    answer.StoreValue(odsMinor, isc_info_ods_minor_version);
    answer.StoreValue(pageSize, isc_info_page_size);
    answer.StoreValue(pages, isc_info_allocation);
    answer.StoreValue(buffers, isc_info_num_buffers);
    answer.StoreValue(sweepInterval, isc_info_sweep_interval);
    if (forcedWrites)
        *forcedWrites = answer.GetValue(isc_info_forced_writes) == 1;
    if (reserveSpace)
        *reserveSpace = answer.GetValue(isc_info_no_reserve) != 1;
}

void DatabaseImpl::Statistics(int32_t* fetches, int32_t* marks, int32_t* reads, int32_t* writes)
{
    constexpr int16_t kAnswerSize = 128;
    const RB answer = QueryInfo(
        "Database::Statistics",
        {isc_info_fetches, isc_info_marks, isc_info_reads, isc_info_writes, isc_info_end}, kAnswerSize);
    answer.StoreValue(fetches, isc_info_fetches);
    answer.StoreValue(marks, isc_info_marks);
    answer.StoreValue(reads, isc_info_reads);
    answer.StoreValue(writes, isc_info_writes);
}

void DatabaseImpl::Counts(int32_t* inserts, int32_t* updates, int32_t* deletes, int32_t* indexedReads,
                          int32_t* sequentialReads)
{
    const RB answer = QueryInfo("Database::Counts",
                                {isc_info_insert_count, isc_info_update_count, isc_info_delete_count,
                                 isc_info_read_idx_count, isc_info_read_seq_count, isc_info_end},
                                RB::kDefaultSize);
    StoreCount(inserts, answer, isc_info_insert_count);
    StoreCount(updates, answer, isc_info_update_count);
    StoreCount(deletes, answer, isc_info_delete_count);
    StoreCount(indexedReads, answer, isc_info_read_idx_count);
    StoreCount(sequentialReads, answer, isc_info_read_seq_count);
}

void DatabaseImpl::Users(std::vector<std::string>& users)
{
    constexpr int16_t kAnswerSize = 8000;
    const RB answer = QueryInfo("Database::Users", {isc_info_user_names, isc_info_end}, kAnswerSize);
    users.clear();
    std::string_view rest = answer.Bytes();
    while (const std::optional<Cluster> user = answer.TakeCluster(rest)) {
        if (user->item != isc_info_user_names)
            break;
        // The name follows a length byte of its own.
        if (user->data.size() > 1 && user->data.front() != 0)
            users.emplace_back(user->data.substr(1, static_cast<uint8_t>(user->data.front())));
    }
}

void DatabaseImpl::AttachTransaction(TransactionImpl* transaction)
{
    AddToList(m_transactions, transaction, "Database::AttachTransaction", "Transaction object is null.");
}

void DatabaseImpl::DetachTransaction(TransactionImpl* transaction)
{
    RemoveFromList(m_transactions, transaction, "Database::DetachTransaction",
                   "ITransaction object is null.");
}

void DatabaseImpl::AttachStatement(StatementImpl* statement)
{
    AddToList(m_statements, statement, "Database::AttachStatement", "Can't attach a null Statement object.");
}

void DatabaseImpl::DetachStatement(StatementImpl* statement)
{
    RemoveFromList(m_statements, statement, "Database::DetachStatement",
                   "Can't detach a null Statement object.");
}

void DatabaseImpl::AttachBlob(BlobImpl* blob)
{
    AddToList(m_blobs, blob, "Database::AttachBlob", "Can't attach a null Blob object.");
}

void DatabaseImpl::DetachBlob(BlobImpl* blob)
{
    RemoveFromList(m_blobs, blob, "Database::DetachBlob", "Can't detach a null Blob object.");
}

void DatabaseImpl::AttachArray(ArrayImpl* array)
{
    AddToList(m_arrays, array, "Database::AttachArray", "Can't attach a null Array object.");
}

void DatabaseImpl::DetachArray(ArrayImpl* array)
{
    RemoveFromList(m_arrays, array, "Database::DetachArray", "Can't detach a null Array object.");
}

void DatabaseImpl::AttachEventsImpl(EventsImpl* events)
{
    AddToList(m_events, events, "Database::AttachEventsImpl", "Can't attach a null Events object.");
}

void DatabaseImpl::DetachEventsImpl(EventsImpl* events)
{
    RemoveFromList(m_events, events, "Database::DetachEventsImpl", "Can't detach a null Events object.");
}

} // namespace fbaccess_detail
