// The coefficients of a regional rate as its calculation takes them: machine operation after the rate's
// corrections.

#include "common/host_records.h"
#include "common/numbers.h"
#include "host/host_line.h"
#include "master/jobkinds/factor_records.h"
#include "master/regional/expense_master_msk.h"

namespace {

/// The corrections that act on machine operation: general, winter, user and technical-part coefficients.
bool ActsOnMachines(int32_t type)
{
    return type == SI_NONE || type == SI_WINTER || type == SI_WINTER_MATERIAL || type == SI_USER_DEFINED ||
           type == SI_TECH_UNIT;
}

/// x divided by the multiplier; 0 for a multiplier of 0.
double DividedBy(double x, double multiplier)
{
    return multiplier == 0.0 ? 0.0 : x / multiplier;
}

} // namespace

double CExpenseMasterMsk::ApplyMachineFactors(double machines, double machinistsWages,
                                              ICoefficient* coefficients, double* added)
{
    double sum = 0.0;
    double m = machines;
    double w = machinistsWages;
    const int32_t count = coefficients ? coefficients->GetCount() : 0;
    for (int32_t index = 0; index < count; ++index) {
        EXPENSE_FACTOR factor = MakeFactorReadDefaults();
        if (FAILED(coefficients->GetFactor(index, &factor)) || !ActsOnMachines(factor.iType))
            continue;
        const bool divide = (factor.dwFlags & LF_DIVIDE) != 0;
        if (!(factor.dwFlags & LF_COMPONENT)) {
            m = divide ? DividedBy(m, factor.dblDir) : m * factor.dblDir;
            w = divide ? DividedBy(w, factor.dblDir) : w * factor.dblDir;
            continue;
        }
        if (IsNearlyEqual(factor.dblMach, 1.0) && !IsNearlyEqual(factor.dblMachSal, 1.0)) {
            // Only the machinists' wages change: their change is the machines' change.
            const double changed = divide ? DividedBy(w, factor.dblMachSal) : w * factor.dblMachSal;
            const double increase = changed - w;
            w = changed;
            sum += increase;
            m += increase;
        } else {
            m = divide ? DividedBy(m, factor.dblMach) : m * factor.dblMach;
            w = divide ? DividedBy(w, factor.dblMachSal) : w * factor.dblMachSal;
        }
    }
    if (added)
        *added = sum;
    return m;
}
