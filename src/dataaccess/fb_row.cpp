#include "dataaccess/fb_row.h"

#include "common/numbers.h"
#include "dataaccess/fb_support.h"
#include "dataaccess/row_values.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

using FbAccess::DataType;

// By the client layer's column type; a 32-bit integer with a scale reads as a real instead.
constexpr DBColumnType kColumnTypes[] = {
    dctUnknown, // array
    dctBinary,  // blob
    dctDate,    // date
    dctTime,    // time
    dctUnknown, // timestamp
    dctText,    // text
    dctInt16,   // 16-bit integer
    dctInt32,   // 32-bit integer
    dctInt64,   // 64-bit integer, whatever its scale
    dctReal,    // float
    dctReal,    // double
};

/// Blobs are read in pieces of this size.
constexpr int32_t kBlobPiece = 80;

Variant IntegerVariant(int64_t value)
{
    if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
        return Variant(static_cast<long>(value));
    Variant wide;
    wide.vt = VT_I8;
    wide.llVal = value;
    return wide;
}

} // namespace

bool CDBRow_FB::IsInteger(int32_t number)
{
    const DataType type = m_row->ColumnType(number);
    return type == DataType::Int16 || type == DataType::Int32 || type == DataType::Int64;
}

int64_t CDBRow_FB::StoredInteger(int32_t number)
{
    int64_t value = 0;
    m_row->Get(number, value);
    return value;
}

double CDBRow_FB::ScaledInteger(int32_t number)
{
    const auto value = static_cast<double>(StoredInteger(number));
    const int32_t scale = m_row->ColumnScale(number);
    return scale > 0 ? value / std::pow(10.0, scale) : value;
}

bool CDBRow_FB::ReadDouble(int32_t number, double& value)
{
    if (IsInteger(number)) {
        value = ScaledInteger(number);
        return true;
    }
    // The client layer reads a FLOAT column only as a float.
    if (m_row->ColumnType(number) == DataType::Float) {
        float single = 0;
        if (!m_row->Get(number, single))
            return false;
        value = single;
        return true;
    }
    return m_row->Get(number, value);
}

bool CDBRow_FB::ReadDateTime(int32_t number, SYSTEMTIME& value)
{
    switch (m_row->ColumnType(number)) {
    case DataType::Date: {
        FbAccess::Date date;
        if (!m_row->Get(number, date))
            return false;
        PutDate(value, date.Year(), date.Month(), date.Day());
        return true;
    }
    case DataType::Time: {
        FbAccess::Time time;
        if (!m_row->Get(number, time))
            return false;
        PutTime(value, time.Hour(), time.Minute(), time.Second());
        return true;
    }
    default:
        return false;
    }
}

std::string CDBRow_FB::ReadString(int32_t number, std::string defaultValue)
{
    const DataType type = m_row->ColumnType(number);
    switch (type) {
    case DataType::Date:
    case DataType::Time: {
        SYSTEMTIME time{};
        if (!ReadDateTime(number, time))
            return defaultValue;
        return type == DataType::Date ? DateToStr(time) : TimeToStr(time);
    }
    case DataType::Text: {
        std::string text;
        if (!m_row->Get(number, text))
            text = std::move(defaultValue);
        TrimTrailingChar(text, ' ');
        return text;
    }
    case DataType::Int16:
    case DataType::Int32:
    case DataType::Int64:
        if (m_row->ColumnScale(number) > 0)
            return FloatToStr(ScaledInteger(number), -1);
        return std::to_string(StoredInteger(number));
    case DataType::Float:
    case DataType::Double: {
        double value = 0.0;
        ReadDouble(number, value);
        return FloatToStr(value, -1);
    }
    default:
        return defaultValue;
    }
}

ComPtr<IStream> CDBRow_FB::ReadBytes(int32_t number)
{
    FbAccess::BlobRef blob = FbAccess::BlobFactory(m_row->DatabasePtr(), m_row->TransactionPtr());
    if (!m_row->Get(number, blob))
        return nullptr;
    blob->Open();
    std::vector<char> bytes;
    char piece[kBlobPiece];
    for (int32_t read; (read = blob->Read(piece, kBlobPiece)) >= 1;)
        bytes.insert(bytes.end(), piece, piece + std::min(read, kBlobPiece));
    blob->Close();
    return StreamOverCopy(bytes.data(), bytes.size());
}

