// A cost total rounded by the master.

#include "master/recalc/total_rounding.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

std::vector<double> Values(const TOTAL_VALUE& total)
{
    return {total.dblDir, total.dblSal, total.dblMach,  total.dblMachSal,
            total.dblMat, total.dblLC,  total.dblMachLC};
}

} // namespace

TEST_F(InProcessMasterTest, TotalRoundsMoneyAndLabourHoursEachToTheirDigits)
{
    const TOTAL_VALUE total{10.6, 1.4, 2.7, 0.0, 3.4, 1.234, 0.004};
    EXPECT_THAT(Values(RoundTotalValue(*master, total, 2, 0)),
                ElementsAre(11.0, 1.0, 3.0, 0.0, 3.0, 1.23, 0.0));
}
