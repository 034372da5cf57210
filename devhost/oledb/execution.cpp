#include "devhost/oledb/execution.h"

#include "devhost/oledb/cell_conversion.h"
#include "devhost/oledb/statement.h"

#include <cstdint>

namespace devhost::oledb_provider {

namespace {

bool ToCell(const OleDbColumn& column, const Literal& literal, OleDbCell* cell)
{
    *cell = OleDbCell::Null();
    DBTYPE type = DBTYPE_EMPTY;
    switch (literal.kind) {
    case Literal::Kind::Null:
        return true;
    case Literal::Kind::Integer: {
        // Like the engines it stands for, an integer column takes an unsigned 32-bit literal as its bits.
        long long value = literal.integer;
        if (column.type == DBTYPE_I4 && value > INT32_MAX && value <= UINT32_MAX)
            value -= 1LL << 32;
        *cell = OleDbCell::Of(value);
        type = DBTYPE_I8;
        break;
    }
    case Literal::Kind::Real:
        *cell = OleDbCell::Of(literal.real);
        type = DBTYPE_R8;
        break;
    case Literal::Kind::Text:
        *cell = OleDbCell::Text(literal.text);
        type = DBTYPE_WSTR;
        break;
    }
    return ConvertInPlace(type, cell->bytes, column.type);
}

/// The rows whose column equals the value; all rows without a condition.
HRESULT Matching(const OleDbTable& table, const std::optional<Assignment>& where, std::vector<size_t>* rows)
{
    int column = -1;
    OleDbCell wanted;
    if (where) {
        column = table.ColumnIndex(where->column);
        if (column < 0)
            return DB_E_BADCOLUMNID;
        if (!ToCell(table.columns[column], where->value, &wanted))
            return DB_E_CANTCONVERTVALUE;
    }
    for (size_t row = 0; row < table.rows.size(); ++row) {
        const OleDbCell& cell = column < 0 ? wanted : table.rows[row][column];
        if (column < 0 || (!cell.isNull && !wanted.isNull && cell.bytes == wanted.bytes))
            rows->push_back(row);
    }
    return S_OK;
}

HRESULT Assign(const OleDbTable& table, const std::vector<Assignment>& values, std::vector<OleDbCell>& row)
{
    for (const Assignment& value : values) {
        const int column = table.ColumnIndex(value.column);
        if (column < 0)
            return DB_E_BADCOLUMNID;
        if (!ToCell(table.columns[column], value.value, &row[column]))
            return DB_E_CANTCONVERTVALUE;
    }
    return S_OK;
}

HRESULT Run(OleDbDatabase& database, const Statement& statement, std::optional<ResultRows>* result,
            DBROWCOUNT* affected);

HRESULT CountRows(OleDbDatabase& database, const Statement& statement, std::optional<ResultRows>* result)
{
    const auto counted = ParseStatement(statement.counted);
    if (!database.hasCountProcedure)
        return DB_E_NOTABLE;
    if (!counted || counted->kind != Statement::Kind::Select)
        return DB_E_ERRORSINCOMMAND;
    std::optional<ResultRows> rows;
    if (const HRESULT answer = Run(database, *counted, &rows, nullptr); FAILED(answer))
        return answer;
    const auto count = static_cast<LONG>(rows->rows.size());
    *result = ResultRows{statement.table, {{L"COUNT", DBTYPE_I4, sizeof(LONG)}}, {{OleDbCell::Of(count)}}};
    return S_OK;
}

HRESULT Run(OleDbDatabase& database, const Statement& statement, std::optional<ResultRows>* result,
            DBROWCOUNT* affected)
{
    if (statement.kind == Statement::Kind::CountRows)
        return CountRows(database, statement, result);
    OleDbTable* table = database.Find(statement.table);
    if (!table)
        return DB_E_NOTABLE;

    std::vector<size_t> rows;
    HRESULT answer = S_OK;
    switch (statement.kind) {
    case Statement::Kind::Select:
        *result = ResultRows{table->name, table->columns, table->rows};
        return S_OK;
    case Statement::Kind::Insert: {
        std::vector<OleDbCell> row(table->columns.size());
        if (FAILED(answer = Assign(*table, statement.values, row)) ||
            FAILED(answer = AppendRow(*table, std::move(row))))
            return answer;
        rows.push_back(table->rows.size() - 1);
        break;
    }
    case Statement::Kind::Update: {
        if (FAILED(answer = Matching(*table, statement.where, &rows)))
            return answer;
        std::vector<std::vector<OleDbCell>> changed = table->rows;
        for (const size_t row : rows) {
            if (FAILED(answer = Assign(*table, statement.values, changed[row])))
                return answer;
        }
        table->rows = std::move(changed);
        table->keyedRows = OleDbTable::kUnkeyed;
        break;
    }
    case Statement::Kind::Delete:
        if (FAILED(answer = Matching(*table, statement.where, &rows)))
            return answer;
        for (auto row = rows.rbegin(); row != rows.rend(); ++row)
            table->rows.erase(table->rows.begin() + static_cast<std::ptrdiff_t>(*row));
        table->keyedRows = OleDbTable::kUnkeyed;
        break;
    default:
        break;
    }
    if (affected)
        *affected = static_cast<DBROWCOUNT>(rows.size());
    return S_OK;
}

} // namespace

HRESULT AppendRow(OleDbTable& table, std::vector<OleDbCell> row)
{
    row.resize(table.columns.size());
    if (table.uniqueColumn < 0) {
        table.rows.push_back(std::move(row));
        return S_OK;
    }
    const auto column = static_cast<std::size_t>(table.uniqueColumn);
    if (table.keyedRows != table.rows.size()) {
        table.uniqueKeys.clear();
        for (const auto& other : table.rows)
            if (!other[column].isNull)
                table.uniqueKeys.insert(other[column].bytes);
        table.keyedRows = table.rows.size();
    }
    if (const OleDbCell& key = row[column]; !key.isNull) {
        if (table.uniqueKeys.contains(key.bytes))
            return DB_E_INTEGRITYVIOLATION;
        table.uniqueKeys.insert(key.bytes);
    }
    // The key is in before its row: should the row not follow, the keys are made again.
    table.keyedRows = OleDbTable::kUnkeyed;
    table.rows.push_back(std::move(row));
    table.keyedRows = table.rows.size();
    return S_OK;
}

HRESULT ExecuteText(OleDbDatabase& database, const std::wstring& text, std::optional<ResultRows>* result,
                    DBROWCOUNT* affected)
{
    database.statements.push_back(text);
    if (const HRESULT failure = database.AnswerStatement(text); FAILED(failure))
        return failure;
    const auto statement = ParseStatement(text);
    if (!statement)
        return DB_E_ERRORSINCOMMAND;
    return Run(database, *statement, result, affected);
}

} // namespace devhost::oledb_provider
