// The host's price update over the table: job kinds chosen again and the coefficients they give rebuilt.

#include "common/host_records.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/job_kind_receiver.h"
#include "host/jobkind_interfaces.h"
#include "host/line_kinds.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/recalc_price.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::Pair;

namespace {

/// Hears of the job kinds the run changed.
class Receiver final : public IJobKindChangeReceiver
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = iid == IID_IUnknown ? this : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE IndexingJobKindChanged(int32_t oldId, int32_t newId) override
    {
        indexing.emplace_back(oldId, newId);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IndirectJobKindChanged(int32_t oldId, int32_t newId) override
    {
        indirect.emplace_back(oldId, newId);
        return S_OK;
    }

    std::vector<std::pair<int32_t, int32_t>> indexing;
    std::vector<std::pair<int32_t, int32_t>> indirect;
};

EXPENSE_FACTOR Factor(int type, uint32_t flags, double k)
{
    EXPENSE_FACTOR factor = MakeFactorReadDefaults();
    factor.iType = type;
    factor.dwFlags = flags;
    factor.dblDir = k;
    return factor;
}

std::vector<std::pair<int, double>> Listed(ICoefficient& list)
{
    std::vector<std::pair<int, double>> listed;
    for (const EXPENSE_FACTOR& factor : ReadLineFactors(list))
        listed.emplace_back(factor.iType, factor.dblDir);
    return listed;
}

class RecalcPriceTest : public InProcessMasterTest
{
protected:
    RecalcPriceTest()
    {
        form.SetProperty(FormProperty::IndirectCostBase, devhost::ValueClass::Text,
                         devhost::sample::kIndirect2020);
        master->InitExpenseLineData(rate.Get());
        for (const EXPENSE_FACTOR& factor :
             {Factor(SI_WINTER, LF_COMPONENT, 1.05), Factor(SI_INDEXING, LF_COMPONENT, 3.0),
              Factor(SI_INDEXING, LF_COMPONENT | LF_JOBKIND_INDICIAL, 7.5), Factor(SI_OVERHEAD, LF_FOT, 0.9),
              Factor(SI_OVERHEAD_CORRECTION, LF_DIRECT, 0.85)})
            rate->AddFactor(&factor);
    }

    devhost::ReferenceServer server;
    ComPtr<devhost::FormLine> rate = Add(LT_EXPENSE);
    ComPtr<IRecalcPrice> recalc = QueryAs<IRecalcPrice>(static_cast<CQVKMaster*>(master));
    Receiver receiver;
};

} // namespace

TEST_F(RecalcPriceTest, ExcludedPartsKeepTheUsersOwnCoefficients)
{
    ASSERT_TRUE(recalc);
    master->Options().jobKindOptions = SELECT_NONE_INDICIAL | SELECT_NONE_INDIRECT;
    for (const int flags : {RecalcFlag::CurrentPrices, RecalcFlag::Indexing | RecalcFlag::Indirect}) {
        ASSERT_EQ(recalc->RecalcPrice(flags, &receiver, nullptr), S_OK);
        EXPECT_THAT(Listed(*rate.Get()),
                    ElementsAre(Pair(SI_WINTER, 1.05), Pair(SI_INDEXING, 3.0), Pair(SI_OVERHEAD, 0.9),
                                Pair(SI_OVERHEAD_CORRECTION, 0.85)))
            << "only what a job kind supplied goes, flags " << flags;
    }
    EXPECT_THAT(receiver.indirect, testing::Each(Pair(-1, -1)));
}

TEST_F(RecalcPriceTest, RatesTakeTheNormsOfTheirJobKinds)
{
    master->Options().jobKindOptions = SELECT_NONE_INDICIAL | SELECT_EXPENSE_INDIRECT | USE_JOBKIND_INDIRECT;
    JOBKIND_RECORD mechanised = NoJobKind();
    mechanised.iID = devhost::sample::kMechanisedEarthWorksId;
    rate->SetIndirectJobKind(&mechanised);
    ASSERT_EQ(recalc->RecalcPrice(RecalcFlag::Indirect, &receiver, nullptr), S_OK);
    // The rate's own index stays, the job kind's norms replace its own, and no correction is in use.
    EXPECT_THAT(Listed(*rate.Get()), ElementsAre(Pair(SI_WINTER, 1.05), Pair(SI_INDEXING, 3.0),
                                                 Pair(SI_OVERHEAD, 0.95), Pair(SI_PROFIT, 0.5)));
    EXPECT_THAT(receiver.indirect, ElementsAre(Pair(mechanised.iID, mechanised.iID)));

    EXPECT_EQ(recalc->RecalcPrice(0, nullptr, nullptr), S_OK);
    EXPECT_EQ(recalc->RecalcPrice(RecalcFlag::Indirect, nullptr, nullptr), E_INVALIDARG);
}
