// The correction factors of indirect costs: the host's list interface, the caches by job kind and their
// streams.

#include "common/registry_key.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "devhost/storage/memory_storage.h"
#include "host/host_ids.h"
#include "host/jobkind_interfaces.h"
#include "master/jobkinds/correction_factors.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

namespace {

_FACTORKZCALC Correction(int id, const wchar_t* name, double overhead, double profit, int used)
{
    _FACTORKZCALC factor{};
    factor.iID = id;
    CopyText(factor.wcCorrectFactor, name);
    factor.dblOverhead = overhead;
    factor.dblProfit = profit;
    factor.fUsed = used;
    return factor;
}

class CorrectionFactorsTest : public InProcessMasterTest
{
protected:
    ComPtr<IFactorsKZList> list = QueryAs<IFactorsKZList>(static_cast<CQVKMaster*>(master));
    CJobKindState& state = master->JobKindState();
};

} // namespace

TEST_F(CorrectionFactorsTest, HostReplacesAndReadsTheLists)
{
    ASSERT_TRUE(list);
    const _FACTORKZCALC records[] = {Correction(1, L"Север", 0.9, 0.8, 1),
                                     Correction(2, L"Стесненность", 1.1, 1.0, 0)};
    const CountedArray<_FACTORKZCALC> given{2, const_cast<_FACTORKZCALC*>(records)};
    ASSERT_EQ(list->SetFactors(&given, 1), S_OK);
    EXPECT_EQ(state.m_lstBaseFactorsKZ.size(), 2u);
    EXPECT_TRUE(state.m_lstFactorsKZ.empty());

    TaskArray<_FACTORKZCALC> read(size_t{3});
    ASSERT_EQ(list->GetFactors(&read, 1), S_OK) << "what the out record held is freed";
    ASSERT_EQ(read.size(), 2u);
    EXPECT_STREQ(read[1].wcCorrectFactor, L"Стесненность");
    EXPECT_EQ(list->GetFactors(nullptr, 0), E_POINTER);
    EXPECT_EQ(list->SetFactors(nullptr, 0), E_POINTER);
    const CountedArray<_FACTORKZCALC> none{};
    list->SetFactors(&none, 1);
    EXPECT_TRUE(state.m_lstBaseFactorsKZ.empty());
    EXPECT_EQ(list->Reserved5(), 1);
}

TEST_F(CorrectionFactorsTest, ProductsOfTheUsedCorrectionsOfAJobKind)
{
    state.m_lstFactorsKZ = {Correction(1, L"Север", 0.9, 0.8, 1), Correction(2, L"Стесненность", 1.1, 1.2, 1),
                            Correction(3, L"Прочее", 2.0, 2.0, 0)};
    state.m_mapFactorsJobKindCache[61] = {Correction(1, L"Север", 0.5, 0.5, 0),
                                          Correction(3, L"Прочее", 3.0, 3.0, 1)};
    state.m_mapFactorsJobKindCache[62] = {Correction(3, L"Прочее", 3.0, 3.0, 0)};

    double overhead = -1.0;
    double profit = -1.0;
    EXPECT_EQ(list->GetJobKindCorrections(61, &overhead, &profit), 1);
    EXPECT_DOUBLE_EQ(overhead, 0.9) << "the multiplier is the document's, the cache only names it";
    EXPECT_DOUBLE_EQ(profit, 0.8);
    EXPECT_EQ(list->GetJobKindCorrections(62, &overhead, &profit), 0);
    EXPECT_EQ(overhead, 1.0);

    overhead = profit = -1.0;
    EXPECT_EQ(list->GetJobKindCorrections(70, &overhead, &profit), 0);
    EXPECT_EQ(overhead, -1.0) << "an uncached job kind writes nothing";
    EXPECT_EQ(list->GetCachedJobKindCorrections(70, &overhead, &profit), 0);
    EXPECT_EQ(overhead, 1.0);
    EXPECT_EQ(list->GetCachedJobKindCorrections(61, &overhead, &profit), 1);
    EXPECT_EQ(overhead, 3.0);
    EXPECT_EQ(list->GetJobKindCorrections(61, nullptr, &profit), 0);
}

TEST_F(CorrectionFactorsTest, CacheTakesTheUsedFlagsByName)
{
    state.m_lstFactorsKZ = {Correction(1, L"Север", 0.9, 0.8, 1), Correction(2, L"Север", 0.9, 0.8, 0),
                            Correction(3, L"Юг", 1.0, 1.0, 0)};
    state.m_mapFactorsJobKindCache[61] = {Correction(7, L"Север", 0.9, 0.8, 0),
                                          Correction(8, L"Восток", 1.0, 1.0, 1)};
    SyncJobKindFactorCache(*master);
    EXPECT_EQ(state.m_mapFactorsJobKindCache[61][0].fUsed, 1) << "the first of a name decides";
    EXPECT_EQ(state.m_mapFactorsJobKindCache[61][1].fUsed, 0) << "a name the document lacks is not used";
}

