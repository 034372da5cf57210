#include "ui/pages/expenses_prop_page.h"

#include "common/host_records.h"
#include "common/text.h"
#include "host/host_line.h"
#include "host/jobkind_interfaces.h"
#include "host/master_protocol.h"
#include "master/expense/expense_master.h"
#include "master/jobkinds/line_job_kind_updates.h"
#include "ui/pages/line_pages.h"
#include "ui/resource_ids.h"

namespace {

constexpr char kCancelApplyMessage[] = "CANCEL_APPLY";
/// The job kinds picked here apply per cost component, and their norms to the wage fund, as when the master
/// chooses them itself.
constexpr int kIndexingVariant = 1;
constexpr BYTE kIndirectVariant = 1;

/// The candidates in their order, the current job kind first when it is none of them.
std::vector<JOBKIND_RECORD> Offered(IEnumJobKind* candidates, const JOBKIND_RECORD& current)
{
    std::vector<JOBKIND_RECORD> offered;
    if (candidates && SUCCEEDED(candidates->Reset())) {
        JOBKIND_RECORD candidate{};
        ULONG fetched = 0;
        while (candidates->Next(1, &candidate, &fetched) == S_OK && fetched == 1) {
            TerminateText(candidate.wcName);
            offered.push_back(candidate);
        }
    }
    if (std::ranges::none_of(offered, [&](const JOBKIND_RECORD& each) { return each.iID == current.iID; }))
        offered.insert(offered.begin(), current);
    return offered;
}

} // namespace

CExpensesPropDlg::CExpensesPropDlg(CExpenseMaster* master, const JOBKIND_RECORD& indexing,
                                   IEnumJobKind* indexingCandidates, int32_t indexingIndex,
                                   const JOBKIND_RECORD& indirect, IEnumJobKind* indirectCandidates,
                                   int32_t indirectIndex, uint32_t jobKindOptions)
    : CCommonJobKind("Расценка", {PageCategory::Line, GUID_NULL, kUntitledPage}, IDD_RATE_JOB_KINDS_PAGE,
                     nullptr, &indexing, &indirect),
      m_owner(master),
      m_master(static_cast<CQVKMaster*>(master)), m_indexing{indexing, indexingCandidates, indexingIndex},
      m_indirect{indirect, indirectCandidates, indirectIndex}, m_jobKindOptions(jobKindOptions),
      m_cancelApplyMessage(RegisterWindowMessageA(kCancelApplyMessage))
{
    // A coefficients page built after this one, in the same sheet, sets it again when it is first shown.
    SetCoeffPageInitialised(false);
    SetSharedJobKinds(&m_indexing.current, &kIndexingVariant, &m_indirect.current, &kIndirectVariant);
    HandleControl(IDC_RATE_INDEXING_JOB_KIND, CBN_SELCHANGE,
                  [this] { OnPicked(m_indexing, IDC_RATE_INDEXING_JOB_KIND); });
    HandleControl(IDC_RATE_INDIRECT_JOB_KIND, CBN_SELCHANGE,
                  [this] { OnPicked(m_indirect, IDC_RATE_INDIRECT_JOB_KIND); });
}

bool CExpensesPropDlg::OnInitDialog()
{
    CCommonJobKind::OnInitDialog();
    ShowValues(Item(IDC_VALUES), LineValues(m_master.Get(), {m_firstLineId}));
    ShowChoice(m_indexing, IDC_RATE_INDEXING_JOB_KIND, IDC_RATE_INDEXING_LABEL, SELECT_NONE_INDICIAL,
               SELECT_EXPENSE_INDICIAL);
    ShowChoice(m_indirect, IDC_RATE_INDIRECT_JOB_KIND, IDC_RATE_INDIRECT_LABEL, SELECT_NONE_INDIRECT,
               SELECT_EXPENSE_INDIRECT);
    return true;
}

void CExpensesPropDlg::ShowChoice(JobKindChoice& choice, int comboId, int labelId, uint32_t none,
                                  uint32_t own)
{
    const CWindowRef combo = Item(comboId);
    // Without job kinds of this group the line has none to show; without the rate's own the estimate's
    // applies, which is not picked here.
    const bool shown = !(m_jobKindOptions & none);
    combo.Show(shown);
    Item(labelId).Show(shown);
    choice.offered = Offered((m_jobKindOptions & own) ? choice.candidates.Get() : nullptr, choice.current);
    for (const JOBKIND_RECORD& jobKind : choice.offered)
        combo.Send(CB_ADDSTRING, 0, ToAnsi(TextOf(jobKind.wcName)).c_str());
    for (size_t item = 0; item < choice.offered.size(); ++item)
        if (choice.offered[item].iID == choice.current.iID)
            combo.Send(CB_SETCURSEL, item);
    combo.Enable(choice.offered.size() > 1);
    FitComboDropWidth(combo);
}

void CExpensesPropDlg::OnPicked(JobKindChoice& choice, int comboId)
{
    const LRESULT item = Item(comboId).Send(CB_GETCURSEL);
    if (item < 0 || static_cast<size_t>(item) >= choice.offered.size())
        return;
    choice.current = choice.offered[static_cast<size_t>(item)];
    choice.picked = true;
    if (&choice == &m_indexing)
        SetSharedJobKinds(&choice.current, &kIndexingVariant, nullptr, nullptr);
    else
        SetSharedJobKinds(nullptr, nullptr, &choice.current, &kIndirectVariant);
}

void CExpensesPropDlg::OnOK()
{
    if (!m_indexing.picked && !m_indirect.picked)
        return;
    // A coefficients page that was shown writes them, together with its list.
    if (IsCoeffPageInitialised() || !m_owner)
        return;
    ComPtr<IFormLine> line;
    if (FAILED(m_owner->GetLine(m_firstLineId, line.Put())) || !line)
        return;
    if (m_indexing.picked)
        ApplyLineIndexingJobKind(*m_owner, *line.Get(), m_indexing.current, kIndexingVariant != 0);
    if (m_indirect.picked)
        ApplyLineIndirectJobKind(*m_owner, *line.Get(), m_indirect.current, kIndirectVariant != 0);
    if (const ComPtr<IExpenseLineData> data = QueryAs<IExpenseLineData>(line.Get()))
        data->SetChanged();
    m_indexing.picked = m_indirect.picked = false;
}
