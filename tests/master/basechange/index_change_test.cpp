// The change of indices over a table, driven as a host drives it, on the stand-in reference database with a
// second index base: each rate and free line picks its indexation job kind in the new base, or the job
// kinds in use are mapped by name, and every look-up comes back as a conflict.

#include "tests/master/basechange/index_change_fixture.h"

#include "master/basechange/conflict_kinds.h"

#include <gmock/gmock.h>

TEST_F(IndexChangeTest, EachRatePicksItsJobKindByItsCodeAndEveryLookUpIsReported)
{
    const auto excavation = AddRate(kExcavation, L"Разработка грунта");
    EXPENSE_MATERIAL water{};
    CopyText(water.wcCode, WideView(kWater));
    int32_t position = 0;
    ASSERT_EQ(QueryExpenseLine(AsUnknown(excavation.Get()))->AddMaterial(&water, -1, &position), S_OK);
    const auto concrete = AddRate(kConcrete, L"Бетонная подготовка");
    const auto backfill = AddRate(kBackfill, L"Засыпка");
    const auto unknown = AddRate(kUnknownRate, L"Неизвестная");
    Add(LT_TOTAL);

    ASSERT_EQ(Change(), S_OK);

    const std::string base = "\"Индексы 2024\"";
    EXPECT_THAT(
        Reported(),
        ElementsAre(
            std::tuple(ConflictKind::IndexingJobKindFound,
                       "Для расценки \"01-01-001-01 - Разработка грунта\" удалось найти вид работ в "
                       "выбранной базе " +
                           base,
                       true),
            // Several job kinds, and the base prefers one of them.
            std::tuple(
                ConflictKind::IndexingJobKindFound,
                "Для расценки \"06-01-001-01 - Бетонная подготовка\" удалось найти вид работ в выбранной "
                "базе " +
                    base,
                true),
            // Several, and the job kind the base prefers is none of them: no default.
            std::tuple(ConflictKind::IndexingJobKindSeveral,
                       "Для расценки \"01-01-002-01 - Засыпка\" найдено 2 видов работ в выбранной базе " +
                           base + ", так как для данной расценки не указан вид работ по умолчанию",
                       false),
            std::tuple(
                ConflictKind::IndexingJobKindNotFound,
                "Для расценки \"99-99-999-99 - Неизвестная\" не удалось найти вид работ в выбранной базе " +
                    base,
                false)));

    EXPECT_EQ(IndexingJobKindOf(excavation).iID, kEarth2024);
    EXPECT_EQ(IndexingJobKindOf(concrete).iID, kConcreteCast);
    EXPECT_EQ(IndexingJobKindOf(backfill).iID, kEarthWorksId) << "unresolved, it keeps its job kind";
    EXPECT_EQ(IndexingJobKindOf(unknown).iID, kEarthWorksId);

    // The new job kind's index replaces the old one in the job-kind data and in the coefficient list, the
    // rate's own coefficients first, its indirect costs last.
    EXPECT_THAT(JobKindFactorsOf(excavation), ElementsAre(Pair(SI_INDEXING, 8.0)));
    EXPECT_THAT(CoefficientsOf(excavation),
                ElementsAre(Pair(SI_WINTER, 1.1), Pair(SI_INDEXING, 8.0), Pair(SI_OVERHEAD, 0.95)));
    EXPECT_THAT(CoefficientsOf(concrete),
                ElementsAre(Pair(SI_WINTER, 1.1), Pair(SI_INDEXING, 7.2), Pair(SI_OVERHEAD, 0.95)));
    EXPECT_THAT(CoefficientsOf(unknown),
                ElementsAre(Pair(SI_WINTER, 1.1), Pair(SI_INDEXING, 7.5), Pair(SI_OVERHEAD, 0.95)));

    // Each conflict names its line, master and form; a found one carries the job kind taken.
    for (const auto& [conflict, line] :
         {std::pair(conflicts[0], excavation), std::pair(conflicts[3], unknown)}) {
        EXPECT_EQ(conflict->GetLineId(), line->GetLineID());
        EXPECT_EQ(conflict->GetMasterId(), table->GetMasterID());
        EXPECT_EQ(conflict->GetOwner(), table->FormProxy().GetFormID());
        ASSERT_NE(conflict->GetExpenseRecord(), nullptr);
        EXPECT_EQ(conflict->GetExpenseRecord()->iMaterialCount, 0);
        EXPECT_EQ(conflict->GetExpenseRecord()->pMaterials, nullptr) << "the line's arrays stay the line's";
    }
    ComPtr<IUnknown> attachment;
    ASSERT_TRUE(conflicts[0]->GetAttachment(attachment.Put()));
    JOBKIND_RECORD solved = NoJobKind();
    int mode = 0;
    ASSERT_TRUE(QueryAs<IConflictSolution>(attachment.Get())->GetJobKind(&solved, &mode, 1));
    EXPECT_EQ(solved.iID, kEarth2024);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(progress.calls.front(), "title: Смена индексов");
}

