#include "dataaccess/oledb_rowset.h"

#include "common/numbers.h"
#include "dataaccess/oledb_consumer.h"
#include "dataaccess/row_values.h"

#include <cstring>

namespace {

/// What each OLE DB type is at the interfaces; a type outside the table is unknown.
struct OleDbTypeInfo
{
    DBTYPE type;
    int32_t columnType;
};

constexpr OleDbTypeInfo kOleDbTypes[] = {
    {DBTYPE_I2, dctInt16},
    {DBTYPE_I4, dctInt32},
    {DBTYPE_R4, dctReal},
    {DBTYPE_R8, dctReal},
    {DBTYPE_DECIMAL, dctReal},
    {DBTYPE_NUMERIC, dctReal},
    {DBTYPE_DATE, dctDate},
    {DBTYPE_DBDATE, dctDate},
    {DBTYPE_DBTIME, dctTime},
    {DBTYPE_BSTR, dctText},
    {DBTYPE_STR, dctText},
    {DBTYPE_WSTR, dctText},
    {DBTYPE_IUNKNOWN, dctBinary},
    {DBTYPE_BYTES, dctBinary},
    {DBTYPE_ARRAY | DBTYPE_I1, dctBinary},
    {DBTYPE_ARRAY | DBTYPE_UI1, dctBinary},
    {DBTYPE_I1, dctInt8},
    {DBTYPE_UI1, dctInt8},
    {DBTYPE_UI2, dctUInt16},
    {DBTYPE_UI4, dctUInt32},
    {DBTYPE_I8, dctInt64},
    {DBTYPE_UI8, dctUInt64},
};

int32_t ColumnTypeOf(DBTYPE type)
{
    for (const OleDbTypeInfo& info : kOleDbTypes) {
        if (info.type == type)
            return info.columnType;
    }
    return dctUnknown;
}

template <class T>
T Scalar(const BYTE* value)
{
    T scalar{};
    std::memcpy(&scalar, value, sizeof(T));
    return scalar;
}

/// An integer of the first column of a row; 0 for anything else.
int32_t FirstInteger(const oledb::RowBuffer& row)
{
    if (row.ColumnCount() == 0)
        return 0;
    const oledb::BoundColumn& column = row.Columns().front();
    DBSTATUS status = DBSTATUS_S_ISNULL;
    row.GetStatus(column.ordinal, &status);
    const auto* value = static_cast<const BYTE*>(row.Value(column.ordinal));
    if (status != DBSTATUS_S_OK)
        return 0;
    switch (column.type) {
    case DBTYPE_I2:
        return Scalar<int16_t>(value);
    case DBTYPE_I4:
    case DBTYPE_UI4:
        return Scalar<int32_t>(value);
    case DBTYPE_I8:
    case DBTYPE_UI8:
        return static_cast<int32_t>(Scalar<int64_t>(value));
    default:
        return 0;
    }
}

/// A decimal or numeric value as a double, through the data-conversion library.
std::optional<double> ConvertToDouble(const oledb::BoundColumn& column, DBTYPE type, const BYTE* value,
                                      DBSTATUS status)
{
    ComPtr<IDataConvert> convert;
    if (FAILED(CoCreateInstance(oledb::kConversionLibrary, nullptr, CLSCTX_ALL, __uuidof(IDataConvert),
                                convert.PutVoid())) ||
        convert->CanConvert(type, DBTYPE_R8) != S_OK)
        return std::nullopt;
    // A DECIMAL carries its scale in its third byte; a NUMERIC begins with its precision and scale.
    const BYTE precision = type == DBTYPE_DECIMAL ? 28 : value[0];
    const BYTE scale = value[type == DBTYPE_DECIMAL ? 2 : 1];
    double result = 0;
    DBLENGTH length = 0;
    DBSTATUS resultStatus = 0;
    if (FAILED(convert->DataConvert(type, DBTYPE_R8, column.columnSize, &length, const_cast<BYTE*>(value),
                                    &result, sizeof(double), status, &resultStatus, precision, scale, 0)))
        return std::nullopt;
    return result;
}

std::string DateText(const DBDATE& date)
{
    return IntToStr(date.day) + "." + IntToStr(date.month) + "." + IntToStr(date.year);
}

std::string TimeText(const DBTIME& time)
{
    return IntToStr(time.hour) + ":" + IntToStr(time.minute) + ":" + IntToStr(time.second);
}

Variant IntVariant(LONG number)
{
    return Variant(number);
}

} // namespace

HRESULT CDBRowset_OLEDB::Open(const char* sql, CDBTransaction_OLEDB& owner, int32_t* rowCount)
{
    m_owner = static_cast<IDBTransaction*>(&owner);
    return ComBoundary([&] {
        if (rowCount) {
            *rowCount = 0;
            oledb::Command counter;
            if (SUCCEEDED(counter.Open(owner.Session(), ToWide(CountingQuery(sql)))) &&
                counter.Rows().MoveFirst() == S_OK)
                *rowCount = FirstInteger(counter.Rows().Buffer());
        }
        ThrowIfFailed(m_command.Open(owner.Session(), ToWide(sql)));
    });
}

