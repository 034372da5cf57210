// A line added while a line is being deleted: said once in the host's log, and the nesting is over when the
// deletion ends, however it ends.

#include "common/extended_data.h"
#include "devhost/host/form_line.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "master/expense/master_object.h"
#include "master/recalc/nested_calls.h"
#include "master/zevu/expense_tabrelon.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <functional>
#include <stdexcept>

namespace {

constexpr int32_t kBase = CExpenseTabrelon::kLineTypeBase;

/// The registered table, with a step of its own when a material leaves a rate.
class RenestingTable : public CExpenseTabrelon
{
public:
    std::function<void()> onMaterialDeleted;

    bool DeleteExpenseMaterial(int32_t rateId, int32_t position, bool ask) override
    {
        if (onMaterialDeleted)
            onMaterialDeleted();
        return CExpenseTabrelon::DeleteExpenseMaterial(rateId, position, ask);
    }
};

class NestedLineChangesTest : public HostTest
{
protected:
    NestedLineChangesTest()
    {
        ComPtr<IUnknown> object;
        ThrowIfFailed(
            CreateComInstance<CMasterObject<RenestingTable>>(nullptr, IID_IUnknown, object.PutVoid()));
        CQVKMaster& added = form.AddMaster(object.Get());
        added.InitNew();
        table = &static_cast<RenestingTable&>(static_cast<CStandardMaster&>(added));
    }

    ComPtr<devhost::FormLine> Add(int32_t kind, const _EXTENDED_DATA* data = nullptr)
    {
        auto line = MakeCom<devhost::FormLine>();
        line->InitLine(kBase + kind, 0, 0, -1);
        if (data)
            ThrowIfFailed(line->SetData(data));
        table->AddLine(-1, line.Get(), 0);
        return line;
    }

    RenestingTable* table = nullptr;
};

TEST_F(NestedLineChangesTest, ALineAddedWhileOneIsDeletedIsSaidOnceAndTheCounterComesBackAfterAThrow)
{
    _EXTENDED_DATA rateData{};
    rateData.iType = RecordType::Expense;
    const auto rate = Add(LT_EXPENSE, &rateData);
    EXPENSE_MATERIAL material{};
    material.iPos = 1;
    int32_t position = 0;
    ThrowIfFailed(rate->AddMaterial(&material, -1, &position));
    EXP_MATERIAL record{};
    record.liExpenceLineID = rate->GetLineID();
    record.iPos = 1;
    _EXTENDED_DATA resourceData = MakeBlockData(record);
    const auto resource = Add(LT_RESOURCE, &resourceData);
    table->onMaterialDeleted = [&] {
        Add(LT_TEXT);
        throw std::runtime_error("the rate refused");
    };
    host.ClearLog();

    EXPECT_THROW(table->DeleteLine(resource->GetLineID()), std::runtime_error);

    EXPECT_THAT(host.LogTexts(), testing::ElementsAre(L"Вложенный AddLine в ZID"));
    EXPECT_EQ(CNestedCallGuard::Depth(NestedCall::AddLine), 0);
    table->onMaterialDeleted = nullptr;
    Add(LT_TEXT);
    EXPECT_THAT(host.LogTexts(), testing::ElementsAre(L"Вложенный AddLine в ZID")) << "nothing is nested now";
}

} // namespace
