#pragma once

// IJobCharacters and ISubContractors: the job characteristics and the sub-contractors of the rates, summed
// by name as shares of the estimate's direct cost, and those shares as amounts.

#include "host/coefficient_interfaces.h"
#include "master/expense/expense_master.h"

class CJobCharacters final : public ComPart<IJobCharacters>
{
public:
    CJobCharacters(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    HRESULT STDMETHODCALLTYPE GetJobCharactersTotal(JOB_CHARACTER_DATA** records, int* count) override;
    /// The second list is always empty: only rates carry the records.
    HRESULT STDMETHODCALLTYPE GetJobCharacters(JOB_CHARACTER_DATA** records1, int* count1,
                                               JOB_CHARACTER_DATA** records2, int* count2) override;

private:
    CExpenseMaster& m_master;
};

class CSubContractors final : public ComPart<ISubContractors>
{
public:
    CSubContractors(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    HRESULT STDMETHODCALLTYPE GetSubContractors(SUBCONTRACTOR_DATA** records1, int* count1,
                                                SUBCONTRACTOR_DATA** records2, int* count2) override;
    HRESULT STDMETHODCALLTYPE GetSubContractorsTotal(SUBCONTRACTOR_DATA** records, int* count) override;

private:
    CExpenseMaster& m_master;
};
