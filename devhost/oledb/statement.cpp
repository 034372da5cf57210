#include "devhost/oledb/statement.h"

#include <cwctype>
#include <utility>

namespace devhost::oledb_provider {

namespace {

struct Token
{
    enum class Kind
    {
        End,
        Word,
        Number,
        Text,
        Symbol,
    };
    Kind kind = Kind::End;
    std::wstring text;
};

class Scanner
{
public:
    explicit Scanner(const std::wstring& text) : m_text(text) { Advance(); }

    const Token& Peek() const { return m_token; }

    Token Take()
    {
        Token taken = std::move(m_token);
        Advance();
        return taken;
    }

    /// Takes the keyword or symbol, any case; false (nothing taken) when another comes.
    bool Accept(const wchar_t* expected)
    {
        if (m_token.kind == Token::Kind::End || !EqualNoCase(m_token.text, expected) ||
            m_token.kind == Token::Kind::Text)
            return false;
        Advance();
        return true;
    }

    bool AtEnd() const { return m_token.kind == Token::Kind::End; }
    bool Failed() const { return m_failed; }

private:
    static bool EqualNoCase(const std::wstring& a, const wchar_t* b)
    {
        size_t i = 0;
        for (; i < a.size() && b[i]; ++i) {
            if (std::towupper(a[i]) != std::towupper(b[i]))
                return false;
        }
        return i == a.size() && !b[i];
    }

    void Advance()
    {
        while (m_position < m_text.size() && std::iswspace(m_text[m_position]))
            ++m_position;
        m_token = {};
        if (m_position >= m_text.size())
            return;
        const wchar_t first = m_text[m_position];
        if (first == L'\'') {
            ReadText();
        } else if (first == L'[') {
            const size_t close = m_text.find(L']', m_position);
            m_failed |= close == std::wstring::npos;
            const size_t end = close == std::wstring::npos ? m_text.size() : close;
            m_token = {Token::Kind::Word, m_text.substr(m_position + 1, end - m_position - 1)};
            m_position = std::min(end + 1, m_text.size());
        } else if (std::iswalpha(first) || first == L'_') {
            const size_t start = m_position;
            while (m_position < m_text.size() &&
                   (std::iswalnum(m_text[m_position]) || m_text[m_position] == L'_'))
                ++m_position;
            m_token = {Token::Kind::Word, m_text.substr(start, m_position - start)};
        } else if (std::iswdigit(first) || first == L'-' || first == L'.') {
            const size_t start = m_position++;
            while (m_position < m_text.size() &&
                   (std::iswdigit(m_text[m_position]) || m_text[m_position] == L'.'))
                ++m_position;
            m_token = {Token::Kind::Number, m_text.substr(start, m_position - start)};
        } else {
            m_token = {Token::Kind::Symbol, std::wstring(1, first)};
            ++m_position;
        }
    }

    void ReadText()
    {
        std::wstring text;
        for (++m_position; m_position < m_text.size(); ++m_position) {
            if (m_text[m_position] == L'\'') {
                if (m_position + 1 < m_text.size() && m_text[m_position + 1] == L'\'') {
                    text += L'\'';
                    ++m_position;
                    continue;
                }
                ++m_position;
                m_token = {Token::Kind::Text, std::move(text)};
                return;
            }
            text += m_text[m_position];
        }
        m_failed = true;
    }

