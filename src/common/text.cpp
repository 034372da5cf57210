#include "common/text.h"

#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <type_traits>

namespace {

constexpr char kCaseDistance = 'a' - 'A';
constexpr unsigned kFirstNonAscii = 0x80;

template <class Char>
void FillField(std::span<Char> field, std::basic_string_view<Char> text)
{
    if (field.empty())
        return;
    const std::size_t length = std::min(text.size(), field.size() - 1);
    // The text may lie in the field itself.
    if (length > 0)
        std::char_traits<Char>::move(field.data(), text.data(), length);
    std::fill(field.begin() + length, field.end(), Char{});
}

template <class Char>
std::basic_string<Char> PrintList(int (*measure)(const Char*, va_list),
                                  int (*print)(Char*, std::size_t, const Char*, va_list), const Char* format,
                                  va_list arguments)
{
    va_list copy;
    va_copy(copy, arguments);
    const int length = format ? measure(format, copy) : 0;
    va_end(copy);
    if (length <= 0)
        return {};
    std::basic_string<Char> text(length, Char{});
    print(text.data(), text.size() + 1, format, arguments);
    return text;
}

template <class Char>
std::basic_string<Char> TrimAny(std::basic_string_view<Char> text, const Char* blanks)
{
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == text.npos)
        return {};
    return std::basic_string<Char>(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

template <class Char>
std::basic_string<Char> ReplaceEach(std::basic_string_view<Char> text, std::basic_string_view<Char> from,
                                    std::basic_string_view<Char> to)
{
    std::basic_string<Char> result;
    for (std::size_t at; !from.empty() && (at = text.find(from)) != text.npos;) {
        result.append(text.substr(0, at)).append(to);
        text.remove_prefix(at + from.size());
    }
    return result.append(text);
}

/// The code pages that texts are converted through, ANSI or UTF-8, keep the ASCII characters as they are:
/// a text of those alone is copied without asking the system, which short texts such as numbers are.
template <class Char>
bool IsAscii(std::basic_string_view<Char> text)
{
    return std::all_of(text.begin(), text.end(),
                       [](Char c) { return static_cast<std::make_unsigned_t<Char>>(c) < kFirstNonAscii; });
}

std::string ToCodePage(WideView text, UINT codePage)
{
    if (text.empty())
        return {};
    if (IsAscii<wchar_t>(text))
        return std::string(text.begin(), text.end());
    const auto convert = [&](char* buffer, int size) {
        return WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), buffer, size,
                                   nullptr, nullptr);
    };
    std::string bytes(static_cast<size_t>(convert(nullptr, 0)), '\0');
    convert(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

} // namespace

std::wstring ToWide(AnsiView text)
{
    if (text.empty())
        return {};
    if (IsAscii<char>(text))
        return std::wstring(text.begin(), text.end());
    // No code page makes more UTF-16 units than it was given bytes.
    const int size = static_cast<int>(text.size());
    std::wstring wide(text.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), size, wide.data(), size));
    return wide;
}

std::string ToAnsi(WideView text)
{
    return ToCodePage(text, CP_THREAD_ACP);
}

std::string ToUtf8(WideView text)
{
    return ToCodePage(text, CP_UTF8);
}

std::string ToCp1251(WideView text)
{
    constexpr UINT kCyrillicCodePage = 1251;
    return ToCodePage(text, kCyrillicCodePage);
}

bool TextDiffersFromAnsi(WideView wide, AnsiView narrow)
{
    return ToAnsi(wide) != narrow;
}

wchar_t FirstWideChar(AnsiView text)
{
    return ToWide(text).c_str()[0];
}

void CopyText(std::span<wchar_t> field, WideView text)
{
    FillField<wchar_t>(field, text);
}

void CopyText(std::span<wchar_t> field, AnsiView text)
{
    FillField<wchar_t>(field, ToWide(text));
}

void CopyText(std::span<char> field, AnsiView text)
{
    FillField<char>(field, text);
}

std::string text_detail::Print(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = PrintList<char>(_vscprintf, _vsnprintf, format, arguments);
    va_end(arguments);
    return text;
}

std::wstring text_detail::Print(const wchar_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::wstring text = PrintList<wchar_t>(_vscwprintf, _vsnwprintf, format, arguments);
    va_end(arguments);
    return text;
}

std::string Trim(AnsiView text)
{
    return TrimAny<char>(text, " \t\r\n\v\f");
}

std::wstring Trim(WideView text)
{
    return TrimAny<wchar_t>(text, L" \t\r\n\v\f");
}

void TrimTrailingChar(std::string& text, char character)
{
    while (text.ends_with(character))
        text.pop_back();
}

std::string ReplaceAll(AnsiView text, AnsiView from, AnsiView to)
{
    return ReplaceEach<char>(text, from, to);
}

std::wstring ReplaceAll(WideView text, WideView from, WideView to)
{
    return ReplaceEach<wchar_t>(text, from, to);
}

std::string ToUpperCp1251(AnsiView text)
{
    std::string result(text);
    for (char& c : result) {
        if ((c >= 'a' && c <= 'z') || (c >= 'а' && c <= 'я'))
            c -= kCaseDistance;
        else if (c == 'ё')
            c = 'Ё';
    }
    return result;
}

std::string ToLowerCp1251(AnsiView text)
{
    std::string result(text);
    for (char& c : result) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'А' && c <= 'Я'))
            c += kCaseDistance;
        else if (c == 'Ё')
            c = 'ё';
    }
    return result;
}

std::string ToUpper(AnsiView text)
{
    std::string result(text);
    if (!result.empty())
        CharUpperBuffA(result.data(), static_cast<DWORD>(result.size()));
    return result;
}

std::wstring ToUpper(WideView text)
{
    std::wstring result(text);
    CharUpperBuffW(result.data(), static_cast<DWORD>(result.size()));
    return result;
}

std::wstring ToLower(WideView text)
{
    std::wstring result(text);
    CharLowerBuffW(result.data(), static_cast<DWORD>(result.size()));
    return result;
}

bool EqualsNoCase(AnsiView a, AnsiView b)
{
    return ToUpperCp1251(a) == ToUpperCp1251(b);
}

bool EqualsNoCase(WideView a, WideView b)
{
    return ToUpper(a) == ToUpper(b);
}

std::string QuoteSqlString(AnsiView text)
{
    return '\'' + ReplaceAll(text, "'", "''") + '\'';
}

bool SanitizeIntFormat(std::string* text)
{
    if (!text)
        return false;
    for (std::size_t i = 0; i < text->size(); ++i) {
        if ((*text)[i] == '%' && (*text)[i + 1] != 'd')
            (*text)[i] = ' ';
    }
    return true;
}

bool IsDefinedText(WideView text)
{
    return !text.empty() && !text.starts_with(L"Не определен ");
}

bool IsDefinedTextA(AnsiView text)
{
    return IsDefinedText(ToWide(text));
}

bool AlwaysTrue(WideView)
{
    return true;
}

bool AcceptAnyText(AnsiView text)
{
    return AlwaysTrue(ToWide(text));
}
