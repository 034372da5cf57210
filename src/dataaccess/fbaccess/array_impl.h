#pragma once

#include "dataaccess/fbaccess/transaction_impl.h"

namespace fbaccess_detail {

class ArrayImpl final : public Counted<IArray>
{
public:
    // `transaction` may be null.
    ArrayImpl(DatabaseImpl* database, TransactionImpl* transaction);

    void Lookup(const std::string& table, const std::string& column) override;
    void ReadTo(FbAccess::ADT type, void* buffer, int32_t count) override;
    void WriteFrom(FbAccess::ADT type, const void* buffer, int32_t count) override;
    DataType ElementType() override;
    int32_t ElementSize() override { return Description("Array::ElementSize").array_desc_length; }
    int32_t ElementScale() override { return Description("Array::ElementScale").array_desc_scale; }
    int32_t Dimensions() override { return Description("Array::Dimensions").array_desc_dimensions; }
    void Bounds(int32_t dimension, int32_t* lower, int32_t* upper) override;
    void SetBounds(int32_t dimension, int32_t lower, int32_t upper) override;
    DatabaseRef DatabasePtr() const override;
    TransactionRef TransactionPtr() const override;

    void AttachDatabase(DatabaseImpl* database);
    void AttachTransaction(TransactionImpl* transaction);
    void DetachDatabase() { m_database.Unbind(); }
    void DetachTransaction() { m_transaction.Unbind(); }
    void GetId(ISC_QUAD* id) const;
    void SetId(const ISC_QUAD* id);
    void ResetId();

private:
    const ISC_ARRAY_DESC& Description(const char* origin) const;
    ISC_ARRAY_BOUND& BoundOf(int32_t dimension, const char* origin);
    void RequireBound(const char* origin) const;
    GDS& RequireGds(const char* origin) const;
    GDS& RequireSlice(int32_t count, const char* origin) const;
    void SizeSlice();
    void MoveSlice(GDS& gds, decltype(GDS::isc_array_get_slice) GDS::*entry, const char* origin,
                   const char* failure);

    bool m_idAssigned = false;
    ISC_QUAD m_id = {};
    bool m_described = false;
    ISC_ARRAY_DESC m_description = {};
    Binding<DatabaseImpl, ArrayImpl, &DatabaseImpl::AttachArray, &DatabaseImpl::DetachArray> m_database{this};
    Binding<TransactionImpl, ArrayImpl, &TransactionImpl::AttachArray, &TransactionImpl::DetachArray>
        m_transaction{this};
    // The elements within the current bounds, in the engine's layout.
    std::vector<char> m_slice;
    int32_t m_elementCount = 0;
    size_t m_slotSize = 0;
};

} // namespace fbaccess_detail
