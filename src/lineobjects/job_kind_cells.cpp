// The job-kind cells of the grid: the job kind for price indexation and the one for indirect costs.

#include "lineobjects/cell_rules.h"

#include "common/host_records.h"
#include "common/text.h"
#include "host/job_kind_data.h"
#include "host/jobkind_record.h"

namespace cells {

namespace {

// Job kinds. A rate hands a new job kind to the rebuild of its job-kind coefficients and tells the document;
// the other lines take it with its coefficients through the assignment.

template <bool Indexing, bool Rate>
HRESULT JobKindCell(const Cell& cell)
{
    if (cell.write && !(cell.master.Options().jobKindOptions &
                        (Indexing ? SELECT_EXPENSE_INDICIAL : SELECT_EXPENSE_INDIRECT)))
        return E_FAIL;
    const auto data = QueryAs<IJobKindData>(cell.line);
    const auto jobKindCell = QueryAs<IJobKindCellData>(cell.editor);
    if (!data || !jobKindCell)
        return E_FAIL;
    const auto readCurrent = [&](JOBKIND_RECORD& current) {
        current = NoJobKind();
        return Indexing ? data->GetIndexingJobKind(&current) : data->GetIndirectJobKind(&current);
    };
    JOBKIND_RECORD current;
    if (!cell.write) {
        if (const HRESULT read = readCurrent(current); FAILED(read))
            return read;
        // The first failure is answered: a cell half loaded is no job kind.
        if (const HRESULT result = jobKindCell->SetJobKindID(current.iID); FAILED(result))
            return result;
        if (const HRESULT result = jobKindCell->SetJobKindType(current.iType); FAILED(result))
            return result;
        if (const HRESULT result = jobKindCell->SetJobKindName(MakeHostText(TextOf(current.wcName)).Get());
            FAILED(result))
            return result;
        return S_OK;
    }
    // A cell that cannot be read changes nothing.
    JOBKIND_RECORD edited = NoJobKind();
    ComPtr<IHostText> name;
    if (const HRESULT result = jobKindCell->GetJobKindID(&edited.iID); FAILED(result))
        return result;
    if (const HRESULT result = jobKindCell->GetJobKindType(&edited.iType); FAILED(result))
        return result;
    if (const HRESULT result = jobKindCell->GetJobKindName(name.Put()); FAILED(result))
        return result;
    CopyText(edited.wcName, HostTextW(name.Get()));
    if (const HRESULT read = readCurrent(current); FAILED(read))
        return read;
    if (edited.iID == current.iID && edited.iType == current.iType &&
        TextOf(edited.wcName) == TextOf(current.wcName))
        return S_FALSE;
    CExpenseMaster& master = cell.master;
    HRESULT applied = S_OK;
    if constexpr (Rate)
        applied = Indexing ? master.UpdateLineIndexingFactors(cell.line, jobKindCell.Get())
                           : master.UpdateLineIndirectFactors(cell.line, jobKindCell.Get());
    else
        applied = Indexing ? master.AssignIndexingJobKind(cell.line, edited, nullptr, true)
                           : master.AssignIndirectJobKind(cell.line, edited, nullptr, true);
    // A job kind that did not take is no change to tell of.
    if (FAILED(applied))
        return applied;
    if constexpr (Rate)
        master.NotifyDocument(Notice::RateJobKindChanged, cell.line, 0);
    return S_OK;
}

} // namespace

HRESULT CellRateIndexingJobKind(const Cell& cell)
{
    return JobKindCell<true, true>(cell);
}

HRESULT CellRateIndirectJobKind(const Cell& cell)
{
    return JobKindCell<false, true>(cell);
}

HRESULT CellIndexingJobKind(const Cell& cell)
{
    return JobKindCell<true, false>(cell);
}

HRESULT CellIndirectJobKind(const Cell& cell)
{
    return JobKindCell<false, false>(cell);
}

} // namespace cells
