// When two coefficient records count as the same coefficient: their texts, type and flags, then the
// multipliers that their kind uses.

#include "common/host_records.h"
#include "host/expense_factor.h"
#include "master/jobkinds/factor_records.h"

#include <gtest/gtest.h>

namespace {

EXPENSE_FACTOR Factor(int type, uint32_t flags)
{
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    factor.iType = type;
    factor.dwFlags = flags;
    return factor;
}

struct Difference
{
    const char* what;
    int type;
    uint32_t flags;
    double EXPENSE_FACTOR::*changed;
    bool equal;
};

constexpr Difference kDifferences[] = {
    {"a component of a user coefficient", SI_USER_DEFINED, LF_COMPONENT, &EXPENSE_FACTOR::dblMat2, false},
    {"the general multiplier of a component-wise one", SI_USER_DEFINED, LF_COMPONENT, &EXPENSE_FACTOR::dblDir,
     true},
    {"the general multiplier of a plain one", SI_NONE, 0, &EXPENSE_FACTOR::dblDir, false},
    {"a component of a plain one", SI_NONE, 0, &EXPENSE_FACTOR::dblSal, true},
    {"materials of a tightness coefficient", SI_TIGHTNESS, LF_COMPONENT, &EXPENSE_FACTOR::dblMat, true},
    {"wages of a tightness coefficient", SI_TIGHTNESS, LF_COMPONENT, &EXPENSE_FACTOR::dblSal, false},
    {"labour hours of an index", SI_INDEXING, LF_COMPONENT, &EXPENSE_FACTOR::dblLC, true},
    {"material outlay of an index", SI_INDEXING, LF_COMPONENT, &EXPENSE_FACTOR::dblMat2, true},
    {"materials of an index", SI_INDEXING, LF_COMPONENT, &EXPENSE_FACTOR::dblMat, false},
    {"the multiplier of an overhead", SI_OVERHEAD, LF_FOT, &EXPENSE_FACTOR::dblDir, false},
    {"the multiplier of a correction", SI_MACH_SALARY_PROFIT_BASE_CORRECTION, 0, &EXPENSE_FACTOR::dblDir,
     false},
    {"the multiplier of a machine coefficient", SI_MACHINE, 0, &EXPENSE_FACTOR::dblDir, true},
    {"the multiplier of another kind", SI_OTHERS, 0, &EXPENSE_FACTOR::dblDir, true},
};

TEST(FactorEqualityTest, EachKindComparesItsOwnMultipliers)
{
    for (const Difference& difference : kDifferences) {
        SCOPED_TRACE(difference.what);
        const EXPENSE_FACTOR a = Factor(difference.type, difference.flags);
        EXPENSE_FACTOR b = a;
        b.*difference.changed = 1.5;
        EXPECT_EQ(AreFactorRecordsEqual(a, b), difference.equal);
    }
}

TEST(FactorEqualityTest, TextsTypeAndFlagsMustAgree)
{
    const EXPENSE_FACTOR a = Factor(SI_MACHINE, 0);
    EXPENSE_FACTOR b = a;
    b.wcReason[0] = L'x';
    EXPECT_FALSE(AreFactorRecordsEqual(a, b));
    b = a;
    b.dwFlags = LF_DIRECT;
    EXPECT_FALSE(AreFactorRecordsEqual(a, b));
}

} // namespace
