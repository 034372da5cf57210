#include "master/regional/keyed_totals_pass.h"

#include "common/expense_factors.h"

#include <cstring>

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

void CLineFactorGroups::Clear()
{
    for (std::vector<EXPENSE_FACTOR>& group : m_groups)
        group.clear();
    std::memset(&m_template, 0, sizeof(m_template));
    m_template.cbSize = sizeof(EXPENSE_FACTOR);
    m_template.dwFlags = 1;
    SetFactorMultipliersToOne(&m_template);
}