TEST_F(CorrectionFactorsTest, StreamsKeepListsAndCaches)
{
    state.m_lstFactorsKZ = {Correction(1, L"Север", 0.9, 0.8, 1)};
    state.m_lstBaseFactorsKZ = {Correction(2, L"Юг", 1.1, 1.2, 0), Correction(3, L"Запад", 1.3, 1.4, 1)};
    state.m_mapFactorsJobKindCache[61] = {Correction(1, L"Север", 0.9, 0.8, 1)};
    const devhost::MemoryStorage storage;
    SaveFactorsKZData(*master, storage.Get());
    EXPECT_THAT(storage.Names(), testing::UnorderedElementsAre(
                                     L"Factors KZ Calc", L"BaseFactors KZ Calc", L"FactorsKZ_JK Cache",
                                     L"BaseFactorsKZ_JK Cache", L"FACTORS_KZ_ORDERED"));
    EXPECT_EQ(storage.Stream(L"BaseFactorsKZ_JK Cache").size(), 4u);

    state = CJobKindState{};
    LoadFactorsKZ(*master, storage.Get());
    ASSERT_EQ(state.m_lstFactorsKZ.size(), 1u);
    EXPECT_STREQ(state.m_lstFactorsKZ[0].wcCorrectFactor, L"Север");
    ASSERT_EQ(state.m_lstBaseFactorsKZ.size(), 2u);
    EXPECT_EQ(state.m_lstBaseFactorsKZ[1].fUsed, 1);
    ASSERT_EQ(state.m_mapFactorsJobKindCache.count(61), 1u);
    EXPECT_EQ(state.m_mapFactorsJobKindCache[61][0].dblProfit, 0.8);
}

TEST_F(CorrectionFactorsTest, DocumentWithoutCorrectionsLeavesTheRest)
{
    const devhost::MemoryStorage storage;
    state.m_lstBaseFactorsKZ = {Correction(2, L"Юг", 1.1, 1.2, 0)};
    state.m_lstFactorsKZ = {Correction(1, L"Север", 0.9, 0.8, 1)};
    LoadFactorsKZ(*master, storage.Get());
    EXPECT_TRUE(state.m_lstFactorsKZ.empty());
    EXPECT_EQ(state.m_lstBaseFactorsKZ.size(), 1u);
}

TEST_F(CorrectionFactorsTest, ResetClearsTheFlagsAndSaysSoOnlyWithoutCaches)
{
    state.m_lstFactorsKZ = {Correction(1, L"Север", 0.9, 0.8, 1)};
    state.m_mapFactorsJobKindCache[61] = {};
    ResetFactorsKZ(*master);
    EXPECT_EQ(state.m_lstFactorsKZ[0].fUsed, 0);
    EXPECT_TRUE(state.m_mapFactorsJobKindCache.empty());
    EXPECT_TRUE(host.LogTexts().empty());

    state.m_lstBaseFactorsKZ = {Correction(2, L"Юг", 1.1, 1.2, 1)};
    ResetFactorsKZ(*master);
    EXPECT_THAT(host.LogTexts(),
                testing::ElementsAre(L"Настройки поправочных коэффициентов косвенных затрат сброшены.",
                                     L"Для корректной работы обновите виды работ косвенных затрат и "
                                     L"восстановите настройки."));
}

TEST_F(CorrectionFactorsTest, JobKindCorrectionsComeOnceFromTheBase)
{
    devhost::ReferenceServer server;
    form.SetProperty(FormProperty::IndirectCostBase, devhost::ValueClass::Text,
                     devhost::sample::kIndirect2020);
    state.m_lstFactorsKZ = {Correction(31, L"Районы Крайнего Севера", 0.9, 0.8, 1)};
    LoadJobKindFactorsKZ(*master, devhost::sample::kMechanisedEarthWorksId);
    const auto cached = state.m_mapFactorsJobKindCache.find(devhost::sample::kMechanisedEarthWorksId);
    ASSERT_NE(cached, state.m_mapFactorsJobKindCache.end());
    ASSERT_FALSE(cached->second.empty());
    EXPECT_EQ(cached->second[0].fUsed, 1);

    cached->second.clear();
    LoadJobKindFactorsKZ(*master, devhost::sample::kMechanisedEarthWorksId);
    EXPECT_TRUE(state.m_mapFactorsJobKindCache[devhost::sample::kMechanisedEarthWorksId].empty())
        << "loaded once";
    LoadJobKindFactorsKZ(*master, -1);
    EXPECT_FALSE(state.m_mapFactorsJobKindCache.contains(-1));
}

TEST_F(CorrectionFactorsTest, UsedFlagsOfTheUserComeBackByName)
{
    FactorsKZ current = {Correction(1, L"Север\\Юг", 0.9, 0.8, 1), Correction(2, L"", 1.0, 1.0, 1),
                         Correction(3, L"Запад", 1.0, 1.0, 0), Correction(4, L"100%5C", 1.0, 1.0, 1)};
    ASSERT_TRUE(PersistKZUsingStates(true, nullptr, &current));

    CUniRegistryKey stored(JoinRegPath(MakeRegSectionPath("KZUsingStates"), "Current"));
    std::vector<std::string> keys;
    for (std::string name; stored.EnumSubKey(name);)
        keys.push_back(name);
    EXPECT_EQ(keys.size(), 3u) << "one key per named correction, a backslash making no second level";
    constexpr DWORD kAbsent = 7;
    EXPECT_EQ(stored.GetDword("Value", kAbsent), kAbsent) << "a correction without a name writes no value";

    FactorsKZ read = {Correction(1, L"Север\\Юг", 0.9, 0.8, 0), Correction(2, L"", 1.0, 1.0, 0),
                      Correction(3, L"Запад", 1.0, 1.0, 1), Correction(4, L"100%5C", 1.0, 1.0, 0),
                      Correction(5, L"Юг", 1.0, 1.0, 0)};
    ASSERT_TRUE(PersistKZUsingStates(false, nullptr, &read));
    EXPECT_EQ(read[0].fUsed, 1);
    EXPECT_EQ(read[1].fUsed, 0) << "no name, nothing kept";
    EXPECT_EQ(read[2].fUsed, 0);
    EXPECT_EQ(read[3].fUsed, 1);
    EXPECT_EQ(read[4].fUsed, 0) << "not the second half of a name";
}
