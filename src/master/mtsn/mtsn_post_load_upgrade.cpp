// The upgrade of an older MTSN document as it is loaded.

#include "host/stored_versions.h"
#include "master/expense/expense_master_ex.h"
#include "master/expense/line_kinds.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/zevu/pi_mode_guards.h"
#include "platform/com_error.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

void CExpenseMasterMTSNNew::Load(IStorage* storage, ICopyContext* registry)
{
    {
        const CQuietWrite quiet(*this);
        CExpenseMasterPI::Load(storage, registry);
    }
    if (!storage || LoadedVersion() >= StoredVersion::V358)
        return;
    const CPIModeGuard mode(PriceIndexState());
    // A document that cannot be converted keeps its lines as they were read.
    ComVoidBoundaryWith(IgnoreCurrentException, [&] {
        for (const LineEntry& entry : Lines()) {
            IFormLine* line = entry.line.Get();
            if (LineKindOf(*this, line) != LT_COMPONENT)
                continue;
            EXP_MATERIAL* material = GetExpMaterial(line);
            COMPONENT_DATA* component = GetComponentData(line);
            if (!material || !component)
                continue;
            // The record keeps at most its 255 characters and its terminating zero.
            constexpr std::size_t kKept = std::extent_v<decltype(EXPENSE_MATERIAL::wcName)> - 1;
            std::copy_n(component->wcName, kKept, material->wcName);
            material->wcName[kKept] = L'\0';
            std::fill_n(component->wcName, kKept, L'\0');
            AfterComponentNameMoved(line);
            ReadComponentPriceFromRate(line);
        }
    });
}
