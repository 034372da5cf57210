#pragma once

#include "platform/oledb_ids.h"

#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace oledb {

/// One column as the consumer asks to bind it.
struct ColumnBinding
{
    DBORDINAL ordinal;
    /// DBTYPE_BYREF may be added: the provider then allocates the value, and the buffer holds a pointer.
    DBTYPE type;
    /// Room for a text or bytes bound by value; 0 means the size of `type`.
    DBLENGTH maxLength = 0;
};

/// A bound column: what the provider says of it, and where its value, length and status lie in the buffer.
struct BoundColumn
{
    std::wstring name;
    DBORDINAL ordinal = 0;
    /// The bound type, DBTYPE_BYREF included.
    DBTYPE type = DBTYPE_EMPTY;
    /// The provider's own type and size of the column.
    DBTYPE columnType = DBTYPE_EMPTY;
    DBLENGTH columnSize = 0;
    BYTE precision = 0;
    BYTE scale = 0;
    DBCOLUMNFLAGS flags = 0;
    DBLENGTH maxLength = 0;
    DBBYTEOFFSET valueOffset = 0;
    DBBYTEOFFSET lengthOffset = 0;
    DBBYTEOFFSET statusOffset = 0;
};

/// The columns of one accessor and the buffer of the current row. Values that the provider hands over to the
/// consumer (anything by reference, BSTRs, objects, VARIANTs, arrays) are owned here and freed before the
/// next row is read and when the buffer is cleared or destroyed.
class RowBuffer
{
public:
    RowBuffer() = default;
    RowBuffer(const RowBuffer&) = delete;
    RowBuffer& operator=(const RowBuffer&) = delete;
    ~RowBuffer() { Clear(); }

    /// Lays out the columns, in the given order, in an empty buffer.
    void Layout(std::vector<BoundColumn> columns);
    /// Frees the values and forgets the columns.
    void Clear() noexcept;
    /// Frees the values that the provider handed over and zeroes their places; scalars stay as they are.
    void FreeValues() noexcept;
    /// Frees the values and marks every column as holding none (DBSTATUS_E_UNAVAILABLE), as before a row is
    /// read.
    void Empty() noexcept;

    /// The bindings to create the accessor with, all client-owned.
    std::vector<DBBINDING> Bindings() const;

    const std::vector<BoundColumn>& Columns() const { return m_columns; }
    size_t ColumnCount() const { return m_columns.size(); }
    /// The bound column of that ordinal, or null.
    const BoundColumn* Column(DBORDINAL ordinal) const;

    BYTE* Data() { return m_data.data(); }
    DBLENGTH Size() const { return m_data.size(); }

    /// Each answers false, and leaves the out value, when the ordinal is not bound.
    bool GetStatus(DBORDINAL ordinal, DBSTATUS* status) const;
    bool GetLength(DBORDINAL ordinal, DBLENGTH* length) const;
    bool GetType(DBORDINAL ordinal, DBTYPE* type) const;

    /// The place of the value of that ordinal; null when it is not bound.
    const void* Value(DBORDINAL ordinal) const;
    void* Value(DBORDINAL ordinal);

    /// The value as a T, copied from its place; false when the ordinal is not bound or has less room.
    template <class T>
    bool GetValue(DBORDINAL ordinal, T* value) const
    {
        const BoundColumn* column = Column(ordinal);
        if (!column || column->maxLength < sizeof(T))
            return false;
        std::memcpy(value, m_data.data() + column->valueOffset, sizeof(T));
        return true;
    }

    /// Values for a row to be inserted. Each sets the status to DBSTATUS_S_OK; throws EInvalidArg for an
    /// ordinal that is not bound or a type that does not fit, EMemory.
    void SetValue(DBORDINAL ordinal, const void* bytes, DBLENGTH length);
    void SetBstr(DBORDINAL ordinal, std::wstring_view text);
    template <class T>
    void SetScalar(DBORDINAL ordinal, const T& value)
    {
        SetValue(ordinal, &value, sizeof(T));
    }
    void SetNull(DBORDINAL ordinal);

private:
    const BoundColumn& Bound(DBORDINAL ordinal) const;
    void FreeValue(const BoundColumn& column) noexcept;

    std::vector<BoundColumn> m_columns;
    std::vector<BYTE> m_data;
};

/// Bytes that a fixed-size type takes; 0 for texts, bytes and types of unknown size.
DBLENGTH FixedTypeSize(DBTYPE type);

} // namespace oledb
