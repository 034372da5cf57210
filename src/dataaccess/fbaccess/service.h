#pragma once

#include "dataaccess/fbaccess/values.h"

#include <cstdint>
#include <string>
#include <vector>

namespace FbAccess {

enum class ShutdownMode : int32_t
{
    Force,
    DenyTransactions,
    DenyAttachments,
};

// Flags of IService::Repair. One of the first three is required, and the highest of them wins.
enum RepairFlag : int32_t
{
    rpMendRecords = 0x1,
    rpValidatePages = 0x2,
    rpValidateFull = 0x4,
    rpCheckOnly = 0x100,
    rpIgnoreChecksums = 0x200,
    rpKillShadows = 0x400,
};

namespace BackupFlag {
constexpr int32_t Verbose = 0x1;
constexpr int32_t IgnoreChecksums = 0x100;
constexpr int32_t IgnoreLimbo = 0x200;
constexpr int32_t MetadataOnly = 0x400;
constexpr int32_t NoGarbageCollection = 0x800;
constexpr int32_t NonTransportable = 0x1000;
constexpr int32_t ConvertExternalTables = 0x2000;
} // namespace BackupFlag

namespace RestoreFlag {
constexpr int32_t Verbose = 0x1;
constexpr int32_t Replace = 0x10000;
constexpr int32_t DeactivateIndexes = 0x20000;
constexpr int32_t NoShadow = 0x40000;
constexpr int32_t NoValidity = 0x80000;
constexpr int32_t CommitEachTable = 0x100000;
constexpr int32_t UseAllSpace = 0x200000;
} // namespace RestoreFlag

// A connection to a server's service manager. Files are named as the server knows them.
// Every task but backup and restore has finished when its call returns.
class IService
{
public:
    virtual void Connect() = 0;
    virtual bool Connected() = 0;
    virtual void Disconnect() = 0;
    virtual void GetVersion(std::string& version) = 0;

    virtual void AddUser(const ServiceUser& user) = 0;
    // Looks up `user.username`; an unknown user gives an empty record.
    virtual void GetUser(ServiceUser& user) = 0;
    virtual void GetUsers(std::vector<ServiceUser>& users) = 0;
    // Fields that are not given stay as they are on the server.
    virtual void ModifyUser(const ServiceUser& user) = 0;
    virtual void RemoveUser(const std::string& username) = 0;

    virtual void SetPageBuffers(const std::string& databaseFile, int32_t buffers) = 0;
    virtual void SetSweepInterval(const std::string& databaseFile, int32_t interval) = 0;
    virtual void SetSyncWrite(const std::string& databaseFile, bool on) = 0;
    virtual void SetReadOnly(const std::string& databaseFile, bool on) = 0;
    virtual void SetReserveSpace(const std::string& databaseFile, bool on) = 0;
    virtual void Shutdown(const std::string& databaseFile, ShutdownMode mode, int32_t seconds) = 0;
    virtual void Restart(const std::string& databaseFile) = 0;
    virtual void Sweep(const std::string& databaseFile) = 0;
    virtual void Repair(const std::string& databaseFile, int32_t flags) = 0;

    // Follow these two with Wait, or with WaitMsg until it gives null. A page size of 0 keeps the old one.
    virtual void StartBackup(const std::string& databaseFile, const std::string& backupFile,
                             int32_t flags = 0) = 0;
    virtual void StartRestore(const std::string& backupFile, const std::string& databaseFile,
                              int32_t pageSize = 0, int32_t flags = 0) = 0;

    // The next line of the task's output, valid until the next call; null when the task has finished.
    virtual const char* WaitMsg() = 0;
    // Blocks, without a time limit, until the task has finished.
    virtual void Wait() = 0;

    virtual IService* AddRef() = 0;
    virtual void Release() = 0;
    virtual ~IService() = default;
};

} // namespace FbAccess
