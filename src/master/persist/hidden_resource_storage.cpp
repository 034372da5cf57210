#include "master/persist/hidden_resource_storage.h"

#include "common/host_records.h"
#include "common/text.h"
#include "host/line_kinds.h"
#include "master/expense/line_kinds.h"

#include <algorithm>

void CompleteHiddenResources(CExpenseMaster& master)
{
    HiddenResourceMap& hidden = master.ResourceState().m_mapHiddenResources;
    for (const LineEntry& entry : master.Lines()) {
        if (!IsRateLine(master, entry.line.Get()))
            continue;
        const _EXTENDED_DATA* data = entry.line->GetData();
        if (!data || data->iType != RecordType::Expense)
            continue;
        const SINGLE_EXPENSE& rate = data->Expense;
        const auto complete = [&](const _EXTENDED_DATA* resources, int count) {
            for (int i = 0; resources && i < count; ++i) {
                const _EXTENDED_DATA& resource = resources[i];
                if (resource.iType != RecordType::Material && resource.iType != RecordType::Machine)
                    continue;
                const bool material = resource.iType == RecordType::Material;
                const int position = material ? resource.Material.iPos : resource.Machine.iPos;
                std::vector<RESOURCE_ENTRY>& list = hidden[entry.id];
                if (std::ranges::any_of(list,
                                        [&](const RESOURCE_ENTRY& known) { return known.iID == position; }))
                    continue;
                RESOURCE_ENTRY added;
                ClearResourceEntry(added);
                added.iID = position;
                added.iKind = resource.iType;
                CopyText(std::span(added.wcCode),
                         TextOf(material ? resource.Material.wcCode : resource.Machine.wcCode));
                list.push_back(added);
            }
        };
        complete(rate.pMaterials, rate.iMaterialCount);
        complete(rate.pMachines, rate.iMachineCount);
    }
}
