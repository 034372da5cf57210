#include "dataaccess/fb_consumer.h"

#include "dataaccess/fb_support.h"
#include "dataaccess/fb_transaction.h"
#include "dataaccess/transaction_kinds.h"

#include <map>

namespace {

constexpr char kServer[] = "SERVER";
constexpr char kDatabase[] = "DATABASE";
constexpr char kUser[] = "USER";
constexpr char kPassword[] = "PASSWORD";
constexpr char kRole[] = "ROLE";
constexpr char kBaseCode[] = "BASECODE";

constexpr char kCharSet[] = "WIN1251";
constexpr char kCreateParams[] = "PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1251";
constexpr int32_t kDialect = 3;
constexpr int32_t kNewPageBuffers = 256;
constexpr int32_t kNewSweepInterval = 5000;

// What the engine says before its own text in a failure to open the file.
constexpr wchar_t kEngineMessage[] = L"Engine Message :";

/// Servers that could not be reached, by lower-case name, with the text of that failure. The table only
/// grows: a server found unreachable once is not asked again while the process lives.
std::map<std::string, std::wstring>& UnreachableServers()
{
    static std::map<std::string, std::wstring> servers;
    return servers;
}

ECOMError ConnectionFailure(const std::string& server, const FbAccess::SQLException& error)
{
    std::wstring text = ToWide(error.what());
    switch (error.EngineCode()) {
    case FbAccess::EngineError::InputOutput:
        if (const size_t marker = text.find(kEngineMessage); marker != std::wstring::npos)
            text.erase(0, marker + std::size(kEngineMessage) - 1);
        return ECOMError(E_ACCESSDENIED, text);
    case FbAccess::EngineError::Network:
        if (!server.empty())
            UnreachableServers()[server] = text;
        return ECOMError(E_ACCESSDENIED, text);
    default:
        return EngineFailure(error);
    }
}

} // namespace

CDBDataConsumer_FB::CDBDataConsumer_FB()
    : m_properties{{kServer, {}}, {kDatabase, {}}, {kUser, {}}, {kPassword, {}}, {kRole, {}}, {kBaseCode, {}}}
{
}

void CDBDataConsumer_FB::FinalRelease() noexcept
{
    Disconnect();
}

HRESULT CDBDataConsumer_FB::GetClassID(CLSID* classId)
{
    if (!classId)
        return E_FAIL;
    *classId = CLSID_FBConsumer;
    return S_OK;
}

HRESULT CDBDataConsumer_FB::SetProperty(const char* name, const char* value)
{
    return FbBoundary([&] {
        if (!name || !value)
            return E_POINTER;
        const std::string key = ToUpperCp1251(name);
        std::string& stored = m_properties.At(key);
        std::string text = value;
        if (key == kDatabase) {
            // "host:path" names a server, but "C:\..." is a drive and "host:/path" stays whole.
            if (const size_t colon = text.find(':'); colon != std::string::npos) {
                const bool pathIsRooted =
                    colon + 1 < text.size() && (text[colon + 1] == '\\' || text[colon + 1] == '/');
                if (colon > 1 && !pathIsRooted) {
                    m_properties.At(kServer) = text.substr(0, colon);
                    text.erase(0, colon + 1);
                }
            }
        }
        stored = std::move(text);
        // The open connection takes a new base code at once.
        if (key == kBaseCode && m_database)
            m_database->SetBaseCode(stored);
        return S_OK;
    });
}

HRESULT CDBDataConsumer_FB::GetProperty(const char* name, std::string* value)
{
    return m_properties.CopyTo(name, value);
}

FbAccess::ClientInstanceRef CDBDataConsumer_FB::NewInstance(const std::string& server)
{
    m_instance = FbAccess::CreateClientInstance(server.empty());
    if (!m_instance)
        throw EMemory();
    return m_instance;
}

HRESULT CDBDataConsumer_FB::Connect()
{
    return FbBoundary([&] {
        const std::string server = ToLowerCp1251(m_properties.At(kServer));
        if (!server.empty()) {
            const auto& unreachable = UnreachableServers();
            if (const auto refused = unreachable.find(server); refused != unreachable.end())
                throw ECOMError(E_ACCESSDENIED, refused->second);
        }
        try {
            m_database = NewInstance(server)->DatabaseFactory(
                server, m_properties.At(kDatabase), m_properties.At(kUser), m_properties.At(kPassword),
                m_properties.At(kRole), kCharSet, kCreateParams);
            m_database->Connect();
            m_database->SetBaseCode(m_properties.At(kBaseCode));
            m_events.Attach(FbAccess::EventsFactory(m_database));
        } catch (const FbAccess::SQLException& error) {
            throw ConnectionFailure(server, error);
        }
    });
}

