#include "common/named_entries.h"

#include <cstring>

namespace {

constexpr int kLastNodeKind = 5;

} // namespace

bool IsUnsetText(std::wstring_view text)
{
    return text.empty() || text == L"-";
}

std::wstring_view WithoutBrackets(std::wstring_view text)
{
    if (text.starts_with(L'['))
        text.remove_prefix(1);
    if (text.ends_with(L']'))
        text.remove_suffix(1);
    return text;
}

bool MatchesGroupedFactorEntry(const GROUPED_FACTOR_ENTRY& entry, const GROUPED_FACTOR_ENTRY& wanted,
                               bool withFactors)
{
    if (entry.fIgnore || entry.strCode != wanted.strCode || entry.strName != wanted.strName ||
        entry.strUnit != wanted.strUnit)
        return false;
    return !withFactors || (std::memcmp(&entry.factor, &wanted.factor, sizeof(EXPENSE_FACTOR)) == 0 &&
                            entry.iValue == wanted.iValue);
}

bool MatchesNamedNode(const NamedNode& node, int wantedKind, std::wstring_view wantedName, uint32_t options)
{
    if (node.ignore || node.kind < 0 || node.kind > kLastNodeKind || node.kind != wantedKind)
        return false;
    if (options & kNamesWithoutBrackets)
        return WithoutBrackets(node.name) == WithoutBrackets(wantedName);
    return node.name == wantedName;
}
