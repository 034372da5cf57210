#pragma once

// The job kinds of a rate as it is put into a line, and IJobKindAndWorkTypeSetup, through which the host
// and the master assign them.

#include "host/expense_factor.h"
#include "host/jobkind_interfaces.h"
#include "host/jobkind_record.h"
#include "master/expense/expense_master.h"
#include "master/expense/expense_options.h"
#include "refdb/factor_records.h"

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
    /// For a choice: list the candidates of a side, and prefer the job kind it had before.
    uint8_t searchIndexing = 0;
    uint8_t preferGivenIndexing = 0;
    uint8_t searchIndirect = 0;
    uint8_t preferGivenIndirect = 0;
    /// A cancelled choice keeps what was found instead of failing.
    uint8_t tolerateCancel = 1;

    JOBKIND_SETUP_PARAMS();
    /// Either both catalogues or all three bases.
    bool HasSources() const;
};

/// What the job kinds of a resource are looked up with, and what the lookup finds.
struct JOBKIND_SEARCH_PARAMS
{
    std::wstring resourceName;
    std::wstring indexCatalogue;
    std::wstring indirectCatalogue;
    std::wstring rateBaseCode;
    std::wstring indexBaseCode;
    std::wstring indirectBaseCode;
    int indexYear = 2000;
    int indexMonth = 1;
    int indirectYear = 2000;
    JOBKIND_RECORD indexing;
    JOBKIND_RECORD indirect;
    /// Take the only candidate, resp. the one the base prefers, without asking.
    uint8_t takeSingleIndexing = 0;
    uint8_t takeDefaultIndexing = 0;
    uint8_t takeSingleIndirect = 0;
    uint8_t takeDefaultIndirect = 0;
    /// The candidates the resource came with.
    std::vector<JOBKIND_RECORD> indexingCandidates;
    std::vector<JOBKIND_RECORD_EX> indirectCandidates;
    uint32_t options = JobKindOption::Default;

    JOBKIND_SEARCH_PARAMS();
};

/// The job kinds a line had before a choice; a side not given has its flag 0.
struct PREVIOUS_JOBKINDS
{
    JOBKIND_RECORD indexing{};
    uint8_t hasIndexing = 0;
    JOBKIND_RECORD indirect{};
    uint8_t hasIndirect = 0;
};

/// Which job kinds a lookup or a choice is for.
enum JobKindSelector : int32_t
{
    kSelectIndexing = 0,
    kSelectIndirect = 1,
    kSelectBoth = 2,
};

/// Sets the line's job kinds up from a text in the ANSI code page, as from a rate code typed in UTF-16.
void SetTextValue(CExpenseMaster& master, IFormLine* line, const std::string& text);

/// The request of the selection window with the rate, catalogues and bases of the parameters.
void FillChoiceRequest(JOBKIND_SELECT_REQUEST& request, const JOBKIND_SETUP_PARAMS& params);

class CJobKindSetup final : public ComPart<IJobKindAndWorkTypeSetup>
{
public:
    CJobKindSetup(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    void STDMETHODCALLTYPE SetWorkTypeText(IFormLine* line, LPCWSTR text) override;
    void STDMETHODCALLTYPE AssignLineJobKinds(IFormLine* line, LPCWSTR rateCode, LPCWSTR indexCatalogue,
                                              int year, int month, LPCWSTR indirectCatalogue,
                                              int indirectYear, int value, LPCWSTR rateBaseCode,
                                              LPCWSTR indexBaseCode, LPCWSTR indirectBaseCode) override;
    bool STDMETHODCALLTYPE FindJobKinds(const JOBKIND_RECORD* indexingCandidates, int indexingCount,
                                        const JOBKIND_RECORD_EX* indirectCandidates, int indirectCount,
                                        LPCWSTR resourceName, LPCWSTR indexCatalogue, int indexYear,
                                        int indexMonth, LPCWSTR indirectCatalogue, int indirectYear,
                                        std::uint8_t takeSingleIndexing, std::uint8_t takeDefaultIndexing,
                                        std::uint8_t takeSingleIndirect, std::uint8_t takeDefaultIndirect,
                                        std::uint32_t options, JOBKIND_RECORD* indexing,
                                        JOBKIND_RECORD* indirect) override;
    bool STDMETHODCALLTYPE ChooseLineJobKinds(LPCWSTR rateCode, LPCWSTR rateName, LPCWSTR indexCatalogue,
                                              int year, int month, LPCWSTR indirectCatalogue,
                                              int indirectYear, std::uint8_t searchIndexing,
                                              std::uint8_t preferGivenIndexing, std::uint8_t searchIndirect,
                                              std::uint8_t preferGivenIndirect, std::uint8_t, std::uint8_t,
                                              JOBKIND_RECORD* indexing, JOBKIND_RECORD* indirect,
                                              std::uint8_t* indexingByComponent,
                                              std::uint8_t* indirectByComponent,
                                              std::uint8_t tolerateCancel) override;

private:
    CExpenseMaster& m_master;
};
