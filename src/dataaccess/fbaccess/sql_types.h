#pragma once

#include "dataaccess/fbaccess/errors.h"

#include <ibase.h>

namespace fbaccess_detail {

// The bit of an SQL type code that says that the variable may be NULL.
constexpr short kNullable = 1;

struct SqlType
{
    short code;
    const char* name;
    DataType dataType;
    // The bytes of a value; for a text, those it needs beside its characters.
    int size;
};

inline constexpr SqlType kSqlTypes[] = {
    {SQL_VARYING, "VARCHAR", DataType::Text, sizeof(uint16_t) + 1},
    {SQL_LONG, "INTEGER", DataType::Int32, sizeof(int32_t)},
    {SQL_DOUBLE, "DOUBLE", DataType::Double, sizeof(double)},
    {SQL_INT64, "BIGINT", DataType::Int64, sizeof(int64_t)},
    {SQL_TEXT, "CHAR", DataType::Text, 1},
    {SQL_SHORT, "SMALLINT", DataType::Int16, sizeof(int16_t)},
    {SQL_FLOAT, "FLOAT", DataType::Float, sizeof(float)},
    {SQL_TIMESTAMP, "TIMESTAMP", DataType::Timestamp, sizeof(ISC_TIMESTAMP)},
    {SQL_TYPE_DATE, "DATE", DataType::Date, sizeof(ISC_DATE)},
    {SQL_TYPE_TIME, "TIME", DataType::Time, sizeof(ISC_TIME)},
    {SQL_BLOB, "BLOB", DataType::Blob, sizeof(ISC_QUAD)},
    {SQL_ARRAY, "ARRAY", DataType::Array, sizeof(ISC_QUAD)},
};

// Null for a type that the layer does not know.
inline const SqlType* FindSqlType(int code)
{
    for (const SqlType& type : kSqlTypes) {
        if (type.code == (code & ~kNullable))
            return &type;
    }
    return nullptr;
}

inline const SqlType& RequireSqlType(const XSQLVAR& variable, const char* origin)
{
    const SqlType* type = FindSqlType(variable.sqltype);
    Require(type, origin, "Found an unknown sqltype !");
    return *type;
}

} // namespace fbaccess_detail
