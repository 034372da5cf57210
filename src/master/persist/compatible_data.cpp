#include "master/persist/compatible_data.h"

#include "common/host_objects.h"
#include "common/line_items.h"
#include "common/stream_reader.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "master/expense/expense_master.h"
#include "master/expense/resource_record.h"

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
            switch (master.KindOf(GetLineType(line))) {
            case LT_EXPENSE:
                owner = line->GetLineID();
                break;
            case LT_RESOURCE:
            case LT_RESOURCE_BACK:
                SetLinePropertyInt(line, LineField::ParentRate, owner);
                // A rate's bare material, as an older line may hold, has no field that names the rate.
                if (auto* record = CResourceRecord(data.Get()).As<EXP_MATERIAL>())
                    record->liExpenceLineID = owner;
                break;
            case LT_MACHINE_RESOURCE:
            case LT_LABOUR_RESOURCE:
            case LT_MACHINIST_LABOUR_RESOURCE:
                SetLinePropertyInt(line, LineField::ParentRate, owner);
                break;
            default:
                break;
            }
        }
    });
}
