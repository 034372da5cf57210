// Saving and opening a table take time in proportion to its lines: a walk over the table inside the work
// for each line would take the square of them.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "devhost/storage/memory_storage.h"
#include "host/expense_factor.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/machine_aux.h"
#include "host/resource_entry.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cwchar>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kBase = 4900;
constexpr int kRuns = 3;

class StorageGrowthTest : public HostTest
{
protected:
    StorageGrowthTest() { SetMasterPropertyInt(&table, Property::AddWithUnusedMaterials, 0); }

    /// Rates of two materials, a coefficient, a hidden resource and a machinist's wage each, and a material
    /// line after each, until the table holds `rates` of them.
    void GrowTo(int rates)
    {
        const auto model = QueryAs<IExpenseMaster>(&table);
        while (added < rates) {
            const auto rate = form.InsertLine(table, -1, {kBase + LT_EXPENSE, 0, 0});
            _EXTENDED_DATA materials[2] = {};
            for (int i = 0; i < 2; ++i) {
                materials[i].iType = RecordType::Material;
                std::wcscpy(materials[i].Material.wcCode, i == 0 ? L"101-0782" : L"101-1000");
                materials[i].Material.dblRate = 1.0;
                materials[i].Material.iPos = static_cast<int16_t>(i + 1);
            }
            _EXTENDED_DATA data{};
            data.iType = RecordType::Expense;
            std::wcscpy(data.Expense.wcCode, L"01-01-001-01");
            data.Expense.dblDirectCost = 100;
            data.Expense.dblQuantity = 2.5;
            data.Expense.iMaterialCount = 2;
            data.Expense.pMaterials = materials;
            ThrowIfFailed(rate->SetData(&data));
            EXPENSE_FACTOR factor = MakeNeutralFactor();
            factor.dblSal = 1.2;
            QueryCoefficientList(rate.Get())->AddFactor(&factor);
            RESOURCE_ENTRY hidden{};
            hidden.iID = 1;
            hidden.iKind = 1;
            std::wcscpy(hidden.wcCode, L"101-0782");
            (*model->GetHiddenResourceMap())[rate->GetLineID()] = {hidden};
            EXPRES_ITEM wage{};
            wage.iPos = 2;
            wage.dblMachSalary = 12.5;
            (*model->GetExpResMap())[rate->GetLineID()] = {wage};
            form.InsertLine(table, -1, {kBase + LT_MATERIAL, 0, 0});
            ++added;
        }
    }

    /// The best of a few runs of the save and of the load of the table at `rates` rates, in seconds.
    std::pair<double, double> TimesAt(int rates)
    {
        GrowTo(rates);
        double save = 1e9;
        double load = 1e9;
        for (int run = 0; run < kRuns; ++run) {
            devhost::MemoryStorage storage;
            const Clock::time_point saving = Clock::now();
            EXPECT_TRUE(table.SaveToDocument(storage.Get()));
            save = std::min(save, std::chrono::duration<double>(Clock::now() - saving).count());
            CQVKMaster& copy = AddCostTable(document->AddForm("Копия"));
            SetMasterPropertyInt(&copy, Property::AddWithUnusedMaterials, 0);
            const Clock::time_point loading = Clock::now();
            EXPECT_TRUE(copy.LoadFromDocument(storage.Get(), nullptr));
            load = std::min(load, std::chrono::duration<double>(Clock::now() - loading).count());
            EXPECT_EQ(LineIds(copy).size(), static_cast<size_t>(2 * rates));
            EXPECT_EQ(QueryAs<IExpenseMaster>(&copy)->GetHiddenResourceMap()->size(),
                      static_cast<size_t>(rates));
            EXPECT_EQ(QueryAs<IExpenseMaster>(&copy)->GetExpResMap()->size(), static_cast<size_t>(rates));
        }
        return {save, load};
    }

    CQVKMaster& table = AddCostTable();
    int added = 0;
};

TEST_F(StorageGrowthTest, SavingAndOpeningTakeTimeInProportionToTheLines)
{
    const auto [smallSave, smallLoad] = TimesAt(150);
    const auto [largeSave, largeLoad] = TimesAt(1200);
    // Eight times the lines: twice what that should take, far below the sixty-four times that a walk over
    // the table for each line comes to once it outweighs the rest.
    EXPECT_LT(largeSave, 16 * smallSave + 0.05)
        << smallSave << " s to save 300 lines, " << largeSave << " s to save 2400";
    EXPECT_LT(largeLoad, 16 * smallLoad + 0.05)
        << smallLoad << " s to open 300 lines, " << largeLoad << " s to open 2400";
}

} // namespace
