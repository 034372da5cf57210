#pragma once

#include "dataaccess/fbaccess/transaction_impl.h"

namespace fbaccess_detail {

class BlobImpl final : public Counted<IBlob>
{
public:
    // `transaction` may be null.
    BlobImpl(DatabaseImpl* database, TransactionImpl* transaction);
    ~BlobImpl() override;

    void Create() override { CreateFor("Blob::Create"); }
    void Open() override { OpenFor("Blob::Open"); }
    void Close() override { CloseFor("Blob::Close"); }
    void Cancel() override;
    int32_t Read(void* buffer, int32_t size) override;
    void Write(const void* buffer, int32_t size) override;
    void Info(int32_t* size, int32_t* largestSegment, int32_t* segments) override;
    void Save(const std::string& data) override;
    void Load(std::string& data) override;
    DatabaseRef DatabasePtr() const override;
    TransactionRef TransactionPtr() const override;

    void AttachDatabase(DatabaseImpl* database);
    void AttachTransaction(TransactionImpl* transaction);
    void DetachDatabase() { m_database.Unbind(); }
    void DetachTransaction() { m_transaction.Unbind(); }
    // Only of a blob that this object has written and closed.
    void GetId(ISC_QUAD* id) const;
    void SetId(const ISC_QUAD* id);

private:
    bool IsOpen() const { return m_handle != 0; }
    GDS& RequireGds(const char* origin) const;
    GDS& RequireOpen(const char* origin) const;
    void RequireClosedAndBound(const char* origin) const;
    void CreateFor(const char* origin);
    void OpenFor(const char* origin);
    void CloseFor(const char* origin);
    // The bytes read, which an empty segment makes 0; none at the end of the blob.
    std::optional<int32_t> GetSegment(const char* origin, void* buffer, int32_t size);
    void PutSegment(const char* origin, const void* buffer, int32_t size);

    bool m_idAssigned = false;
    ISC_QUAD m_id = {};
    isc_blob_handle m_handle = 0;
    bool m_writeMode = false;
    Binding<DatabaseImpl, BlobImpl, &DatabaseImpl::AttachBlob, &DatabaseImpl::DetachBlob> m_database{this};
    Binding<TransactionImpl, BlobImpl, &TransactionImpl::AttachBlob, &TransactionImpl::DetachBlob>
        m_transaction{this};
};

} // namespace fbaccess_detail
