#pragma once

#include "dataaccess/data_access.h"
#include "dataaccess/fb_events.h"
#include "dataaccess/fbaccess/fbaccess.h"
#include "dataaccess/property_map.h"
#include "platform/com_object.h"

/// The Firebird consumer: SERVER (empty for the embedded engine), DATABASE, USER, PASSWORD, ROLE and
/// BASECODE as text. "host:path" in DATABASE moves the host into SERVER, unless the path starts with a
/// slash or a backslash or the host is a single letter (a drive).
class CDBDataConsumer_FB final
    : public ComObject<ErrorInfoFor<IDBDataConsumer, IPersist, IDBEvents, IDBDataConsumerInfo>,
                       WithBases<IDBDataConsumer, IPersist>, IDBEvents, IDBDataConsumerInfo>
{
public:
    CDBDataConsumer_FB();

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) override;

    HRESULT STDMETHODCALLTYPE SetProperty(const char* name, const char* value) override;
    HRESULT STDMETHODCALLTYPE GetProperty(const char* name, std::string* value) override;
    /// A server that could not be reached over the network is refused at once for the rest of the
    /// process, by every consumer.
    HRESULT STDMETHODCALLTYPE Connect() override;
    /// An existing local file is replaced. The new connection does not get BASECODE until it is set again.
    HRESULT STDMETHODCALLTYPE CreateDatabase() override;
    HRESULT STDMETHODCALLTYPE Disconnect() override;
    /// Shares this consumer's connection; the clone has no events until it connects itself.
    HRESULT STDMETHODCALLTYPE Clone(IDBDataConsumer** clone) override;
    HRESULT STDMETHODCALLTYPE CreateTransaction(int32_t type, int32_t mode, bool autoCommit,
                                                IDBTransaction** transaction) override;

    HRESULT STDMETHODCALLTYPE AddEvent(const char* name, IDBEventSink* sink) override;
    HRESULT STDMETHODCALLTYPE RemoveEvent(const char* name) override;
    HRESULT STDMETHODCALLTYPE Reserved5(void* unused) override;
    HRESULT STDMETHODCALLTYPE RemoveAllEvents() override;
    HRESULT STDMETHODCALLTYPE DispatchEvents() override;

    int32_t STDMETHODCALLTYPE GetTransactionCount() override;
    int32_t STDMETHODCALLTYPE GetStatementCount() override;
    int32_t STDMETHODCALLTYPE GetBlobCount() override;
    int32_t STDMETHODCALLTYPE GetArrayCount() override;
    int32_t STDMETHODCALLTYPE GetEventsCount() override;

private:
    void FinalRelease() noexcept override;

    FbAccess::ClientInstanceRef NewInstance(const std::string& server);
    /// Runs `operation` on the events of the connection; E_FAIL without one.
    template <class Operation>
    HRESULT OnEvents(Operation&& operation);
    int32_t Count(int32_t (FbAccess::IDatabase::*counter)());

    PropertyMap<std::string> m_properties;
    FbAccess::ClientInstanceRef m_instance;
    FbAccess::DatabaseRef m_database;
    CEventRegistry m_events;
};
