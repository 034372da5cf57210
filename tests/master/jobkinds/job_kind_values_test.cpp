// The indices and indirect-cost rates of a pair of job kinds, as the host shows them.

#include "common/host_text.h"
#include "common/text.h"
#include "host/amount_types.h"
#include "host/jobkind_interfaces.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

namespace {

class JobKindValuesTest : public InProcessMasterTest
{
protected:
    JobKindValuesTest()
    {
        JOBKIND_INFO pair;
        pair.jkIndexing.iID = 51;
        pair.jkIndirect.iID = 61;
        pair.dblIndices[0] = 7.5;
        pair.dblIndices[3] = 6.25;
        pair.dblOverhead = 0.12345;
        pair.dblProfit = -0.5;
        master->JobKindState().jobKinds.push_back(pair);
    }

    std::string Text(int type, int digits, double* value)
    {
        ComPtr<IHostText> text;
        EXPECT_EQ(module->GetJobKindIndirectValue(&indexing, &indirect, type, digits, value, text.Put()),
                  S_OK);
        return HostTextA(text.Get());
    }

    ComPtr<IJobKindModule> module = QueryAs<IJobKindModule>(static_cast<CQVKMaster*>(master));
    int indexing = 51;
    int indirect = 61;
};

} // namespace

TEST_F(JobKindValuesTest, IndicesOfTheComponents)
{
    double value = 0.0;
    ComPtr<IHostText> text;
    ASSERT_EQ(module->GetJobKindFactor(&indexing, &indirect, AT_MACH_SALARY, 0, &value, text.Put()), S_OK);
    EXPECT_EQ(value, 6.25);
    EXPECT_EQ(HostTextA(text.Get()), "6.25");
    EXPECT_EQ(module->GetJobKindFactor(&indexing, &indirect, AT_DIRECT, 0, &value, text.Put()), E_FAIL);
    const int other = 52;
    EXPECT_EQ(module->GetJobKindFactor(&other, &indirect, AT_SALARY, 0, &value, text.Put()), E_INVALIDARG);
}

TEST_F(JobKindValuesTest, RateFormulaShowsTheCorrectionsInUse)
{
    document->SetCalcCode(0x20);
    _FACTORKZCALC north{};
    CopyText(north.wcCorrectFactor, L"Север");
    north.fUsed = 1;
    master->JobKindState().m_lstFactorsKZ = {north};
    _FACTORKZCALC cached = north;
    cached.dblOverhead = 0.9;
    cached.dblProfit = 1.0;
    master->JobKindState().m_mapFactorsJobKindCache[61] = {cached};

    double value = 0.0;
    EXPECT_EQ(Text(AT_OVERHEAD, 2, &value), "*12.345%*0.9") << "with corrections the rate is not rounded";
    EXPECT_DOUBLE_EQ(value, 0.12);
    EXPECT_EQ(Text(AT_PROFIT, 2, &value), "*(-50%)") << "a neutral correction is left out";

    master->JobKindState().m_mapFactorsJobKindCache.clear();
    document->SetCalcCode(0);
    EXPECT_EQ(Text(AT_OVERHEAD, 2, &value), "*0.12");
}
