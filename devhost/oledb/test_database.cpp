#include "devhost/oledb/test_database.h"

#include <cwctype>

namespace devhost {

namespace {

thread_local std::size_t t_keyComparisons = 0;

bool EqualNoCase(std::wstring_view a, std::wstring_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towupper(x) == std::towupper(y);
           });
}

} // namespace

OleDbCell OleDbCell::Text(std::wstring_view text)
{
    const auto* first = reinterpret_cast<const BYTE*>(text.data());
    return {false, std::vector<BYTE>(first, first + text.size() * sizeof(wchar_t))};
}

OleDbCell OleDbCell::Bytes(std::string_view bytes)
{
    const auto* first = reinterpret_cast<const BYTE*>(bytes.data());
    return {false, std::vector<BYTE>(first, first + bytes.size())};
}

int OleDbTable::ColumnIndex(std::wstring_view columnName) const
{
    for (size_t i = 0; i < columns.size(); ++i) {
        if (EqualNoCase(columns[i].name, columnName))
            return static_cast<int>(i);
    }
    return -1;
}

bool OleDbTable::KeyOrder::operator()(const std::vector<BYTE>& left, const std::vector<BYTE>& right) const
{
    ++t_keyComparisons;
    return left < right;
}

std::size_t OleDbTable::KeyComparisons()
{
    return t_keyComparisons;
}

OleDbTable& OleDbDatabase::AddTable(OleDbTable table)
{
    tables.push_back(std::move(table));
    return tables.back();
}

OleDbTable* OleDbDatabase::Find(std::wstring_view tableName)
{
    for (OleDbTable& table : tables) {
        if (EqualNoCase(table.name, tableName))
            return &table;
    }
    return nullptr;
}

HRESULT OleDbDatabase::Answer(OleDbCall call) const
{
    const auto failure = m_failures.find(call);
    return failure == m_failures.end() ? S_OK : failure->second;
}

HRESULT OleDbDatabase::AnswerStatement(std::wstring_view text) const
{
    for (const auto& [part, code] : m_failingStatements) {
        if (text.find(part) != std::wstring_view::npos)
            return code;
    }
    return S_OK;
}

} // namespace devhost
