// The service manager's tasks on a database: properties, shutdown, repair, backup and restore.
#include "dataaccess/fbaccess/service_impl.h"

#include <span>

namespace fbaccess_detail {
namespace {

using FbAccess::ShutdownMode;
namespace BackupFlag = FbAccess::BackupFlag;
namespace RestoreFlag = FbAccess::RestoreFlag;

constexpr char kNoDatabaseFile[] = "Main database file must be specified.";
constexpr char kNoBackupFile[] = "Backup file must be specified.";

// A backup records the database's name in a text of this many bytes at most. The server cuts a longer name
// there, goes on and reports success, but the backup it writes cannot be restored.
constexpr size_t kBackupNameLimit = UINT8_MAX;

struct FlagOption
{
    int32_t flag;
    int32_t option;
};

// The first of these that is asked for is the one done.
constexpr FlagOption kRepairModes[] = {
    {FbAccess::rpValidateFull, isc_spb_rpr_validate_db | isc_spb_rpr_full},
    {FbAccess::rpValidatePages, isc_spb_rpr_validate_db},
    {FbAccess::rpMendRecords, isc_spb_rpr_mend_db},
};

constexpr FlagOption kRepairOptions[] = {
    {FbAccess::rpCheckOnly, isc_spb_rpr_check_db},
    {FbAccess::rpIgnoreChecksums, isc_spb_rpr_ignore_checksum},
    {FbAccess::rpKillShadows, isc_spb_rpr_kill_shadows},
};

constexpr FlagOption kBackupOptions[] = {
    {BackupFlag::IgnoreChecksums, isc_spb_bkp_ignore_checksums},
    {BackupFlag::IgnoreLimbo, isc_spb_bkp_ignore_limbo},
    {BackupFlag::MetadataOnly, isc_spb_bkp_metadata_only},
    {BackupFlag::NoGarbageCollection, isc_spb_bkp_no_garbage_collect},
    {BackupFlag::NonTransportable, isc_spb_bkp_non_transportable},
    {BackupFlag::ConvertExternalTables, isc_spb_bkp_convert},
};

constexpr FlagOption kRestoreOptions[] = {
    {RestoreFlag::DeactivateIndexes, isc_spb_res_deactivate_idx},
    {RestoreFlag::NoShadow, isc_spb_res_no_shadow},
    {RestoreFlag::NoValidity, isc_spb_res_no_validity},
    {RestoreFlag::CommitEachTable, isc_spb_res_one_at_a_time},
    {RestoreFlag::UseAllSpace, isc_spb_res_use_all_space},
};

constexpr std::pair<ShutdownMode, uint8_t> kShutdownItems[] = {
    {ShutdownMode::Force, isc_spb_prp_shutdown_db},
    {ShutdownMode::DenyTransactions, isc_spb_prp_deny_new_transactions},
    {ShutdownMode::DenyAttachments, isc_spb_prp_deny_new_attachments},
};

int32_t OptionsFor(int32_t flags, std::span<const FlagOption> table)
{
    int32_t options = 0;
    for (const auto& [flag, option] : table) {
        if (flags & flag)
            options |= option;
    }
    return options;
}

} // namespace

IISPB ServiceImpl::DatabaseTask(const char* origin, uint8_t action, const std::string& databaseFile)
{
    RequireConnected(origin);
    Require(!databaseFile.empty(), origin, kNoDatabaseFile);
    IISPB task;
    task.AddTag(action);
    task.InsertString(isc_spb_dbname, kTaskTextWidth, databaseFile);
    return task;
}

void ServiceImpl::RunWithNumber(const char* origin, uint8_t action, const std::string& databaseFile,
                                uint8_t item, int32_t number)
{
    IISPB task = DatabaseTask(origin, action, databaseFile);
    task.AddInt(item, number);
    Run(origin, task);
}

void ServiceImpl::SetMode(const char* origin, const std::string& databaseFile, uint8_t item, uint8_t mode)
{
    IISPB task = DatabaseTask(origin, isc_action_svc_properties, databaseFile);
    task.AddTagPair(item, mode);
    Run(origin, task);
}

void ServiceImpl::SetPageBuffers(const std::string& databaseFile, int32_t buffers)
{
    RunWithNumber("Service::SetPageBuffers", isc_action_svc_properties, databaseFile,
                  isc_spb_prp_page_buffers, buffers);
}

void ServiceImpl::SetSweepInterval(const std::string& databaseFile, int32_t interval)
{
    RunWithNumber("Service::SetSweepInterval", isc_action_svc_properties, databaseFile,
                  isc_spb_prp_sweep_interval, interval);
}

void ServiceImpl::SetSyncWrite(const std::string& databaseFile, bool on)
{
    SetMode("Service::SetSyncWrite", databaseFile, isc_spb_prp_write_mode,
            on ? isc_spb_prp_wm_sync : isc_spb_prp_wm_async);
}

void ServiceImpl::SetReadOnly(const std::string& databaseFile, bool on)
{
    SetMode("Service::SetReadOnly", databaseFile, isc_spb_prp_access_mode,
            on ? isc_spb_prp_am_readonly : isc_spb_prp_am_readwrite);
}

void ServiceImpl::SetReserveSpace(const std::string& databaseFile, bool on)
{
    SetMode("Service::SetReserveSpace", databaseFile, isc_spb_prp_reserve_space,
            on ? isc_spb_prp_res : isc_spb_prp_res_use_full);
}

void ServiceImpl::Shutdown(const std::string& databaseFile, ShutdownMode mode, int32_t seconds)
{
    constexpr char kOrigin[] = "Service::Shutdown";
    IISPB task = DatabaseTask(kOrigin, isc_action_svc_properties, databaseFile);
    for (const auto& [listedMode, item] : kShutdownItems) {
        if (mode == listedMode)
            task.AddInt(item, seconds);
    }
    Run(kOrigin, task);
}

void ServiceImpl::Restart(const std::string& databaseFile)
{
    RunWithNumber("Service::Restart", isc_action_svc_properties, databaseFile, isc_spb_options,
                  isc_spb_prp_db_online);
}

void ServiceImpl::Sweep(const std::string& databaseFile)
{
    RunWithNumber("Service::Sweep", isc_action_svc_repair, databaseFile, isc_spb_options,
                  isc_spb_rpr_sweep_db);
}

void ServiceImpl::Repair(const std::string& databaseFile, int32_t flags)
{
    constexpr char kOrigin[] = "Service::Repair";
    IISPB task = DatabaseTask(kOrigin, isc_action_svc_repair, databaseFile);
    const auto mode = std::ranges::find_if(
        kRepairModes, [&](const FlagOption& entry) { return (flags & entry.flag) != 0; });
    Require(mode != std::end(kRepairModes), kOrigin,
            "One of rpMendRecords, rpValidatePages, rpValidateFull is required.");
    task.AddInt(isc_spb_options, mode->option | OptionsFor(flags, kRepairOptions));
    Run(kOrigin, task);
}

void ServiceImpl::StartBackup(const std::string& databaseFile, const std::string& backupFile, int32_t flags)
{
    constexpr char kOrigin[] = "Service::Backup";
    RequireGds("Service::StartBackup");
    IISPB task = DatabaseTask(kOrigin, isc_action_svc_backup, databaseFile);
    Require(!backupFile.empty(), kOrigin, kNoBackupFile);
    Require(databaseFile.size() <= kBackupNameLimit, kOrigin,
            "The database name is longer than a backup can record (255 bytes).");
    task.InsertString(isc_spb_bkp_file, kTaskTextWidth, backupFile);
    if (flags & BackupFlag::Verbose)
        task.AddTag(isc_spb_verbose);
    if (const int32_t options = OptionsFor(flags, kBackupOptions); options != 0)
        task.AddInt(isc_spb_options, options);
    Start(kOrigin, task);
}

void ServiceImpl::StartRestore(const std::string& backupFile, const std::string& databaseFile,
                               int32_t pageSize, int32_t flags)
{
    constexpr char kOrigin[] = "Service::Restore";
    RequireGds("Service::StartRestore");
    RequireConnected(kOrigin);
    Require(!backupFile.empty(), kOrigin, kNoBackupFile);
    Require(!databaseFile.empty(), kOrigin, kNoDatabaseFile);

    IISPB task;
    task.AddTag(isc_action_svc_restore);
    task.InsertString(isc_spb_bkp_file, kTaskTextWidth, backupFile);
    task.InsertString(isc_spb_dbname, kTaskTextWidth, databaseFile);
    if (flags & RestoreFlag::Verbose)
        task.AddTag(isc_spb_verbose);
    if (pageSize != 0)
        task.AddInt(isc_spb_res_page_size, pageSize);
    const int32_t target = (flags & RestoreFlag::Replace) ? isc_spb_res_replace : isc_spb_res_create;
    task.AddInt(isc_spb_options, target | OptionsFor(flags, kRestoreOptions));
    Start(kOrigin, task);
}

} // namespace fbaccess_detail