namespace {

/// The change without picking by rate: the job kinds that the lines use are mapped by name.
class IndexMappingTest : public IndexChangeTest
{
protected:
    IndexMappingTest()
    {
        params.fSelectIndexJobKindsByRate = 0;
        // A second job kind of the same name makes that name ambiguous in the new base.
        devhost::RefBase& base = *server.data.BaseById(kIndices2024Id);
        base.jobKinds[76] = base.jobKinds.at(kBackfillByHand);
        base.jobKinds[76].item.id = 76;
    }

    ComPtr<devhost::FormLine> AddRateOf(const JOBKIND_RECORD& jobKind, double index)
    {
        const auto line = AddRate(kExcavation);
        JobKinds(line)->SetIndexingJobKind(&jobKind);
        JobKinds(line)->ClearIndexingFactors();
        const EXPENSE_FACTOR factor = Factor(SI_INDEXING, index);
        JobKinds(line)->AddIndexingFactor(&factor);
        return line;
    }

    int NameLookUps() const
    {
        const auto& calls = server.Calls();
        return static_cast<int>(std::ranges::count_if(
            calls, [](const std::string& call) { return call.starts_with("FindJobKindsByName"); }));
    }

    const JOBKIND_RECORD roofing = JobKind(90, L"Кровельные работы");
};

} // namespace

TEST_F(IndexMappingTest, EachJobKindInUseIsLookedUpOnceAndTheLinesThatShareAnUnresolvedOneAreItsChildren)
{
    const auto first = AddRate(kExcavation);
    const auto second = AddRate(kConcrete);
    const auto roof = AddRateOf(roofing, 3.0);
    const auto roof2 = AddRateOf(roofing, 4.0);
    const auto backfill = AddRateOf(JobKind(kBackfillByHand, L"Засыпка вручную"), 2.0);

    ASSERT_EQ(Change(), S_OK);

    EXPECT_EQ(NameLookUps(), 3) << "one for each job kind in use";
    EXPECT_THAT(
        Reported(),
        ElementsAre(std::tuple(ConflictKind::IndexingJobKindFound,
                               "Для вида работ \"Земляные работы\" удалось найти аналог в выбранной базе "
                               "\"Индексы 2024\"",
                               true),
                    std::tuple(ConflictKind::IndexingJobKindNotFound,
                               "Для вида работ \"Кровельные работы\" не удалось найти аналог в выбранной "
                               "базе \"Индексы 2024\"",
                               false),
                    std::tuple(ConflictKind::IndexingJobKindSeveral,
                               "Для вида работ \"Засыпка вручную\" найдено 2 аналогов в выбранной базе "
                               "\"Индексы 2024\"",
                               false)));
    for (const ComPtr<IConflictInfo>& conflict : conflicts)
        EXPECT_EQ(conflict->GetLineId(), -1);
    ASSERT_EQ(conflicts[1]->GetChildCount(), 2);
    for (const auto& [index, line] : {std::pair(0, roof), std::pair(1, roof2)}) {
        ComPtr<IConflictInfo> child;
        ASSERT_TRUE(conflicts[1]->GetChild(index, child.Put()));
        EXPECT_EQ(child->GetLineId(), line->GetLineID());
        EXPECT_EQ(child->GetJobKindID(), 90);
    }
    EXPECT_EQ(conflicts[2]->GetChildCount(), 1);

    for (const auto& line : {first, second}) {
        EXPECT_EQ(IndexingJobKindOf(line).iID, kEarth2024);
        EXPECT_THAT(CoefficientsOf(line),
                    ElementsAre(Pair(SI_WINTER, 1.1), Pair(SI_INDEXING, 8.0), Pair(SI_OVERHEAD, 0.95)));
    }
    EXPECT_EQ(IndexingJobKindOf(roof).iID, 90);
    EXPECT_THAT(JobKindFactorsOf(roof2), ElementsAre(Pair(SI_INDEXING, 4.0)));
}

TEST_F(IndexMappingTest, AJobKindReplacedEarlierInTheRunIsTakenWithoutALookUp)
{
    const JOBKIND_RECORD cast = JobKind(kConcreteCast, L"Бетонные работы");
    replacements->SetReplacement(&roofing, &cast);
    const auto roof = AddRateOf(roofing, 3.0);

    ASSERT_EQ(Change(), S_OK);

    EXPECT_EQ(NameLookUps(), 0);
    EXPECT_TRUE(conflicts.empty());
    EXPECT_EQ(IndexingJobKindOf(roof).iID, kConcreteCast);
    EXPECT_THAT(JobKindFactorsOf(roof), ElementsAre(Pair(SI_INDEXING, 7.2)));
}

