#include "dataaccess/fbaccess/transaction_impl.h"

#include "dataaccess/fbaccess/array_impl.h"
#include "dataaccess/fbaccess/blob_impl.h"
#include "dataaccess/fbaccess/statement_impl.h"

namespace fbaccess_detail {
namespace {

// What isc_start_multiple takes for each database.
struct ExistenceBlock
{
    isc_db_handle* database;
    ISC_LONG blockLength;
    const char* block;
};

constexpr std::pair<int32_t, uint8_t> kFlagItems[] = {
    {FbAccess::TransactionFlag::IgnoreLimbo, isc_tpb_ignore_limbo},
    {FbAccess::TransactionFlag::AutoCommit, isc_tpb_autocommit},
    {FbAccess::TransactionFlag::NoAutoUndo, isc_tpb_no_auto_undo},
};

struct ReservationItems
{
    Reservation reservation;
    uint8_t lock;
    uint8_t sharing;
};

constexpr ReservationItems kReservations[] = {
    {Reservation::SharedWrite, isc_tpb_lock_write, isc_tpb_shared},
    {Reservation::SharedRead, isc_tpb_lock_read, isc_tpb_shared},
    {Reservation::ProtectedWrite, isc_tpb_lock_write, isc_tpb_protected},
    {Reservation::ProtectedRead, isc_tpb_lock_read, isc_tpb_protected},
};

void AddIsolation(TransactionParamBlock& block, Isolation isolation)
{
    switch (isolation) {
    case Isolation::ReadCommittedRecordVersion:
        block.AddTag(isc_tpb_read_committed);
        block.AddTag(isc_tpb_rec_version);
        break;
    case Isolation::ReadCommittedNoRecordVersion:
        block.AddTag(isc_tpb_read_committed);
        block.AddTag(isc_tpb_no_rec_version);
        break;
    case Isolation::Consistency:
        block.AddTag(isc_tpb_consistency);
        break;
    default:
        block.AddTag(isc_tpb_concurrency);
    }
}

TransactionParamBlock OptionsBlock(AccessMode access, Isolation isolation, LockResolution lock, int32_t flags)
{
    TransactionParamBlock block;
    block.AddTag(access == AccessMode::Read ? isc_tpb_read : isc_tpb_write);
    AddIsolation(block, isolation);
    block.AddTag(lock == LockResolution::NoWait ? isc_tpb_nowait : isc_tpb_wait);
    for (const auto& [flag, item] : kFlagItems) {
        if (flags & flag)
            block.AddTag(item);
    }
    return block;
}

} // namespace

TransactionImpl::TransactionImpl(DatabaseImpl* database, AccessMode access, Isolation isolation,
                                 LockResolution lock, int32_t flags)
{
    AttachDatabaseImpl(database, access, isolation, lock, flags);
}

TransactionImpl::~TransactionImpl()
{
    Abandon();
    // Each object takes itself off the list, a statement even when closing it fails.
    while (!m_blobs.empty())
        m_blobs.back()->DetachTransaction();
    while (!m_arrays.empty())
        m_arrays.back()->DetachTransaction();
    while (!m_statements.empty())
        Quietly([this] { m_statements.back()->DetachTransaction(); });
    while (!m_attachments.empty())
        DetachDatabaseImpl(m_attachments.back().database);
}

void TransactionImpl::Abandon() noexcept
{
    Quietly([this] { Rollback(); });
    m_handle = 0;
}

std::vector<TransactionImpl::Attachment>::iterator TransactionImpl::FindAttachment(const IDatabase* database)
{
    return std::ranges::find(m_attachments, database, &Attachment::database);
}

void TransactionImpl::AttachDatabase(const DatabaseRef& database, AccessMode access, Isolation isolation,
                                     LockResolution lock, int32_t flags)
{
    Require(database, "Transaction::AttachDatabase", "Can't attach an unbound Database.");
    AttachDatabaseImpl(dynamic_cast<DatabaseImpl*>(database.Get()), access, isolation, lock, flags);
}

void TransactionImpl::AttachDatabaseImpl(DatabaseImpl* database, AccessMode access, Isolation isolation,
                                         LockResolution lock, int32_t flags)
{
    constexpr char kOrigin[] = "Transaction::AttachDatabase";
    Require(!Started(), kOrigin, "Can't attach a Database if Transaction started.");
    Require(database, kOrigin, "Can't attach a null Database.");
    Require(database->Instance(), kOrigin, "Can't attach a Database with null instance.");
    m_lastDatabase = database;
    m_attachments.push_back({database, OptionsBlock(access, isolation, lock, flags)});
    database->AttachTransaction(this);
}

void TransactionImpl::DetachDatabase(const DatabaseRef& database)
{
    Require(database, "Transaction::DetachDatabase", "Can't detach an unbound Database.");
    DetachDatabaseImpl(dynamic_cast<DatabaseImpl*>(database.Get()));
}

void TransactionImpl::DetachDatabaseImpl(DatabaseImpl* database)
{
    constexpr char kOrigin[] = "Transaction::DetachDatabase";
    Require(!Started(), kOrigin, "Can't detach a Database if Transaction started.");
    Require(database, kOrigin, "Can't detach a null Database.");
    if (const auto attachment = FindAttachment(database); attachment != m_attachments.end())
        m_attachments.erase(attachment);
    database->DetachTransaction(this);
}

void TransactionImpl::AddReservation(const DatabaseRef& database, const std::string& table,
                                     Reservation reservation)
{
    constexpr char kOrigin[] = "Transaction::AddReservation";
    Require(!Started(), kOrigin, "Can't add table reservation if Transaction started.");
    Require(database, kOrigin, "Can't add table reservation on an unbound Database.");
    const auto attachment = FindAttachment(database.Get());
    Require(attachment != m_attachments.end(), kOrigin,
            "The database connection you specified is not attached to this transaction.");
    const auto items = std::ranges::find(kReservations, reservation, &ReservationItems::reservation);
    Require(items != std::end(kReservations), kOrigin, "Illegal TTR value detected.");

    // Built on a copy, so that a refused name leaves no half of a reservation behind.
    TransactionParamBlock block = attachment->block;
    block.AddTag(items->lock);
    block.AddCountedString(table);
    block.AddTag(items->sharing);
    attachment->block = std::move(block);
}

GDS& TransactionImpl::RequireGds(const char* origin) const
{
    return m_lastDatabase->RequireGds(origin, "No instance is assigned.");
}

void TransactionImpl::Start()
{
    constexpr char kOrigin[] = "Transaction::Start";
    if (Started())
        return;
    Require(!m_attachments.empty(), kOrigin, kNoDatabase);
    GDS& gds = RequireGds(kOrigin);

    std::vector<ExistenceBlock> blocks;
    for (const auto& [database, block] : m_attachments) {
        Require(database->Connected(), kOrigin, "All attached Database should have been connected.");
        blocks.push_back({&database->GetHandle(), block.Size(), block.Data()});
    }
    const EngineStatus status = CallEngine(gds, &GDS::isc_start_multiple, &m_handle,
                                           static_cast<short>(blocks.size()), blocks.data());
    if (status.Errors())
        m_handle = 0;
    status.Check(kOrigin);
}

void TransactionImpl::CallStarted(const char* origin, decltype(GDS::isc_commit_transaction) GDS::*entry)
{
    Require(Started(), origin, "Transaction is not started.");
    CallEngine(RequireGds(origin), entry, &m_handle).Check(origin);
}

void TransactionImpl::Commit()
{
    CallStarted("Transaction::Commit", &GDS::isc_commit_transaction);
    m_handle = 0;
}

void TransactionImpl::Rollback()
{
    if (Started())
        CallStarted("Transaction::Rollback", &GDS::isc_rollback_transaction);
    m_handle = 0;
}

void TransactionImpl::CommitRetain()
{
    CallStarted("Transaction::CommitRetain", &GDS::isc_commit_retaining);
}

void TransactionImpl::RollbackRetain()
{
    CallStarted("Transaction::RollbackRetain", &GDS::isc_rollback_retaining);
}

void TransactionImpl::AttachStatement(StatementImpl* statement)
{
    AddToList(m_statements, statement, "Transaction::AttachStatement", "Can't attach a 0 Statement object.");
}

void TransactionImpl::DetachStatement(StatementImpl* statement)
{
    RemoveFromList(m_statements, statement, "Transaction::DetachStatement",
                   "Can't detach a 0 Statement object.");
}

void TransactionImpl::AttachBlob(BlobImpl* blob)
{
    AddToList(m_blobs, blob, "Transaction::AttachBlob", "Can't attach a 0 BlobImpl object.");
}

void TransactionImpl::DetachBlob(BlobImpl* blob)
{
    RemoveFromList(m_blobs, blob, "Transaction::DetachBlob", "Can't detach a 0 BlobImpl object.");
}

void TransactionImpl::AttachArray(ArrayImpl* array)
{
    AddToList(m_arrays, array, "Transaction::AttachArray", "Can't attach a 0 ArrayImpl object.");
}

void TransactionImpl::DetachArray(ArrayImpl* array)
{
    RemoveFromList(m_arrays, array, "Transaction::DetachArray", "Can't detach a 0 ArrayImpl object.");
}

} // namespace fbaccess_detail
