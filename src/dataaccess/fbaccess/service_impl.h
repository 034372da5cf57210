#pragma once

#include "dataaccess/fbaccess/client_instance.h"
#include "dataaccess/fbaccess/engine_status.h"
#include "dataaccess/fbaccess/param_block.h"
#include "dataaccess/fbaccess/result_buffer.h"

namespace fbaccess_detail {

// The texts of a task have a length of two bytes, those of the attachment of one.
constexpr int kTaskTextWidth = 2;

class ServiceImpl final : public Counted<IService>
{
public:
    ServiceImpl(std::string server, std::string user, std::string password, ClientInstanceImpl* instance);
    ~ServiceImpl() override;

    void Connect() override;
    bool Connected() override { return m_handle != 0; }
    void Disconnect() override;
    void GetVersion(std::string& version) override;

    void AddUser(const ServiceUser& user) override;
    void GetUser(ServiceUser& user) override;
    void GetUsers(std::vector<ServiceUser>& users) override;
    void ModifyUser(const ServiceUser& user) override;
    void RemoveUser(const std::string& username) override;

    void SetPageBuffers(const std::string& databaseFile, int32_t buffers) override;
    void SetSweepInterval(const std::string& databaseFile, int32_t interval) override;
    void SetSyncWrite(const std::string& databaseFile, bool on) override;
    void SetReadOnly(const std::string& databaseFile, bool on) override;
    void SetReserveSpace(const std::string& databaseFile, bool on) override;
    void Shutdown(const std::string& databaseFile, FbAccess::ShutdownMode mode, int32_t seconds) override;
    void Restart(const std::string& databaseFile) override;
    void Sweep(const std::string& databaseFile) override;
    void Repair(const std::string& databaseFile, int32_t flags) override;
    void StartBackup(const std::string& databaseFile, const std::string& backupFile, int32_t flags) override;
    void StartRestore(const std::string& backupFile, const std::string& databaseFile, int32_t pageSize,
                      int32_t flags) override;

    const char* WaitMsg() override;
    void Wait() override;

private:
    GDS& RequireGds(const char* origin) const;
    GDS& RequireConnected(const char* origin);
    RB Query(const char* origin, char item, int16_t answerSize);
    std::string NextLine();
    void Start(const char* origin, const IISPB& task);
    void Run(const char* origin, const IISPB& task);

    // These two check the connection and the name, and begin the block of a task.
    IISPB UserTask(const char* origin, uint8_t action, const std::string& username);
    IISPB DatabaseTask(const char* origin, uint8_t action, const std::string& databaseFile);
    RB QueryUsers(const char* origin, const IISPB& task);
    void RunWithNumber(const char* origin, uint8_t action, const std::string& databaseFile, uint8_t item,
                       int32_t number);
    void SetMode(const char* origin, const std::string& databaseFile, uint8_t item, uint8_t mode);

    isc_svc_handle m_handle = 0;
    std::string m_server;
    std::string m_user;
    std::string m_password;
    std::string m_lastLine;
    FbAccess::CountedRef<ClientInstanceImpl> m_instance;
};

} // namespace fbaccess_detail
