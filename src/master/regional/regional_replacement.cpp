// The regional master's replacement of a rate in a change of normative base: the expense master's, with
// the rate's state bit 4 telling its collection afterwards.

#include "host/host_ids.h"
#include "master/expense/line_kinds.h"
#include "master/regional/expense_master_msk.h"

namespace {

/// The state bit of a rate that marks the collections 1 and 15 in this master.
constexpr uint32_t kCollectionMark = 0x4;

} // namespace

HRESULT CExpenseMasterMsk::ChangeNormativeBaseOfExpenseLine(DATABASE_CHANGE_PARAMS* params,
                                                            ConflictList* conflicts, CProgressWnd* progress,
                                                            IFormLine* line, const ConflictList* earlier)
{
    const HRESULT result =
        CExpenseMasterMTSNNew::ChangeNormativeBaseOfExpenseLine(params, conflicts, progress, line, earlier);
    // Whatever rate the line holds now, the bit follows its code: the expense master's reading of it, a
    // rate of a direct cost alone, does not apply here.
    if (SUCCEEDED(result) && GetLineExpenseRecord(line)) {
        const bool marked = IsCollection1Or15Line(line);
        line->SetCalcFlags(marked ? 0u : kCollectionMark, marked ? kCollectionMark : 0u);
    }
    return result;
}
