#pragma once

#include "dataaccess/bde_engine.h"
#include "dataaccess/data_access.h"
#include "dataaccess/property_map.h"
#include "platform/com_object.h"

#include <map>

/// The BDE consumer: one database, by directory (TYPE "PARADOX", "DBASE" or "ASCIIDRV" with DATABASE) or
/// by ALIAS with PASSWORD, and OPENMODE, SHAREMODE and PRIVATEDIR. Values are stored upper-cased. It is
/// its own only transaction, whose Commit and Rollback do nothing, and it keeps the statement parameters:
/// their texts replace the "?" marks of every later statement, in order, outside quoted literals.
class CDBDataConsumer_BDE final
    : public ComObject<ErrorInfoFor<IDBDataConsumer, IDBQueryParams, IPersist, IDBTransaction>,
                       WithBases<IDBDataConsumer, IPersist>, IDBQueryParams, IDBTransaction>
{
public:
    CDBDataConsumer_BDE();

    BdeDatabase Database() const { return m_database; }
    /// The statement with the parameters put in place of its marks.
    std::string SubstituteParams(const std::string& sql) const;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) override;

    HRESULT STDMETHODCALLTYPE SetProperty(const char* name, const char* value) override;
    HRESULT STDMETHODCALLTYPE GetProperty(const char* name, std::string* value) override;
    /// Closes the database that is open first.
    HRESULT STDMETHODCALLTYPE Connect() override;
    HRESULT STDMETHODCALLTYPE CreateDatabase() override;
    HRESULT STDMETHODCALLTYPE Disconnect() override;
    HRESULT STDMETHODCALLTYPE Clone(IDBDataConsumer** clone) override;
    /// This object itself; the arguments are ignored.
    HRESULT STDMETHODCALLTYPE CreateTransaction(int32_t type, int32_t mode, bool autoCommit,
                                                IDBTransaction** transaction) override;

    HRESULT STDMETHODCALLTYPE SetParamObject(int32_t index, IUnknown* object) override;
    HRESULT STDMETHODCALLTYPE SetParamString(int32_t index, std::string value) override;
    HRESULT STDMETHODCALLTYPE SetParamDouble(int32_t index, double value) override;
    HRESULT STDMETHODCALLTYPE SetParamInt(int32_t index, int32_t value) override;

    /// The row count is the cursor's. A statement run without a row set has its cursor closed at once.
    HRESULT STDMETHODCALLTYPE Execute(const char* sql, IDBRowset** rowset, int32_t* rowCount,
                                      const char* cursorName, IDBExecuteObserver* observer) override;
    HRESULT STDMETHODCALLTYPE Rollback() override;
    HRESULT STDMETHODCALLTYPE Commit(bool retain) override;
    HRESULT STDMETHODCALLTYPE SetProperty(const char* name, int32_t value) override;
    int32_t STDMETHODCALLTYPE GetProperty(const char* name) override;
    HRESULT STDMETHODCALLTYPE GetDataConsumer(IDBDataConsumer** consumer) override;
    HRESULT STDMETHODCALLTYPE GetQueryInfo(IDBQueryInfo** info) override;

private:
    enum class ConnectionKind
    {
        Directory = 1,
        Alias = 2,
    };

    void FinalRelease() noexcept override;
    /// Closes the database and gives back the engine; throws ECOMError, and then keeps what it could not
    /// close.
    void Close();
    void Open();

    PropertyMap<std::string> m_properties;
    int32_t m_openMode = 0;
    int32_t m_shareMode = 0;
    BdeDatabase m_database = nullptr;
    bool m_engineStarted = false;
    ConnectionKind m_connectionKind = ConnectionKind::Directory;
    std::map<int32_t, DBQueryParam> m_params;
};
