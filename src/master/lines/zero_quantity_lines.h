#pragma once

// IZeroQuantityLines: the lines of the table whose quantity is 0, with the resource lines of such rates.

#include "host/expense_master.h"
#include "master/expense/expense_master.h"

class CZeroQuantityLines final : public ComPart<IZeroQuantityLines>
{
public:
    CZeroQuantityLines(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    /// The priced lines of quantity 0 and the resource lines of such rates, in table order.
    HRESULT STDMETHODCALLTYPE GetZeroQuantityLines(CountedArray<int>* ids) override;

private:
    CExpenseMaster& m_master;
};
