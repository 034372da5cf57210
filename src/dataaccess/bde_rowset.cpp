#include "dataaccess/bde_rowset.h"

#include "common/numbers.h"
#include "dataaccess/bde_consumer.h"
#include "dataaccess/row_values.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

/// DbiGetRelativeRecord ran into the first record.
constexpr HRESULT kStartOfRowset = 0x00040EC5;
constexpr uint16_t kDosCodePage = 866;

/// What each field type is at the interfaces.
struct BdeTypeInfo
{
    uint16_t fieldType;
    int32_t columnType;
    /// VT_EMPTY for a type that has no VARIANT.
    VARTYPE variantType;
};

constexpr BdeTypeInfo kBdeTypes[] = {
    {bftString, dctText, VT_BSTR},        {bftDate, dctDate, VT_BSTR},
    {bftBlob, dctBinary, VT_UNKNOWN},     {bftBoolean, dctInt16, VT_I2},
    {bftInt16, dctInt16, VT_I2},          {bftInt32, dctInt32, VT_I4},
    {bftFloat, dctReal, VT_R8},           {bftBcd, dctReal, VT_R8},
    {bftBytes, dctBinary, VT_EMPTY},      {bftTime, dctTime, VT_BSTR},
    {bftTimestamp, dctUnknown, VT_EMPTY}, {bftUInt16, dctUInt16, VT_UI2},
    {bftUInt32, dctUInt32, VT_UI4},
};

constexpr BdeTypeInfo TypeInfo(uint16_t fieldType)
{
    for (const BdeTypeInfo& info : kBdeTypes) {
        if (info.fieldType == fieldType)
            return info;
    }
    return {fieldType, dctUnknown, VT_EMPTY};
}

/// A number as the field holds it: integers exactly, floating and BCD values as doubles.
struct Number
{
    bool isInteger;
    int64_t integer;
    double real;
};

template <class T>
T Scalar(const CHeapBuffer2& value)
{
    T scalar{};
    std::memcpy(&scalar, value.Data(), sizeof(T));
    return scalar;
}

std::optional<Number> NumberOf(uint16_t type, const CHeapBuffer2& value)
{
    switch (type) {
    case bftBoolean:
    case bftInt16:
        return Number{true, Scalar<int16_t>(value), 0};
    case bftInt32:
        return Number{true, Scalar<int32_t>(value), 0};
    case bftUInt16:
        return Number{true, Scalar<uint16_t>(value), 0};
    case bftUInt32:
        return Number{true, Scalar<uint32_t>(value), 0};
    case bftFloat:
        return Number{false, 0, Scalar<double>(value)};
    case bftBcd: {
        // A value the engine cannot convert reads 0.
        double converted = 0;
        DbiBcdToFloat(value.Data(), &converted);
        return Number{false, 0, converted};
    }
    default:
        return std::nullopt;
    }
}

double AsDouble(const Number& number)
{
    return number.isInteger ? static_cast<double>(number.integer) : number.real;
}

