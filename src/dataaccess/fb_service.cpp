#include "dataaccess/fb_service.h"

#include "dataaccess/fb_support.h"
#include "dataaccess/fbaccess/errors.h"
#include "platform/automation.h"

namespace {

constexpr char kServer[] = "SERVER";
constexpr char kDatabase[] = "DATABASE";
constexpr char kUser[] = "USER";
constexpr char kPassword[] = "PASSWORD";

constexpr char kCharSet[] = "WIN1251";
constexpr char kCreateParams[] = "PAGE_SIZE 16384 DEFAULT CHARACTER SET WIN1251";
constexpr int32_t kDialect = 3;
constexpr int32_t kRestoredPageSize = 16384;

constexpr int32_t kShutdownSeconds = 60;
constexpr int kShutdownAttempts = 4;
constexpr DWORD kShutdownPauseMs = 5;
// What the engine answers while the database cannot be shut down yet.
constexpr int32_t kServiceBusy = 335544716;

} // namespace

CDBService_FB::CDBService_FB() : m_properties{{kServer, {}}, {kDatabase, {}}, {kUser, {}}, {kPassword, {}}} {}

void CDBService_FB::FinalRelease() noexcept
{
    Disconnect();
}

HRESULT CDBService_FB::GetClassID(CLSID* classId)
{
    if (!classId)
        return E_FAIL;
    *classId = CLSID_FBService;
    return S_OK;
}

HRESULT CDBService_FB::Connect()
{
    return FbBoundary([&] {
        ThrowIfFailed(Disconnect());
        const std::string& server = m_properties.At(kServer);
        m_instance = FbAccess::CreateClientInstance(server.empty());
        if (!m_instance)
            throw EMemory();
        m_service = m_instance->ServiceFactory(server, m_properties.At(kUser), m_properties.At(kPassword));
        m_service->Connect();
    });
}

HRESULT CDBService_FB::Disconnect()
{
    return FbBoundary([&] {
        if (m_service) {
            if (m_service->Connected()) {
                for (const std::string& database : m_shutDown)
                    m_service->Restart(database);
                m_shutDown.clear();
                m_service->Disconnect();
            }
            m_service.Clear();
        }
        m_instance.Clear();
    });
}

bool CDBService_FB::IsConnected()
{
    return m_service && FbValueBoundary(false, [&] { return m_service->Connected(); });
}

HRESULT CDBService_FB::SetProperty(const char* name, const char* value)
{
    return ComBoundary([&] {
        if (!name || !value)
            return E_POINTER;
        const std::string key = ToUpperCp1251(name);
        std::string& stored = m_properties.At(key);
        std::string text = value;
        if (key == kDatabase && text.find('\\') == std::string::npos) {
            if (const size_t colon = text.find(':'); colon != std::string::npos) {
                m_properties.At(kServer) = text.substr(0, colon);
                text.erase(0, colon + 1);
            }
        }
        stored = std::move(text);
        return S_OK;
    });
}

HRESULT CDBService_FB::GetProperty(const char* name, std::string* value)
{
    return m_properties.CopyTo(name, value);
}

HRESULT CDBService_FB::CopyProperties(IDBDataConsumer* consumer)
{
    return ComBoundary([&] {
        if (!consumer)
            return E_POINTER;
        for (const auto& [name, value] : m_properties.Items()) {
            // A property that the consumer does not have becomes empty.
            std::string copied;
            consumer->GetProperty(name.c_str(), &copied);
            m_properties.At(name) = std::move(copied);
        }
        return S_OK;
    });
}

HRESULT CDBService_FB::CreateDatabase(const char* fileName)
{
    return FbBoundary([&] {
        if (!fileName)
            return E_POINTER;
        const std::string& server = m_properties.At(kServer);
        const std::string& user = m_properties.At(kUser);
        const FbAccess::ClientInstanceRef instance = FbAccess::CreateClientInstance(true);
        if (!instance)
            throw EMemory();
        // Making the database object loads the client library.
        const FbAccess::DatabaseRef database = instance->DatabaseFactory(
            server, fileName, user, m_properties.At(kPassword), {}, kCharSet, kCreateParams);
        // An existing file is replaced, but only one of this machine, and only once nothing stands in
        // the way of creating the new one.
        if (server.empty() && *fileName && !user.empty())
            DeleteFileA(fileName);
        database->Create(kDialect);
        return S_OK;
    });
}

