#include "dataaccess/fb_query_info.h"

#include "dataaccess/fb_support.h"

namespace {

// Unlike a row, a description calls arrays binary and a scaled 32-bit integer still an integer.
constexpr DBColumnType kColumnTypes[] = {
    dctBinary,  // array
    dctBinary,  // blob
    dctDate,    // date
    dctTime,    // time
    dctUnknown, // timestamp
    dctText,    // text
    dctInt16,   // 16-bit integer
    dctInt32,   // 32-bit integer
    dctInt64,   // 64-bit integer
    dctReal,    // float
    dctReal,    // double
};

std::string TextOrEmpty(const char* text)
{
    return text ? text : "";
}

} // namespace

void CDBQueryInfo_FB::Clear()
{
    m_columns.clear();
    m_affectedRows = 0;
    m_plan.clear();
    m_sql.clear();
    m_statementType = 0;
}

HRESULT CDBQueryInfo_FB::Init(FbAccess::StatementRef statement)
{
    return FbBoundary([&] {
        if (!statement)
            return E_POINTER;
        Clear();
        m_sql = statement->Sql();
        m_statementType = statement->Type();
        if (m_statementType == FbAccess::stmtSelect) {
            const int32_t columns = statement->Columns();
            for (int32_t number = 1; number <= columns; ++number) {
                ColumnInfo column;
                column.scale = statement->ColumnScale(number);
                column.size = statement->ColumnSize(number);
                column.subtype = statement->ColumnSubtype(number);
                column.sqlType = statement->ColumnType(number);
                column.alias = TextOrEmpty(statement->ColumnAlias(number));
                column.name = TextOrEmpty(statement->ColumnName(number));
                column.table = TextOrEmpty(statement->ColumnTable(number));
                m_columns.push_back(std::move(column));
            }
        }
        try {
            m_affectedRows = statement->AffectedRows();
            statement->Plan(m_plan);
        } catch (...) {
            // Not every statement can tell these; the description goes without.
        }
        return S_OK;
    });
}

const CDBQueryInfo_FB::ColumnInfo* CDBQueryInfo_FB::Find(int32_t column) const
{
    return column >= 0 && static_cast<size_t>(column) < m_columns.size() ? &m_columns[column] : nullptr;
}

template <class Value>
Value CDBQueryInfo_FB::Read(int32_t column, Value ColumnInfo::*field) const
{
    const ColumnInfo* info = Find(column);
    return info ? info->*field : Value();
}

std::string CDBQueryInfo_FB::GetColumnName(int32_t column)
{
    return Read(column, &ColumnInfo::name);
}

std::string CDBQueryInfo_FB::GetColumnAlias(int32_t column)
{
    return Read(column, &ColumnInfo::alias);
}

std::string CDBQueryInfo_FB::GetColumnTable(int32_t column)
{
    return Read(column, &ColumnInfo::table);
}

int32_t CDBQueryInfo_FB::GetColumnSqlType(int32_t column)
{
    const ColumnInfo* info = Find(column);
    return info ? static_cast<int32_t>(info->sqlType) : 0;
}

int32_t CDBQueryInfo_FB::GetColumnSubtype(int32_t column)
{
    return Read(column, &ColumnInfo::subtype);
}

int32_t CDBQueryInfo_FB::GetColumnSize(int32_t column)
{
    return Read(column, &ColumnInfo::size);
}

int32_t CDBQueryInfo_FB::GetColumnScale(int32_t column)
{
    return Read(column, &ColumnInfo::scale);
}

int32_t CDBQueryInfo_FB::GetColumnType(int32_t column)
{
    const ColumnInfo* info = Find(column);
    if (!info)
        return dctUnknown;
    const auto code = static_cast<size_t>(info->sqlType);
    return code < std::size(kColumnTypes) ? kColumnTypes[code] : dctUnknown;
}
