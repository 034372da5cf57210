#pragma once

// The tables of the stand-in OLE DB provider, and what it remembers of the statements run on them.

#include "platform/oledb_ids.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace devhost {

/// A value in its column's own type: the bytes of the scalar, the characters of a text (no terminator), the
/// bytes of a binary value or array, or the bytes of a VARIANT holding no pointer.
struct OleDbCell
{
    bool isNull = true;
    std::vector<BYTE> bytes;

    static OleDbCell Null() { return {}; }
    /// A scalar of the column's type, a DBDATE or a DBTIME for one.
    template <class T>
    static OleDbCell Of(const T& value)
    {
        const auto* first = reinterpret_cast<const BYTE*>(&value);
        return {false, std::vector<BYTE>(first, first + sizeof(T))};
    }
    /// For WSTR and BSTR columns.
    static OleDbCell Text(std::wstring_view text);
    /// For STR columns, and for BYTES and arrays of bytes.
    static OleDbCell Bytes(std::string_view bytes);
};

struct OleDbColumn
{
    std::wstring name;
    DBTYPE type;
    /// Characters of a text column, bytes of a binary one; the type's size otherwise.
    DBLENGTH size = 0;
    BYTE precision = 0;
    BYTE scale = 0;
    DBCOLUMNFLAGS flags = 0;
};

struct OleDbTable
{
    std::wstring name;
    std::vector<OleDbColumn> columns;
    std::vector<std::vector<OleDbCell>> rows;
    /// A row whose value in this column another row already has is refused; -1 for none.
    int uniqueColumn = -1;
    /// Orders the values of the unique column, counting each comparison.
    struct KeyOrder
    {
        bool operator()(const std::vector<BYTE>& left, const std::vector<BYTE>& right) const;
    };
    /// The values in the unique column of the first `keyedRows` rows, so that adding a row does not compare
    /// it with every row before. Made again from the rows when their number is not `keyedRows`: a change of
    /// the rows that does not go through AppendRow sets it to kUnkeyed.
    std::set<std::vector<BYTE>, KeyOrder> uniqueKeys;
    std::size_t keyedRows = 0;
    static constexpr std::size_t kUnkeyed = static_cast<std::size_t>(-1);

    /// The index of the named column (any case), or -1.
    int ColumnIndex(std::wstring_view name) const;

    /// How often two values of unique columns were compared on this thread, in any table: the work of
    /// refusing a repeated one.
    static std::size_t KeyComparisons();
};

/// Calls that a test can make fail.
enum class OleDbCall
{
    Initialize,
    CreateSession,
    StartTransaction,
    Commit,
    Abort,
    InsertRow,
    Advise,
};

/// What every connection of the provider shares: the tables, a journal and the failures asked for.
class OleDbDatabase
{
public:
    /// Initialize accepts a data source of this name, in any case.
    std::wstring name = L"Estimates";
    /// Whether the counting procedure SP_GET_COUNT_BY_SQLSTRING exists.
    bool hasCountProcedure = false;
    std::vector<OleDbTable> tables;

    /// Every command text executed, failed ones included, in order.
    std::vector<std::wstring> statements;
    /// "start 4096", "commit", "commit retaining", "abort" and "abort retaining", in order.
    std::vector<std::wstring> transactions;
    /// The initialisation properties last set on a data source, as texts.
    std::map<DBPROPID, std::wstring> initProperties;
    /// The properties required of the command executed last; booleans are -1 and 0.
    std::map<DBPROPID, LONG> commandProperties;

    int liveDataSources = 0;
    int liveSessions = 0;
    int liveRowsets = 0;

    OleDbTable& AddTable(OleDbTable table);
    /// The named table (any case), or null.
    OleDbTable* Find(std::wstring_view tableName);

    /// From now on the call answers `code`.
    void Fail(OleDbCall call, HRESULT code) { m_failures[call] = code; }
    /// From now on a statement that contains `text` is recorded and answers `code`.
    void FailStatements(std::wstring text, HRESULT code) { m_failingStatements.emplace_back(text, code); }
    /// S_OK, or the failure asked for.
    HRESULT Answer(OleDbCall call) const;
    HRESULT AnswerStatement(std::wstring_view text) const;

private:
    std::map<OleDbCall, HRESULT> m_failures;
    std::vector<std::pair<std::wstring, HRESULT>> m_failingStatements;
};

} // namespace devhost
