#include "master/recalc/total_rounding.h"

#include "master/base/standard_master.h"

TOTAL_VALUE RoundTotalValue(CStandardMaster& master, const TOTAL_VALUE& total, int labourDigits,
                            int moneyDigits)
{
    TOTAL_VALUE rounded{};
    rounded.dblDir = master.RoundValue(total.dblDir, moneyDigits);
    rounded.dblSal = master.RoundValue(total.dblSal, moneyDigits);
    rounded.dblMach = master.RoundValue(total.dblMach, moneyDigits);
    rounded.dblMachSal = master.RoundValue(total.dblMachSal, moneyDigits);
    rounded.dblMat = master.RoundValue(total.dblMat, moneyDigits);
    rounded.dblLC = master.RoundValue(total.dblLC, labourDigits);
    rounded.dblMachLC = master.RoundValue(total.dblMachLC, labourDigits);
    return rounded;
}
