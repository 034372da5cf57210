#pragma once

// The tests by which the derived lists and the coefficient tree find an entry of theirs again by its texts.

#include "host/expense_factor.h"

#include <cstdint>
#include <string>
#include <string_view>

/// A text that names nothing: empty, or "-".
bool IsUnsetText(std::wstring_view text);

/// The option of a search under which a code in square brackets is the same as the bare code.
inline constexpr uint32_t kNamesWithoutBrackets = 0x4;

/// The text without one leading "[" and one trailing "]".
std::wstring_view WithoutBrackets(std::wstring_view text);

/// An entry of a list that holds a coefficient with its texts: a group of rows of one code, name and unit.
struct GROUPED_FACTOR_ENTRY
{
    std::string strCode;
    std::string strName;
    std::string strUnit;
    EXPENSE_FACTOR factor{};
    int32_t iValue = 0;
    std::uint8_t fIgnore = 0; ///< Taken already: no search finds it any more.
};

/// The three texts are equal and, when `withFactors`, so are the coefficient records, byte for byte, and the
/// values. An entry to be ignored never matches.
bool MatchesGroupedFactorEntry(const GROUPED_FACTOR_ENTRY& entry, const GROUPED_FACTOR_ENTRY& wanted,
                               bool withFactors);

/// A node of a list known by its kind and name.
struct NamedNode
{
    int kind = 0; ///< 0 to 5.
    std::wstring_view name;
    bool ignore = false;
};

/// The node has the wanted kind and name; under `kNamesWithoutBrackets` both names are compared without
/// their brackets. A node to be ignored never matches.
bool MatchesNamedNode(const NamedNode& node, int wantedKind, std::wstring_view wantedName, uint32_t options);
