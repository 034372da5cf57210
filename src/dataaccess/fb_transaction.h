#pragma once

#include "dataaccess/data_access.h"
#include "dataaccess/fbaccess/fbaccess.h"
#include "dataaccess/property_map.h"
#include "platform/com_object.h"

#include <map>

/// A started Firebird transaction on a consumer's connection, with the properties AUTOCOMMIT, TYPE and
/// MODE. Releasing it commits when AUTOCOMMIT is set, and rolls back otherwise.
///
/// Parameters set through IDBQueryParams are bound to the next statement executed without a row set,
/// and cleared once it has run; row sets get none.
class CDBTransaction_FB final
    : public ComObject<ErrorInfoFor<IDBTransaction, IDBQueryParams>, IDBTransaction, IDBQueryParams>
{
public:
    /// The arguments of IDBDataConsumer::CreateTransaction, as the properties keep them.
    struct Kind
    {
        int32_t type;
        int32_t mode;
        bool autoCommit;
    };

    /// `transaction` is started on `database`; `owner` is the consumer, which stays alive meanwhile.
    CDBTransaction_FB(FbAccess::DatabaseRef database, FbAccess::TransactionRef transaction,
                      ComPtr<IDBDataConsumer> owner, Kind kind);

    const FbAccess::DatabaseRef& Database() const { return m_database; }
    const FbAccess::TransactionRef& EngineTransaction() const { return m_transaction; }

    /// The text upper-cased except inside its single-quoted literals.
    static std::string UpperSqlOutsideLiterals(const char* sql);

    HRESULT STDMETHODCALLTYPE Execute(const char* sql, IDBRowset** rowset, int32_t* rowCount,
                                      const char* cursorName, IDBExecuteObserver* observer) override;
    /// Keeps the transaction open.
    HRESULT STDMETHODCALLTYPE Rollback() override;
    /// `retain` keeps the transaction open; without it, the transaction ends and so does this object's use.
    HRESULT STDMETHODCALLTYPE Commit(bool retain) override;
    HRESULT STDMETHODCALLTYPE SetProperty(const char* name, int32_t value) override;
    int32_t STDMETHODCALLTYPE GetProperty(const char* name) override;
    HRESULT STDMETHODCALLTYPE GetDataConsumer(IDBDataConsumer** consumer) override;
    HRESULT STDMETHODCALLTYPE GetQueryInfo(IDBQueryInfo** info) override;

    HRESULT STDMETHODCALLTYPE SetParamObject(int32_t index, IUnknown* object) override;
    HRESULT STDMETHODCALLTYPE SetParamString(int32_t index, std::string value) override;
    HRESULT STDMETHODCALLTYPE SetParamDouble(int32_t index, double value) override;
    HRESULT STDMETHODCALLTYPE SetParamInt(int32_t index, int32_t value) override;

private:
    void FinalRelease() noexcept override;

    HRESULT OpenRowset(const char* sql, IDBRowset** rowset, int32_t* rowCount, const char* cursorName,
                       IDBExecuteObserver* observer);
    void ExecuteAtOnce(const char* sql);
    void BindParams(const FbAccess::StatementRef& statement);
    void Describe(const FbAccess::StatementRef& statement);
    FbAccess::ITransaction& RequireTransaction() const;

    PropertyMap<int32_t> m_properties;
    FbAccess::DatabaseRef m_database;
    FbAccess::TransactionRef m_transaction;
    std::map<int32_t, DBQueryParam> m_params;
    ComPtr<IDBDataConsumer> m_owner;
    ComPtr<IDBQueryInfo> m_queryInfo;
};