void CDBRowset_OLEDB::FinalRelease() noexcept
{
    m_command.Close();
    m_owner = nullptr;
}

std::optional<CDBRowset_OLEDB::Cell> CDBRowset_OLEDB::CellOf(int32_t column) const
{
    if (column < 0)
        return std::nullopt;
    const oledb::RowBuffer& row = m_command.Rows().Buffer();
    const auto ordinal = static_cast<DBORDINAL>(column) + 1;
    const oledb::BoundColumn* bound = row.Column(ordinal);
    if (!bound)
        return std::nullopt;
    DBSTATUS status = DBSTATUS_S_ISNULL;
    DBLENGTH length = 0;
    row.GetStatus(ordinal, &status);
    row.GetLength(ordinal, &length);
    const auto* place = static_cast<const BYTE*>(row.Value(ordinal));
    const bool byReference = bound->type & DBTYPE_BYREF;
    const BYTE* value = byReference ? Scalar<const BYTE*>(place) : place;
    // A value bound in place never runs past its room, whatever length the provider claims.
    if (!byReference && length > bound->maxLength)
        length = bound->maxLength;
    if (byReference && !value)
        status = DBSTATUS_S_ISNULL;
    return Cell{*bound, static_cast<DBTYPE>(bound->type & ~DBTYPE_BYREF), status, value, length};
}

int32_t CDBRowset_OLEDB::GetInt(int32_t column, int32_t defaultValue)
{
    const auto cell = CellOf(column);
    if (!cell || !cell->HasValue() || (cell->column.type & DBTYPE_BYREF))
        return defaultValue;
    switch (cell->type) {
    case DBTYPE_I2:
        return Scalar<int16_t>(cell->value);
    case DBTYPE_UI2:
        return Scalar<uint16_t>(cell->value);
    case DBTYPE_I4:
    case DBTYPE_UI4:
        return Scalar<int32_t>(cell->value);
    default:
        return defaultValue;
    }
}

double CDBRowset_OLEDB::GetDouble(int32_t column, double defaultValue)
{
    const auto cell = CellOf(column);
    if (!cell || !cell->HasValue() || (cell->column.type & DBTYPE_BYREF))
        return defaultValue;
    switch (cell->type) {
    case DBTYPE_R4:
        return Scalar<float>(cell->value);
    case DBTYPE_R8:
        return Scalar<double>(cell->value);
    case DBTYPE_DECIMAL:
    case DBTYPE_NUMERIC:
        return ConvertToDouble(cell->column, cell->type, cell->value, cell->status).value_or(defaultValue);
    default:
        return defaultValue;
    }
}

std::string CDBRowset_OLEDB::GetString(int32_t column, const char* defaultValue)
{
    const std::string fallback = defaultValue ? defaultValue : "";
    return ComValueBoundary(fallback, [&] {
        const auto cell = CellOf(column);
        if (!cell || !cell->HasValue())
            return fallback;
        const auto* text = reinterpret_cast<const char*>(cell->value);
        switch (cell->type) {
        case DBTYPE_STR:
            return std::string(text, strnlen(text, cell->length));
        case DBTYPE_WSTR: {
            const auto* wide = reinterpret_cast<const wchar_t*>(cell->value);
            return ToAnsi(std::wstring_view(wide, wcsnlen(wide, cell->length / sizeof(wchar_t))));
        }
        case DBTYPE_DBDATE:
            return DateText(Scalar<DBDATE>(cell->value));
        case DBTYPE_DBTIME:
            return TimeText(Scalar<DBTIME>(cell->value));
        default:
            return fallback;
        }
    });
}

bool CDBRowset_OLEDB::GetDateTime(int32_t column, SYSTEMTIME* value)
{
    const auto cell = CellOf(column);
    if (!value || !cell || !cell->HasValue() || (cell->column.type & DBTYPE_BYREF))
        return false;
    if (cell->type == DBTYPE_DBDATE) {
        const auto date = Scalar<DBDATE>(cell->value);
        PutDate(*value, date.year, date.month, date.day);
        return true;
    }
    if (cell->type == DBTYPE_DBTIME) {
        const auto time = Scalar<DBTIME>(cell->value);
        PutTime(*value, time.hour, time.minute, time.second);
        return true;
    }
    return false;
}

