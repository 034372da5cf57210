#pragma once

#include "master/expense/expense_master.h"

/// ISupportErrorInfo of a master: which of its interfaces leave error info is the master class's answer.
class CMasterErrorInfo final : public ComPart<ISupportErrorInfo>
{
public:
    CMasterErrorInfo(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override
    {
        return m_master.InterfaceSupportsErrorInfo(iid);
    }

private:
    CExpenseMaster& m_master;
};
