#pragma once

#include "dataaccess/fbaccess/database_impl.h"
#include "dataaccess/fbaccess/param_block.h"

namespace fbaccess_detail {

using FbAccess::AccessMode, FbAccess::Isolation, FbAccess::LockResolution, FbAccess::Reservation;

class TransactionImpl final : public Counted<ITransaction>
{
public:
    TransactionImpl(DatabaseImpl* database, AccessMode access, Isolation isolation, LockResolution lock,
                    int32_t flags);
    ~TransactionImpl() override;

    void AttachDatabase(const DatabaseRef& database, AccessMode access, Isolation isolation,
                        LockResolution lock, int32_t flags) override;
    void DetachDatabase(const DatabaseRef& database) override;
    void AddReservation(const DatabaseRef& database, const std::string& table,
                        Reservation reservation) override;
    void Start() override;
    bool Started() override { return m_handle != 0; }
    void Commit() override;
    void Rollback() override;
    void CommitRetain() override;
    void RollbackRetain() override;

    void AttachDatabaseImpl(DatabaseImpl* database, AccessMode access, Isolation isolation,
                            LockResolution lock, int32_t flags);
    void DetachDatabaseImpl(DatabaseImpl* database);
    // Rolls back if the engine allows it, and is not started afterwards in any case.
    void Abandon() noexcept;
    isc_tr_handle& GetHandle() { return m_handle; }

    // The lists of the bound objects, which they keep up themselves.
    void AttachStatement(StatementImpl* statement);
    void DetachStatement(StatementImpl* statement);
    void AttachBlob(BlobImpl* blob);
    void DetachBlob(BlobImpl* blob);
    void AttachArray(ArrayImpl* array);
    void DetachArray(ArrayImpl* array);

private:
    struct Attachment
    {
        DatabaseImpl* database;
        TransactionParamBlock block;
    };

    std::vector<Attachment>::iterator FindAttachment(const IDatabase* database);
    GDS& RequireGds(const char* origin) const;
    void CallStarted(const char* origin, decltype(GDS::isc_commit_transaction) GDS::*entry);

    isc_tr_handle m_handle = 0;
    std::vector<Attachment> m_attachments;
    std::vector<StatementImpl*> m_statements;
    std::vector<BlobImpl*> m_blobs;
    std::vector<ArrayImpl*> m_arrays;
    // Kept even when it is detached again: the engine is reached through its instance.
    FbAccess::CountedRef<DatabaseImpl> m_lastDatabase;
};

} // namespace fbaccess_detail