HRESULT CDBDataConsumer_FB::CreateDatabase()
{
    return FbBoundary([&] {
        const std::string& server = m_properties.At(kServer);
        const std::string& database = m_properties.At(kDatabase);
        const std::string& user = m_properties.At(kUser);
        const std::string& password = m_properties.At(kPassword);
        // Making the database object loads the client library.
        m_database = NewInstance(server)->DatabaseFactory(server, database, user, password,
                                                          m_properties.At(kRole), kCharSet, kCreateParams);
        // An existing file is replaced, but only one of this machine, and only once nothing stands in
        // the way of creating the new one.
        if (server.empty() && !database.empty() && !user.empty())
            DeleteFileA(database.c_str());
        m_database->Create(kDialect);

        const FbAccess::ServiceRef service = m_instance->ServiceFactory(server, user, password);
        service->Connect();
        service->SetPageBuffers(database, kNewPageBuffers);
        service->SetSweepInterval(database, kNewSweepInterval);
        service->SetReadOnly(database, false);
        service->Disconnect();

        m_database->Connect();
        m_events.Attach(FbAccess::EventsFactory(m_database));
    });
}

HRESULT CDBDataConsumer_FB::Disconnect()
{
    m_events.Detach();
    m_database.Clear();
    m_instance.Clear();
    return S_OK;
}

HRESULT CDBDataConsumer_FB::Clone(IDBDataConsumer** clone)
{
    return FbBoundary([&] {
        if (!clone)
            throw EPointer();
        if (!m_database)
            throw EFail();
        auto copy = MakeCom<CDBDataConsumer_FB>();
        copy->m_properties = m_properties;
        copy->m_database = m_database;
        *clone = copy.Detach();
    });
}

HRESULT CDBDataConsumer_FB::CreateTransaction(int32_t type, int32_t mode, bool autoCommit,
                                              IDBTransaction** transaction)
{
    return FbBoundary([&] {
        if (!m_database)
            throw ECOMError(E_FAIL, L"Нет связи с базой! [DBLib]");
        const auto isolation = static_cast<FbAccess::Isolation>(TransactionKindOf(type).firebirdIsolation);
        const auto access = mode == 0 ? FbAccess::AccessMode::Read : FbAccess::AccessMode::Write;
        FbAccess::TransactionRef engine =
            FbAccess::TransactionFactory(m_database, access, isolation, FbAccess::LockResolution::Wait,
                                         autoCommit ? FbAccess::TransactionFlag::AutoCommit : 0);
        engine->Start();
        auto made = MakeCom<CDBTransaction_FB>(m_database, std::move(engine), ComPtr<IDBDataConsumer>(this),
                                               CDBTransaction_FB::Kind{type, mode, autoCommit});
        // The out is checked before the new object lets go of its reference, which a null out would leak.
        IDBTransaction*& out = Deref(transaction);
        out = made.Detach();
    });
}

template <class Operation>
HRESULT CDBDataConsumer_FB::OnEvents(Operation&& operation)
{
    return FbBoundary([&] {
        if (!m_events.Attached())
            return E_FAIL;
        operation();
        return S_OK;
    });
}

HRESULT CDBDataConsumer_FB::AddEvent(const char* name, IDBEventSink* sink)
{
    if (!name)
        return E_INVALIDARG;
    return OnEvents([&] { m_events.Add(name, sink); });
}

HRESULT CDBDataConsumer_FB::RemoveEvent(const char* name)
{
    if (!name)
        return E_INVALIDARG;
    return OnEvents([&] { m_events.Remove(name); });
}

HRESULT CDBDataConsumer_FB::Reserved5(void*)
{
    return E_NOTIMPL;
}

HRESULT CDBDataConsumer_FB::RemoveAllEvents()
{
    return OnEvents([&] { m_events.RemoveAll(); });
}

HRESULT CDBDataConsumer_FB::DispatchEvents()
{
    return OnEvents([&] { m_events.Dispatch(); });
}

int32_t CDBDataConsumer_FB::Count(int32_t (FbAccess::IDatabase::*counter)())
{
    return m_database ? FbValueBoundary(0, [&] { return (*m_database.*counter)(); }) : 0;
}

int32_t CDBDataConsumer_FB::GetTransactionCount()
{
    return Count(&FbAccess::IDatabase::TransactionCount);
}

int32_t CDBDataConsumer_FB::GetStatementCount()
{
    return Count(&FbAccess::IDatabase::StatementCount);
}

int32_t CDBDataConsumer_FB::GetBlobCount()
{
    return Count(&FbAccess::IDatabase::BlobCount);
}

int32_t CDBDataConsumer_FB::GetArrayCount()
{
    return Count(&FbAccess::IDatabase::ArrayCount);
}

int32_t CDBDataConsumer_FB::GetEventsCount()
{
    return Count(&FbAccess::IDatabase::EventsCount);
}
