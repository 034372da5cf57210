#include "dataaccess/fbaccess/row_impl.h"

#include "dataaccess/fbaccess/array_impl.h"
#include "dataaccess/fbaccess/blob_impl.h"
#include "dataaccess/fbaccess/conversions.h"
#include "dataaccess/fbaccess/statement_impl.h"

#include <cctype>

namespace fbaccess_detail {
namespace {

constexpr short kNull = -1;
constexpr short kNotNull = 0;
constexpr char kGetOrigin[] = "RowImpl::GetValue";
constexpr char kSetOrigin[] = "RowImpl::SetValue";

size_t WordsFor(size_t bytes)
{
    return (bytes + sizeof(int64_t) - 1) / sizeof(int64_t);
}

size_t AreaWords(size_t variables)
{
    return WordsFor(XSQLDA_LENGTH(std::max<size_t>(variables, 1)));
}

bool IsNullable(const XSQLVAR& variable)
{
    return variable.sqltype & kNullable;
}

bool HoldsNull(const XSQLVAR& variable)
{
    return IsNullable(variable) && *variable.sqlind != kNotNull;
}

bool IsVarying(const XSQLVAR& variable)
{
    return (variable.sqltype & ~kNullable) == SQL_VARYING;
}

// The characters that a text variable has room for; a VARCHAR keeps its length before them.
std::span<char> TextRoom(const XSQLVAR& variable)
{
    return {variable.sqldata + (IsVarying(variable) ? sizeof(uint16_t) : 0),
            static_cast<uint16_t>(variable.sqllen)};
}

size_t ValueWords(const XSQLVAR& variable)
{
    const SqlType& type = RequireSqlType(variable, "RowImpl::AllocVariables");
    return WordsFor(type.size +
                    (type.dataType == DataType::Text ? static_cast<uint16_t>(variable.sqllen) : 0));
}

bool ReadText(const XSQLVAR& variable, ValueType valueType, void* value)
{
    const std::span<char> room = TextRoom(variable);
    std::string_view text(room.data(), room.size());
    if (IsVarying(variable))
        text = text.substr(0, LoadStored<uint16_t>(variable.sqldata));

    if (valueType == vtString)
        static_cast<std::string*>(value)->assign(text);
    else if (valueType == vtBytes)
        *static_cast<std::string_view*>(value) = text;
    else if (valueType == vtBool)
        *static_cast<bool*>(value) = TextToBool(text);
    else if (valueType == vtDBKey && !IsVarying(variable))
        static_cast<DBKey*>(value)->SetKey(text.data(), variable.sqllen);
    else
        return false;
    return true;
}

// Answers the characters of `text` as they are stored.
std::span<char> StoreText(XSQLVAR& variable, std::string_view text)
{
    const std::span<char> room = TextRoom(variable);
    text = text.substr(0, room.size());
    WritePadded(room.data(), IsVarying(variable) ? text.size() : room.size(), text);
    if (IsVarying(variable))
        PutStored(variable.sqldata, static_cast<uint16_t>(text.size()));
    return room.first(text.size());
}

bool WriteText(XSQLVAR& variable, ValueType valueType, const void* value)
{
    if (valueType == vtString) {
        // A string is a text, not bytes: whatever follows a zero in it is stored as zeros.
        const std::span<char> stored = StoreText(variable, *static_cast<const std::string*>(value));
        std::fill(std::ranges::find(stored, '\0'), stored.end(), '\0');
    } else if (valueType == vtBytes) {
        StoreText(variable, *static_cast<const std::string_view*>(value));
    } else if (valueType == vtBool) {
        StoreText(variable, BoolToText(*static_cast<const bool*>(value)));
    } else if (valueType == vtDBKey && !IsVarying(variable)) {
        static_cast<const DBKey*>(value)->GetKey(variable.sqldata, variable.sqllen);
    } else {
        return false;
    }
    return true;
}

ISC_QUAD* IdIn(const XSQLVAR& variable)
{
    return reinterpret_cast<ISC_QUAD*>(variable.sqldata);
}

// The object behind a vtBlob or vtArray value.
template <class Impl, class Interface>
Impl& ObjectIn(const void* value, const char* origin)
{
    auto* object = dynamic_cast<Impl*>(static_cast<Interface*>(const_cast<void*>(value)));
    Require(object, origin, "Unexpected null pointer detected.");
    return *object;
}

bool ReadArray(const XSQLVAR& variable, ValueType valueType, void* value)
{
    if (valueType != vtArray)
        return false;
    ObjectIn<ArrayImpl, IArray>(value, kGetOrigin).SetId(IdIn(variable));
    return true;
}

bool WriteArray(XSQLVAR& variable, ValueType valueType, const void* value)
{
    if (valueType != vtArray)
        return false;
    // The id now belongs to the row: the object's next write must make a new array.
    ArrayImpl& array = ObjectIn<ArrayImpl, IArray>(value, kSetOrigin);
    array.GetId(IdIn(variable));
    array.ResetId();
    return true;
}

} // namespace

RowImpl::RowImpl(int32_t dialect, int32_t variables, DatabaseImpl* database, TransactionImpl* transaction)
    : m_dialect(dialect), m_database(database), m_transaction(transaction)
{
    Resize(variables);
}

RowImpl::RowImpl(int32_t dialect, int32_t variables, StatementImpl* statement)
    : m_dialect(dialect), m_statement(statement)
{
    Resize(variables);
}

RowImpl::RowImpl(const RowImpl& other) : RowImpl(other, other.m_statement.Get()) {}

RowImpl::RowImpl(const RowImpl& other, StatementImpl* statement)
    : Counted(other), m_area(other.m_area), m_values(other.m_values), m_updated(other.m_updated),
      m_dialect(other.m_dialect), m_database(other.m_database), m_transaction(other.m_transaction),
      m_statement(statement)
{
    // The copied descriptors still point into the other row's values.
    const auto rebase = [&]<class Value>(Value*& pointer) {
        if (pointer)
            pointer = reinterpret_cast<Value*>(
                m_values.data() + (reinterpret_cast<const int64_t*>(pointer) - other.m_values.data()));
    };
    for (XSQLVAR& variable : Variables()) {
        rebase(variable.sqldata);
        rebase(variable.sqlind);
    }
}

RowImpl::~RowImpl() = default;

RowImpl& RowImpl::RowFor(Need, const char* operation)
{
    if (m_area.empty())
        ThrowLogic(std::string("Row::") + operation, kRowNotInitialized);
    return *this;
}

void RowImpl::Free(bool full)
{
    m_area.clear();
    m_values.clear();
    m_updated.clear();
    if (full) {
        m_dialect = 0;
        Rebind(nullptr, nullptr);
    }
}

void RowImpl::Resize(int32_t variables)
{
    Free(false);
    m_area.resize(AreaWords(variables));
    Area()->version = SQLDA_VERSION1;
    Area()->sqln = static_cast<short>(variables);
    m_updated.assign(variables, false);
}

void RowImpl::ShrinkToDescribed()
{
    const size_t variables = Variables().size();
    Area()->sqln = static_cast<short>(variables);
    m_area.resize(AreaWords(variables));
    m_updated.resize(variables);
}

void RowImpl::Rebind(DatabaseImpl* database, TransactionImpl* transaction)
{
    m_database = database;
    m_transaction = transaction;
}

std::span<XSQLVAR> RowImpl::Variables()
{
    XSQLDA* area = Area();
    return area ? std::span(area->sqlvar, std::min(area->sqld, area->sqln)) : std::span<XSQLVAR>();
}

XSQLVAR& RowImpl::Variable(int32_t number, const char* origin)
{
    const std::span<XSQLVAR> variables = Variables();
    Require(number >= 1 && number <= std::ssize(variables), origin, "Variable index out of range.");
    return variables[number - 1];
}

void RowImpl::AllocVariables()
{
    // One block holds each value followed by a word for its NULL indicator.
    size_t words = 0;
    for (const XSQLVAR& variable : Variables())
        words += ValueWords(variable) + 1;
    m_values.assign(words, 0);

    int64_t* next = m_values.data();
    for (XSQLVAR& variable : Variables()) {
        variable.sqldata = reinterpret_cast<char*>(next);
        next += ValueWords(variable);
        variable.sqlind = IsNullable(variable) ? new (next) short(kNull) : nullptr;
        ++next;
        if (FindSqlType(variable.sqltype)->dataType == DataType::Text)
            std::ranges::fill(TextRoom(variable), ' ');
    }
}

bool RowImpl::MissingValues()
{
    return m_updated.find(false) < Variables().size();
}

bool RowImpl::ColumnUpdated(int32_t number)
{
    RowFor(Need::Values, "ColumnUpdated").Variable(number, "Row::ColumnUpdated");
    return m_updated[number - 1];
}

bool RowImpl::Updated()
{
    return RowFor(Need::Values, "ColumnUpdated").m_updated.find(true) != std::string::npos;
}

// A row that is handed out may outlive the database and the transaction; its statement learns of that.
DatabaseImpl* RowImpl::Database() const
{
    return m_statement ? m_statement->Database() : m_database;
}

TransactionImpl* RowImpl::Transaction() const
{
    return m_statement ? m_statement->Transaction() : m_transaction;
}

DatabaseRef RowImpl::DatabasePtr() const
{
    return Database();
}

TransactionRef RowImpl::TransactionPtr() const
{
    return Transaction();
}

int32_t RowImpl::FindColumn(std::string_view name)
{
    constexpr char kOrigin[] = "Row::ColumnNum";
    Require(!name.empty(), kOrigin, "Column name <empty> not found.");
    name = name.substr(0, sizeof(XSQLVAR::sqlname));
    const auto matches = [&](const char* stored, short length) {
        return std::ranges::equal(name, std::string_view(stored, length), {}, [](unsigned char letter) {
            return static_cast<char>(std::toupper(letter));
        });
    };
    const auto hasName = [&](const XSQLVAR& column) {
        return matches(column.sqlname, column.sqlname_length);
    };
    const auto hasAlias = [&](const XSQLVAR& column) {
        return matches(column.aliasname, column.aliasname_length);
    };

    const std::span<XSQLVAR> columns = Variables();
    auto found = std::ranges::find_if(columns, hasName);
    if (found == columns.end())
        found = std::ranges::find_if(columns, hasAlias);
    Require(found != columns.end(), kOrigin, "Could not find matching column.");
    return static_cast<int32_t>(found - columns.begin()) + 1;
}

bool RowImpl::IsNullValue(int32_t number)
{
    return HoldsNull(Variable(number, "Row::IsNull"));
}

void RowImpl::SetNullValue(int32_t number)
{
    XSQLVAR& variable = Variable(number, "Row::SetNull");
    Require(IsNullable(variable), "Row::SetNull", "This column can't be null.");
    *variable.sqlind = kNull;
    m_updated[number - 1] = true;
}

bool RowImpl::ReadBlob(const XSQLVAR& variable, ValueType valueType, void* value) const
{
    if (valueType == vtBlob) {
        ObjectIn<BlobImpl, IBlob>(value, kGetOrigin).SetId(IdIn(variable));
    } else if (valueType == vtString) {
        BlobImpl blob(Database(), Transaction());
        blob.SetId(IdIn(variable));
        blob.Load(*static_cast<std::string*>(value));
    } else {
        return false;
    }
    return true;
}

bool RowImpl::WriteBlob(XSQLVAR& variable, ValueType valueType, const void* value) const
{
    if (valueType == vtBlob) {
        ObjectIn<BlobImpl, IBlob>(value, kSetOrigin).GetId(IdIn(variable));
    } else if (valueType == vtString) {
        BlobImpl blob(Database(), Transaction());
        blob.Save(*static_cast<const std::string*>(value));
        blob.GetId(IdIn(variable));
    } else {
        return false;
    }
    return true;
}

bool RowImpl::GetValue(int32_t number, ValueType valueType, void* value)
{
    const XSQLVAR& variable = Variable(number, kGetOrigin);
    if (HoldsNull(variable))
        return false;

    const auto read = [&](DataType type) {
        switch (type) {
        case DataType::Text:
            return ReadText(variable, valueType, value);
        case DataType::Blob:
            return ReadBlob(variable, valueType, value);
        case DataType::Array:
            return ReadArray(variable, valueType, value);
        default:
            return ReadScalar({type, variable.sqlscale}, variable.sqldata, valueType, value, kGetOrigin);
        }
    };
    if (!read(RequireSqlType(variable, kGetOrigin).dataType))
        throw WrongTypeImpl(kGetOrigin, variable.sqltype, valueType, "Incompatible types.");
    return true;
}

void RowImpl::SetValue(int32_t number, ValueType valueType, const void* value)
{
    XSQLVAR& variable = Variable(number, kSetOrigin);
    Require(value, kSetOrigin, "Unexpected null pointer detected.");

    const auto write = [&](DataType type) {
        switch (type) {
        case DataType::Text:
            return WriteText(variable, valueType, value);
        case DataType::Blob:
            return WriteBlob(variable, valueType, value);
        case DataType::Array:
            return WriteArray(variable, valueType, value);
        default:
            return WriteScalar({type, variable.sqlscale}, variable.sqldata, valueType, value, kSetOrigin);
        }
    };
    const SqlType* type = FindSqlType(variable.sqltype);
    Require(type, kSetOrigin, "The field uses an unsupported SQL type !");
    if (!write(type->dataType))
        throw WrongTypeImpl(kSetOrigin, variable.sqltype, valueType, "Incompatible types.");
    if (IsNullable(variable))
        *variable.sqlind = kNotNull;
    m_updated[number - 1] = true;
}

} // namespace fbaccess_detail