int32_t CDBRow_FB::GetInt(int32_t column, int32_t defaultValue)
{
    if (!m_row)
        return defaultValue;
    return FbValueBoundary(defaultValue, [&] {
        int32_t value = defaultValue;
        m_row->Get(EngineNumber(column), value);
        return value;
    });
}

double CDBRow_FB::GetDouble(int32_t column, double defaultValue)
{
    if (!m_row)
        return defaultValue;
    return FbValueBoundary(defaultValue, [&] {
        double value = defaultValue;
        ReadDouble(EngineNumber(column), value);
        return value;
    });
}

std::string CDBRow_FB::GetString(int32_t column, const char* defaultValue)
{
    std::string fallback = defaultValue ? defaultValue : "";
    if (!m_row)
        return fallback;
    return FbValueBoundary(fallback, [&] { return ReadString(EngineNumber(column), fallback); });
}

bool CDBRow_FB::GetDateTime(int32_t column, SYSTEMTIME* value)
{
    if (!m_row)
        return false;
    return FbValueBoundary(false, [&] { return ReadDateTime(EngineNumber(column), Deref(value)); });
}

ComPtr<IStream> CDBRow_FB::GetBytes(int32_t column)
{
    if (!m_row)
        return nullptr;
    return FbValueBoundary(ComPtr<IStream>(), [&] { return ReadBytes(EngineNumber(column)); });
}

bool CDBRow_FB::GetVariant(int32_t column, VARIANT* value)
{
    // Every failure, a missing row and an unconvertible type included, is published and answers false.
    return FbValueBoundary(false, [&] {
        if (!m_row)
            throw EFail();
        const int32_t number = EngineNumber(column);
        Variant result;
        switch (const DataType type = m_row->ColumnType(number)) {
        case DataType::Array:
            return true;
        case DataType::Blob:
            result = Variant(static_cast<IUnknown*>(ReadBytes(number).Get()));
            break;
        case DataType::Date:
        case DataType::Time: {
            SYSTEMTIME time{};
            if (!ReadDateTime(number, time))
                return false;
            result = TextVariant(type == DataType::Date ? DateToStr(time) : TimeToStr(time));
            break;
        }
        case DataType::Text:
            result = TextVariant(ReadString(number, {}));
            break;
        case DataType::Int16:
        case DataType::Int32:
        case DataType::Int64:
            result = m_row->ColumnScale(number) > 0 ? Variant(ScaledInteger(number))
                                                    : IntegerVariant(StoredInteger(number));
            break;
        case DataType::Float:
        case DataType::Double: {
            double read = 0.0;
            ReadDouble(number, read);
            result = Variant(read);
            break;
        }
        default:
            throw EFail();
        }
        PutVariant(value, std::move(result));
        return true;
    });
}

int32_t CDBRow_FB::GetColumnCount()
{
    return m_row ? FbValueBoundary(0, [&] { return m_row->Columns(); }) : 0;
}

std::string CDBRow_FB::GetColumnName(int32_t column)
{
    if (!m_row)
        return {};
    return FbValueBoundary(std::string(), [&] {
        const char* alias = m_row->ColumnAlias(EngineNumber(column));
        return std::string(alias ? alias : "");
    });
}

int32_t CDBRow_FB::GetColumnType(int32_t column)
{
    if (!m_row)
        return -1;
    return FbValueBoundary(0, [&]() -> int32_t {
        const int32_t number = EngineNumber(column);
        const DataType type = m_row->ColumnType(number);
        if (type == DataType::Int32 && m_row->ColumnScale(number) > 0)
            return dctReal;
        const auto code = static_cast<size_t>(type);
        return code < std::size(kColumnTypes) ? kColumnTypes[code] : dctUnknown;
    });
}

bool CDBRow_FB::IsNull(int32_t column)
{
    return m_row ? FbValueBoundary(true, [&] { return m_row->IsNull(EngineNumber(column)); }) : true;
}

HRESULT CDBRow_FB::GetTransaction(IDBTransaction** transaction)
{
    if (!transaction)
        return E_POINTER;
    return m_rowset ? m_rowset->GetTransaction(transaction) : E_FAIL;
}

HRESULT CDBRow_FB::GetQueryInfo(IDBQueryInfo** info)
{
    return m_rowset ? m_rowset->GetQueryInfo(info) : E_FAIL;
}

HRESULT CDBRow_FB::GetRowset(IDBRowset** rowset)
{
    if (!rowset)
        return E_POINTER;
    *rowset = ComPtr(m_rowset).Detach();
    return S_OK;
}
