#include "devhost/oledb/execution.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using devhost::OleDbCell;
using devhost::OleDbDatabase;
using devhost::OleDbTable;
using devhost::oledb_provider::AppendRow;
using devhost::oledb_provider::ExecuteText;

OleDbTable CodesTable()
{
    OleDbTable table{L"Codes", {{L"Code", DBTYPE_WSTR, 20}, {L"Name", DBTYPE_WSTR, 20}}, {}};
    table.uniqueColumn = 0;
    return table;
}

HRESULT Execute(OleDbDatabase& database, const std::wstring& text)
{
    std::optional<devhost::oledb_provider::ResultRows> result;
    DBROWCOUNT affected = 0;
    return ExecuteText(database, text, &result, &affected);
}

HRESULT Insert(OleDbDatabase& database, const std::wstring& code)
{
    return Execute(database, L"INSERT INTO Codes(Code, Name) VALUES('" + code + L"', 'x')");
}

TEST(OleDbUniqueColumnTest, ARepeatedValueIsRefusedHoweverTheRowsChanged)
{
    OleDbDatabase database;
    database.AddTable(CodesTable());
    OleDbTable& table = *database.Find(L"Codes");
    EXPECT_EQ(Insert(database, L"A"), S_OK);
    EXPECT_EQ(Insert(database, L"B"), S_OK);
    EXPECT_EQ(Insert(database, L"A"), DB_E_INTEGRITYVIOLATION);
    EXPECT_EQ(Execute(database, L"INSERT INTO Codes(Name) VALUES('no code')"), S_OK);
    EXPECT_EQ(Execute(database, L"INSERT INTO Codes(Name) VALUES('nor this')"), S_OK)
        << "NULL repeats nothing";

    EXPECT_EQ(Execute(database, L"DELETE FROM Codes WHERE Code = 'A'"), S_OK);
    EXPECT_EQ(Insert(database, L"A"), S_OK) << "after its row went";
    EXPECT_EQ(Execute(database, L"UPDATE Codes SET Code = 'C' WHERE Code = 'B'"), S_OK);
    EXPECT_EQ(Insert(database, L"B"), S_OK) << "after its row took another";
    EXPECT_EQ(Insert(database, L"C"), DB_E_INTEGRITYVIOLATION) << "the value it took";

    table.rows.clear();
    table.rows.push_back({OleDbCell::Text(L"D"), OleDbCell::Null()});
    EXPECT_EQ(Insert(database, L"A"), S_OK) << "rows set directly";
    EXPECT_EQ(AppendRow(table, {OleDbCell::Text(L"D"), OleDbCell::Null()}), DB_E_INTEGRITYVIOLATION);
    EXPECT_EQ(table.rows.size(), 2u);
}

TEST(OleDbUniqueColumnTest, AddingManyRowsTakesTimeInProportionToThem)
{
    const auto timeFor = [](int rows) {
        OleDbTable table = CodesTable();
        const auto start = std::chrono::steady_clock::now();
        for (int row = 0; row < rows; ++row)
            EXPECT_EQ(AppendRow(table, {OleDbCell::Text(std::to_wstring(row)), OleDbCell::Null()}), S_OK);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const double small = timeFor(3000);
    const double large = timeFor(30000);
    // Ten times the rows: comparing each with all those before would take a hundred times as long.
    EXPECT_LT(large, 40 * small + 0.05) << small << " s for 3000 rows, " << large << " s for 30000";
}

} // namespace
