#pragma once

// An MTSN master on the host's form, built into the test program from the objects of the module, and what
// its tests read of its lines.

#include "common/host_records.h"
#include "common/text.h"
#include "devhost/host/form_line.h"
#include "host/expense_factor.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "master/expense/line_kinds.h"
#include "master/expense/master_object.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/mtsn/mtsn_line_types.h"
#include "tests/support/host_test.h"

#include <utility>
#include <vector>

/// A coefficient of one of the rate's groups, by the group's name, with its multipliers of workers' and of
/// machinists' wages.
inline EXPENSE_FACTOR GroupFactor(const wchar_t* name, double salary, double machinists)
{
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    CopyText(factor.wcName, WideView(name));
    factor.dblSal = salary;
    factor.dblMachSal = machinists;
    return factor;
}

class MtsnTableTest : public HostTest
{
protected:
    static constexpr int32_t kBase = kMtsnLineTypeBase;

    MtsnTableTest()
    {
        const auto object = MakeCom<CMasterObject<CExpenseMasterMTSNNew>>();
        CQVKMaster& added = form.AddMaster(static_cast<CQVKMaster*>(object.Get()));
        added.InitNew();
        master = object.Get();
    }

    /// A line the user inserts before `position` (-1: at the end).
    ComPtr<IFormLine> Insert(int32_t kind, int32_t variant = 0, int32_t position = -1)
    {
        return form.InsertLine(*master, position, {kBase + kind, 0, variant});
    }

    /// The (kind, variant) of every line, in table order.
    std::vector<std::pair<int32_t, int32_t>> Kinds() const
    {
        std::vector<std::pair<int32_t, int32_t>> kinds;
        for (const LineEntry& entry : master->Lines()) {
            LINE_TYPE_KEY key{};
            entry.line->GetLineType(&key);
            kinds.emplace_back(key.iTypeID - kBase, key.iKey);
        }
        return kinds;
    }

    /// The line at a place of the table.
    IFormLine* At(std::size_t index) const { return master->Lines().Ordered().at(index); }

    CExpenseMasterMTSNNew* master = nullptr;
};
