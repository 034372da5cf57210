#pragma once

#include "dataaccess/data_access.h"
#include "dataaccess/property_map.h"
#include "platform/com_object.h"
#include "platform/oledb.h"

/// The OLE DB consumer: one data source opened from CONNECTIONSTRING (stored upper-cased) through the
/// service components. Each transaction has its own session.
class CDBDataConsumer_OLEDB final
    : public ComObject<ErrorInfoFor<IDBDataConsumer, IPersist>, WithBases<IDBDataConsumer, IPersist>>
{
public:
    CDBDataConsumer_OLEDB();

    const oledb::DataSource& DataSource() const { return m_source; }

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) override;

    HRESULT STDMETHODCALLTYPE SetProperty(const char* name, const char* value) override;
    HRESULT STDMETHODCALLTYPE GetProperty(const char* name, std::string* value) override;
    /// Closes the data source first, so that a second call reconnects.
    HRESULT STDMETHODCALLTYPE Connect() override;
    HRESULT STDMETHODCALLTYPE CreateDatabase() override;
    /// Sessions of live transactions keep the provider's objects on their own.
    HRESULT STDMETHODCALLTYPE Disconnect() override;
    /// A second, independent connection with the same connection string.
    HRESULT STDMETHODCALLTYPE Clone(IDBDataConsumer** clone) override;
    /// A new session with a local transaction of the type's isolation; MODE and AUTOCOMMIT are only kept.
    HRESULT STDMETHODCALLTYPE CreateTransaction(int32_t type, int32_t mode, bool autoCommit,
                                                IDBTransaction** transaction) override;

private:
    void FinalRelease() noexcept override;

    PropertyMap<std::string> m_properties;
    oledb::DataSource m_source;
};

/// A session of an OLE DB consumer and its local transaction. Commit(true) commits and ends it,
/// Commit(false) commits and goes on; Rollback ends it. Once it ended, statements run outside a
/// transaction, as the provider does that.
class CDBTransaction_OLEDB final : public ComObject<ErrorInfoFor<IDBTransaction>, IDBTransaction>
{
public:
    CDBTransaction_OLEDB();

    /// Opens the session on the consumer's data source and starts its transaction; throws ECOMError.
    void Start(CDBDataConsumer_OLEDB& consumer, int32_t type, int32_t mode, bool autoCommit);
    IOpenRowset* Session() const { return m_session.Get(); }

    /// The statement goes to the provider as it is; there are no parameters.
    HRESULT STDMETHODCALLTYPE Execute(const char* sql, IDBRowset** rowset, int32_t* rowCount,
                                      const char* cursorName, IDBExecuteObserver* observer) override;
    HRESULT STDMETHODCALLTYPE Rollback() override;
    HRESULT STDMETHODCALLTYPE Commit(bool end) override;
    HRESULT STDMETHODCALLTYPE SetProperty(const char* name, int32_t value) override;
    int32_t STDMETHODCALLTYPE GetProperty(const char* name) override;
    HRESULT STDMETHODCALLTYPE GetDataConsumer(IDBDataConsumer** consumer) override;
    HRESULT STDMETHODCALLTYPE GetQueryInfo(IDBQueryInfo** info) override;

private:
    void FinalRelease() noexcept override;

    PropertyMap<int32_t> m_properties;
    oledb::Session m_session;
    ComPtr<IDBDataConsumer> m_consumer;
};