TEST_F(IndexMappingTest, AJobKindKeptForWantOfAnAnalogueKeepsItsIndicesAtOneOnEveryLine)
{
    params.fKeepIndexJobKindNotFound = 1;
    const auto roof = AddRateOf(roofing, 3.0);
    const auto roof2 = AddRateOf(roofing, 4.0);

    ASSERT_EQ(Change(), S_OK);

    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_TRUE(conflicts[0]->IsSolved());
    EXPECT_EQ(conflicts[0]->GetChildCount(), 2);
    for (const auto& line : {roof, roof2}) {
        EXPECT_EQ(IndexingJobKindOf(line).iID, 90);
        EXPECT_THAT(JobKindFactorsOf(line), ElementsAre(Pair(SI_INDEXING, 1.0)));
        EXPECT_THAT(CoefficientsOf(line),
                    ElementsAre(Pair(SI_WINTER, 1.1), Pair(SI_INDEXING, 1.0), Pair(SI_OVERHEAD, 0.95)));
    }
}

TEST_F(IndexMappingTest, TheTablesOwnJobKindMovesToItsAnalogue)
{
    SetOptions(SELECT_SECTION_INDICIAL | SELECT_NONE_INDIRECT);
    const ComPtr<IJobKindData> own = QueryAs<IJobKindData>(static_cast<CQVKMaster*>(table));
    const JOBKIND_RECORD earth = JobKind(kEarthWorksId, L"Земляные работы");
    own->SetIndexingJobKind(&earth);

    ASSERT_EQ(Change(), S_OK);

    JOBKIND_RECORD now = NoJobKind();
    own->GetIndexingJobKind(&now);
    EXPECT_EQ(now.iID, kEarth2024);
    EXPECT_THAT(Listed(ReadJobKindFactors(*own.Get(), kIndexingSide)), ElementsAre(Pair(SI_INDEXING, 8.0)));
    EXPECT_THAT(Reported(),
                ElementsAre(std::tuple(ConflictKind::IndexingJobKindFound,
                                       "Для вида работ \"Земляные работы\" удалось найти аналог в "
                                       "выбранной базе \"Индексы 2024\"",
                                       true)));
    JOBKIND_RECORD replacement = NoJobKind();
    EXPECT_EQ(replacements->GetReplacement(&earth, &replacement), S_OK);
    EXPECT_EQ(replacement.iID, kEarth2024);
}

TEST_F(IndexChangeTest, AFreeLineTakesTheJobKindOfTheRateAboveIt)
{
    params.fIndexJobKindFromPrevRate = 1;
    const auto orphan = AddMaterialLine(kWater, L"Вода");
    const auto rate = AddRate(kExcavation, L"Разработка грунта");
    const auto water = AddMaterialLine(kWater, L"Вода");
    // A rate that the change of normative base could not replace: the line under it waits with it.
    const auto missing = AddRate(kUnknownRate, L"Неизвестная");
    const auto forgings = AddMaterialLine(kForgings, L"Поковки");
    _EXTENDED_DATA data{};
    const ComPtr<IConflictInfo> notReplaced =
        CreateConflictForLine(ConflictKind::RateNotFound, "не найдена", -1, data, {}, missing->GetLineID(),
                              table->GetMasterID(), table->FormProxy().GetFormID());
    earlier.push_back(notReplaced);

    ASSERT_EQ(Change(), S_OK);

    EXPECT_EQ(IndexingJobKindOf(water).iID, kEarth2024);
    EXPECT_THAT(JobKindFactorsOf(water), ElementsAre(Pair(SI_INDEXING, 8.0)));
    EXPECT_EQ(IndexingJobKindOf(missing).iID, kEarthWorksId) << "skipped";
    EXPECT_EQ(IndexingJobKindOf(forgings).iID, -1);
    EXPECT_THAT(
        Reported(),
        ElementsAre(std::tuple(ConflictKind::IndexingJobKindNotFound,
                               "Для свободного ресурса \"101-0001 - Вода\" не удалось найти вид работ в "
                               "выбранной базе \"Индексы 2024\", так как отсутствует предыдущая расценка",
                               false),
                    testing::FieldsAre(ConflictKind::IndexingJobKindFound, testing::_, true),
                    std::tuple(ConflictKind::IndexingJobKindFound,
                               "Для свободного ресурса \"101-0001 - Вода\" удалось найти вид работ в "
                               "выбранной базе \"Индексы 2024\"",
                               true)));
    EXPECT_EQ(conflicts[0]->GetLineId(), orphan->GetLineID());
    EXPECT_EQ(conflicts[2]->GetLineId(), water->GetLineID());
    ASSERT_EQ(notReplaced->GetChildCount(), 1);
    ComPtr<IConflictInfo> child;
    ASSERT_TRUE(notReplaced->GetChild(0, child.Put()));
    EXPECT_EQ(child->GetLineId(), forgings->GetLineID());
    EXPECT_EQ(child->GetTitle(), "Для свободного ресурса \"101-0782 - Поковки\" не удалось найти вид работ в "
                                 "выбранной базе \"Индексы 2024\", так как у предыдущей расценки имеется "
                                 "конфликт подбора видов работ");
    ASSERT_NE(child->GetRecordOfKind1(), nullptr);
    EXPECT_EQ(TextOf(static_cast<EXPENSE_MATERIAL*>(child->GetRecordOfKind1())->wcCode), kForgings);
}

