#include "common/expense_factors.h"

#include <gmock/gmock.h>

#include <cstring>
#include <vector>

namespace {

template <class T>
T At(const EXPENSE_FACTOR& factor, std::size_t offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const std::byte*>(&factor) + offset, sizeof(value));
    return value;
}

EXPENSE_FACTOR Factor(const wchar_t* name)
{
    EXPENSE_FACTOR factor{};
    MakeDefaultIndexingFactor(&factor);
    std::memset(factor.wcName, 0, sizeof(factor.wcName));
    std::wcsncpy(factor.wcName, name, 254);
    return factor;
}

TEST(ExpenseFactorsTest, TheDefaultIndexingFactorByteForByte)
{
    EXPENSE_FACTOR factor;
    std::memset(&factor, 0xCC, sizeof(factor));
    EXPECT_EQ(MakeDefaultIndexingFactor(&factor), &factor);

    std::vector<std::byte> expected(801);
    const auto put = [&](std::size_t offset, const auto& value) {
        std::memcpy(expected.data() + offset, &value, sizeof(value));
    };
    put(0, 801);
    put(16, 17);
    put(20, 1);
    put(124, L"Индексация");
    for (std::size_t offset = 736; offset < 800; offset += 8)
        put(offset, 1.0);
    EXPECT_EQ(std::memcmp(&factor, expected.data(), expected.size()), 0);
    EXPECT_EQ(MakeDefaultIndexingFactor(nullptr), nullptr);
}

TEST(ExpenseFactorsTest, MultipliersAreResetToZeroOrOneAndNothingElse)
{
    EXPENSE_FACTOR factor = Factor(L"К1");
    factor.dblReserved = 5.0;
    EXPECT_EQ(ResetFactorMultipliers(&factor), &factor);
    for (std::size_t offset = 736; offset < 800; offset += 8)
        EXPECT_EQ(At<double>(factor, offset), 0.0) << offset;
    EXPECT_EQ(factor.dblReserved, 5.0);
    EXPECT_EQ(factor.cbSize, 801);

    SetFactorMultipliersToOne(&factor);
    for (std::size_t offset = 736; offset < 800; offset += 8)
        EXPECT_EQ(At<double>(factor, offset), 1.0) << offset;
    EXPECT_EQ(ResetFactorMultipliers(nullptr), nullptr);
    EXPECT_EQ(SetFactorMultipliersToOne(nullptr), nullptr);
}

TEST(ExpenseFactorsTest, TypesAreClassified)
{
    for (int type : {30, 31, 32, 33})
        EXPECT_TRUE(IsCorrectionFactorType(type)) << type;
    for (int type : {4, 29, 34, 37})
        EXPECT_FALSE(IsCorrectionFactorType(type)) << type;

    struct Case
    {
        int type, winter, indexing, expected;
    };
    for (const Case c : {Case{0, 0, 0, 1},
                         {7, 0, 0, 1},
                         {15, 0, 0, 1},
                         {16, 0, 0, 1},
                         {9, 0, 1, 0},
                         {9, 1, 0, 1},
                         {14, 1, 0, 1},
                         {17, 1, 0, 0},
                         {29, 0, 1, 1},
                         {4, 1, 1, 0},
                         {37, 1, 1, 0}})
        EXPECT_EQ(IsFactorTypeApplicable(c.type, c.winter, c.indexing), c.expected) << c.type;
}

TEST(ExpenseFactorsTest, OneApplicationModeRemains)
{
    struct Case
    {
        std::uint32_t flags, expected;
    };
    for (const Case c : {Case{0x3, 0x100},
                         {0x102, 0x2},
                         {0x101, 0x100},
                         {0x1000000, 0x1000000},
                         {0x10000103, 0x10000100},
                         {0x100, 0x100}}) {
        EXPENSE_FACTOR factor{};
        factor.dwFlags = c.flags;
        NormalizeFactorApplyFlags(&factor);
        EXPECT_EQ(factor.dwFlags, c.expected) << std::hex << c.flags;
    }
    NormalizeFactorApplyFlags(nullptr);
}

TEST(ExpenseFactorsTest, SameFactorIgnoresTypeAndSingleFlagOnly)
{
    const EXPENSE_FACTOR factor = Factor(L"Стесненность");

    EXPENSE_FACTOR other = factor;
    other.iType = SI_TIGHTNESS;
    other.fSingle = 1;
    other.wcName[200] = L'x'; // after the terminator
    EXPECT_TRUE(IsSameFactor(factor, other));

    const auto differs = [&](auto change) {
        EXPENSE_FACTOR changed = factor;
        change(changed);
        return !IsSameFactor(factor, changed);
    };
    EXPECT_TRUE(differs([](EXPENSE_FACTOR& f) { f.wcName[0] = L'с'; }));
    EXPECT_TRUE(differs([](EXPENSE_FACTOR& f) { f.wcReason[0] = L'1'; }));
    EXPECT_TRUE(differs([](EXPENSE_FACTOR& f) { f.iDefiner = 3; }));
    EXPECT_TRUE(differs([](EXPENSE_FACTOR& f) { f.dblReserved = 1e-300; }));
    EXPECT_TRUE(differs([](EXPENSE_FACTOR& f) { f.dwFlags |= LF_PERCENT; }));
    EXPECT_TRUE(differs([](EXPENSE_FACTOR& f) { f.dblMat2 = 1.0000000000001; }));
    EXPECT_TRUE(differs([](EXPENSE_FACTOR& f) { f.dblMachLC = 0.0; }));
}

} // namespace
