#include "master/regional/keyed_totals_pass.h"

void CKeyedTotals::Clear()
{
    rateValues = {};
    openTotals.clear();
    closedTotals.clear();
    openAmounts.clear();
    closedAmounts.clear();
    formValue255 = 0;
    unusedMaterialsInDirect = false;
    unusedMachinesInDirect = false;
    roundEachStep = false;
    indirectDigits = 0;
    baseIndirectDigits = 0;
}
