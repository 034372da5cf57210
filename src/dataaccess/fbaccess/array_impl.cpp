#include "dataaccess/fbaccess/array_impl.h"

#include "dataaccess/fbaccess/conversions.h"

#include <span>

namespace fbaccess_detail {
namespace {

using FbAccess::ADT;

constexpr char kReadOrigin[] = "Array::ReadTo";
constexpr char kWriteOrigin[] = "Array::WriteFrom";
constexpr char kIncompatible[] = "Incompatible types.";

struct ElementKind
{
    uint8_t code;
    DataType type;
    // The bytes that an element takes in a slice beyond its length.
    size_t extraBytes = 0;
};

constexpr ElementKind kElementKinds[] = {
    {blr_short, DataType::Int16},     {blr_long, DataType::Int32},          {blr_int64, DataType::Int64},
    {blr_float, DataType::Float},     {blr_double, DataType::Double},       {blr_sql_date, DataType::Date},
    {blr_sql_time, DataType::Time},   {blr_timestamp, DataType::Timestamp}, {blr_text, DataType::Text},
    {blr_varying, DataType::Text, 2}, {blr_cstring, DataType::Text, 1},
};

struct CallerKind
{
    ADT code;
    ValueType type;
    // For a text, the bytes beside the element's characters.
    size_t size;
};

constexpr CallerKind kCallerKinds[] = {
    {ADT::adtDate, vtDate, sizeof(Date)},
    {ADT::adtTime, vtTime, sizeof(Time)},
    {ADT::adtTimestamp, vtTimestamp, sizeof(Timestamp)},
    {ADT::adtString, vtString, 1},
    {ADT::adtBool, vtBool, sizeof(bool)},
    {ADT::adtInt16, vtInt16, sizeof(int16_t)},
    {ADT::adtInt32, vtInt32, sizeof(int32_t)},
    {ADT::adtInt64, vtInt64, sizeof(int64_t)},
    {ADT::adtFloat, vtFloat, sizeof(float)},
    {ADT::adtDouble, vtDouble, sizeof(double)},
};

const ElementKind* FindElementKind(const ISC_ARRAY_DESC& description)
{
    const auto kind = std::ranges::find(kElementKinds, description.array_desc_dtype, &ElementKind::code);
    return kind != std::end(kElementKinds) ? kind : nullptr;
}

std::string_view TextUpTo(const char* text, size_t length)
{
    return {text, std::find(text, text + length, '\0')};
}

// Converts between the elements of a slice and those of a caller's buffer.
class ElementConverter
{
public:
    ElementConverter(const ISC_ARRAY_DESC& description, ADT callerType, const char* origin)
        : m_format(ConvertibleType(description, origin), description.array_desc_scale),
          m_length(description.array_desc_length), m_varying(description.array_desc_dtype == blr_varying)
    {
        const auto kind = std::ranges::find(kCallerKinds, callerType, &CallerKind::code);
        m_caller = kind != std::end(kCallerKinds) ? kind : nullptr;
    }

    size_t CallerSize() const { return m_caller->size + (m_caller->type == vtString ? m_length : 0); }

    // These two answer false when the types do not go together.
    bool Read(const char* slot, char* value) const
    {
        if (!m_caller || (m_format.type == DataType::Float && m_format.IsScaled()))
            return false;
        if (m_format.type != DataType::Text)
            return ReadScalar(m_format, slot, m_caller->type, value, kReadOrigin);

        // In a slice the engine ends a varying text with a zero, and keeps no length before it.
        const std::string_view text = m_varying ? TextUpTo(slot, m_length) : std::string_view(slot, m_length);
        if (m_caller->type == vtString)
            WriteTerminated(value, text);
        else if (m_caller->type == vtBool)
            PutStored(value, TextToBool(text));
        else
            return false;
        return true;
    }

