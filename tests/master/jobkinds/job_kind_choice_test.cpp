// The host looks the job kinds of resources and rates up, or lets the user choose them, without a line being
// written; the host's job-kind cache is filled from the reference base when it has nothing.

#include "common/host_records.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "host/jobkind_interfaces.h"
#include "master/jobkinds/job_kind_setup.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/support/facade_stand_in.h"

#include <gmock/gmock.h>

namespace {

using devhost::sample::kEarthWorksId;
using devhost::sample::kExcavation;
using devhost::sample::kMechanisedEarthWorksId;

constexpr int kChosenId = 77;

/// What the selection window was asked, and how it answers.
struct WindowScript
{
    int calls = 0;
    int askedIndexing = -1;
    int askedIndirect = -1;
    /// 0 cancels.
    int answer = 1;
    int indexResult = 0;
};
WindowScript window;

int ScriptedWindow(JOBKIND_SELECT_REQUEST* request, JOBKIND_RECORD* indexing, JOBKIND_RECORD* indirect,
                   BASE_FACTOR** factors)
{
    ++window.calls;
    window.askedIndexing = request->fIndexJobKind;
    window.askedIndirect = request->fIndirectJobKind;
    *factors = nullptr;
    if (!window.answer)
        return 0;
    if (request->fIndexJobKind) {
        indexing->iID = kChosenId;
        request->iIndexResult = window.indexResult;
    }
    if (request->fIndirectJobKind)
        indirect->iID = kChosenId;
    return 1;
}

JOBKIND_RECORD Named(int id, const wchar_t* name)
{
    JOBKIND_RECORD record = NoJobKind();
    record.iID = id;
    CopyText(record.wcName, name);
    return record;
}

class JobKindChoiceTest : public InProcessMasterTest
{
protected:
    JobKindChoiceTest()
    {
        form.SetProperty(FormProperty::IndexBase, devhost::ValueClass::Text, devhost::sample::kIndices2020);
        form.SetProperty(FormProperty::IndirectCostBase, devhost::ValueClass::Text,
                         devhost::sample::kIndirect2020);
        form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, devhost::sample::kRates2020);
        window = {};
        facade->GetCurrentBaseFactors = &ScriptedWindow;
        setup = QueryAs<IJobKindAndWorkTypeSetup>(static_cast<CQVKMaster*>(master));
    }

    /// Finds the job kinds of a resource named "Вода", of the code kWater for indirect costs.
    bool FindForWater(uint32_t options, uint8_t takeSingle, JOBKIND_RECORD* indexing,
                      JOBKIND_RECORD* indirect)
    {
        const JOBKIND_RECORD byName = Named(0, L"Вода");
        JOBKIND_RECORD_EX byCode{};
        CopyText(byCode.wcText1, devhost::sample::kWater);
        return setup->FindJobKinds(&byName, 1, &byCode, 1, L"Вода", L"Зона 1", 2020, 1, L"НР", 2020,
                                   takeSingle, 0, takeSingle, 0, options, indexing, indirect);
    }

    devhost::ReferenceServer server;
    FacadeStandIn facade;
    ComPtr<IJobKindAndWorkTypeSetup> setup;
};

} // namespace

TEST_F(JobKindChoiceTest, ResourceTakesItsSingleCandidatesWithoutAsking)
{
    JOBKIND_RECORD indexing{};
    JOBKIND_RECORD indirect{};
    ASSERT_TRUE(FindForWater(SELECT_EXPENSE_INDICIAL | SELECT_EXPENSE_INDIRECT, 1, &indexing, &indirect));
    EXPECT_EQ(indexing.iID, kEarthWorksId);
    EXPECT_EQ(indirect.iID, kMechanisedEarthWorksId);
    EXPECT_EQ(window.calls, 0);

    // Without the take flags both stay open, and the window is asked for both at once.
    ASSERT_TRUE(FindForWater(SELECT_EXPENSE_INDICIAL | SELECT_EXPENSE_INDIRECT, 0, &indexing, &indirect));
    EXPECT_EQ(window.calls, 1);
    EXPECT_EQ(window.askedIndexing, 1);
    EXPECT_EQ(window.askedIndirect, 1);
    EXPECT_EQ(indexing.iID, kChosenId);

    // A side that the options exclude is the empty job kind and not asked for; a cancelled window keeps
    // what was found.
    window.answer = 0;
    ASSERT_TRUE(FindForWater(SELECT_NONE_INDICIAL | SELECT_EXPENSE_INDIRECT, 0, &indexing, &indirect));
    EXPECT_EQ(indexing.iID, -1);
    EXPECT_EQ(window.askedIndexing, 0);
    EXPECT_EQ(window.askedIndirect, 1);
    EXPECT_EQ(indirect.iID, -1);

    EXPECT_FALSE(setup->FindJobKinds(nullptr, 0, nullptr, 0, L"Вода", nullptr, 2020, 1, L"НР", 2020, 1, 1, 1,
                                     1, SELECT_EXPENSE_INDICIAL, &indexing, &indirect))
        << "both catalogue texts are needed";
    // This class has no indirect-cost catalogue text: an empty one is a given one.
    const JOBKIND_RECORD byName = Named(0, L"Вода");
    ASSERT_TRUE(setup->FindJobKinds(&byName, 1, nullptr, 0, L"Вода", L"Зона 1", 2020, 1, L"", 2020, 1, 0, 1,
                                    0, SELECT_EXPENSE_INDICIAL | SELECT_NONE_INDIRECT, &indexing, nullptr));
    EXPECT_EQ(indexing.iID, kEarthWorksId);
}

