// The change of indices over a table, driven as a host drives it, on the stand-in reference database with a
// second index base: each rate and free line picks its indexation job kind in the new base, or the job
// kinds in use are mapped by name, and every look-up comes back as a conflict.

#include "tests/master/basechange/change_driver.h"

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/jobkind_interfaces.h"
#include "host/line_kinds.h"
#include "host/reference_objects.h"
#include "master/basechange/conflict_kinds.h"
#include "master/basechange/position_contexts.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/job_kind_sides.h"

#include <gmock/gmock.h>

namespace {

using namespace devhost::sample;
using testing::ElementsAre;
using testing::Pair;

constexpr wchar_t kIndices2024[] = L"ИБ-2024-030-0-0-0-0-0-1";
constexpr int kIndices2024Id = 15;
constexpr wchar_t kUnknownRate[] = L"99-99-999-99";

/// The job kinds of the new index base.
constexpr int kEarth2024 = 71;
constexpr int kConcreteCast = 72;
constexpr int kConcretePrecast = 73;
constexpr int kBackfillByHand = 74;
constexpr int kBackfillByMachine = 75;

JOBKIND_RECORD JobKind(int id, const wchar_t* name)
{
    JOBKIND_RECORD jobKind = NoJobKind();
    jobKind.iID = id;
    CopyText(jobKind.wcName, WideView(name));
    return jobKind;
}

EXPENSE_FACTOR Factor(int type, double value, uint32_t flags = LF_COMPONENT)
{
    EXPENSE_FACTOR factor = MakeFactorReadDefaults();
    factor.iType = type;
    factor.dwFlags = flags;
    factor.dblSal = value;
    return factor;
}

/// Type and wage multiplier of each record.
std::vector<std::pair<int, double>> Listed(const std::vector<EXPENSE_FACTOR>& factors)
{
    std::vector<std::pair<int, double>> listed;
    for (const EXPENSE_FACTOR& factor : factors)
        listed.emplace_back(factor.iType, factor.dblSal);
    return listed;
}

class IndexChangeTest : public ChangeDriverTest<>
{
protected:
    IndexChangeTest()
    {
        // The new base: the 2020 base's job kinds under new ids and indices, and more than one job kind
        // for some rates.
        devhost::RefBase indices = *server.data.BaseById(kIndices2020Id);
        indices.id = kIndices2024Id;
        indices.code = kIndices2024;
        indices.name = L"Индексы 2024";
        devhost::RefJobKind earth = indices.jobKinds.at(kEarthWorksId);
        indices.jobKinds.clear();
        earth.item.id = kEarth2024;
        earth.factors.front().Number(ExpNumber::FSALARY, 8.0);
        earth.rateCodes = {kExcavation};
        indices.jobKinds[kEarth2024] = earth;
        AddJobKind(indices, kConcreteCast, L"Бетонные работы", kConcrete);
        AddJobKind(indices, kConcretePrecast, L"Бетонные работы сборные", kConcrete);
        AddJobKind(indices, kBackfillByHand, L"Засыпка вручную", kBackfill);
        AddJobKind(indices, kBackfillByMachine, L"Засыпка механизированная", kBackfill);
        // The base prefers, for the backfill, a job kind that it does not propose.
        indices.preferredJobKinds[kBackfill] = 999;
        server.data.bases.push_back(indices);

        params.fChangeIndices = 1;
        params.strIndicesBase = ToAnsi(kIndices2024);
        params.fSelectIndexJobKindsByRate = 1;
        SetOptions(SELECT_EXPENSE_INDICIAL | USE_INDICIAL | SELECT_NONE_INDIRECT);
    }

    static void AddJobKind(devhost::RefBase& base, int id, const wchar_t* name, const wchar_t* rateCode)
    {
        devhost::RefJobKind jobKind = base.jobKinds.at(kEarth2024);
        jobKind.item.id = id;
        jobKind.item.Text(ExpText::NAME, name);
        jobKind.factors.front().Number(ExpNumber::FSALARY, id / 10.0);
        jobKind.rateCodes = {rateCode};
        base.jobKinds[id] = jobKind;
    }

    void SetOptions(uint32_t options)
    {
        QueryAs<IJobKindModule>(static_cast<CQVKMaster*>(table))->SetOptions(options);
        document->DeliverAllNotices();
    }

    /// A rate of the 2020 estimate: the earth works job kind with its index 7.5, a winter coefficient of
    /// its own and the overhead of its indirect costs.
    ComPtr<devhost::FormLine> AddRate(const wchar_t* code, const wchar_t* name = L"Расценка")
    {
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, WideView(code));
        CopyText(data.Expense.wcName, WideView(name));
        data.Expense.dblQuantity = 1.0;
        const auto line = Add(LT_EXPENSE, &data);
        const JOBKIND_RECORD earth = JobKind(kEarthWorksId, L"Земляные работы");
        JobKinds(line)->SetIndexingJobKind(&earth);
        const EXPENSE_FACTOR index = Factor(SI_INDEXING, 7.5);
        JobKinds(line)->AddIndexingFactor(&index);
        for (const EXPENSE_FACTOR& factor :
             {Factor(SI_WINTER, 1.1), Factor(SI_INDEXING, 7.5), Factor(SI_OVERHEAD, 0.95, LF_FOT)})
            QueryAs<ICoefficient>(line)->AddFactor(&factor);
        return line;
    }

    static ComPtr<IJobKindData> JobKinds(const ComPtr<devhost::FormLine>& line)
    {
        return QueryAs<IJobKindData>(line);
    }
    static JOBKIND_RECORD IndexingJobKindOf(const ComPtr<devhost::FormLine>& line)
    {
        JOBKIND_RECORD jobKind = NoJobKind();
        JobKinds(line)->GetIndexingJobKind(&jobKind);
        return jobKind;
    }
    static std::vector<std::pair<int, double>> JobKindFactorsOf(const ComPtr<devhost::FormLine>& line)
    {
        return Listed(ReadJobKindFactors(*JobKinds(line).Get(), kIndexingSide));
    }
    static std::vector<std::pair<int, double>> CoefficientsOf(const ComPtr<devhost::FormLine>& line)
    {
        return Listed(ReadLineFactors(*QueryAs<ICoefficient>(line).Get()));
    }

    HRESULT Change()
    {
        return change->ChangeIndices(&params, &conflicts, &progress, &earlier, replacements.Get(),
                                     factors.Get());
    }

    /// Kind, title and whether solved of every conflict handed over.
    std::vector<std::tuple<int, std::string, bool>> Reported() const
    {
        std::vector<std::tuple<int, std::string, bool>> reported;
        for (const ComPtr<IConflictInfo>& conflict : conflicts)
            reported.emplace_back(conflict->GetKind(), conflict->GetTitle(), conflict->IsSolved() != 0);
        return reported;
    }

    devhost::ReferenceServer server;
    ComPtr<IJobKindReplacementCache> replacements = CreateReplacementCache();
    ComPtr<IJobKindFactorCache> factors = CreateJobKindFactorCache();
};

} // namespace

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
