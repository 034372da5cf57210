#include "master/persist/compatible_data.h"

#include "common/host_objects.h"
#include "common/line_items.h"
#include "common/stream_reader.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "master/expense/expense_master.h"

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
                if (auto* record = static_cast<EXP_MATERIAL*>(data->GetRecord()))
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