    const std::wstring& m_text;
    size_t m_position = 0;
    Token m_token;
    bool m_failed = false;
};

std::optional<std::wstring> Name(Scanner& in)
{
    if (in.Peek().kind != Token::Kind::Word)
        return std::nullopt;
    return in.Take().text;
}

std::optional<Literal> ReadLiteral(Scanner& in)
{
    Literal literal;
    Token token = in.Take();
    if (token.kind == Token::Kind::Text) {
        literal.kind = Literal::Kind::Text;
        literal.text = std::move(token.text);
    } else if (token.kind == Token::Kind::Number) {
        const bool isReal = token.text.find(L'.') != std::wstring::npos;
        literal.kind = isReal ? Literal::Kind::Real : Literal::Kind::Integer;
        try {
            if (isReal)
                literal.real = std::stod(token.text);
            else
                literal.integer = std::stoll(token.text);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    } else if (token.kind != Token::Kind::Word || (token.text != L"NULL" && token.text != L"null")) {
        return std::nullopt;
    }
    return literal;
}

std::optional<Assignment> ReadAssignment(Scanner& in)
{
    auto column = Name(in);
    if (!column || !in.Accept(L"="))
        return std::nullopt;
    auto value = ReadLiteral(in);
    if (!value)
        return std::nullopt;
    return Assignment{std::move(*column), std::move(*value)};
}

/// Reads "a, b, c" between parentheses.
template <class Item, class ReadItem>
std::optional<std::vector<Item>> ReadList(Scanner& in, ReadItem read)
{
    if (!in.Accept(L"("))
        return std::nullopt;
    std::vector<Item> items;
    do {
        auto item = read(in);
        if (!item)
            return std::nullopt;
        items.push_back(std::move(*item));
    } while (in.Accept(L","));
    if (!in.Accept(L")"))
        return std::nullopt;
    return items;
}

bool ReadSelect(Scanner& in, Statement& statement)
{
    if (!in.Accept(L"*") || !in.Accept(L"FROM"))
        return false;
    const auto table = Name(in);
    if (!table)
        return false;
    statement.table = *table;
    if (in.Accept(L"(")) {
        if (in.Peek().kind != Token::Kind::Text)
            return false;
        statement.kind = Statement::Kind::CountRows;
        statement.counted = in.Take().text;
        return in.Accept(L")");
    }
    return true;
}

bool ReadInsert(Scanner& in, Statement& statement)
{
    const auto table = in.Accept(L"INTO") ? Name(in) : std::nullopt;
    if (!table)
        return false;
    statement.table = *table;
    auto columns = ReadList<std::wstring>(in, Name);
    auto values = in.Accept(L"VALUES") ? ReadList<Literal>(in, ReadLiteral) : std::nullopt;
    if (!columns || !values || columns->size() != values->size())
        return false;
    statement.values.reserve(columns->size());
    for (size_t i = 0; i < columns->size(); ++i)
        statement.values.push_back({std::move((*columns)[i]), std::move((*values)[i])});
    return true;
}

bool ReadWhere(Scanner& in, Statement& statement)
{
    if (!in.Accept(L"WHERE"))
        return true;
    statement.where = ReadAssignment(in);
    return statement.where.has_value();
}

bool ReadUpdate(Scanner& in, Statement& statement)
{
    const auto table = Name(in);
    if (!table || !in.Accept(L"SET"))
        return false;
    statement.table = *table;
    do {
        auto assignment = ReadAssignment(in);
        if (!assignment)
            return false;
        statement.values.push_back(std::move(*assignment));
    } while (in.Accept(L","));
    return ReadWhere(in, statement);
}

bool ReadDelete(Scanner& in, Statement& statement)
{
    const auto table = in.Accept(L"FROM") ? Name(in) : std::nullopt;
    if (!table)
        return false;
    statement.table = *table;
    return ReadWhere(in, statement);
}

} // namespace

std::optional<Statement> ParseStatement(const std::wstring& text)
{
    Scanner in(text);
    Statement statement;
    bool read = false;
    if (in.Accept(L"SELECT")) {
        read = ReadSelect(in, statement);
    } else if (in.Accept(L"INSERT")) {
        statement.kind = Statement::Kind::Insert;
        read = ReadInsert(in, statement);
    } else if (in.Accept(L"UPDATE")) {
        statement.kind = Statement::Kind::Update;
        read = ReadUpdate(in, statement);
    } else if (in.Accept(L"DELETE")) {
        statement.kind = Statement::Kind::Delete;
        read = ReadDelete(in, statement);
    }
    in.Accept(L";");
    if (!read || !in.AtEnd() || in.Failed())
        return std::nullopt;
    return statement;
}

} // namespace devhost::oledb_provider
