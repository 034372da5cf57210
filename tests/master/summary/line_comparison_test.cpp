#include "host/factor_kz.h"
#include "host/jobkind_interfaces.h"
#include "master/summary/line_comparison.h"
#include "platform/com_object.h"
#include "platform/task_memory.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <vector>

namespace {

/// The correction factors of a line, for current and base prices alike.
class FactorList : public ComObject<IFactorsKZList>
{
public:
    explicit FactorList(std::vector<_FACTORKZCALC> factors) : m_factors(std::move(factors)) {}

    HRESULT STDMETHODCALLTYPE GetFactors(CountedArray<_FACTORKZCALC>* factors, int) override
    {
        TaskArray<_FACTORKZCALC> copy{std::span<const _FACTORKZCALC>(m_factors)};
        *factors = copy.Detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFactors(const CountedArray<_FACTORKZCALC>*, int) override
    {
        return E_NOTIMPL;
    }
    int STDMETHODCALLTYPE Reserved5() override { return 0; }
    int STDMETHODCALLTYPE GetJobKindCorrections(int, double*, double*) override { return 0; }
    int STDMETHODCALLTYPE GetBaseJobKindCorrections(int, double*, double*) override { return 0; }
    int STDMETHODCALLTYPE GetCachedJobKindCorrections(int, double*, double*) override { return 0; }
    int STDMETHODCALLTYPE Reserved9(void*, void*, void*) override { return 0; }

private:
    std::vector<_FACTORKZCALC> m_factors;
};

_FACTORKZCALC Factor(const wchar_t* name, double overhead, int used = 0)
{
    _FACTORKZCALC factor{};
    wcscpy(factor.wcCorrectFactor, name);
    factor.dblOverhead = overhead;
    factor.dblProfit = 1.0;
    factor.fUsed = used;
    return factor;
}

TEST(LineComparisonTest, FactorListsAreComparedInTheOrderOfTheirNames)
{
    const auto ab = MakeCom<FactorList>(std::vector{Factor(L"А", 0.9), Factor(L"Б", 0.8, 1)});
    const auto ba = MakeCom<FactorList>(std::vector{Factor(L"Б", 0.8), Factor(L"А", 0.9)});
    const auto other = MakeCom<FactorList>(std::vector{Factor(L"Б", 0.7), Factor(L"А", 0.9)});
    const auto shorter = MakeCom<FactorList>(std::vector{Factor(L"А", 0.9)});

    EXPECT_FALSE(CompareLineFactorsKZ(ab.Get(), ba.Get(), false, false));
    EXPECT_TRUE(CompareLineFactorsKZ(ab.Get(), ba.Get(), true, false));
    EXPECT_TRUE(CompareLineFactorsKZ(ab.Get(), other.Get(), false, true));
    EXPECT_TRUE(CompareLineFactorsKZ(ab.Get(), shorter.Get(), false, false));
    EXPECT_TRUE(CompareLineFactorsKZ(ab.Get(), nullptr, false, false));
}

TEST(LineComparisonTest, UsedFactorListsAreEqualAsSetsOfNamesAndValues)
{
    auto withId = [](_FACTORKZCALC factor, int id) {
        factor.iID = id;
        return factor;
    };
    const std::vector<_FACTORKZCALC> ab{Factor(L"А", 0.9, 1), Factor(L"Б", 0.8, 1), Factor(L"В", 0.5)};
    // Another order, other ids, a value off by rounding noise, and unused factors that differ.
    const std::vector<_FACTORKZCALC> ba{withId(Factor(L"Б", 0.8 * (1 + 1e-13), 1), 7),
                                        withId(Factor(L"А", 0.9, 1), 9), Factor(L"Г", 0.1)};
    EXPECT_TRUE(UsedFactorListsEqual(ab, ba));
    EXPECT_FALSE(UsedFactorListsDiffer(ab, ba));

    EXPECT_FALSE(UsedFactorListsEqual(ab, {Factor(L"А", 0.9, 1)}));
    EXPECT_FALSE(UsedFactorListsEqual(ab, {Factor(L"А", 0.9, 1), Factor(L"Б", 0.7, 1)}));
    EXPECT_FALSE(UsedFactorListsEqual(ab, {Factor(L"А", 0.9, 1), Factor(L"В", 0.8, 1)}));
    EXPECT_TRUE(UsedFactorListsDiffer(ab, {Factor(L"А", 0.9, 1), Factor(L"Б", 0.8), Factor(L"В", 0.5, 1)}));
    EXPECT_TRUE(UsedFactorListsEqual({}, {Factor(L"А", 0.9)}));
}

} // namespace
