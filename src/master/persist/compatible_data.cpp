#include "master/persist/compatible_data.h"

#include "common/host_objects.h"
#include "common/line_items.h"
#include "common/stream_reader.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/lines/resource_record.h"

HRESULT LoadCompatibleData(CExpenseMaster& master, IStorage* storage)
{
    return ComBoundary([&] {
        master.SetCompatibility36(ReadStreamValue<int32_t>(storage, L"CompatibleData"));
        master.SetCompatibility40(ReadStreamValue<int32_t>(storage, L"CompatibleData2"));
    });
}

HRESULT RenumberLines(CExpenseMaster& master)
{
    return ComBoundary([&] {
        if (master.Lines().empty())
            throw ECOMError(E_FAIL);
        int32_t owner = -1;
        for (const LineEntry& entry : master.Lines()) {
            IFormLine* line = entry.line.Get();
            const auto data = QueryAs<IExpenseLineData>(line);
            if (!data)
                continue;
            const LineKindRow& row = master.LineKinds().Row(master.KindOf(GetLineType(line)));
            // The resource lines under a rate belong to it.
            if (IsRateKind(row.kind)) {
                owner = line->GetLineID();
                continue;
            }
            if (row.resource == ShownResource::None)
                continue;
            SetLinePropertyInt(line, LineField::ParentRate, owner);
            // A rate's bare material, as an older line may hold, has no field that names the rate.
            if (row.resource == ShownResource::Material)
                if (auto* record = CResourceRecord(data.Get()).As<EXP_MATERIAL>())
                    record->liExpenceLineID = owner;
        }
    });
}