    bool Write(char* slot, const char* value) const
    {
        if (!m_caller)
            return false;
        if (m_format.type != DataType::Text)
            return WriteScalar(m_format, slot, m_caller->type, value, kWriteOrigin);
        if (m_caller->type != vtString && m_caller->type != vtBool)
            return false;

        const std::string_view text =
            m_caller->type == vtBool ? BoolToText(LoadStored<bool>(value)) : TextUpTo(value, m_length);
        if (m_varying)
            WriteTerminated(slot, text);
        else
            WritePadded(slot, m_length, text);
        return true;
    }

private:
    static DataType ConvertibleType(const ISC_ARRAY_DESC& description, const char* origin)
    {
        const ElementKind* kind = FindElementKind(description);
        Require(kind && kind->code != blr_cstring, origin, "Unknown sql type.");
        return kind->type;
    }

    ScalarFormat m_format;
    size_t m_length;
    bool m_varying;
    const CallerKind* m_caller;
};

} // namespace

ArrayImpl::ArrayImpl(DatabaseImpl* database, TransactionImpl* transaction)
{
    AttachDatabase(database);
    if (transaction)
        AttachTransaction(transaction);
}

void ArrayImpl::AttachDatabase(DatabaseImpl* database)
{
    constexpr char kOrigin[] = "Array::AttachDatabase";
    Require(database, kOrigin, "Can't attach a 0 Database object.");
    Require(database->Instance(), kOrigin, "Instance is missing.");
    m_database.Bind(*database);
}

void ArrayImpl::AttachTransaction(TransactionImpl* transaction)
{
    Require(transaction, "Array::AttachTransaction", "Can't attach a 0 Transaction object.");
    m_transaction.Bind(*transaction);
}

DatabaseRef ArrayImpl::DatabasePtr() const
{
    Require(m_database, "Array::DatabasePtr", kNoDatabase);
    return m_database.Get();
}

TransactionRef ArrayImpl::TransactionPtr() const
{
    Require(m_transaction, "Array::TransactionPtr", kNoTransaction);
    return m_transaction.Get();
}

void ArrayImpl::GetId(ISC_QUAD* id) const
{
    Require(id, "ArrayImpl::GetId", "Null Id reference detected.");
    *id = m_id;
}

void ArrayImpl::SetId(const ISC_QUAD* id)
{
    Require(id, "ArrayImpl::SetId", "Null Id reference detected.");
    m_id = *id;
    m_idAssigned = true;
}

void ArrayImpl::ResetId()
{
    m_id = {};
    m_idAssigned = false;
}

const ISC_ARRAY_DESC& ArrayImpl::Description(const char* origin) const
{
    Require(m_described, origin, "Array description not set.");
    return m_description;
}

ISC_ARRAY_BOUND& ArrayImpl::BoundOf(int32_t dimension, const char* origin)
{
    Require(dimension >= 0 && dimension < Description(origin).array_desc_dimensions, origin,
            "Invalid dimension.");
    return m_description.array_desc_bounds[dimension];
}

void ArrayImpl::RequireBound(const char* origin) const
{
    Require(m_database, origin, kNoDatabase);
    Require(m_transaction, origin, kNoTransaction);
}

GDS& ArrayImpl::RequireGds(const char* origin) const
{
    return m_database->RequireGds(origin, "No instance is created.");
}

GDS& ArrayImpl::RequireSlice(int32_t count, const char* origin) const
{
    Description(origin);
    RequireBound(origin);
    Require(count == m_elementCount, origin, "Wrong count of array elements");
    return RequireGds(origin);
}

void ArrayImpl::Lookup(const std::string& table, const std::string& column)
{
    constexpr char kOrigin[] = "Array::Lookup";
    RequireBound(kOrigin);
    GDS& gds = RequireGds(kOrigin);
    ResetId();

    // A failed lookup may leave half a description, which would not match the slice.
    ISC_ARRAY_DESC description = {};
    CallEngine(gds, &GDS::isc_array_lookup_bounds, &m_database->GetHandle(), &m_transaction->GetHandle(),
               table.c_str(), column.c_str(), &description)
        .Check(kOrigin, "isc_array_lookup_bounds failed.");
    m_description = description;
    SizeSlice();
    m_described = true;
}

void ArrayImpl::SizeSlice()
{
    int32_t count = 1;
    for (const ISC_ARRAY_BOUND& bound :
         std::span(m_description.array_desc_bounds).first(m_description.array_desc_dimensions))
        count *= bound.array_bound_upper - bound.array_bound_lower + 1;
    const ElementKind* kind = FindElementKind(m_description);
    m_slotSize = m_description.array_desc_length + (kind ? kind->extraBytes : 0);
    m_slice = std::vector<char>(m_slotSize * count);
    m_elementCount = count;
}

DataType ArrayImpl::ElementType()
{
    constexpr char kOrigin[] = "Array::ElementType";
    const ElementKind* kind = FindElementKind(Description(kOrigin));
    Require(kind, kOrigin, "Found an unknown sqltype !");
    return kind->type;
}

void ArrayImpl::Bounds(int32_t dimension, int32_t* lower, int32_t* upper)
{
    constexpr char kOrigin[] = "Array::Bounds";
    Description(kOrigin);
    const ISC_ARRAY_BOUND& bound = BoundOf(dimension, kOrigin);
    Require(lower && upper, kOrigin, "Null reference detected.");
    *lower = bound.array_bound_lower;
    *upper = bound.array_bound_upper;
}

void ArrayImpl::SetBounds(int32_t dimension, int32_t lower, int32_t upper)
{
    constexpr char kOrigin[] = "Array::SetBounds";
    Description(kOrigin);
    RequireBound(kOrigin);
    ISC_ARRAY_BOUND& bound = BoundOf(dimension, kOrigin);
    Require(bound.array_bound_lower <= lower && lower <= upper && upper <= bound.array_bound_upper, kOrigin,
            "Invalid bounds. You can only narrow the bounds.");
    bound = {static_cast<short>(lower), static_cast<short>(upper)};
    SizeSlice();
}

void ArrayImpl::MoveSlice(GDS& gds, decltype(GDS::isc_array_get_slice) GDS::*entry, const char* origin,
                          const char* failure)
{
    auto length = static_cast<ISC_LONG>(m_slice.size());
    const EngineStatus status = CallEngine(gds, entry, &m_database->GetHandle(), &m_transaction->GetHandle(),
                                           &m_id, &m_description, m_slice.data(), &length);
    status.Check(origin, failure);
    if (length != std::ssize(m_slice))
        throw SQLExceptionImpl(status, origin, "Internal buffer size discrepancy.");
}

void ArrayImpl::ReadTo(ADT type, void* buffer, int32_t count)
{
    Require(m_idAssigned, kReadOrigin, "Array Id not read from column.");
    MoveSlice(RequireSlice(count, kReadOrigin), &GDS::isc_array_get_slice, kReadOrigin,
              "isc_array_get_slice failed.");

    const ElementConverter converter(m_description, type, kReadOrigin);
    char* value = static_cast<char*>(buffer);
    for (size_t at = 0; at < m_slice.size(); at += m_slotSize, value += converter.CallerSize())
        Require(converter.Read(&m_slice[at], value), kReadOrigin, kIncompatible);
}

void ArrayImpl::WriteFrom(ADT type, const void* buffer, int32_t count)
{
    GDS& gds = RequireSlice(count, kWriteOrigin);
    const ElementConverter converter(m_description, type, kWriteOrigin);
    const char* value = static_cast<const char*>(buffer);
    for (size_t at = 0; at < m_slice.size(); at += m_slotSize, value += converter.CallerSize()) {
        if (converter.Write(&m_slice[at], value))
            continue;
        if (m_description.array_desc_dtype == blr_int64)
            throw LogicExceptionImpl(kWriteOrigin, "Incompatible types (blr_int64 and ADT %d).", type);
        ThrowLogic(kWriteOrigin, kIncompatible);
    }
    MoveSlice(gds, &GDS::isc_array_put_slice, kWriteOrigin, "isc_array_put_slice failed.");
}

} // namespace fbaccess_detail
