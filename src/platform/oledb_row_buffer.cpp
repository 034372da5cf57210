#include "platform/oledb_row_buffer.h"

#include "platform/com_error.h"
#include "platform/task_memory.h"

#include <oleauto.h>

namespace oledb {

namespace {

constexpr DBLENGTH kAlignment = 8;

DBLENGTH Align(DBLENGTH offset)
{
    return (offset + kAlignment - 1) / kAlignment * kAlignment;
}

template <class T>
T& At(std::vector<BYTE>& data, DBBYTEOFFSET offset)
{
    return *reinterpret_cast<T*>(data.data() + offset);
}

template <class T>
const T& At(const std::vector<BYTE>& data, DBBYTEOFFSET offset)
{
    return *reinterpret_cast<const T*>(data.data() + offset);
}

bool HoldsValue(DBSTATUS status)
{
    return status == DBSTATUS_S_OK || status == DBSTATUS_S_TRUNCATED;
}

} // namespace

DBLENGTH FixedTypeSize(DBTYPE type)
{
    if (type & (DBTYPE_BYREF | DBTYPE_ARRAY | DBTYPE_VECTOR))
        return type & DBTYPE_VECTOR ? sizeof(DBVECTOR) : sizeof(void*);
    switch (type) {
    case DBTYPE_I1:
    case DBTYPE_UI1:
        return 1;
    case DBTYPE_I2:
    case DBTYPE_UI2:
    case DBTYPE_BOOL:
        return 2;
    case DBTYPE_I4:
    case DBTYPE_UI4:
    case DBTYPE_R4:
    case DBTYPE_ERROR:
        return 4;
    case DBTYPE_I8:
    case DBTYPE_UI8:
    case DBTYPE_R8:
    case DBTYPE_CY:
    case DBTYPE_DATE:
    case DBTYPE_FILETIME:
        return 8;
    case DBTYPE_BSTR:
    case DBTYPE_IDISPATCH:
    case DBTYPE_IUNKNOWN:
        return sizeof(void*);
    case DBTYPE_VARIANT:
        return sizeof(VARIANT);
    case DBTYPE_DECIMAL:
        return sizeof(DECIMAL);
    case DBTYPE_GUID:
        return sizeof(GUID);
    case DBTYPE_NUMERIC:
        return sizeof(DB_NUMERIC);
    case DBTYPE_DBDATE:
        return sizeof(DBDATE);
    case DBTYPE_DBTIME:
        return sizeof(DBTIME);
    case DBTYPE_DBTIMESTAMP:
        return sizeof(DBTIMESTAMP);
    default:
        return 0;
    }
}

void RowBuffer::Layout(std::vector<BoundColumn> columns)
{
    Clear();
    DBLENGTH offset = 0;
    for (BoundColumn& column : columns) {
        if (column.maxLength == 0)
            column.maxLength = FixedTypeSize(column.type);
        column.valueOffset = offset;
        column.lengthOffset = Align(column.valueOffset + column.maxLength);
        column.statusOffset = column.lengthOffset + sizeof(DBLENGTH);
        offset = Align(column.statusOffset + sizeof(DBSTATUS));
    }
    m_columns = std::move(columns);
    m_data.assign(offset, 0);
    Empty();
}

void RowBuffer::Empty() noexcept
{
    FreeValues();
    for (const BoundColumn& column : m_columns)
        At<DBSTATUS>(m_data, column.statusOffset) = DBSTATUS_E_UNAVAILABLE;
}

void RowBuffer::Clear() noexcept
{
    FreeValues();
    m_columns.clear();
    m_data.clear();
}

void RowBuffer::FreeValue(const BoundColumn& column) noexcept
{
    if (!HoldsValue(At<DBSTATUS>(m_data, column.statusOffset)))
        return;
    void*& pointer = At<void*>(m_data, column.valueOffset);
    if (column.type & DBTYPE_BYREF) {
        FreeField(pointer);
    } else if (column.type & DBTYPE_ARRAY) {
        if (pointer)
            SafeArrayDestroy(static_cast<SAFEARRAY*>(std::exchange(pointer, nullptr)));
    } else if (column.type == DBTYPE_BSTR) {
        SysFreeString(static_cast<BSTR>(std::exchange(pointer, nullptr)));
    } else if (column.type == DBTYPE_IUNKNOWN || column.type == DBTYPE_IDISPATCH) {
        AdoptCom(static_cast<IUnknown*>(std::exchange(pointer, nullptr)));
    } else if (column.type == DBTYPE_VARIANT) {
        VariantClear(&At<VARIANT>(m_data, column.valueOffset));
    }
}

void RowBuffer::FreeValues() noexcept
{
    for (const BoundColumn& column : m_columns)
        FreeValue(column);
}

std::vector<DBBINDING> RowBuffer::Bindings() const
{
    std::vector<DBBINDING> bindings;
    bindings.reserve(m_columns.size());
    for (const BoundColumn& column : m_columns) {
        DBBINDING binding{};
        binding.iOrdinal = column.ordinal;
        binding.obValue = column.valueOffset;
        binding.obLength = column.lengthOffset;
        binding.obStatus = column.statusOffset;
        binding.dwPart = DBPART_VALUE | DBPART_LENGTH | DBPART_STATUS;
        binding.dwMemOwner = DBMEMOWNER_CLIENTOWNED;
        binding.eParamIO = DBPARAMIO_NOTPARAM;
        binding.cbMaxLen = column.maxLength;
        binding.wType = column.type;
        binding.bPrecision = column.precision;
        binding.bScale = column.scale;
        bindings.push_back(binding);
    }
    return bindings;
}

const BoundColumn* RowBuffer::Column(DBORDINAL ordinal) const
{
    for (const BoundColumn& column : m_columns) {
        if (column.ordinal == ordinal)
            return &column;
    }
    return nullptr;
}

const BoundColumn& RowBuffer::Bound(DBORDINAL ordinal) const
{
    const BoundColumn* column = Column(ordinal);
    if (!column)
        throw EInvalidArg();
    return *column;
}

bool RowBuffer::GetStatus(DBORDINAL ordinal, DBSTATUS* status) const
{
    const BoundColumn* column = Column(ordinal);
    if (column)
        *status = At<DBSTATUS>(m_data, column->statusOffset);
    return column != nullptr;
}

bool RowBuffer::GetLength(DBORDINAL ordinal, DBLENGTH* length) const
{
    const BoundColumn* column = Column(ordinal);
    if (column)
        *length = At<DBLENGTH>(m_data, column->lengthOffset);
    return column != nullptr;
}

bool RowBuffer::GetType(DBORDINAL ordinal, DBTYPE* type) const
{
    const BoundColumn* column = Column(ordinal);
    if (column)
        *type = column->type;
    return column != nullptr;
}

const void* RowBuffer::Value(DBORDINAL ordinal) const
{
    const BoundColumn* column = Column(ordinal);
    return column ? m_data.data() + column->valueOffset : nullptr;
}

void* RowBuffer::Value(DBORDINAL ordinal)
{
    return const_cast<void*>(std::as_const(*this).Value(ordinal));
}

void RowBuffer::SetValue(DBORDINAL ordinal, const void* bytes, DBLENGTH length)
{
    const BoundColumn& column = Bound(ordinal);
    if (length > column.maxLength || (column.type & DBTYPE_BYREF))
        throw EInvalidArg();
    FreeValue(column);
    std::memcpy(m_data.data() + column.valueOffset, bytes, length);
    At<DBLENGTH>(m_data, column.lengthOffset) = length;
    At<DBSTATUS>(m_data, column.statusOffset) = DBSTATUS_S_OK;
}

void RowBuffer::SetBstr(DBORDINAL ordinal, std::wstring_view text)
{
    const BoundColumn& column = Bound(ordinal);
    if (column.type != DBTYPE_BSTR)
        throw EInvalidArg();
    BSTR copy = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!copy)
        throw EMemory();
    FreeValue(column);
    At<BSTR>(m_data, column.valueOffset) = copy;
    At<DBLENGTH>(m_data, column.lengthOffset) = sizeof(BSTR);
    At<DBSTATUS>(m_data, column.statusOffset) = DBSTATUS_S_OK;
}

void RowBuffer::SetNull(DBORDINAL ordinal)
{
    const BoundColumn& column = Bound(ordinal);
    FreeValue(column);
    At<DBLENGTH>(m_data, column.lengthOffset) = 0;
    At<DBSTATUS>(m_data, column.statusOffset) = DBSTATUS_S_ISNULL;
}

} // namespace oledb
