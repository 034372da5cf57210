#include "common/host_records.h"
#include "common/named_entries.h"

#include <gtest/gtest.h>

namespace {

GROUPED_FACTOR_ENTRY Group(double salary, int32_t value)
{
    GROUPED_FACTOR_ENTRY entry;
    entry.strCode = "01-01-001";
    entry.strName = "Разработка грунта";
    entry.strUnit = "м3";
    entry.factor = MakeNeutralFactor();
    entry.factor.dblSal = salary;
    entry.iValue = value;
    return entry;
}

} // namespace

TEST(NamedEntriesTest, EmptyTextAndDashNameNothing)
{
    EXPECT_TRUE(IsUnsetText(L""));
    EXPECT_TRUE(IsUnsetText(L"-"));
    EXPECT_FALSE(IsUnsetText(L"--"));
    EXPECT_FALSE(IsUnsetText(L" "));
    EXPECT_FALSE(IsUnsetText(L"01-01"));
}

TEST(NamedEntriesTest, GroupsMatchByTextsAndWhenAskedByCoefficientAndValue)
{
    const GROUPED_FACTOR_ENTRY wanted = Group(1.15, 3);
    EXPECT_TRUE(MatchesGroupedFactorEntry(Group(1.15, 3), wanted, true));
    EXPECT_FALSE(MatchesGroupedFactorEntry(Group(1.2, 3), wanted, true));
    EXPECT_FALSE(MatchesGroupedFactorEntry(Group(1.15, 4), wanted, true));
    EXPECT_TRUE(MatchesGroupedFactorEntry(Group(1.2, 4), wanted, false)) << "the texts alone";

    // Byte for byte: a text after the terminator of a name makes the records differ.
    GROUPED_FACTOR_ENTRY trailing = Group(1.15, 3);
    trailing.factor.wcName[5] = L'x';
    EXPECT_FALSE(MatchesGroupedFactorEntry(trailing, wanted, true));

    GROUPED_FACTOR_ENTRY unit = Group(1.15, 3);
    unit.strUnit = "М3";
    EXPECT_FALSE(MatchesGroupedFactorEntry(unit, wanted, false));

    GROUPED_FACTOR_ENTRY taken = Group(1.15, 3);
    taken.fIgnore = 1;
    EXPECT_FALSE(MatchesGroupedFactorEntry(taken, wanted, false));
}

TEST(NamedEntriesTest, NodesMatchByKindAndNameWithBracketsWhenAsked)
{
    struct Case
    {
        NamedNode node;
        int kind;
        const wchar_t* wanted;
        uint32_t options;
        bool match;
    };
    const Case cases[] = {
        {{1, L"101-0001"}, 1, L"101-0001", 0, true},
        {{1, L"101-0001"}, 2, L"101-0001", 0, false},
        {{1, L"[101-0001]"}, 1, L"101-0001", 0, false},
        {{1, L"[101-0001]"}, 1, L"101-0001", kNamesWithoutBrackets, true},
        {{1, L"[101-0001"}, 1, L"101-0001]", kNamesWithoutBrackets, true},
        {{1, L"[[101-0001]"}, 1, L"101-0001", kNamesWithoutBrackets, false},
        {{1, L"101-0001", true}, 1, L"101-0001", 0, false},
        {{6, L"101-0001"}, 6, L"101-0001", 0, false},
        {{5, L"[]"}, 5, L"", kNamesWithoutBrackets, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.node.kind << " " << std::wstring(c.node.name) << " " << c.wanted);
        EXPECT_EQ(MatchesNamedNode(c.node, c.kind, c.wanted, c.options), c.match);
    }
}
