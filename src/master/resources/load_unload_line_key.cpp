#include "master/resources/load_unload_line_key.h"

#include "common/resource_proxy.h"
#include "host/line_kinds.h"
#include "host/reference_objects.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "platform/resource_handle.h"
#include "ui/pages/line_type_selection.h"

#include <vector>

bool AddLineFromRecord(CExpenseMaster& master, int32_t position, IQVExpObject& record, LINE_TYPE_KEY& key)
{
    constexpr int32_t kUndetermined = -1;
    constexpr int32_t kLoading = 0;
    constexpr int32_t kUnloading = 1;
    const ComPtr<IQVExpResource> resource = QueryAs<IQVExpResource>(&record);
    int32_t variant = resource ? resource->GetVariant() : kUndetermined;
    if (variant == kUndetermined) {
        const bool noLoading = record.GetNumber(ExpNumber::LoadPrice) == 0.0;
        const bool noUnloading = record.GetNumber(ExpNumber::UnloadPrice) == 0.0;
        if (noLoading != noUnloading)
            variant = noLoading ? kUnloading : kLoading;
    }
    const int32_t type = master.LineTypes().base +
                         (UsesAlternativeLineTypes(master) ? LT_LOAD_UNLOAD_ALTERNATIVE : LT_LOAD_UNLOAD);
    if (variant != kUndetermined) {
        key = {type, 0, variant};
        return master.CanInsertLine(&key, position);
    }
    std::vector<LINE_TYPE_RECORD> offered;
    for (const int32_t candidate : {kLoading, kUnloading}) {
        const LINE_TYPE_KEY tried{type, 0, candidate};
        LINE_TYPE_RECORD& info = offered.emplace_back();
        if (!master.CanInsertLine(&tried, position) ||
            FAILED(master.GetLineTypeInfo(tried.iTypeID, tried.iSubID, tried.iKey, &info, nullptr)))
            return false;
        info.key = tried;
    }
    // Both may stand there: the user chooses.
    const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
    CLineTypeSelectionDlg selection(std::move(offered));
    LINE_TYPE_KEY chosen{};
    if (selection.DoModal() != IDOK || !selection.GetSelectedType(chosen))
        return false;
    key = chosen;
    return true;
}
