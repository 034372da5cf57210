#pragma once

// The job kinds of a rate as it is put into a line, and IJobKindAndWorkTypeSetup, through which the host
// and the master assign them.

#include "host/expense_factor.h"
#include "host/jobkind_interfaces.h"
#include "host/jobkind_record.h"
#include "master/expense/expense_master.h"

#include <cstdint>

#include <string>
#include <vector>

/// What a rate's job kinds are looked up with, and what the lookup finds.
struct JOBKIND_SETUP_PARAMS
{
    std::wstring rateCode;
    std::wstring rateName;
    std::wstring indexCatalogue;
    std::wstring indirectCatalogue;
    std::wstring rateBaseCode;
    std::wstring indexBaseCode;
    std::wstring indirectBaseCode;
    int year = 2000;
    int month = 1;
    int indirectYear = 2000;
    JOBKIND_RECORD indexing;
    JOBKIND_RECORD indirect;
    /// The rate's coefficients in its base, and those the user chose.
    std::vector<EXPENSE_FACTOR> rateFactors;
    std::vector<EXPENSE_FACTOR> chosenFactors;
    /// Indices per cost component, resp. overhead and profit on the wage fund; else on the direct cost.
    uint8_t indexingByComponent = 1;
    uint8_t indirectByComponent = 1;

    JOBKIND_SETUP_PARAMS();
    /// Either both catalogues or all three bases.
    bool HasSources() const;
};

class CJobKindSetup final : public ComPart<IJobKindAndWorkTypeSetup>
{
public:
    CJobKindSetup(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    void STDMETHODCALLTYPE SetWorkTypeText(IFormLine* line, LPCWSTR text) override;
    void STDMETHODCALLTYPE AssignLineJobKinds(IFormLine* line, LPCWSTR rateCode, LPCWSTR indexCatalogue,
                                              int year, int month, LPCWSTR indirectCatalogue,
                                              int indirectYear, int value, LPCWSTR rateBaseCode,
                                              LPCWSTR indexBaseCode, LPCWSTR indirectBaseCode) override;
    // Choosing job kinds for free resource lines comes with their selection.
    bool STDMETHODCALLTYPE FindJobKinds(const JOBKIND_RECORD*, int, const JOBKIND_RECORD_EX*, int, LPCWSTR,
                                        LPCWSTR, int, int, LPCWSTR, int, std::uint8_t, std::uint8_t,
                                        std::uint8_t, std::uint8_t, std::uint32_t, JOBKIND_RECORD*,
                                        JOBKIND_RECORD*) override
    {
        return false;
    }
    bool STDMETHODCALLTYPE ChooseLineJobKinds(LPCWSTR, LPCWSTR, LPCWSTR, int, int, LPCWSTR, int, std::uint8_t,
                                              std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t,
                                              std::uint8_t, JOBKIND_RECORD*, JOBKIND_RECORD*, std::uint8_t*,
                                              std::uint8_t*, std::uint8_t) override
    {
        return false;
    }

private:
    CExpenseMaster& m_master;
};
