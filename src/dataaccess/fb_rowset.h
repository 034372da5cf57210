#pragma once

#include "dataaccess/fbaccess/fbaccess.h"
#include "dataaccess/rowset_object.h"

class CDBTransaction_FB;

/// A forward cursor over one statement of a Firebird transaction. MoveFirst runs the statement (again)
/// and fetches the first row. Its own column reads go through a new detached row each: a caller that
/// reads several columns takes the row once with GetRow.
class CDBRowset_FB final : public CDBRowsetObject
{
public:
    /// Before Open: runs the statement as a cursor of this name.
    void SetCursorName(std::string name) { m_cursorName = std::move(name); }
    /// Prepares the statement in the owner's transaction, binding no parameters. With `rowCount`, counts
    /// the rows of the result; a failure to count leaves 0 and does not fail Open.
    HRESULT Open(std::string sql, CDBTransaction_FB& owner, int32_t* rowCount);
    /// Keeps the engine transaction alive as long as the row set.
    void KeepTransaction(FbAccess::TransactionRef transaction) { m_transaction = std::move(transaction); }
    const FbAccess::StatementRef& Statement() const { return m_statement; }

    int32_t STDMETHODCALLTYPE GetInt(int32_t column, int32_t defaultValue) override;
    double STDMETHODCALLTYPE GetDouble(int32_t column, double defaultValue) override;
    std::string STDMETHODCALLTYPE GetString(int32_t column, const char* defaultValue) override;
    bool STDMETHODCALLTYPE GetDateTime(int32_t column, SYSTEMTIME* value) override;
    ComPtr<IStream> STDMETHODCALLTYPE GetBytes(int32_t column) override;
    bool STDMETHODCALLTYPE GetVariant(int32_t column, VARIANT* value) override;
    int32_t STDMETHODCALLTYPE GetColumnCount() override;
    std::string STDMETHODCALLTYPE GetColumnName(int32_t column) override;
    int32_t STDMETHODCALLTYPE GetColumnType(int32_t column) override;
    bool STDMETHODCALLTYPE IsNull(int32_t column) override;
    HRESULT STDMETHODCALLTYPE GetTransaction(IDBTransaction** transaction) override;
    /// A new description of the statement on every call.
    HRESULT STDMETHODCALLTYPE GetQueryInfo(IDBQueryInfo** info) override;

    HRESULT STDMETHODCALLTYPE MoveFirst() override;
    HRESULT STDMETHODCALLTYPE MoveNext(int32_t skip) override;
    HRESULT STDMETHODCALLTYPE GetRow(IDBRow** row) override;

private:
    int32_t CountRows(const std::string& sql, CDBTransaction_FB& owner) const;
    void ExecuteStatement();
    bool FetchRow();
    /// `read` of a detached row of the current row; `failure` when there is none.
    template <class Value, class Read>
    Value ReadCurrent(Value failure, Read&& read) noexcept;

    FbAccess::StatementRef m_statement;
    FbAccess::TransactionRef m_transaction;
    FbAccess::RowRef m_row;
    // Set once a fetch found the end; only MoveFirst goes on from there.
    bool m_atEnd = false;
    ComPtr<IDBTransaction> m_owner;
    std::string m_cursorName;
};
