#pragma once

#include "dataaccess/fbaccess/client_instance.h"
#include "dataaccess/fbaccess/engine_status.h"

#include <initializer_list>

namespace fbaccess_detail {

class RB;

struct ConnectionTexts
{
    std::string server;
    std::string database;
    std::string user;
    std::string password;
    std::string role;
    std::string charSet;
    std::string createParams;
};

class DatabaseImpl final : public Counted<IDatabase>
{
public:
    DatabaseImpl(ConnectionTexts texts, ClientInstanceImpl* instance);
    ~DatabaseImpl() override;

    const char* ServerName() const override { return m_texts.server.c_str(); }
    const char* DatabaseName() const override { return m_texts.database.c_str(); }
    const char* Username() const override { return m_texts.user.c_str(); }
    const char* UserPassword() const override { return m_texts.password.c_str(); }
    const char* RoleName() const override { return m_texts.role.c_str(); }
    const char* CharSet() const override { return m_texts.charSet.c_str(); }
    const char* CreateParams() const override { return m_texts.createParams.c_str(); }
    const char* BaseCode() const override { return m_baseCode.c_str(); }
    void SetBaseCode(const std::string& code) override { m_baseCode = code; }

    void Info(int32_t* ods, int32_t* odsMinor, int32_t* pageSize, int32_t* pages, int32_t* buffers,
              int32_t* sweepInterval, bool* forcedWrites, bool* reserveSpace) override;
    void Statistics(int32_t* fetches, int32_t* marks, int32_t* reads, int32_t* writes) override;
    void Counts(int32_t* inserts, int32_t* updates, int32_t* deletes, int32_t* indexedReads,
                int32_t* sequentialReads) override;
    void Users(std::vector<std::string>& users) override;
    int32_t Dialect() override { return m_dialect; }

    int32_t TransactionCount() override { return static_cast<int32_t>(m_transactions.size()); }
    int32_t StatementCount() override { return static_cast<int32_t>(m_statements.size()); }
    int32_t BlobCount() override { return static_cast<int32_t>(m_blobs.size()); }
    int32_t ArrayCount() override { return static_cast<int32_t>(m_arrays.size()); }
    int32_t EventsCount() override { return static_cast<int32_t>(m_events.size()); }

    void Create(int32_t dialect) override;
    void Connect() override;
    bool Connected() override { return m_handle != 0; }
    void DetachAll() override;
    void Disconnect() override;
    void Drop() override;

    void SetServerName(const char* name) { m_texts.server = name ? name : ""; }
    void SetDatabaseName(const char* name) { m_texts.database = name ? name : ""; }
    void SetUserName(const char* name) { m_texts.user = name ? name : ""; }

    isc_db_handle& GetHandle() { return m_handle; }
    ClientInstanceImpl* Instance() const { return m_instance.Get(); }
    // The table of the instance; without an instance, throws LogicException with these texts.
    GDS& RequireGds(const char* origin, const char* message) const
    {
        Require(m_instance, origin, message);
        return *m_instance->Gds();
    }

    // The lists of the bound objects, which they keep up themselves.
    void AttachTransaction(TransactionImpl* transaction);
    void DetachTransaction(TransactionImpl* transaction);
    void AttachStatement(StatementImpl* statement);
    void DetachStatement(StatementImpl* statement);
    void AttachBlob(BlobImpl* blob);
    void DetachBlob(BlobImpl* blob);
    void AttachArray(ArrayImpl* array);
    void DetachArray(ArrayImpl* array);
    void AttachEventsImpl(EventsImpl* events);
    void DetachEventsImpl(EventsImpl* events);

private:
    void RequireNames(const char* origin) const;
    void CheckServer(GDS& gds);
    EngineStatus DetachFromEngine(GDS& gds);
    void UnbindAll();
    RB QueryInfo(const char* origin, std::initializer_list<char> items, int16_t answerSize);

    isc_db_handle m_handle = 0;
    ConnectionTexts m_texts;
    std::string m_baseCode;
    int32_t m_dialect = SQL_DIALECT_V6;
    std::vector<TransactionImpl*> m_transactions;
    std::vector<StatementImpl*> m_statements;
    std::vector<BlobImpl*> m_blobs;
    std::vector<ArrayImpl*> m_arrays;
    std::vector<EventsImpl*> m_events;
    FbAccess::CountedRef<ClientInstanceImpl> m_instance;
};

} // namespace fbaccess_detail
