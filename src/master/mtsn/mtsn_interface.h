#pragma once

#include "host/expense_master.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "platform/com_object.h"

/// IExpenseMasterMTSN: the coefficients of a rate spread over its rows.
class CMtsnFactorInterface final : public ComPart<IExpenseMasterMTSN>
{
public:
    CMtsnFactorInterface(ComRoot& identity, CExpenseMasterMTSNNew& master)
        : ComExtend(identity), m_master(master)
    {
    }

    int STDMETHODCALLTYPE ApplyLineFactors(const std::vector<EXPENSE_FACTOR>* factors,
                                           IFormLine* line) override
    {
        return m_master.ApplyLineFactors(factors, line);
    }
    int STDMETHODCALLTYPE GetLineFactors(IFormLine* line, std::vector<EXPENSE_FACTOR>* factors) override
    {
        return m_master.GetLineFactors(line, factors);
    }
    int STDMETHODCALLTYPE Reserved5() override { return 0; }

private:
    CExpenseMasterMTSNNew& m_master;
};