/// The 32 bits of an integer, as a signed value; a floating value truncated toward zero, when it fits.
std::optional<int32_t> AsInt(const Number& number)
{
    if (number.isInteger)
        return static_cast<int32_t>(number.integer);
    const double truncated = std::trunc(number.real);
    if (!(truncated >= std::numeric_limits<int32_t>::min() &&
          truncated <= std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return static_cast<int32_t>(truncated);
}

/// Runs a read; any failure gives the neutral answer, and nothing is reported.
template <class Value>
Value OrNeutral(Value neutral, auto&& read) noexcept
{
    return ComValueBoundaryWith(IgnoreCurrentException, std::move(neutral), read);
}

SYSTEMTIME DecodeDate(const CHeapBuffer2& value)
{
    SYSTEMTIME date{};
    int16_t year = 0;
    CheckDbiResult(DbiDateDecode(Scalar<BdeDate>(value), &date.wMonth, &date.wDay, &year));
    date.wYear = static_cast<WORD>(year);
    return date;
}

SYSTEMTIME DecodeTime(const CHeapBuffer2& value)
{
    SYSTEMTIME time{};
    uint16_t milliseconds = 0;
    CheckDbiResult(DbiTimeDecode(Scalar<BdeTime>(value), &time.wHour, &time.wMinute, &milliseconds));
    time.wSecond = static_cast<WORD>(milliseconds / 1000);
    return time;
}

} // namespace

HRESULT CDBRowset_BDE::Init(BdeStatement statement, BdeCursor cursor, const char* sql,
                            CDBDataConsumer_BDE* consumer)
{
    if (!sql || !consumer)
        return E_POINTER;
    if (!statement || !cursor)
        return E_INVALIDARG;
    m_database = consumer->Database();
    m_statement = statement;
    m_cursor = cursor;
    m_consumer = static_cast<IDBDataConsumer*>(consumer);
    m_position = Position::Start;
    return ComBoundary([&] {
        m_sql = sql;
        CheckDbiResult(DbiGetCursorProps(m_cursor, &m_properties));
        std::vector<DBI_FIELD_DESC> fields(m_properties.iFieldCount);
        if (!fields.empty())
            CheckDbiResult(DbiGetFieldDescs(m_cursor, fields.data()));
        uint32_t count = 0;
        CheckDbiResult(DbiGetRecordCount(m_cursor, &count));
        m_fields = std::move(fields);
        m_recordCount = static_cast<int32_t>(count);
    });
}

void CDBRowset_BDE::FinalRelease() noexcept
{
    if (m_cursor)
        DbiCloseCursor(&m_cursor);
    m_fields.clear();
    if (m_statement)
        DbiQFree(&m_statement);
    m_statement = nullptr;
}

const DBI_FIELD_DESC* CDBRowset_BDE::Field(int32_t column) const
{
    return column >= 0 && static_cast<size_t>(column) < m_fields.size() ? &m_fields[column] : nullptr;
}

CDBRowset_BDE::FieldRead CDBRowset_BDE::ReadField(int32_t column) const
{
    if (column < 0 || column >= m_properties.iFieldCount)
        throw EInvalidArg();
    const DBI_FIELD_DESC* field = Field(column);
    if (!field)
        throw EFail();
    FieldRead read{
        *field, CHeapBuffer2(m_properties.iRecordBufferSize),
        // Room for the field, for the widest scalar, and for a terminator the engine may not write.
        CHeapBuffer2(std::max<long long>(field->iByteLength, sizeof(double)) + 1), false};
    CheckDbiResult(DbiGetRecord(m_cursor, kBdeNoLock, read.record.Data(), nullptr));
    BOOL blank = FALSE;
    CheckDbiResult(DbiGetField(m_cursor, static_cast<uint16_t>(column + 1), read.record.Data(),
                               read.value.Data(), &blank));
    read.blank = blank != FALSE;
    return read;
}

CHeapBuffer CDBRowset_BDE::ReadBlob(FieldRead& read, int32_t column) const
{
    const auto field = static_cast<uint16_t>(column + 1);
    BYTE* record = read.record.Data();
    CheckDbiResult(DbiOpenBlob(m_cursor, record, field, kBdeBlobReadOnly));
    // The blob is given back on every way out; a failure on the way out is not the one to report.
    struct OpenBlob
    {
        BdeCursor cursor;
        BYTE* record;
        uint16_t field;
        bool open = true;
        ~OpenBlob()
        {
            if (open)
                DbiFreeBlob(cursor, record, field);
        }
    } blob{m_cursor, record, field};

    uint32_t size = 0;
    CheckDbiResult(DbiGetBlobSize(m_cursor, record, field, &size));
    std::optional<CHeapBuffer> bytes;
    try {
        bytes.emplace(static_cast<long long>(size) + 1);
    } catch (const std::bad_alloc&) {
        throw EMemory();
    }
    uint32_t taken = 0;
    CheckDbiResult(DbiGetBlob(m_cursor, record, field, 0, size, bytes->Data(), &taken));
    blob.open = false;
    CheckDbiResult(DbiFreeBlob(m_cursor, record, field));
    return std::move(*bytes);
}

std::string CDBRowset_BDE::FromTableCodePage(const char* text) const
{
    if (m_properties.iCodePage != kDosCodePage)
        return text;
    const size_t length = std::strlen(text);
    CHeapBuffer converted(static_cast<long long>(length) + 1);
    OemToCharA(text, reinterpret_cast<char*>(converted.Data()));
    return reinterpret_cast<const char*>(converted.Data());
}

std::string CDBRowset_BDE::TextOf(const FieldRead& read) const
{
    return FromTableCodePage(reinterpret_cast<const char*>(read.value.Data()));
}

int32_t CDBRowset_BDE::GetInt(int32_t column, int32_t defaultValue)
{
    return OrNeutral(defaultValue, [&] {
        const FieldRead read = ReadField(column);
        const auto number = read.blank ? std::nullopt : NumberOf(read.field.iFieldType, read.value);
        const auto value = number ? AsInt(*number) : std::nullopt;
        return value.value_or(defaultValue);
    });
}

double CDBRowset_BDE::GetDouble(int32_t column, double defaultValue)
{
    return OrNeutral(defaultValue, [&] {
        const FieldRead read = ReadField(column);
        const auto number = read.blank ? std::nullopt : NumberOf(read.field.iFieldType, read.value);
        return number ? AsDouble(*number) : defaultValue;
    });
}

std::string CDBRowset_BDE::GetString(int32_t column, const char* defaultValue)
{
    const std::string fallback = defaultValue ? defaultValue : "";
    return OrNeutral(fallback, [&] {
        FieldRead read = ReadField(column);
        if (read.blank)
            return fallback;
        const uint16_t type = read.field.iFieldType;
        if (type == bftString)
            return TextOf(read);
        if (type == bftBlob) {
            if (read.field.iFieldSubtype != kBdeMemoSubtype)
                return fallback;
            const CHeapBuffer text = ReadBlob(read, column);
            return FromTableCodePage(reinterpret_cast<const char*>(text.Data()));
        }
        if (type == bftBoolean)
            return std::string(Scalar<int16_t>(read.value) != 0 ? "Да" : "Нет");
        const auto number = NumberOf(type, read.value);
        if (!number)
            return fallback;
        // An unsigned 32-bit value is written as it is, not as the signed value of its bits.
        return number->isInteger ? std::to_string(number->integer) : FloatToStr(number->real, -1);
    });
}

bool CDBRowset_BDE::GetDateTime(int32_t column, SYSTEMTIME* value)
{
    if (!value)
        return false;
    return OrNeutral(false, [&] {
        const FieldRead read = ReadField(column);
        const uint16_t type = read.field.iFieldType;
        if (type != bftDate && type != bftTime)
            return false;
        if (read.blank) {
            *value = {};
            return true;
        }
        const SYSTEMTIME decoded = type == bftDate ? DecodeDate(read.value) : DecodeTime(read.value);
        if (type == bftDate) {
            PutDate(*value, decoded.wYear, decoded.wMonth, decoded.wDay);
        } else {
            value->wHour = decoded.wHour;
            value->wMinute = decoded.wMinute;
            value->wSecond = decoded.wSecond;
        }
        return true;
    });
}

ComPtr<IStream> CDBRowset_BDE::GetBytes(int32_t column)
{
    return OrNeutral(ComPtr<IStream>(), [&] {
        FieldRead read = ReadField(column);
        if (read.blank || read.field.iFieldType != bftBlob)
            return ComPtr<IStream>();
        const CHeapBuffer bytes = ReadBlob(read, column);
        return StreamOverCopy(bytes.Data(), bytes.Size());
    });
}

std::optional<Variant> CDBRowset_BDE::VariantOf(FieldRead& read, int32_t column) const
{
    const BdeTypeInfo info = TypeInfo(read.field.iFieldType);
    if (info.variantType == VT_EMPTY)
        return std::nullopt;
    Variant value;
    switch (read.field.iFieldType) {
    case bftString:
        return TextVariant(read.blank ? std::string() : TextOf(read));
    case bftDate:
        return TextVariant(DateToStr(read.blank ? SYSTEMTIME{} : DecodeDate(read.value)));
    case bftTime:
        return TextVariant(TimeToStr(read.blank ? SYSTEMTIME{} : DecodeTime(read.value)));
    case bftBlob:
        if (read.blank) {
            value.vt = VT_NULL;
            return value;
        }
        {
            const CHeapBuffer bytes = ReadBlob(read, column);
            return Variant(StreamOverCopy(bytes.Data(), bytes.Size()).Get());
        }
    default:
        break;
    }
    const auto number = NumberOf(read.field.iFieldType, read.value);
    value.vt = info.variantType;
    if (read.blank || !number)
        return value;
    switch (info.variantType) {
    case VT_I2:
        value.iVal = static_cast<SHORT>(number->integer);
        break;
    case VT_I4:
        value.lVal = static_cast<LONG>(number->integer);
        break;
    case VT_UI2:
        value.uiVal = static_cast<USHORT>(number->integer);
        break;
    case VT_UI4:
        value.ulVal = static_cast<ULONG>(number->integer);
        break;
    default:
        value.dblVal = AsDouble(*number);
        break;
    }
    return value;
}

bool CDBRowset_BDE::GetVariant(int32_t column, VARIANT* value)
{
    if (!value)
        return false;
    return OrNeutral(false, [&] {
        FieldRead read = ReadField(column);
        // Once the record is read, the caller's value goes, also for a type that has no VARIANT.
        PutVariant(value, Variant());
        std::optional<Variant> made = VariantOf(read, column);
        if (!made)
            return false;
        PutVariant(value, std::move(*made));
        return true;
    });
}

int32_t CDBRowset_BDE::GetColumnCount()
{
    return m_properties.iFieldCount;
}

std::string CDBRowset_BDE::GetColumnName(int32_t column)
{
    const DBI_FIELD_DESC* field = Field(column);
    return field ? std::string(::TextOf(field->szFieldName)) : std::string();
}

int32_t CDBRowset_BDE::GetColumnType(int32_t column)
{
    const DBI_FIELD_DESC* field = Field(column);
    return field ? TypeInfo(field->iFieldType).columnType : dctUnknown;
}

bool CDBRowset_BDE::IsNull(int32_t column)
{
    return OrNeutral(true, [&] {
        const FieldRead read = ReadField(column);
        BOOL blank = TRUE;
        CheckDbiResult(
            DbiVerifyField(m_cursor, static_cast<uint16_t>(column + 1), read.value.Data(), &blank));
        return blank != FALSE;
    });
}

HRESULT CDBRowset_BDE::GetTransaction(IDBTransaction** transaction)
{
    if (!transaction)
        return E_POINTER;
    return m_consumer
               ? m_consumer->QueryInterface(__uuidof(IDBTransaction), reinterpret_cast<void**>(transaction))
               : E_FAIL;
}

HRESULT CDBRowset_BDE::MoveFirst()
{
    return ComBoundary([&] {
        m_position = Position::Start;
        CheckDbiResult(DbiSetToBegin(m_cursor));
        const DBIResult status = DbiGetNextRecord(m_cursor, kBdeNoLock, nullptr, nullptr);
        if (status == kDbiEndOfTable) {
            m_position = Position::End;
            return kEndOfRowset;
        }
        CheckDbiResult(status);
        return S_OK;
    });
}

HRESULT CDBRowset_BDE::MoveNext(int32_t skip)
{
    if (m_position == Position::End)
        return kEndOfRowset;
    return ComBoundary([&] {
        m_position = Position::Moved;
        const bool forward = skip >= 0;
        // Forward, count + 1 records; back, one fewer than the count's size, so that -1 stays.
        const int64_t steps = forward ? int64_t{skip} + 1 : -int64_t{skip} - 1;
        for (int64_t step = 0; step < steps; ++step) {
            const DBIResult status = forward
                                         ? DbiGetNextRecord(m_cursor, kBdeNoLock, nullptr, nullptr)
                                         : DbiGetRelativeRecord(m_cursor, -1, kBdeNoLock, nullptr, nullptr);
            if (status == kDbiEndOfTable) {
                m_position = Position::End;
                return kEndOfRowset;
            }
            if (!forward && status == kDbiStartOfTable) {
                m_position = Position::Start;
                return kStartOfRowset;
            }
            CheckDbiResult(status);
        }
        return S_OK;
    });
}
