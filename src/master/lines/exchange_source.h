#pragma once

// IExpMasterExchangeSource of a master: which lines belong to a rate when lines are exchanged between
// masters. The registered class does not hand it out; importers that hold the master ask it directly.

#include "host/exchange_interfaces.h"
#include "master/expense/expense_master.h"

class CMasterExchangeSource final : public ComPart<IExpMasterExchangeSource>
{
public:
    CMasterExchangeSource(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master)
    {
    }

    /// The master's answer (CInterfaceHooks::GetLineItemIds). In the expense master: the ids of the lines
    /// that show the rate's materials, machines and labour, in that order, as the rate's host object
    /// enumerates them; resources that no line shows are left out. E_POINTER without `ids`, E_INVALIDARG
    /// when the id names no rate, E_NOTIMPL when the rate's object enumerates nothing.
    HRESULT STDMETHODCALLTYPE GetLineItemIds(int lineId, CountedArray<int>* ids) override;

private:
    CExpenseMaster& m_master;
};