std::optional<Variant> CDBRowset_OLEDB::VariantOf(const Cell& cell)
{
    const int32_t column = static_cast<int32_t>(cell.column.ordinal) - 1;
    switch (cell.type) {
    case DBTYPE_I2:
    case DBTYPE_I4:
    case DBTYPE_UI2:
    case DBTYPE_UI4:
        return IntVariant(GetInt(column, 0));
    case DBTYPE_I1:
        return IntVariant(Scalar<int8_t>(cell.value));
    case DBTYPE_UI1:
        return IntVariant(Scalar<uint8_t>(cell.value));
    case DBTYPE_BOOL:
        return IntVariant(Scalar<VARIANT_BOOL>(cell.value));
    case DBTYPE_R4:
    case DBTYPE_R8:
    case DBTYPE_DECIMAL:
        return Variant(GetDouble(column, 0));
    case DBTYPE_STR:
    case DBTYPE_WSTR:
        return TextVariant(GetString(column, ""));
    case DBTYPE_DBDATE:
    case DBTYPE_DBTIME: {
        SYSTEMTIME time{};
        GetDateTime(column, &time);
        return TextVariant(cell.type == DBTYPE_DBDATE ? DateToStr(time) : TimeToStr(time));
    }
    case DBTYPE_BSTR: {
        const BSTR text = Scalar<BSTR>(cell.value);
        return Variant(std::wstring_view(text ? text : L"", SysStringLen(text)));
    }
    case DBTYPE_IUNKNOWN:
        return Variant(Scalar<IUnknown*>(cell.value));
    case DBTYPE_IDISPATCH: {
        Variant object(static_cast<IUnknown*>(Scalar<IDispatch*>(cell.value)));
        object.vt = VT_DISPATCH;
        return object;
    }
    case DBTYPE_VARIANT:
        return Variant(*reinterpret_cast<const VARIANT*>(cell.value));
    case DBTYPE_BYTES: {
        Variant bytes;
        if (cell.length == 0) {
            bytes.vt = VT_NULL;
            return bytes;
        }
        SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(cell.length));
        if (!array)
            throw EMemory();
        std::memcpy(array->pvData, cell.value, cell.length);
        bytes.vt = VT_ARRAY | VT_UI1;
        bytes.parray = array;
        return bytes;
    }
    default:
        return std::nullopt;
    }
}

bool CDBRowset_OLEDB::GetVariant(int32_t column, VARIANT* value)
{
    return ComValueBoundary(false, [&] {
        const auto cell = CellOf(column);
        if (!cell || !value)
            return false;
        if (!cell->HasValue()) {
            // A value that is NULL, or that the provider could not give, is absent.
            Variant absent;
            absent.vt = VT_NULL;
            PutVariant(value, std::move(absent));
            return cell->status == DBSTATUS_S_ISNULL;
        }
        std::optional<Variant> made = VariantOf(*cell);
        if (!made)
            return false;
        PutVariant(value, std::move(*made));
        return true;
    });
}

ComPtr<IStream> CDBRowset_OLEDB::GetBytes(int32_t column)
{
    return ComValueBoundary(ComPtr<IStream>(), [&]() -> ComPtr<IStream> {
        Variant value;
        if (!GetVariant(column, &value))
            return nullptr;
        std::string bytes;
        if (value.vt == VT_UNKNOWN) {
            if (const auto stream = QueryAs<ISequentialStream>(value.punkVal)) {
                char chunk[128];
                ULONG read = 0;
                while (SUCCEEDED(stream->Read(chunk, sizeof chunk, &read)) && read > 0)
                    bytes.append(chunk, read);
            }
        } else if (value.vt == VT_BSTR && value.bstrVal) {
            bytes = ToAnsi(std::wstring_view(value.bstrVal, SysStringLen(value.bstrVal)));
        } else if ((value.vt == (VT_ARRAY | VT_UI1) || value.vt == (VT_ARRAY | VT_I1)) && value.parray) {
            bytes.assign(static_cast<const char*>(value.parray->pvData),
                         value.parray->rgsabound[0].cElements * value.parray->cbElements);
        }
        return StreamOverCopy(bytes.data(), bytes.size());
    });
}

int32_t CDBRowset_OLEDB::GetColumnCount()
{
    return static_cast<int32_t>(m_command.Rows().Buffer().ColumnCount());
}

std::string CDBRowset_OLEDB::GetColumnName(int32_t column)
{
    return ComValueBoundary(std::string(), [&] {
        const auto cell = CellOf(column);
        return cell ? ToAnsi(cell->column.name) : std::string();
    });
}

int32_t CDBRowset_OLEDB::GetColumnType(int32_t column)
{
    const auto cell = CellOf(column);
    return cell ? ColumnTypeOf(cell->type) : dctUnknown;
}

bool CDBRowset_OLEDB::IsNull(int32_t column)
{
    const auto cell = CellOf(column);
    return cell && cell->status == DBSTATUS_S_ISNULL;
}

HRESULT CDBRowset_OLEDB::GetTransaction(IDBTransaction** transaction)
{
    if (!transaction)
        return E_POINTER;
    if (!m_owner)
        return E_FAIL;
    *transaction = ComPtr<IDBTransaction>(m_owner).Detach();
    return S_OK;
}

HRESULT CDBRowset_OLEDB::MoveFirst()
{
    return m_command.Rows().MoveFirst();
}

HRESULT CDBRowset_OLEDB::MoveNext(int32_t skip)
{
    return m_command.Rows().MoveNext(skip);
}
