#pragma once

#include "host/jobkind_record.h"
#include "platform/com_ptr.h"
#include "ui/pages/job_kind_page.h"
#include "ui/pages/values_page.h"

#include <cstdint>
#include <vector>

class CExpenseMaster;
class CQVKMaster;
struct IEnumJobKind;

/// The page of one rate line: the rate's values, read-only, and its two job kinds, each picked among those
/// that the reference base proposes for it. A job kind picked here reaches the coefficients page of the same
/// sheet, which then writes it into the line; when that page was never opened, this page writes it itself.
/// The master sets the line members before it hands the page to the sheet.
class CExpensesPropDlg : public CCommonJobKind
{
public:
    /// The candidate lists may be null; an index is the position of the current job kind among its
    /// candidates, -1 for none.
    CExpensesPropDlg(CExpenseMaster* master, const JOBKIND_RECORD& indexing, IEnumJobKind* indexingCandidates,
                     int32_t indexingIndex, const JOBKIND_RECORD& indirect, IEnumJobKind* indirectCandidates,
                     int32_t indirectIndex, uint32_t jobKindOptions);

    int32_t m_firstLineId = -1;
    std::vector<int32_t> m_lineIds;
    int32_t m_lineTypeBase = 0;

protected:
    bool OnInitDialog() override;
    /// Writes the job kinds picked here into the line, unless a coefficients page does.
    void OnOK() override;

private:
    /// One of the two job kinds: the one the line has or the user picked, and those offered.
    struct JobKindChoice
    {
        JOBKIND_RECORD current;
        ComPtr<IEnumJobKind> candidates;
        int32_t index;
        std::vector<JOBKIND_RECORD> offered;
        bool picked = false;
    };

    void ShowChoice(JobKindChoice& choice, int comboId, int labelId, uint32_t none, uint32_t own);
    void OnPicked(JobKindChoice& choice, int comboId);

    CExpenseMaster* m_owner;
    ComPtr<CQVKMaster> m_master;
    JobKindChoice m_indexing;
    JobKindChoice m_indirect;
    uint32_t m_jobKindOptions;
    /// The message by which the page's sheet is asked to drop what the page applied.
    UINT m_cancelApplyMessage;
};
