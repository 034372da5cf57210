#pragma once

#include "dataaccess/fbaccess/counted_ref.h"
#include "dataaccess/fbaccess/values.h"

#include <cstdint>
#include <string>

namespace fbaccess_detail {
class RowImpl;
}

namespace FbAccess {

// What a column, a parameter or an array element holds.
enum class DataType : int32_t
{
    Array,
    Blob,
    Date,
    Time,
    Timestamp,
    Text,
    Int16,
    Int32,
    Int64,
    Float,
    Double,
};

// A column given by its number, counted from 1, or by its name or alias in any case.
// It only points to the name, so use it as an argument and do not keep it.
struct Column
{
    Column(int32_t columnNumber) : number(columnNumber) {}
    Column(const char* columnName) : name(columnName ? columnName : "") {}
    Column(const std::string& columnName) : name(columnName.c_str()) {}

    int32_t number = 0;
    const char* name = nullptr;
};

// The values of a row, or the parameters (Set) and current result row (all else) of a statement.
//
// Integers pass unscaled; float and double are scaled, and halves round upward. A text too long for its
// column is cut. A type that does not fit the column throws WrongType.
class ValueAccess
{
public:
    void SetNull(int32_t number);
    void Set(int32_t number, const ArrayRef& value);
    void Set(int32_t number, const BlobRef& value);
    void Set(int32_t number, const DBKey& value);
    void Set(int32_t number, const Time& value);
    void Set(int32_t number, const Date& value);
    void Set(int32_t number, const Timestamp& value);
    void Set(int32_t number, double value);
    void Set(int32_t number, float value);
    void Set(int32_t number, int64_t value);
    void Set(int32_t number, int32_t value);
    void Set(int32_t number, int16_t value);
    // The only text form that a blob column takes too.
    void Set(int32_t number, const std::string& value);
    void Set(int32_t number, const char* value);
    void Set(int32_t number, const void* bytes, int32_t length);
    void Set(int32_t number, bool value);

    bool IsNull(Column column);

    // Every Get answers true for a value, and false for NULL, leaving the target unchanged.
    bool Get(Column column, ArrayRef& value);
    bool Get(Column column, BlobRef& value);
    bool Get(Column column, DBKey& value);
    bool Get(Column column, Time& value);
    bool Get(Column column, Date& value);
    bool Get(Column column, Timestamp& value);
    bool Get(Column column, double& value);
    bool Get(Column column, float& value);
    bool Get(Column column, int64_t& value);
    bool Get(Column column, int32_t& value);
    bool Get(Column column, int16_t& value);
    // CHAR keeps its trailing blanks; a blob is loaded whole.
    bool Get(Column column, std::string& value);
    // `length` is the room in the buffer, and becomes the number of bytes copied.
    bool Get(Column column, void* bytes, int32_t& length);
    // The buffer must hold ColumnSize() + 1 characters.
    bool Get(Column column, char* text);
    bool Get(Column column, bool& value);

    int32_t ColumnNum(const std::string& name);
    const char* ColumnName(int32_t number);
    const char* ColumnAlias(int32_t number);
    const char* ColumnTable(int32_t number);
    DataType ColumnType(int32_t number);
    int32_t ColumnSubtype(int32_t number);
    int32_t ColumnSize(int32_t number);
    // The number of digits after the decimal point.
    int32_t ColumnScale(int32_t number);
    int32_t Columns();

protected:
    // What an operation needs; a statement reports the lack of each in its own words.
    enum class Need
    {
        Parameters,
        Values,
        Types,
        Sizes,
    };

    ~ValueAccess() = default;

    // The row that serves `operation` (its name without the class); throws when there is none.
    virtual fbaccess_detail::RowImpl& RowFor(Need need, const char* operation) = 0;
};

} // namespace FbAccess
