#pragma once

// The statements that the stand-in provider understands, read from a command text.

#include <optional>
#include <string>
#include <vector>

namespace devhost::oledb_provider {

/// A number or a text of a statement; NULL has neither.
struct Literal
{
    enum class Kind
    {
        Null,
        Integer,
        Real,
        Text,
    };
    Kind kind = Kind::Null;
    long long integer = 0;
    double real = 0;
    std::wstring text;
};

struct Assignment
{
    std::wstring column;
    Literal value;
};

struct Statement
{
    enum class Kind
    {
        Select,
        CountRows,
        Insert,
        Update,
        Delete,
    };
    Kind kind = Kind::Select;
    std::wstring table;
    /// INSERT: each column with its value; UPDATE: the assignments.
    std::vector<Assignment> values;
    /// UPDATE and DELETE: the rows whose column equals the value; none means all rows.
    std::optional<Assignment> where;
    /// CountRows: the statement whose rows are counted.
    std::wstring counted;
};

/// The statement of a command text, or nothing when the text is none of those the provider knows.
std::optional<Statement> ParseStatement(const std::wstring& text);

} // namespace devhost::oledb_provider
