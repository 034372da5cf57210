#include "dataaccess/fbaccess/value_access.h"

#include "dataaccess/fbaccess/conversions.h"
#include "dataaccess/fbaccess/row_impl.h"

namespace FbAccess {
namespace {

using namespace fbaccess_detail;

constexpr char kNullTarget[] = "Null pointer detected";
constexpr char kNullSource[] = "null char* pointer detected.";
constexpr char kNegativeLength[] = "Length must be >= 0";

// Dialect 1 has no DATE or TIME of its own, and keeps dates in TIMESTAMP columns.
bool HasOnlyTimestamps(const RowImpl& row)
{
    return row.Dialect() == SQL_DIALECT_V5;
}

int32_t NumberOf(RowImpl& row, Column column)
{
    return column.name ? row.FindColumn(column.name) : column.number;
}

bool Read(RowImpl& row, Column column, ValueType valueType, void* value)
{
    return row.GetValue(NumberOf(row, column), valueType, value);
}

// The id of a blob or an array means nothing in another connection or transaction.
template <class Object>
void RequireSameBindings(const RowImpl& row, const Object* object, const char* origin,
                         const char* interfaceName)
{
    if (!object)
        return;
    if (const DatabaseRef own = row.DatabasePtr(); own && own.Get() != object->DatabasePtr().Get())
        throw LogicExceptionImpl(origin, "%s and Row attached to different databases", interfaceName);
    if (const TransactionRef own = row.TransactionPtr(); own && own.Get() != object->TransactionPtr().Get())
        throw LogicExceptionImpl(origin, "%s and Row attached to different transactions", interfaceName);
}

// A name that fills its field loses its last character to the zero.
template <size_t FieldSize>
const char* Terminated(char (&name)[FieldSize], short& length)
{
    length = std::clamp<short>(length, 0, FieldSize - 1);
    name[length] = '\0';
    return name;
}

} // namespace

void ValueAccess::SetNull(int32_t number)
{
    RowFor(Need::Parameters, "SetNull").SetNullValue(number);
}

void ValueAccess::Set(int32_t number, const ArrayRef& value)
{
    RowImpl& row = RowFor(Need::Parameters, "Set[Array]");
    RequireSameBindings(row, value.Get(), "Row::Set[Array]", "IArray");
    row.SetValue(number, vtArray, value.Get());
}

void ValueAccess::Set(int32_t number, const BlobRef& value)
{
    RowImpl& row = RowFor(Need::Parameters, "Set[Blob]");
    RequireSameBindings(row, value.Get(), "Row::Set[Blob]", "IBlob");
    row.SetValue(number, vtBlob, value.Get());
}

void ValueAccess::Set(int32_t number, const Time& value)
{
    RowImpl& row = RowFor(Need::Parameters, "Set[Time]");
    Require(!HasOnlyTimestamps(row), "Row::Set[Time]", "Requires use of a dialect 3 database.");
    row.SetValue(number, vtTime, &value);
}

void ValueAccess::Set(int32_t number, const Date& value)
{
    RowImpl& row = RowFor(Need::Parameters, "Set[Date]");
    if (HasOnlyTimestamps(row))
        row.Set(number, Timestamp(value));
    else
        row.SetValue(number, vtDate, &value);
}

void ValueAccess::Set(int32_t number, const DBKey& value)
{
    RowFor(Need::Parameters, "Set[DBKey]").SetValue(number, vtDBKey, &value);
}

void ValueAccess::Set(int32_t number, const Timestamp& value)
{
    RowFor(Need::Parameters, "Set[Timestamp]").SetValue(number, vtTimestamp, &value);
}

void ValueAccess::Set(int32_t number, double value)
{
    RowFor(Need::Parameters, "Set[double]").SetValue(number, vtDouble, &value);
}

void ValueAccess::Set(int32_t number, float value)
{
    RowFor(Need::Parameters, "Set[float]").SetValue(number, vtFloat, &value);
}

void ValueAccess::Set(int32_t number, int64_t value)
{
    RowFor(Need::Parameters, "Set[int64_t]").SetValue(number, vtInt64, &value);
}

void ValueAccess::Set(int32_t number, int32_t value)
{
    RowFor(Need::Parameters, "Set[int32_t]").SetValue(number, vtInt32, &value);
}

void ValueAccess::Set(int32_t number, int16_t value)
{
    RowFor(Need::Parameters, "Set[int16_t]").SetValue(number, vtInt16, &value);
}

void ValueAccess::Set(int32_t number, const std::string& value)
{
    RowFor(Need::Parameters, "Set[string]").SetValue(number, vtString, &value);
}

void ValueAccess::Set(int32_t number, bool value)
{
    RowFor(Need::Parameters, "Set[bool]").SetValue(number, vtBool, &value);
}

void ValueAccess::Set(int32_t number, const char* value)
{
    RowImpl& row = RowFor(Need::Parameters, "Set[char*]");
    Require(value, "Row::Set[char*]", kNullSource);
    const std::string_view text = value;
    row.SetValue(number, vtBytes, &text);
}

void ValueAccess::Set(int32_t number, const void* bytes, int32_t length)
{
    constexpr char kOrigin[] = "Row::Set[void*]";
    RowImpl& row = RowFor(Need::Parameters, "Set[void*]");
    Require(bytes, kOrigin, kNullSource);
    Require(length >= 0, kOrigin, kNegativeLength);
    const std::string_view value(static_cast<const char*>(bytes), length);
    row.SetValue(number, vtBytes, &value);
}

bool ValueAccess::IsNull(Column column)
{
    RowImpl& row = RowFor(Need::Values, "IsNull");
    return row.IsNullValue(NumberOf(row, column));
}

bool ValueAccess::Get(Column column, ArrayRef& value)
{
    return Read(RowFor(Need::Values, "Get"), column, vtArray, value.Get());
}

bool ValueAccess::Get(Column column, BlobRef& value)
{
    return Read(RowFor(Need::Values, "Get"), column, vtBlob, value.Get());
}

bool ValueAccess::Get(Column column, DBKey& value)
{
    return Read(RowFor(Need::Values, "Get"), column, vtDBKey, &value);
}

bool ValueAccess::Get(Column column, Time& value)
{
    return Read(RowFor(Need::Values, "Get"), column, vtTime, &value);
}

bool ValueAccess::Get(Column column, Timestamp& value)
{
    return Read(RowFor(Need::Values, "Get"), column, vtTimestamp, &value);
}

bool ValueAccess::Get(Column column, double& value)
{
    return Read(RowFor(Need::Values, "Get"), column, vtDouble, &value);
}

bool ValueAccess::Get(Column column, float& value)
{
    return Read(RowFor(Need::Values, "Get"), column, vtFloat, &value);
}

bool ValueAccess::Get(Column column, int64_t& value)
{
    return Read(RowFor(Need::Values, "Get"), column, vtInt64, &value);
}

bool ValueAccess::Get(Column column, int32_t& value)
{
    return Read(RowFor(Need::Values, "Get"), column, vtInt32, &value);
}

bool ValueAccess::Get(Column column, int16_t& value)
{
    return Read(RowFor(Need::Values, "Get"), column, vtInt16, &value);
}

bool ValueAccess::Get(Column column, bool& value)
{
    return Read(RowFor(Need::Values, "Get"), column, vtBool, &value);
}

bool ValueAccess::Get(Column column, Date& value)
{
    RowImpl& row = RowFor(Need::Values, "Get");
    if (!HasOnlyTimestamps(row))
        return Read(row, column, vtDate, &value);
    Timestamp timestamp;
    if (!row.Get(column, timestamp))
        return false;
    value = timestamp;
    return true;
}

bool ValueAccess::Get(Column column, std::string& value)
{
    return Read(RowFor(Need::Values, column.name ? "GetString" : "Get"), column, vtString, &value);
}

bool ValueAccess::Get(Column column, void* bytes, int32_t& length)
{
    RowImpl& row = RowFor(Need::Values, column.name ? "Get[void*,int]" : "Get");
    const int32_t number = NumberOf(row, column);
    Require(bytes, "Row::Get", kNullTarget);
    Require(length >= 0, "Row::Get", kNegativeLength);
    std::string_view value;
    if (!row.GetValue(number, vtBytes, &value))
        return false;
    length = static_cast<int32_t>(value.copy(static_cast<char*>(bytes), length));
    return true;
}

bool ValueAccess::Get(Column column, char* text)
{
    RowImpl& row = RowFor(Need::Values, column.name ? "Get[char*]" : "Get");
    const int32_t number = NumberOf(row, column);
    Require(text, "Row::Get", kNullTarget);
    std::string_view value;
    if (!row.GetValue(number, vtBytes, &value))
        return false;
    WriteTerminated(text, value);
    return true;
}

int32_t ValueAccess::ColumnNum(const std::string& name)
{
    return RowFor(Need::Values, "ColumnNum").FindColumn(name);
}

const char* ValueAccess::ColumnName(int32_t number)
{
    XSQLVAR& column = RowFor(Need::Values, "ColumnName").Variable(number, "Row::ColumName");
    return Terminated(column.sqlname, column.sqlname_length);
}

const char* ValueAccess::ColumnAlias(int32_t number)
{
    XSQLVAR& column = RowFor(Need::Values, "ColumnAlias").Variable(number, "Row::ColumnAlias");
    return Terminated(column.aliasname, column.aliasname_length);
}

const char* ValueAccess::ColumnTable(int32_t number)
{
    XSQLVAR& column = RowFor(Need::Values, "ColumnTable").Variable(number, "Row::ColumnTable");
    return Terminated(column.relname, column.relname_length);
}

DataType ValueAccess::ColumnType(int32_t number)
{
    constexpr char kOrigin[] = "Row::ColumnType";
    return RequireSqlType(RowFor(Need::Types, "ColumnType").Variable(number, kOrigin), kOrigin).dataType;
}

int32_t ValueAccess::ColumnSubtype(int32_t number)
{
    return RowFor(Need::Types, "ColumnSubtype").Variable(number, "Row::ColumnSubtype").sqlsubtype;
}

int32_t ValueAccess::ColumnSize(int32_t number)
{
    return RowFor(Need::Sizes, "ColumnSize").Variable(number, "Row::ColumnSize").sqllen;
}

int32_t ValueAccess::ColumnScale(int32_t number)
{
    return -RowFor(Need::Sizes, "ColumnScale").Variable(number, "Row::ColumnScale").sqlscale;
}

int32_t ValueAccess::Columns()
{
    return RowFor(Need::Values, "Columns").Area()->sqld;
}

template <class Value>
bool IStatement::GetThroughPointer(Column column, Value* value)
{
    RowImpl& row = RowFor(Need::Values, "Get");
    Require(value, "Statement::Get", kNullTarget);
    return row.Get(column, *value);
}

bool IStatement::Get(Column column, double* value)
{
    return GetThroughPointer(column, value);
}

bool IStatement::Get(Column column, float* value)
{
    return GetThroughPointer(column, value);
}

bool IStatement::Get(Column column, int64_t* value)
{
    return GetThroughPointer(column, value);
}

bool IStatement::Get(Column column, int32_t* value)
{
    return GetThroughPointer(column, value);
}

bool IStatement::Get(Column column, int16_t* value)
{
    return GetThroughPointer(column, value);
}

bool IStatement::Get(Column column, bool* value)
{
    return GetThroughPointer(column, value);
}

} // namespace FbAccess
