#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

/// The text in a fixed array: up to its terminator, or the whole array when it has none.
template <class Char, std::size_t N>
constexpr std::basic_string_view<Char> TextOf(const Char (&field)[N])
{
    return {field, static_cast<std::size_t>(std::find(field, field + N, Char{}) - field)};
}

/// A text parameter that is safe for every kind of argument: a string, a view, a pointer (null is the
/// empty text) or a fixed array (never read past its end). Like any view, it need not be terminated.
template <class Char>
struct BasicTextView : std::basic_string_view<Char>
{
    using View = std::basic_string_view<Char>;

    constexpr BasicTextView() = default;
    constexpr BasicTextView(std::nullptr_t) {}

    template <class Text>
    requires std::is_convertible_v<const Text&, View>
    constexpr BasicTextView(const Text& text) : View(ViewOf(text)) {}

private:
    template <class Text>
    static constexpr View ViewOf(const Text& text)
    {
        if constexpr (std::is_bounded_array_v<Text>)
            return TextOf(text);
        else if constexpr (std::is_pointer_v<Text>)
            return text ? View(text) : View();
        else
            return View(text);
    }
};
using AnsiView = BasicTextView<char>;
using WideView = BasicTextView<wchar_t>;

/// Conversions by the thread's ANSI code page.
std::wstring ToWide(AnsiView text);
std::string ToAnsi(WideView text);
/// The text in UTF-8, as a console or a file of another system reads it.
std::string ToUtf8(WideView text);
/// The text in Windows-1251, the code page of the bases' Cyrillic texts, whatever the thread's own.
std::string ToCp1251(WideView text);
/// Whether the wide text, in the thread's ANSI code page, differs from the narrow one, character by
/// character.
bool TextDiffersFromAnsi(WideView wide, AnsiView narrow);

/// The first character of the converted text; 0 for an empty one.
wchar_t FirstWideChar(AnsiView text);

/// Fills a fixed field: cuts the text to fit, always terminates it and zeroes the rest of the field.
void CopyText(std::span<wchar_t> field, WideView text);
void CopyText(std::span<wchar_t> field, AnsiView text);
void CopyText(std::span<char> field, AnsiView text);

/// Puts what a narrow field of a dialog shows into a record's wide field, unless it still shows what the
/// field holds: the characters that the thread's code page lacks then survive an edit of other values.
template <std::size_t N>
void TakeShownText(wchar_t (&field)[N], AnsiView shown)
{
    if (TextDiffersFromAnsi(TextOf(field), shown))
        CopyText(field, shown);
}

/// Makes a fixed field that came from outside safe to use as a C string.
template <class Char, std::size_t N>
constexpr void TerminateText(Char (&field)[N])
{
    field[N - 1] = Char{};
}

namespace text_detail {

std::string Print(const char* format, ...);
std::wstring Print(const wchar_t* format, ...);

template <class Char, class Argument>
auto Hold(const Argument& argument)
{
    constexpr bool toWide = std::is_same_v<Char, wchar_t>;
    if constexpr (std::is_convertible_v<const Argument&, BasicTextView<Char>>)
        return std::basic_string<Char>(BasicTextView<Char>(argument));
    else if constexpr (toWide && std::is_convertible_v<const Argument&, AnsiView>)
        return ToWide(argument);
    else if constexpr (!toWide && std::is_convertible_v<const Argument&, WideView>)
        return ToAnsi(argument);
    else
        return argument;
}

template <class Held>
auto Pass(const Held& held)
{
    if constexpr (std::is_scalar_v<Held>)
        return held;
    else
        return held.c_str();
}

} // namespace text_detail

/// printf into a new string of the format's width, by the rules of the Windows run time (no "%zu").
/// "%s" takes any text, narrow or wide: a string, a view, a pointer or a fixed array.
template <class Char, class... Arguments>
std::basic_string<Char> StrFormat(const Char* format, const Arguments&... arguments)
{
    return text_detail::Print(format, text_detail::Pass(text_detail::Hold<Char>(arguments))...);
}

/// Without the white space at both ends.
std::string Trim(AnsiView text);
std::wstring Trim(WideView text);

/// Removes the character from the end for as long as the text ends with it.
void TrimTrailingChar(std::string& text, char character);

/// Every occurrence of `from` replaced, left to right. An empty `from` occurs nowhere.
std::string ReplaceAll(AnsiView text, AnsiView from, AnsiView to);
std::wstring ReplaceAll(WideView text, WideView from, WideView to);

/// Case of the Latin and Russian letters of a Windows-1251 text, whatever the locale.
std::string ToUpperCp1251(AnsiView text);
std::string ToLowerCp1251(AnsiView text);

/// Case by the letters of the user's code page: the thread's ANSI code page for a narrow text.
std::string ToUpper(AnsiView text);
std::wstring ToUpper(WideView text);
std::wstring ToLower(WideView text);

bool EqualsNoCase(AnsiView a, AnsiView b);
bool EqualsNoCase(WideView a, WideView b);

inline bool CStringEquals(AnsiView a, AnsiView b)
{
    return a.compare(b) == 0;
}

/// The text as an SQL literal: in single quotes, the ones inside doubled.
std::string QuoteSqlString(AnsiView text);

/// Blanks every '%' that no 'd' follows, so that the text can be a format of integers. False for null.
bool SanitizeIntFormat(std::string* text);

/// False for an empty text and for the host's placeholder "Не определен ...".
bool IsDefinedText(WideView text);
bool IsDefinedTextA(AnsiView text);

/// Text filters that accept everything.
bool AlwaysTrue(WideView text = {});
bool AcceptAnyText(AnsiView text);
