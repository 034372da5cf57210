#include "dataaccess/fbaccess/client_instance.h"

#include "dataaccess/fbaccess/array_impl.h"
#include "dataaccess/fbaccess/blob_impl.h"
#include "dataaccess/fbaccess/events_impl.h"
#include "dataaccess/fbaccess/service_impl.h"
#include "dataaccess/fbaccess/statement_impl.h"

namespace fbaccess_detail {
namespace {

constexpr int32_t kLayerVersion = 0x02050300;
constexpr int32_t kBuildNumberMask = 0xFF;

// The database that a factory was given, with its library loaded.
DatabaseImpl* LoadedDatabase(const DatabaseRef& database, const char* factory)
{
    auto* loaded = dynamic_cast<DatabaseImpl*>(database.Get());
    Require(loaded, factory, "Database wrong type.");
    loaded->RequireGds(factory, "Instance is missing.").Call();
    return loaded;
}

TransactionImpl* TransactionOrNone(const TransactionRef& transaction)
{
    return dynamic_cast<TransactionImpl*>(transaction.Get());
}

} // namespace

ServiceRef ClientInstanceImpl::ServiceFactory(const std::string& server, const std::string& user,
                                              const std::string& password)
{
    m_gds.Call();
    return new ServiceImpl(server, user, password, this);
}

DatabaseRef ClientInstanceImpl::DatabaseFactory(const std::string& server, const std::string& database,
                                                const std::string& user, const std::string& password,
                                                const std::string& role, const std::string& charSet,
                                                const std::string& createParams)
{
    m_gds.Call();
    return new DatabaseImpl({server, database, user, password, role, charSet, createParams}, this);
}

bool ClientInstanceImpl::CheckVersion(int32_t version)
{
    return (version & ~kBuildNumberMask) == kLayerVersion;
}

std::string OnServer(const std::string& server, const std::string& name)
{
    return server.empty() ? name : server + ":" + name;
}

} // namespace fbaccess_detail

namespace FbAccess {

using namespace fbaccess_detail;

ClientInstanceRef CreateClientInstance(bool embedded)
{
    return new ClientInstanceImpl(embedded);
}

TransactionRef TransactionFactory(const DatabaseRef& database, AccessMode access, Isolation isolation,
                                  LockResolution lock, int32_t flags)
{
    return new TransactionImpl(LoadedDatabase(database, "TransactionFactory"), access, isolation, lock,
                               flags);
}

StatementRef StatementFactory(const DatabaseRef& database, const TransactionRef& transaction,
                              const std::string& sql)
{
    return new StatementImpl(LoadedDatabase(database, "StatementFactory"), TransactionOrNone(transaction),
                             sql);
}

BlobRef BlobFactory(const DatabaseRef& database, const TransactionRef& transaction)
{
    return new BlobImpl(LoadedDatabase(database, "BlobFactory"), TransactionOrNone(transaction));
}

ArrayRef ArrayFactory(const DatabaseRef& database, const TransactionRef& transaction)
{
    return new ArrayImpl(LoadedDatabase(database, "ArrayFactory"), TransactionOrNone(transaction));
}

EventsRef EventsFactory(const DatabaseRef& database)
{
    return new EventsImpl(LoadedDatabase(database, "EventsFactory"));
}

} // namespace FbAccess
