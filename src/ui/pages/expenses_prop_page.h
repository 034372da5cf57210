#pragma once

#include "host/jobkind_record.h"
#include "platform/com_ptr.h"
#include "ui/pages/values_page.h"

#include <cstdint>
#include <vector>

class CQVKMaster;
struct IEnumJobKind;

/// The page of one rate line: the rate, the two job kinds it carries and the job kinds that the reference
/// base proposes for it, read-only. The master sets the line members before it hands the page to the sheet.
class CExpensesPropDlg : public CValuesPage
{
public:
    /// The candidate lists may be null; an index is the position of the current job kind among its
    /// candidates, -1 for none.
    CExpensesPropDlg(CQVKMaster* master, const JOBKIND_RECORD& indexing, IEnumJobKind* indexingCandidates,
                     int32_t indexingIndex, const JOBKIND_RECORD& indirect, IEnumJobKind* indirectCandidates,
                     int32_t indirectIndex, uint32_t jobKindOptions);

    int32_t m_firstLineId = -1;
    std::vector<int32_t> m_lineIds;
    int32_t m_lineTypeBase = 0;

protected:
    std::vector<ShownValue> Values() const override;

private:
    ComPtr<CQVKMaster> m_master;
    JOBKIND_RECORD m_indexing;
    ComPtr<IEnumJobKind> m_indexingCandidates;
    int32_t m_indexingIndex;
    JOBKIND_RECORD m_indirect;
    ComPtr<IEnumJobKind> m_indirectCandidates;
    int32_t m_indirectIndex;
    uint32_t m_jobKindOptions;
    /// The message by which the page's sheet is asked to drop what the page applied.
    UINT m_cancelApplyMessage;
};
