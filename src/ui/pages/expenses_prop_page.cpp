#include "ui/pages/expenses_prop_page.h"

#include "common/text.h"
#include "host/jobkind_interfaces.h"
#include "host/master_protocol.h"
#include "ui/pages/line_pages.h"

namespace {

constexpr char kCancelApplyMessage[] = "CANCEL_APPLY";

std::string NameOf(const JOBKIND_RECORD& jobKind)
{
    return ToAnsi(TextOf(jobKind.wcName));
}

/// The rows of the candidates, one a candidate with the current one in brackets; the first row carries the
/// name, so that a long list reads down the page and not past its edge.
void AddCandidateRows(std::vector<ShownValue>& rows, const char* name, IEnumJobKind* candidates,
                      const JOBKIND_RECORD& current)
{
    if (!candidates || FAILED(candidates->Reset())) {
        rows.push_back({name, ""});
        return;
    }
    const size_t first = rows.size();
    JOBKIND_RECORD candidate{};
    ULONG fetched = 0;
    while (candidates->Next(1, &candidate, &fetched) == S_OK && fetched == 1) {
        const std::string shown =
            candidate.iID == current.iID ? "[" + NameOf(candidate) + "]" : NameOf(candidate);
        rows.push_back({rows.size() == first ? name : "", shown});
    }
    if (rows.size() == first)
        rows.push_back({name, ""});
}

} // namespace

CExpensesPropDlg::CExpensesPropDlg(CQVKMaster* master, const JOBKIND_RECORD& indexing,
                                   IEnumJobKind* indexingCandidates, int32_t indexingIndex,
                                   const JOBKIND_RECORD& indirect, IEnumJobKind* indirectCandidates,
                                   int32_t indirectIndex, uint32_t jobKindOptions)
    : CValuesPage("Расценка", {PageCategory::Line, GUID_NULL, kUntitledPage}), m_master(master),
      m_indexing(indexing), m_indexingCandidates(indexingCandidates), m_indexingIndex(indexingIndex),
      m_indirect(indirect), m_indirectCandidates(indirectCandidates), m_indirectIndex(indirectIndex),
      m_jobKindOptions(jobKindOptions), m_cancelApplyMessage(RegisterWindowMessageA(kCancelApplyMessage))
{
}

std::vector<ShownValue> CExpensesPropDlg::Values() const
{
    std::vector<ShownValue> rows = LineValues(m_master.Get(), {m_firstLineId});
    if (!(m_jobKindOptions & SELECT_NONE_INDICIAL)) {
        rows.push_back({"Вид работ для индексации", NameOf(m_indexing)});
        if (m_jobKindOptions & SELECT_EXPENSE_INDICIAL)
            AddCandidateRows(rows, "Предложены для индексации", m_indexingCandidates.Get(), m_indexing);
    }
    if (!(m_jobKindOptions & SELECT_NONE_INDIRECT)) {
        rows.push_back({"Вид работ для накладных расходов", NameOf(m_indirect)});
        if (m_jobKindOptions & SELECT_EXPENSE_INDIRECT)
            AddCandidateRows(rows, "Предложены для накладных расходов", m_indirectCandidates.Get(),
                             m_indirect);
    }
    return rows;
}
