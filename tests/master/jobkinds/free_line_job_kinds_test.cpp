// Free lines take their job kinds from the line above them; the section's job kinds go into its name.

#include "common/host_records.h"
#include "common/host_text.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/host_document.h"
#include "host/host_ids.h"
#include "host/jobkind_record.h"
#include "host/line_records.h"
#include "host/line_kinds.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/job_kind_sides.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/master/jobkinds/job_kind_values.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

EXPENSE_FACTOR Factor(int type)
{
    EXPENSE_FACTOR factor = MakeFactorReadDefaults();
    factor.iType = type;
    return factor;
}

} // namespace

TEST_F(InProcessMasterTest, FreeLineTakesTheJobKindOfTheRateAbove)
{
    master->Options().jobKindOptions = SELECT_EXPENSE_INDICIAL | SELECT_NONE_INDIRECT;
    const auto rate = Add(LT_EXPENSE);
    const JOBKIND_RECORD earth = JobKind(51, L"Земляные работы");
    rate->SetIndexingJobKind(&earth);
    for (const int type : {SI_WINTER, SI_PROFIT, SI_OVERHEAD, SI_INDEXING}) {
        const EXPENSE_FACTOR factor = Factor(type);
        rate->AddIndexingFactor(&factor);
    }
    const auto machine = Add(LT_MACHINE);
    master->SelectLineIndexJobKind(machine.Get());
    JOBKIND_RECORD taken{};
    machine->GetIndexingJobKind(&taken);
    EXPECT_EQ(taken.iID, 51);
    std::vector<int> types;
    for (const EXPENSE_FACTOR& factor : ReadJobKindFactors(*machine.Get(), kIndexingSide))
        types.push_back(factor.iType);
    // The indices first, then the overhead and profit as the rate has them; nothing else.
    EXPECT_THAT(types, ElementsAre(SI_INDEXING, SI_PROFIT, SI_OVERHEAD));

    master->Options().jobKindOptions = SELECT_SECTION_INDICIAL | SELECT_NONE_INDIRECT;
    master->SelectLineIndexJobKind(machine.Get());
    machine->GetIndexingJobKind(&taken);
    EXPECT_EQ(taken.iID, -1) << "the section's, which has none";
}

TEST_F(InProcessMasterTest, FreeLineTakesTheIndirectCostsOfTheRateAboveInTheirOrder)
{
    master->Options().jobKindOptions = SELECT_NONE_INDICIAL | SELECT_EXPENSE_INDIRECT;
    const auto rate = Add(LT_EXPENSE);
    const JOBKIND_RECORD mechanised = JobKind(61, L"Механизированные");
    rate->SetIndirectJobKind(&mechanised);
    for (const int type : {SI_PROFIT_BASE, SI_INDEXING, SI_OVERHEAD, SI_PROFIT, SI_OVERHEAD_BASE}) {
        const EXPENSE_FACTOR factor = Factor(type);
        rate->AddIndirectFactor(&factor);
    }
    const auto material = Add(LT_MATERIAL);
    master->SelectLineIndirectJobKind(material.Get());
    std::vector<int> types;
    for (const EXPENSE_FACTOR& factor : ReadJobKindFactors(*material.Get(), kIndirectSide))
        types.push_back(factor.iType);
    EXPECT_THAT(types, ElementsAre(SI_PROFIT_BASE, SI_OVERHEAD, SI_PROFIT, SI_OVERHEAD_BASE));
}

TEST_F(InProcessMasterTest, SectionNameShowsTheSectionsJobKinds)
{
    master->Options().jobKindOptions = SELECT_SECTION_INDIRECT;
    master->JobKindState().indirect.jobKind = JobKind(61, L"Механизированные");
    master->ShowJobKindsInSectionName();
    ComPtr<IHostSection> section;
    ASSERT_EQ(master->FormProxy().FormCall48(master->GetSection(), section.Put()), S_OK);
    EXPECT_EQ(HostTextW(section.Get()), L"Механизированные") << "no separator before the only name";

    master->Options().jobKindOptions = SELECT_SECTION_INDICIAL | SELECT_SECTION_INDIRECT;
    master->JobKindState().indirect.jobKind = NoJobKind();
    master->ShowJobKindsInSectionName();
    ASSERT_EQ(master->FormProxy().FormCall48(master->GetSection(), section.Put()), S_OK);
    EXPECT_EQ(HostTextW(section.Get()), L"<Нет вида работ>; <Нет вида работ>");
}

TEST_F(InProcessMasterTest, TransportTakesTheIndirectJobKindOfItsOwnCode)
{
    devhost::ReferenceServer server;
    form.SetProperty(FormProperty::IndirectCostBase, devhost::ValueClass::Text,
                     devhost::sample::kIndirect2020);
    master->Options().jobKindOptions = SELECT_NONE_INDICIAL | SELECT_EXPENSE_INDIRECT |
                                       USE_DEFAULT_JOBKIND_INDIRECT | kIndirectJobKindByOwnCode;
    const auto rate = Add(LT_EXPENSE);
    const JOBKIND_RECORD other = JobKind(62, L"Другие работы");
    rate->SetIndirectJobKind(&other);
    const auto transport = Add(LT_TRANSPORT);
    ASSERT_EQ(master->InitTransportLineData(transport.Get()), S_OK);
    // A code for which the base lists the mechanised earth works as its default.
    auto* record = static_cast<EXP_MATERIAL2*>(transport->GetRecord());
    ASSERT_TRUE(record);
    CopyText(record->wcCode, devhost::sample::kExcavation);

    master->SelectLineIndirectJobKind(transport.Get());
    JOBKIND_RECORD taken{};
    transport->GetIndirectJobKind(&taken);
    EXPECT_EQ(taken.iID, devhost::sample::kMechanisedEarthWorksId) << "not the rate's above";
    std::vector<std::pair<int, double>> norms;
    for (const EXPENSE_FACTOR& factor : ReadJobKindFactors(*transport.Get(), kIndirectSide))
        norms.emplace_back(factor.iType, factor.dblDir);
    EXPECT_THAT(norms, ElementsAre(std::pair(SI_OVERHEAD, 0.95), std::pair(SI_PROFIT, 0.5)));
}
