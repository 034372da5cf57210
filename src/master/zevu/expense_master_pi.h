#pragma once

// The price-index layer of the expense master: the PI mode, and the guards under which bulk operations
// run with the PI mode off and the recalculation suppressed.

#include "master/expense/expense_master_ex.h"
#include "master/zevu/price_index_state.h"

class CExpenseMasterPI : public CExpenseMasterEx
{
public:
    /// Reads the PI mode from the master's settings section.
    explicit CExpenseMasterPI(const char* objectName);

    CPriceIndexState& PriceIndexState() { return m_priceIndex; }

private:
    CPriceIndexState m_priceIndex;
};
