#pragma once

// The text filter of the coefficient database browser.

#include <boost/regex.hpp>
// The compiler's configuration leaves the Windows traits out of the default ones, which fold no Cyrillic.
#include <boost/regex/v5/w32_regex_traits.hpp>

#include <string>
#include <string_view>

/// What the user typed into the browser's filter box, as a test of an item's text.
///
/// "%" splits the filter into parts, which must occur in the text in that order, anywhere, and each part is
/// found in any case: "песок%карьер" finds "Песок из КАРЬЕРА". Every other character stands for itself. The
/// case of letters is that of the user's locale, so Cyrillic letters of the ANSI code page fold too.
class CFactorFilter
{
public:
    explicit CFactorFilter(std::string_view filter);

    /// An empty filter matches every text.
    bool Matches(std::string_view text) const;

private:
    using Traits = boost::w32_regex_traits<char>;

    bool m_any;
    boost::basic_regex<char, Traits> m_pattern;
};

/// One text against one filter.
bool MatchFactorFilter(std::string_view filter, std::string_view text);