TEST_F(IndexChangeTest, ManyFreeLinesUnderOneRateEachFindItWithoutSearchingTheTableBack)
{
    params.fIndexJobKindFromPrevRate = 1;
    const auto rate = AddRate(kExcavation, L"Разработка грунта");
    constexpr int kFreeLines = 300;
    std::vector<ComPtr<devhost::FormLine>> lines = {rate};
    for (int i = 0; i < kFreeLines; ++i)
        lines.push_back(AddMaterialLine(kWater, L"Вода"));
    const auto typeReads = [&] {
        int reads = 0;
        for (const auto& line : lines)
            reads += line->TypeReads();
        return reads;
    };
    const int before = typeReads();

    ASSERT_EQ(Change(), S_OK);

    EXPECT_EQ(IndexingJobKindOf(lines.back()).iID, kEarth2024);
    EXPECT_EQ(conflicts.size(), kFreeLines + 1u);
    // A few looks at each line's type; a search back to the rate from each free line would be thousands.
    EXPECT_LT(typeReads() - before, 20 * (kFreeLines + 1));
}

TEST_F(IndexChangeTest, AFreeLineByItsCodeIsLeftAloneWhileItsPriceIsInDoubt)
{
    params.fIndexJobKindFromPrevRate = 0;
    const auto water = AddMaterialLine(kWater, L"Вода");
    const auto doubtful = AddMaterialLine(kWater, L"Вода");
    earlier.push_back(CreateConflictForLine(ConflictKind::FreeResourceNotFoundCurrent, "не найдена", -1, {},
                                            {}, doubtful->GetLineID(), table->GetMasterID(),
                                            table->FormProxy().GetFormID()));
    server.data.BaseById(kIndices2024Id)->jobKinds.at(kEarth2024).rateCodes.push_back(kWater);

    ASSERT_EQ(Change(), S_OK);

    EXPECT_EQ(IndexingJobKindOf(water).iID, kEarth2024);
    EXPECT_EQ(IndexingJobKindOf(doubtful).iID, -1);
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(conflicts[0]->GetLineId(), water->GetLineID());
}

TEST_F(IndexChangeTest, WithTheSwitchOffOrAnArgumentMissingNothingChanges)
{
    const auto rate = AddRate(kExcavation);
    EXPECT_EQ(change->ChangeIndices(&params, &conflicts, &progress, &earlier, nullptr, factors.Get()),
              E_INVALIDARG);
    params.fChangeIndices = 0;
    EXPECT_EQ(Change(), S_OK);
    EXPECT_THAT(progress.calls, ElementsAre("title: "));
    EXPECT_EQ(IndexingJobKindOf(rate).iID, kEarthWorksId);
    EXPECT_TRUE(conflicts.empty());
}

TEST_F(IndexChangeTest, WithoutIndicesInTheCoefficientListARateLosesItsOldOnesThere)
{
    SetOptions(SELECT_EXPENSE_INDICIAL | SELECT_NONE_INDIRECT);
    const auto rate = AddRate(kExcavation);

    ASSERT_EQ(Change(), S_OK);

    EXPECT_THAT(JobKindFactorsOf(rate), ElementsAre(Pair(SI_INDEXING, 8.0)));
    EXPECT_THAT(CoefficientsOf(rate), ElementsAre(Pair(SI_WINTER, 1.1), Pair(SI_OVERHEAD, 0.95)));
}

TEST_F(IndexChangeTest, ARecalculationCountsTheRateUnderItsNewJobKind)
{
    SetOptions(SELECT_EXPENSE_INDICIAL | SELECT_NONE_INDIRECT);
    AddPricedRate(kExcavation, L"Разработка грунта", 1234.5, 2.0);
    const auto total = AddTotal();
    ASSERT_EQ(Change(), S_OK);

    table->Recalculate();

    // The total closes the rate's direct cost, the price times the quantity, under each job kind it has.
    const std::map<int, double> byIndexingJobKind = DirectCostByJobKind(total, true);
    EXPECT_EQ(byIndexingJobKind.at(kEarth2024), 2469.0);
    EXPECT_FALSE(byIndexingJobKind.contains(kEarthWorksId));
}