TEST_F(JobKindChoiceTest, RateChoicePrefersTheJobKindsItHad)
{
    master->Options().jobKindOptions = SELECT_EXPENSE_INDICIAL | SELECT_EXPENSE_INDIRECT;
    JOBKIND_RECORD indexing = Named(5, L"Земляные работы");
    JOBKIND_RECORD indirect = Named(kMechanisedEarthWorksId, L"");
    uint8_t indexingByComponent = 1;
    uint8_t indirectByComponent = 1;
    // The indexation job kind is found by its name, the indirect one among the candidates by its id.
    ASSERT_TRUE(setup->ChooseLineJobKinds(kExcavation, L"Разработка грунта", L"Зона 1", 2020, 1, L"НР", 2020,
                                          1, 1, 1, 1, 0, 0, &indexing, &indirect, &indexingByComponent,
                                          &indirectByComponent, 0));
    EXPECT_EQ(indexing.iID, kEarthWorksId);
    EXPECT_EQ(indirect.iID, kMechanisedEarthWorksId);
    EXPECT_EQ(window.calls, 0);

    // Not preferring what it had, a searched side takes its first real candidate.
    indexing = Named(52, L"Бетонные работы");
    ASSERT_TRUE(setup->ChooseLineJobKinds(kExcavation, L"Разработка грунта", L"Зона 1", 2020, 1, L"НР", 2020,
                                          1, 0, 0, 0, 0, 0, &indexing, nullptr, &indexingByComponent, nullptr,
                                          0));
    EXPECT_EQ(indexing.iID, kEarthWorksId);
    EXPECT_EQ(window.calls, 0);

    // Not searched, the side is the user's choice; the window's setting decides how indices apply.
    window.indexResult = 1;
    ASSERT_TRUE(setup->ChooseLineJobKinds(kExcavation, L"Разработка грунта", L"Зона 1", 2020, 1, L"НР", 2020,
                                          0, 0, 0, 0, 0, 0, &indexing, nullptr, &indexingByComponent, nullptr,
                                          0));
    EXPECT_EQ(indexing.iID, kChosenId);
    EXPECT_EQ(indexingByComponent, 0);

    // A cancelled window fails the choice unless a cancel is tolerated; the records then stay the caller's.
    window.answer = 0;
    indexing = Named(52, L"Бетонные работы");
    EXPECT_FALSE(setup->ChooseLineJobKinds(kExcavation, L"Разработка грунта", L"Зона 1", 2020, 1, L"НР", 2020,
                                           0, 0, 0, 0, 0, 0, &indexing, nullptr, &indexingByComponent,
                                           nullptr, 0));
    EXPECT_EQ(indexing.iID, 52);
    EXPECT_TRUE(setup->ChooseLineJobKinds(kExcavation, L"Разработка грунта", L"Зона 1", 2020, 1, L"НР", 2020,
                                          0, 0, 0, 0, 0, 0, &indexing, nullptr, &indexingByComponent, nullptr,
                                          1));
    EXPECT_EQ(indexing.iID, 52) << "a tolerated cancel keeps the job kind the line had";

    // An output byte without its record is no valid request.
    EXPECT_FALSE(setup->ChooseLineJobKinds(kExcavation, L"Разработка грунта", L"Зона 1", 2020, 1, L"НР", 2020,
                                           1, 1, 1, 1, 0, 0, &indexing, nullptr, &indexingByComponent,
                                           &indirectByComponent, 1));
}

TEST_F(JobKindChoiceTest, CacheIsFilledFromTheBaseWhenItHasNothing)
{
    JOBKIND_RECORD found = Named(9, L"");
    ASSERT_EQ(master->LookupIndexJobKinds(L"Зона 1", 1, 2020, &found), S_OK);
    EXPECT_EQ(found.iID, -1) << "the first candidate of the base is \"no job kind\"";
    server.ClearCalls();
    found = Named(9, L"");
    ASSERT_EQ(master->LookupIndexJobKinds(L"Зона 1", 1, 2020, &found), S_OK);
    EXPECT_EQ(found.iID, -1);
    EXPECT_TRUE(server.Calls().empty()) << "the cache answered";

    form.SetProperty(FormProperty::IndirectCostBase, devhost::ValueClass::Text, L"");
    EXPECT_EQ(master->LookupIndirectJobKinds(L"НР", 2020, &found), E_FAIL) << "no candidates";
}

TEST_F(JobKindChoiceTest, GroupLookupTakesTheRatesProposedJobKind)
{
    JOBKIND_RECORD found{};
    EXPECT_FALSE(master->FindRateIndexJobKindInGroup(-1, kExcavation, L"Разработка грунта", L"Зона 1", 2020,
                                                     1, true, true, SELECT_SECTION_INDICIAL, &found));
    ASSERT_TRUE(master->FindRateIndexJobKindInGroup(-1, kExcavation, L"Разработка грунта", L"Зона 1", 2020, 1,
                                                    true, true, SELECT_EXPENSE_INDICIAL, &found));
    EXPECT_EQ(found.iID, kEarthWorksId);
}
