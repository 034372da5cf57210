#include "ui/coefficients/factor_filter.h"

#include <stdexcept>
#include <vector>

namespace {

constexpr std::string_view kSpecialCharacters = ".|*?+(){}[]^$\\";

/// The parts between the "%" signs: an empty part between two of them counts, an empty rest after the last
/// does not.
std::vector<std::string_view> SplitAtPercent(std::string_view filter)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t mark = filter.find('%'); mark != std::string_view::npos; mark = filter.find('%', start)) {
        parts.push_back(filter.substr(start, mark - start));
        start = mark + 1;
    }
    if (start < filter.size())
        parts.push_back(filter.substr(start));
    return parts;
}

void AppendLiteral(std::string& pattern, char character)
{
    if (kSpecialCharacters.find(character) != std::string_view::npos)
        pattern += '\\';
    pattern += character;
}

/// Each character as a choice of its two cases, so that the expression itself is blind to case.
std::string BuildPattern(std::string_view filter, const boost::w32_regex_traits<char>& traits)
{
    std::string pattern = "(";
    for (const std::string_view part : SplitAtPercent(filter)) {
        pattern += "(";
        for (const char character : part) {
            const char lower = traits.tolower(character);
            pattern += "(";
            AppendLiteral(pattern, lower);
            pattern += "|";
            AppendLiteral(pattern, traits.toupper(lower));
            pattern += ")";
        }
        pattern += ")((.)*)";
    }
    pattern += ")";
    return pattern;
}

} // namespace

CFactorFilter::CFactorFilter(std::string_view filter) : m_any(filter.empty())
{
    if (m_any)
        return;
    const Traits traits;
    m_pattern.assign(BuildPattern(filter, traits),
                     boost::regex_constants::perl | boost::regex_constants::mod_s);
}

bool CFactorFilter::Matches(std::string_view text) const
{
    if (m_any)
        return true;
    try {
        return boost::regex_search(text.begin(), text.end(), m_pattern);
    } catch (const std::runtime_error&) {
        // An item so long that the search gave up: it is not shown rather than taken for a match.
        return false;
    }
}

bool MatchFactorFilter(std::string_view filter, std::string_view text)
{
    return CFactorFilter(filter).Matches(text);
}
