#include "dataaccess/fb_rowset.h"

#include "dataaccess/fb_support.h"
#include "dataaccess/fb_query_info.h"
#include "dataaccess/fb_row.h"
#include "dataaccess/fb_transaction.h"
#include "dataaccess/row_values.h"

namespace {

bool IsSelection(FbAccess::StatementType type)
{
    return type == FbAccess::stmtSelect || type == FbAccess::stmtSelectForUpdate;
}

} // namespace

HRESULT CDBRowset_FB::Open(std::string sql, CDBTransaction_FB& owner, int32_t* rowCount)
{
    if (sql.empty())
        return E_INVALIDARG;
    m_owner = static_cast<IDBTransaction*>(&owner);
    if (rowCount)
        *rowCount = 0;
    return FbBoundary([&] {
        m_statement = FbAccess::StatementFactory(owner.Database(), owner.EngineTransaction());
        m_statement->Prepare(sql);
        if (rowCount)
            *rowCount = CountRows(sql, owner);
    });
}

int32_t CDBRowset_FB::CountRows(const std::string& sql, CDBTransaction_FB& owner) const
{
    try {
        const FbAccess::StatementRef counter =
            FbAccess::StatementFactory(owner.Database(), owner.EngineTransaction());
        counter->Execute(CountingQuery(sql));
        int32_t count = 0;
        if (counter->Fetch())
            counter->Get(1, count);
        return count;
    } catch (const FbAccess::Exception&) {
        // The database has no counting procedure.
    }
    // Only a selection may be run a second time to count it: anything else would change the data twice.
    if (!IsSelection(m_statement->Type()))
        return 0;
    try {
        const FbAccess::StatementRef counter =
            FbAccess::StatementFactory(owner.Database(), owner.EngineTransaction());
        counter->Execute(sql);
        int32_t count = 0;
        while (counter->Fetch())
            ++count;
        return count;
    } catch (const FbAccess::Exception&) {
        return 0;
    }
}

void CDBRowset_FB::ExecuteStatement()
{
    if (!m_statement)
        return;
    m_atEnd = false;
    if (m_cursorName.empty())
        m_statement->Execute();
    else
        m_statement->CursorExecute(m_cursorName);
}

bool CDBRowset_FB::FetchRow()
{
    if (!m_statement)
        return false;
    m_row.Clear();
    // The engine's cursor is gone after the end, and would refuse another fetch.
    if (m_atEnd)
        return false;
    m_atEnd = !m_statement->Fetch(m_row);
    return !m_atEnd;
}

HRESULT CDBRowset_FB::MoveFirst()
{
    return FbBoundary([&] {
        if (!m_statement)
            return E_FAIL;
        ExecuteStatement();
        return FetchRow() ? S_OK : kEndOfRowset;
    });
}

HRESULT CDBRowset_FB::MoveNext(int32_t skip)
{
    return FbBoundary([&] {
        if (!m_statement)
            return E_FAIL;
        for (int64_t fetched = 0; fetched <= skip; ++fetched) {
            if (!FetchRow())
                return kEndOfRowset;
        }
        return S_OK;
    });
}

HRESULT CDBRowset_FB::GetRow(IDBRow** row)
{
    return FbBoundary([&] {
        if (!row)
            return E_POINTER;
        if (!m_statement)
            throw ECOMError(E_FAIL, L"Выборка не создана!");
        if (!m_row)
            throw ECOMError(E_FAIL, L"Не установлена текущая запись!");
        *row = MakeCom<CDBRow_FB>(m_row, ComPtr<IDBRowset>(this)).Detach();
        return S_OK;
    });
}

template <class Value, class Read>
Value CDBRowset_FB::ReadCurrent(Value failure, Read&& read) noexcept
{
    return FbValueBoundary(std::move(failure), [&] {
        ComPtr<IDBRow> row;
        CheckResultWithErrorInfo(GetRow(row.Put()), static_cast<IDBRowset*>(this));
        return read(*row);
    });
}

int32_t CDBRowset_FB::GetInt(int32_t column, int32_t defaultValue)
{
    return ReadCurrent(defaultValue, [&](IDBRow& row) { return row.GetInt(column, defaultValue); });
}

double CDBRowset_FB::GetDouble(int32_t column, double defaultValue)
{
    return ReadCurrent(defaultValue, [&](IDBRow& row) { return row.GetDouble(column, defaultValue); });
}

std::string CDBRowset_FB::GetString(int32_t column, const char* defaultValue)
{
    return ReadCurrent(std::string(defaultValue ? defaultValue : ""),
                       [&](IDBRow& row) { return row.GetString(column, defaultValue); });
}

bool CDBRowset_FB::GetDateTime(int32_t column, SYSTEMTIME* value)
{
    return ReadCurrent(false, [&](IDBRow& row) { return row.GetDateTime(column, value); });
}

ComPtr<IStream> CDBRowset_FB::GetBytes(int32_t column)
{
    return ReadCurrent(ComPtr<IStream>(), [&](IDBRow& row) { return row.GetBytes(column); });
}

bool CDBRowset_FB::GetVariant(int32_t column, VARIANT* value)
{
    return ReadCurrent(false, [&](IDBRow& row) { return row.GetVariant(column, value); });
}

int32_t CDBRowset_FB::GetColumnCount()
{
    return ReadCurrent(0, [&](IDBRow& row) { return row.GetColumnCount(); });
}

std::string CDBRowset_FB::GetColumnName(int32_t column)
{
    return ReadCurrent(std::string(), [&](IDBRow& row) { return row.GetColumnName(column); });
}

int32_t CDBRowset_FB::GetColumnType(int32_t column)
{
    return ReadCurrent(0, [&](IDBRow& row) { return row.GetColumnType(column); });
}

bool CDBRowset_FB::IsNull(int32_t column)
{
    return ReadCurrent(true, [&](IDBRow& row) { return row.IsNull(column); });
}

HRESULT CDBRowset_FB::GetTransaction(IDBTransaction** transaction)
{
    if (!transaction)
        return E_POINTER;
    *transaction = ComPtr(m_owner).Detach();
    return S_OK;
}

HRESULT CDBRowset_FB::GetQueryInfo(IDBQueryInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    return ComBoundary([&] {
        auto described = MakeCom<CDBQueryInfo_FB>();
        // A statement that cannot be described still gets what could be told of it.
        described->Init(m_statement);
        *info = described.Detach();
    });
}
