#pragma once

#include "dataaccess/data_access.h"
#include "dataaccess/fbaccess/fbaccess.h"
#include "platform/com_object.h"

#include <vector>

/// A description of one Firebird statement, kept after the statement is gone. A select has its columns
/// described; other kinds of statement have none. A column number outside the description reads as an
/// empty text or 0.
class CDBQueryInfo_FB final : public ComObject<IDBQueryInfo, ErrorInfoFor<IDBQueryInfo>>
{
public:
    /// Replaces the description with that of `statement`. What the engine could not tell of the
    /// affected rows and the plan stays empty.
    HRESULT Init(FbAccess::StatementRef statement);

    int32_t STDMETHODCALLTYPE GetStatementType() override { return m_statementType; }
    int32_t STDMETHODCALLTYPE GetAffectedRows() override { return m_affectedRows; }
    std::string STDMETHODCALLTYPE GetSql() override { return m_sql; }
    std::string STDMETHODCALLTYPE GetPlan() override { return m_plan; }
    std::string STDMETHODCALLTYPE GetColumnName(int32_t column) override;
    std::string STDMETHODCALLTYPE GetColumnAlias(int32_t column) override;
    std::string STDMETHODCALLTYPE GetColumnTable(int32_t column) override;
    int32_t STDMETHODCALLTYPE GetColumnSqlType(int32_t column) override;
    int32_t STDMETHODCALLTYPE GetColumnSubtype(int32_t column) override;
    int32_t STDMETHODCALLTYPE GetColumnSize(int32_t column) override;
    int32_t STDMETHODCALLTYPE GetColumnScale(int32_t column) override;
    int32_t STDMETHODCALLTYPE GetColumnCount() override { return static_cast<int32_t>(m_columns.size()); }
    int32_t STDMETHODCALLTYPE GetColumnType(int32_t column) override;

private:
    struct ColumnInfo
    {
        std::string name;
        std::string alias;
        std::string table;
        FbAccess::DataType sqlType = FbAccess::DataType::Array;
        int32_t subtype = 0;
        int32_t size = 0;
        int32_t scale = 0;
    };

    void Clear();
    /// Null for a number outside the description.
    const ColumnInfo* Find(int32_t column) const;
    template <class Value>
    Value Read(int32_t column, Value ColumnInfo::*field) const;

    int32_t m_statementType = 0;
    int32_t m_affectedRows = 0;
    std::string m_sql;
    std::string m_plan;
    std::vector<ColumnInfo> m_columns;
};
