#pragma once

// Where the master gets the coefficients page from. The page belongs to the coefficient dialogs, which put
// their launcher here when they are present; until then no page is made and the commands that open one do
// nothing.

#include "host/expense_factor.h"
#include "host/factor_kz.h"
#include "host/jobkind_record.h"

#include <objidl.h>

#include <string>
#include <vector>

class CDlgPropBase;
class CExpenseMaster;
struct ICoefficient;
struct IExpenseMasterMTSN;
struct IFormLine;

/// Everything the coefficients page opened for a set of coefficients is made from.
struct COEFF_PAGE_REQUEST
{
    void* owner = nullptr;
    std::vector<IUnknown*> providers;
    std::vector<EXPENSE_FACTOR> factors;
    std::vector<EXPENSE_FACTOR> groups[4];
    int value14 = 0;
    std::wstring text1, text2, text3;
    int value16 = 0, value17 = 0, value19 = 0;
    JOBKIND_RECORD indexing{}, indirect{};
    std::vector<_FACTORKZCALC> currentFactorsKZ, baseFactorsKZ;
    int indexSelector = 0;
    std::string indirectBase, indexBase;
    int quickApply = 0;
    /// The master of the MTSN norms whose lines these are: the page works in the mode of those norms.
    /// Null for any other master.
    IUnknown* mtsnMaster = nullptr;
};

class ICoeffPageLauncher
{
public:
    /// The page for the coefficients of lines; null when none can be made. The caller owns it.
    virtual CDlgPropBase* CreateLinesPage(CExpenseMaster& master, int count, const int* lineIds,
                                          int value) = 0;
    virtual CDlgPropBase* CreateFactorsPage(const COEFF_PAGE_REQUEST& request) = 0;
    /// The coefficient list editor of an MTSN master's rate line, over the records the master keeps for it
    /// (`records`, may be null), which gives the result back to `master`; and the one over a coefficient
    /// list, which asks the price base with the norms' text `normCode` at the period. Null when none can be
    /// made; the caller owns it.
    virtual CDlgPropBase* CreateMasterListEditor(IExpenseMasterMTSN*, IFormLine*,
                                                 const std::vector<EXPENSE_FACTOR>*, IUnknown*)
    {
        return nullptr;
    }
    virtual CDlgPropBase* CreateListEditor(ICoefficient*, IUnknown*, const std::string&, int, int)
    {
        return nullptr;
    }
    /// Lets the user pick coefficients in the coefficient database browser: the records of `techParts` (may
    /// be null; then only technical parts are offered) and those of the coefficient file `fileName`, beside
    /// the coefficients `initial` already applied; false when the user cancelled.
    virtual bool BrowseFactorDatabase(std::vector<EXPENSE_FACTOR>& chosen,
                                      const std::vector<EXPENSE_FACTOR>& initial,
                                      const std::vector<EXPENSE_FACTOR>* techParts,
                                      const std::wstring& fileName) = 0;

protected:
    ~ICoeffPageLauncher() = default;
};

/// The launcher in use, null when there is none; answers the one it replaces.
ICoeffPageLauncher* SetCoeffPageLauncher(ICoeffPageLauncher* launcher);
ICoeffPageLauncher* GetCoeffPageLauncher();

/// The coefficients page for lines; null without a launcher, a count or the ids.
CDlgPropBase* CreateCoeffPage(CExpenseMaster& master, int count, const int* lineIds, int value);

/// Replaces `result` by the coefficients the user chose in the coefficient database browser, beside the
/// coefficients `initial` already applied: the records of `techParts` (may be null) and of the coefficient
/// file `fileName`, only those of technical parts when `techParts` is given. False, with `result` as it was,
/// when the user cancelled or no database browser can be had.
bool ChooseFactorsFromDatabase(std::vector<EXPENSE_FACTOR>& result,
                               const std::vector<EXPENSE_FACTOR>& initial,
                               const std::vector<EXPENSE_FACTOR>* techParts, const std::wstring& fileName);
