#pragma once

#include "dataaccess/data_access.h"
#include "dataaccess/fbaccess/fbaccess.h"
#include "dataaccess/property_map.h"
#include "platform/com_object.h"

#include <set>

/// Administration of a Firebird server (the embedded engine for an empty SERVER) and of the database
/// that DATABASE names, as the server knows it. Databases that Shutdown took offline come back when the
/// service disconnects.
///
/// "host:path" in DATABASE moves the host into SERVER unless the text holds a backslash: the rule is the
/// opposite of the consumer's for Windows paths, and a one-letter host splits too.
class CDBService_FB final : public ComObject<ErrorInfoFor<IPersist, IDBService>, IPersist, IDBService>
{
public:
    CDBService_FB();

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) override;

    HRESULT STDMETHODCALLTYPE Connect() override;
    HRESULT STDMETHODCALLTYPE Disconnect() override;
    bool STDMETHODCALLTYPE IsConnected() override;
    HRESULT STDMETHODCALLTYPE SetProperty(const char* name, const char* value) override;
    HRESULT STDMETHODCALLTYPE GetProperty(const char* name, std::string* value) override;
    HRESULT STDMETHODCALLTYPE CopyProperties(IDBDataConsumer* consumer) override;
    /// An existing local file is replaced; the page size is 16384.
    HRESULT STDMETHODCALLTYPE CreateDatabase(const char* fileName) override;
    HRESULT STDMETHODCALLTYPE GetVersion(BSTR* version) override;
    HRESULT STDMETHODCALLTYPE SetPageBuffers(int32_t buffers) override;
    HRESULT STDMETHODCALLTYPE SetSweepInterval(int32_t interval) override;
    HRESULT STDMETHODCALLTYPE SetSyncWrite(bool on) override;
    HRESULT STDMETHODCALLTYPE SetReadOnly(bool on) override;
    HRESULT STDMETHODCALLTYPE SetReserveSpace(bool on) override;
    HRESULT STDMETHODCALLTYPE Sweep() override;
    HRESULT STDMETHODCALLTYPE Repair(int32_t flags) override;
    HRESULT STDMETHODCALLTYPE Backup(const char* backupFile, int32_t flags) override;
    HRESULT STDMETHODCALLTYPE Restore(const char* backupFile, int32_t flags) override;
    /// Tries a few times while the engine reports the database busy; fails when it stays so.
    HRESULT STDMETHODCALLTYPE Shutdown() override;
    HRESULT STDMETHODCALLTYPE Restart() override;

private:
    void FinalRelease() noexcept override;

    /// Runs `task` on the attached service with the DATABASE property.
    template <class Task>
    HRESULT OnDatabase(Task&& task);

    PropertyMap<std::string> m_properties;
    FbAccess::ClientInstanceRef m_instance;
    FbAccess::ServiceRef m_service;
    std::set<std::string> m_shutDown;
};

/// Takes the database offline for new attachments, trying again a few times while the engine answers
/// that the service is busy. Throws the last busy answer as it came; any other engine failure is thrown
/// again as a plain FbAccess::Exception of its codes, origin and full message.
void ShutDownForAttachments(FbAccess::IService& service, const std::string& database);
