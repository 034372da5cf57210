#pragma once

#include "host/price_index.h"
#include "master/zevu/expense_master_pi.h"

/// IExpenseMasterPI: the PI mode of the master and the unit prices of a rate as that mode shows them.
class CPriceIndexInterface final : public ComPart<IExpenseMasterPI>
{
public:
    CPriceIndexInterface(ComRoot& identity, CExpenseMasterPI& master) : ComExtend(identity), m_master(master)
    {
    }

    std::uint8_t STDMETHODCALLTYPE GetPIMode() override { return m_master.PIMode() ? 1 : 0; }
    HRESULT STDMETHODCALLTYPE SetPIMode(int mode) override;
    HRESULT STDMETHODCALLTYPE GetLineValues(IFormLine* line, SINGLE_EXPENSE* values) override;

private:
    CExpenseMasterPI& m_master;
};
