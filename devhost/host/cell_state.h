#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devhost {

/// The classes of the host's value objects. A field of a line is a general cell: it keeps what it was given
/// and reads a text as a number, or as a formula, when asked for one.
enum class ValueClass
{
    General,
    Number,
    YesNo,
    List,
    Date,
    Text,
};

/// What a value reports as its kind.
namespace CellKind {
constexpr int Empty = 0;
constexpr int Integer = 1;
constexpr int Double = 2;
constexpr int Date = 3;
constexpr int Text = 4;
constexpr int YesNo = 5;
constexpr int List = 6;
} // namespace CellKind

/// One entry of a list value.
struct ListItem
{
    int index;
    std::wstring text;
};

/// What a date reads as before it is given one: the 1st of January 1900 at midnight, a Monday, as the
/// platform's calendar gives that day.
constexpr SYSTEMTIME kNoDate{1900, 1, 1, 1, 0, 0, 0, 0};

/// The value that a value object holds, and its text forms. Copying copies the value.
class CellState
{
public:
    explicit CellState(ValueClass valueClass = ValueClass::General);

    ValueClass Class() const { return m_class; }
    int Kind() const;

    void SetInt(int value);
    void SetDouble(double value);
    /// False, with the value unchanged, when the text means nothing to this class: "abc" for a number. A
    /// value that keeps its text takes the characters given.
    bool SetText(std::wstring text);
    /// A date value keeps the date as given, every word of it, so that it writes back what it read.
    void SetDate(const SYSTEMTIME& date);

    int GetInt() const;
    double GetDouble() const;
    std::wstring GetText() const;
    /// GetText without a copy where the value holds its text as it shows it; a text that has to be made is
    /// made in `made`, which the view then shows.
    std::wstring_view TextView(std::wstring& made) const;
    /// Dates answer theirs; other values the 1st of January 1900.
    SYSTEMTIME GetDate() const;
    bool IsEmpty() const { return m_empty; }

    /// A date's display: "DD.MM.YYYY" (the default), "MMMM YYYY г." and their like, built of DD, MM, MMMM and
    /// YYYY.
    void SetDisplayFormat(const std::wstring& format) { m_format = format; }
    const std::wstring& DisplayFormat() const;

    // A list's choices. The current index may name no item.
    std::vector<ListItem>& Items() { return m_items; }
    const std::vector<ListItem>& Items() const { return m_items; }
    void AddItem(int index, const std::wstring& text);

    /// An arbitrary flag of the cell, which the host shows as its state (locked, marked...).
    bool Flag() const { return m_flag; }
    void SetFlag(bool flag) { m_flag = flag; }

private:
    std::optional<double> NumberOf(std::wstring_view text) const;
    /// What the text reads as, for a value whose number is its text's: read once, since a line that writes
    /// itself asks every field for its number, and kept in m_number until the text changes.
    double TextNumber() const;

    ValueClass m_class;
    int m_kind;
    bool m_empty = true;
    /// Whether m_number holds what the text reads as.
    mutable bool m_textNumberKnown = false;
    /// The number; for a value whose number is its text's, what the text read as once it was asked for.
    mutable double m_number = 0;
    std::wstring m_text;
    SYSTEMTIME m_date = kNoDate;
    /// None for the default: most values are no dates, and a cell is made for every field of every line.
    std::optional<std::wstring> m_format;
    std::vector<ListItem> m_items;
    bool m_flag = false;
};

/// The date written in a display format.
std::wstring FormatDate(const SYSTEMTIME& date, const std::wstring& format);

} // namespace devhost
