#include "devhost/oledb/execution.h"

#include <gtest/gtest.h>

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

// The work is counted, not timed, so that a busy machine cannot hide a comparison with all the rows before.
TEST(OleDbUniqueColumnTest, AddingManyRowsComparesEachWithFewOthers)
{
    const auto comparisonsPerRow = [](int rows) {
        OleDbTable table = CodesTable();
        const std::size_t before = OleDbTable::KeyComparisons();
        for (int row = 0; row < rows; ++row)
            EXPECT_EQ(AppendRow(table, {OleDbCell::Text(std::to_wstring(row)), OleDbCell::Null()}), S_OK);
        return static_cast<double>(OleDbTable::KeyComparisons() - before) / rows;
    };
    const double small = comparisonsPerRow(3000);
    const double large = comparisonsPerRow(30000);
    // Ten times the rows: comparing each with all those before would compare each with ten times as many; a
    // search of the ordered values, with a few more.
    EXPECT_GT(small, 0);
    EXPECT_LT(large, 2 * small) << small << " comparisons a row of 3000, " << large << " of 30000";
}

} // namespace