template <class Task>
HRESULT CDBService_FB::OnDatabase(Task&& task)
{
    return FbBoundary([&] {
        if (!m_service)
            throw ECOMError(E_FAIL, L"Сервис не подключен!");
        task(*m_service, m_properties.At(kDatabase));
    });
}

HRESULT CDBService_FB::GetVersion(BSTR* version)
{
    if (!version)
        return E_POINTER;
    return OnDatabase([&](FbAccess::IService& service, const std::string&) {
        std::string text;
        service.GetVersion(text);
        *version = Bstr(ToWide(text)).Detach();
    });
}

HRESULT CDBService_FB::SetPageBuffers(int32_t buffers)
{
    return OnDatabase([&](FbAccess::IService& service, const std::string& database) {
        service.SetPageBuffers(database, buffers);
    });
}

HRESULT CDBService_FB::SetSweepInterval(int32_t interval)
{
    return OnDatabase([&](FbAccess::IService& service, const std::string& database) {
        service.SetSweepInterval(database, interval);
    });
}

HRESULT CDBService_FB::SetSyncWrite(bool on)
{
    return OnDatabase([&](FbAccess::IService& service, const std::string& database) {
        service.SetSyncWrite(database, on);
    });
}

HRESULT CDBService_FB::SetReadOnly(bool on)
{
    return OnDatabase(
        [&](FbAccess::IService& service, const std::string& database) { service.SetReadOnly(database, on); });
}

HRESULT CDBService_FB::SetReserveSpace(bool on)
{
    return OnDatabase([&](FbAccess::IService& service, const std::string& database) {
        service.SetReserveSpace(database, on);
    });
}

HRESULT CDBService_FB::Sweep()
{
    return OnDatabase(
        [&](FbAccess::IService& service, const std::string& database) { service.Sweep(database); });
}

HRESULT CDBService_FB::Repair(int32_t flags)
{
    return OnDatabase(
        [&](FbAccess::IService& service, const std::string& database) { service.Repair(database, flags); });
}

HRESULT CDBService_FB::Backup(const char* backupFile, int32_t flags)
{
    if (!backupFile)
        return E_POINTER;
    return OnDatabase([&](FbAccess::IService& service, const std::string& database) {
        service.StartBackup(database, backupFile, flags);
        service.Wait();
    });
}

HRESULT CDBService_FB::Restore(const char* backupFile, int32_t flags)
{
    if (!backupFile)
        return E_POINTER;
    return OnDatabase([&](FbAccess::IService& service, const std::string& database) {
        service.StartRestore(backupFile, database, kRestoredPageSize, flags);
        service.Wait();
    });
}

void ShutDownForAttachments(FbAccess::IService& service, const std::string& database)
{
    for (int attempt = 1;; ++attempt) {
        try {
            service.Shutdown(database, FbAccess::ShutdownMode::DenyAttachments, kShutdownSeconds);
            return;
        } catch (const FbAccess::SQLException& error) {
            if (error.EngineCode() != kServiceBusy)
                throw fbaccess_detail::SQLExceptionImpl(error.SqlCode(), error.EngineCode(), error.Origin(),
                                                        error.ErrorMessage());
            // A database that is still busy after the last attempt is not offline: say so.
            if (attempt == kShutdownAttempts)
                throw;
            Sleep(kShutdownPauseMs);
        }
    }
}

HRESULT CDBService_FB::Shutdown()
{
    return OnDatabase([&](FbAccess::IService& service, const std::string& database) {
        ShutDownForAttachments(service, database);
        m_shutDown.insert(database);
    });
}

HRESULT CDBService_FB::Restart()
{
    return OnDatabase([&](FbAccess::IService& service, const std::string& database) {
        service.Restart(database);
        m_shutDown.erase(database);
    });
}
