#include "dataaccess/fbaccess/statement_impl.h"

#include "dataaccess/fbaccess/result_buffer.h"

namespace fbaccess_detail {
namespace {

using FbAccess::StatementType;
using enum FbAccess::StatementType;

constexpr ISC_STATUS kEndOfData = 100;
constexpr char kPrepareOrigin[] = "Statement::Prepare";
constexpr char kNotPrepared[] = "No statement has been prepared.";
constexpr char kNoStatementDatabase[] = "A Database must be attached.";
constexpr char kNoInstance[] = "Instance can't be 0.";

struct StatementKind
{
    uint8_t engineType;
    StatementType type;
    // Which of the engine's counts tells the affected rows, if any.
    std::optional<uint8_t> countItem = std::nullopt;
};

constexpr StatementKind kStatementKinds[] = {
    {isc_info_sql_stmt_select, stmtSelect, isc_info_req_select_count},
    {isc_info_sql_stmt_insert, stmtInsert, isc_info_req_insert_count},
    {isc_info_sql_stmt_update, stmtUpdate, isc_info_req_update_count},
    {isc_info_sql_stmt_delete, stmtDelete, isc_info_req_delete_count},
    {isc_info_sql_stmt_ddl, stmtDDL},
    {isc_info_sql_stmt_exec_procedure, stmtExecProcedure},
    {isc_info_sql_stmt_select_for_upd, stmtSelectForUpdate},
    {isc_info_sql_stmt_set_generator, stmtSetGenerator},
    {isc_info_sql_stmt_savepoint, stmtSavepoint},
};

// As EngineStatus::Check, for the failures whose origin quotes the statement.
void CheckQuoting(const EngineStatus& status, const char* origin, const std::string& sql, const char* message)
{
    if (status.Errors())
        throw SQLExceptionImpl(status, origin + ("( " + sql + " )"), "%s", message);
}

XSQLDA* AreaOf(const FbAccess::CountedRef<RowImpl>& row)
{
    return row ? row->Area() : nullptr;
}

size_t CountOf(const std::string& sql, char character)
{
    return std::ranges::count(std::string_view(sql.c_str()), character);
}

// Fits a row to what the engine has described: drops it when there is nothing, and enlarges and describes
// it again when the guess was too small.
template <class Describe>
void FitToDescription(FbAccess::CountedRef<RowImpl>& row, Describe describe)
{
    const int32_t described = row->Columns();
    if (described == 0) {
        row.Clear();
    } else if (described > row->AllocatedCount()) {
        row->Resize(described);
        describe();
    }
}

} // namespace

StatementImpl::StatementImpl(DatabaseImpl* database, TransactionImpl* transaction, const std::string& sql)
{
    AttachDatabase(database);
    if (transaction)
        AttachTransaction(transaction);
    if (!sql.empty())
        Prepare(sql);
}

StatementImpl::~StatementImpl()
{
    if (m_database)
        Quietly([this] { Close(); });
}

void StatementImpl::AttachDatabase(DatabaseImpl* database)
{
    Require(database, "Statement::AttachDatabase", "Can't attach a 0 IDatabase object.");
    m_database.Bind(*database);
    RebindRows();
}

void StatementImpl::AttachTransaction(TransactionImpl* transaction)
{
    Require(transaction, "Statement::AttachTransaction", "Can't attach a 0 ITransaction object.");
    m_transaction.Bind(*transaction);
    RebindRows();
}

void StatementImpl::RebindRows()
{
    for (const OwnRow& row : {m_parameters, m_results}) {
        if (row)
            row->Rebind(Database(), Transaction());
    }
}

void StatementImpl::DetachDatabase()
{
    if (m_database)
        UndoOnFailure([this] { Close(); }, [this] { m_database.Unbind(); });
    m_database.Unbind();
}

void StatementImpl::DetachTransaction()
{
    // A statement that has lost its database is closed already.
    if (m_transaction && m_database)
        UndoOnFailure([this] { Close(); }, [this] { m_transaction.Unbind(); });
    m_transaction.Unbind();
}

GDS& StatementImpl::RequireGds(const char* origin) const
{
    Require(m_database, origin, kNoStatementDatabase);
    return m_database->RequireGds(origin, kNoInstance);
}

GDS& StatementImpl::RequireReadyFor(const std::string& sql, const char* origin) const
{
    Require(m_database, origin, "An IDatabase must be attached.");
    Require(m_database->Connected(), origin, "IDatabase must be connected.");
    Require(m_transaction, origin, "An ITransaction must be attached.");
    Require(m_transaction->Started(), origin, "ITransaction must be started.");
    Require(!sql.empty(), origin, "SQL statement can't be 0.");
    return RequireGds(origin);
}

GDS& StatementImpl::RequireExecutable(const char* origin) const
{
    GDS& gds = RequireGds(origin);
    Require(!m_parameters || !m_parameters->MissingValues(), origin, "All parameters must be specified.");
    return gds;
}

GDS& StatementImpl::RequireResultSet(const char* origin) const
{
    Require(m_resultSetAvailable, origin, "No statement has been executed or no result set available.");
    return RequireGds(origin);
}

void StatementImpl::Prepare(const std::string& sql)
{
    GDS& gds = RequireReadyFor(sql, kPrepareOrigin);
    m_sql = sql;
    Close();
    CallEngine(gds, &GDS::isc_dsql_allocate_statement, &m_database->GetHandle(), &m_handle)
        .Check(kPrepareOrigin, "isc_dsql_allocate_statement failed");
    UndoOnFailure([&] { PrepareAllocated(gds); }, [this] { Close(); });
}

// Commas and question marks are counted even inside literals: they are only a first guess at the number
// of variables, which mostly spares a second description.
void StatementImpl::PrepareAllocated(GDS& gds)
{
    m_results = NewRow(CountOf(m_sql, ',') + 1);
    CheckQuoting(CallEngine(gds, &GDS::isc_dsql_prepare, &m_transaction->GetHandle(), &m_handle,
                            LengthForEngine(m_sql), m_sql.c_str(), m_database->Dialect(), m_results->Area()),
                 kPrepareOrigin, m_sql, "isc_dsql_prepare failed");
    ReadType(gds);
    DescribeResults(gds);
    if (const size_t markers = CountOf(m_sql, '?'); markers > 0) {
        m_parameters = NewRow(markers);
        DescribeParameters(gds);
    }
    if (m_parameters) {
        // Whether NULL is allowed is for the engine to say when it runs the statement.
        for (XSQLVAR& parameter : m_parameters->Variables())
            parameter.sqltype |= kNullable;
        m_parameters->AllocVariables();
    }
    if (m_results)
        m_results->AllocVariables();
}

StatementImpl::OwnRow StatementImpl::NewRow(size_t variables) const
{
    const auto count = static_cast<int32_t>(std::min<size_t>(variables, INT16_MAX));
    return new RowImpl(m_database->Dialect(), count, Database(), Transaction());
}

void StatementImpl::ReadType(GDS& gds)
{
    constexpr char kItem = isc_info_sql_stmt_type;
    constexpr int16_t kAnswerSize = 8;
    RB answer(kAnswerSize, gds);
    CallEngine(gds, &GDS::isc_dsql_sql_info, &m_handle, short{sizeof kItem}, &kItem, answer.Size(),
               answer.Data())
        .Check(kPrepareOrigin, "isc_dsql_sql_info failed");
    const std::string_view bytes = answer.Bytes();
    const auto kind = std::ranges::find(kStatementKinds, static_cast<uint8_t>(bytes[Cluster::kHeadSize]),
                                        &StatementKind::engineType);
    Require(bytes.front() == kItem && kind != std::end(kStatementKinds), kPrepareOrigin,
            "Unknown or unsupported statement type");
    m_type = kind->type;
}

void StatementImpl::DescribeResults(GDS& gds)
{
    FitToDescription(m_results, [&] {
        CallEngine(gds, &GDS::isc_dsql_describe, &m_handle, SQLDA_VERSION1, m_results->Area())
            .Check(kPrepareOrigin, "isc_dsql_describe failed");
    });
    // A fetched row is a copy of this one, and must not carry room for every comma of the text.
    if (m_results)
        m_results->ShrinkToDescribed();
}

void StatementImpl::DescribeParameters(GDS& gds)
{
    const auto describe = [&] {
        CallEngine(gds, &GDS::isc_dsql_describe_bind, &m_handle, SQLDA_VERSION1, m_parameters->Area())
            .Check(kPrepareOrigin, "isc_dsql_describe_bind failed");
    };
    describe();
    FitToDescription(m_parameters, describe);
}

void StatementImpl::OpenCursor(GDS& gds, const char* origin)
{
    CheckQuoting(CallEngine(gds, &GDS::isc_dsql_execute, &m_transaction->GetHandle(), &m_handle,
                            SQLDA_VERSION1, AreaOf(m_parameters)),
                 origin, m_sql, "isc_dsql_execute failed");
}

void StatementImpl::Execute(const std::string& sql)
{
    constexpr char kOrigin[] = "Statement::Execute";
    if (!sql.empty())
        Prepare(sql);
    Require(Prepared(), kOrigin, kNotPrepared);
    GDS& gds = RequireExecutable(kOrigin);
    CursorFree();

    if (m_type == stmtSelect) {
        OpenCursor(gds, kOrigin);
        m_resultSetAvailable = m_cursorOpen = static_cast<bool>(m_results);
    } else {
        CheckQuoting(CallEngine(gds, &GDS::isc_dsql_execute2, &m_transaction->GetHandle(), &m_handle,
                                SQLDA_VERSION1, AreaOf(m_parameters), AreaOf(m_results)),
                     kOrigin, m_sql, "isc_dsql_execute2 failed");
    }
}

void StatementImpl::ExecuteImmediate(const std::string& sql)
{
    constexpr char kOrigin[] = "Statement::ExecuteImmediate";
    GDS& gds = RequireReadyFor(sql, kOrigin);
    Close();
    CheckQuoting(CallEngine(gds, &GDS::isc_dsql_execute_immediate, &m_database->GetHandle(),
                            &m_transaction->GetHandle(), kZeroTerminated, sql.c_str(), m_database->Dialect(),
                            nullptr),
                 kOrigin, sql, "isc_dsql_execute_immediate failed");
}

void StatementImpl::CursorExecute(const std::string& cursor, const std::string& sql)
{
    constexpr char kOrigin[] = "Statement::CursorExecute";
    constexpr unsigned short kReserved = 0;
    Require(!cursor.empty(), kOrigin, "Cursor name can't be 0.");
    if (!sql.empty())
        Prepare(sql);
    Require(Prepared(), kOrigin, kNotPrepared);
    Require(m_results, kOrigin, "Statement would return no rows.");
    GDS& gds = RequireExecutable(kOrigin);
    CursorFree();

    OpenCursor(gds, kOrigin);
    CallEngine(gds, &GDS::isc_dsql_set_cursor_name, &m_handle, cursor.c_str(), kReserved)
        .Check(kOrigin, "isc_dsql_set_cursor_name failed");
    m_resultSetAvailable = m_cursorOpen = true;
}

bool StatementImpl::FetchInto(GDS& gds, RowImpl& row, const char* origin)
{
    EngineStatus status(gds);
    if (gds.Call().isc_dsql_fetch(status.Words(), &m_handle, SQLDA_VERSION1, row.Area()) == kEndOfData) {
        m_resultSetAvailable = false;
        m_cursorOpen = true;
        CursorFree();
        return false;
    }
    UndoOnFailure([&] { status.Check(origin, "isc_dsql_fetch failed."); }, [this] { Close(); });
    return true;
}

bool StatementImpl::Fetch()
{
    constexpr char kOrigin[] = "Statement::Fetch";
    GDS& gds = RequireResultSet(kOrigin);
    return FetchInto(gds, *m_results, kOrigin);
}

bool StatementImpl::Fetch(RowRef& row)
{
    constexpr char kOrigin[] = "Statement::Fetch(row)";
    GDS& gds = RequireResultSet(kOrigin);
    const OwnRow fetched = new RowImpl(*m_results, this);
    row.Clear();
    if (!FetchInto(gds, *fetched, kOrigin))
        return false;
    row = fetched.Get();
    return true;
}

void StatementImpl::CursorFree()
{
    GDS& gds = RequireGds("Statement::CursorFree");
    if (!std::exchange(m_cursorOpen, false) || !Prepared())
        return;
    CallEngine(gds, &GDS::isc_dsql_free_statement, &m_handle, DSQL_close)
        .Check("StatementImpl::CursorFree(DSQL_close)", "isc_dsql_free_statement failed.");
}

void StatementImpl::Close()
{
    GDS& gds = RequireGds("Statement::Close");
    m_parameters.Clear();
    m_results.Clear();
    m_resultSetAvailable = m_cursorOpen = false;
    m_type = stmtUnknown;
    if (!Prepared())
        return;
    const EngineStatus status = CallEngine(gds, &GDS::isc_dsql_free_statement, &m_handle, DSQL_drop);
    m_handle = 0;
    status.Check("Statement::Close(DSQL_drop)", "isc_dsql_free_statement failed.");
}

RB StatementImpl::QueryInfo(const char* origin, char item, int16_t answerSize)
{
    Require(Prepared(), origin, kNotPrepared);
    Require(m_database, origin, kNoStatementDatabase);
    Require(m_database->Connected(), origin, "Database must be connected.");
    GDS& gds = RequireGds(origin);
    RB answer(answerSize, gds);
    CallEngine(gds, &GDS::isc_dsql_sql_info, &m_handle, short{sizeof item}, &item, answer.Size(),
               answer.Data())
        .Check(origin, "isc_dsql_sql_info failed.");
    return answer;
}

int32_t StatementImpl::AffectedRows()
{
    const RB answer = QueryInfo("Statement::AffectedRows", isc_info_sql_records, RB::kDefaultSize);
    const auto kind = std::ranges::find(kStatementKinds, m_type, &StatementKind::type);
    return kind->countItem ? answer.GetValue(isc_info_sql_records, *kind->countItem) : 0;
}

void StatementImpl::Plan(std::string& plan)
{
    constexpr int16_t kAnswerSize = 4096;
    QueryInfo("Statement::Plan", isc_info_sql_get_plan, kAnswerSize).GetString(isc_info_sql_get_plan, plan);
    if (plan.starts_with('\n'))
        plan.erase(0, 1);
}

RowImpl& StatementImpl::RowFor(Need need, const char* operation)
{
    if (const OwnRow& row = need == Need::Parameters ? m_parameters : m_results)
        return *row;

    const std::string origin = std::string("Statement::") + operation;
    if (need != Need::Values && !Prepared())
        ThrowLogic(origin, kNotPrepared);
    if (need == Need::Parameters)
        ThrowLogic(origin, "The statement does not take parameters.");
    ThrowLogic(origin, need == Need::Types ? "The statement does not return results." : kRowNotInitialized);
}

RowImpl& StatementImpl::ParameterRow(const char* origin) const
{
    Require(Prepared(), origin, kNotPrepared);
    Require(m_parameters, origin, "The statement uses no parameters.");
    return *m_parameters;
}

DataType StatementImpl::ParameterType(int32_t number)
{
    return ParameterRow("Statement::ParameterType").ColumnType(number);
}

int32_t StatementImpl::ParameterSubtype(int32_t number)
{
    return ParameterRow("Statement::ParameterSubtype").ColumnSubtype(number);
}

int32_t StatementImpl::ParameterSize(int32_t number)
{
    return ParameterRow("Statement::ParameterSize").ColumnSize(number);
}

int32_t StatementImpl::ParameterScale(int32_t number)
{
    return ParameterRow("Statement::ParameterScale").ColumnScale(number);
}

int32_t StatementImpl::Parameters()
{
    return ParameterRow("Statement::Parameters").Columns();
}

} // namespace fbaccess_detail
