#pragma once

#include "host/expense_master.h"
#include "master/expense/expense_master.h"

/// ITransForm of a master: the formula fields are the master class's answer.
class CTransForm final : public ComPart<ITransForm>
{
public:
    CTransForm(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    HRESULT STDMETHODCALLTYPE MapLineType(int category, int* field) override
    {
        return m_master.MapLineType(category, field);
    }
    HRESULT STDMETHODCALLTYPE MapLineTypeEx(int category, int* field, int unused, int variant) override
    {
        return m_master.MapLineTypeEx(category, field, unused, variant);
    }
    int STDMETHODCALLTYPE Reserved5() override { return -1; }

private:
    CExpenseMaster& m_master;
};
