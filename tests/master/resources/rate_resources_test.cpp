#include "common/extended_data.h"
#include "common/host_values.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "host/resource_access.h"
#include "master/zevu/create_master.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/support/message_boxes.h"

#include <gmock/gmock.h>

#include <array>
#include <cstring>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

const std::wstring kCompositionChanged = L"Состав ресурсов расценки изменился. \nПересчитать расценку?";

/// A rate line whose resource lists refuse every change.
class RefusingLine : public devhost::FormLine
{
public:
    HRESULT STDMETHODCALLTYPE AddMaterial(const EXPENSE_MATERIAL*, int32_t, int32_t*) override
    {
        return E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE AddMachine(const EXPENSE_MACHINE*, int32_t, int32_t*) override
    {
        return E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE DeleteResource(int32_t) override { return E_FAIL; }
};

/// A machine resource line that holds the bare 672-byte machine, followed by bytes that are not its own.
class ShortMachineLine : public devhost::FormLine
{
public:
    explicit ShortMachineLine(const EXPENSE_MACHINE& machine)
    {
        m_block.fill(kForeign);
        std::memcpy(m_block.data(), &machine, sizeof machine);
    }
    void* STDMETHODCALLTYPE GetRecord() override { return m_block.data(); }
    int32_t STDMETHODCALLTYPE GetRecordSize() override { return sizeof(EXPENSE_MACHINE); }

    const EXPENSE_MACHINE& Machine() const
    {
        return *reinterpret_cast<const EXPENSE_MACHINE*>(m_block.data());
    }
    bool ForeignBytesIntact() const
    {
        for (size_t i = sizeof(EXPENSE_MACHINE); i < m_block.size(); ++i) {
            if (m_block[i] != kForeign)
                return false;
        }
        return true;
    }

private:
    static constexpr uint8_t kForeign = 0xEE;
    std::array<uint8_t, sizeof(EXP_MACHINE2)> m_block;
};

EXPENSE_MATERIAL Material(int status, double rate, double price)
{
    EXPENSE_MATERIAL material{};
    wcscpy(material.wcCode, L"М-1");
    material.fUsed = static_cast<uint8_t>(status);
    material.dblRate = rate;
    material.dblPrice = price;
    return material;
}

EXPENSE_MACHINE Machine(const wchar_t* code, double rate, double price)
{
    EXPENSE_MACHINE machine{};
    wcscpy(machine.wcCode, code);
    wcscpy(machine.wcName, L"Кран");
    wcscpy(machine.wcUnit, L"маш.-ч");
    machine.dblRate = rate;
    machine.dblPrice = price;
    return machine;
}

class RateResourcesTest : public InProcessMasterTest
{
protected:
    /// A rate of 100 direct cost: 30 machines, 50 materials.
    template <class Line = devhost::FormLine>
    ComPtr<Line> AddRate()
    {
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        data.Expense.dblDirectCost = 100.0;
        data.Expense.dblMachines = 30.0;
        data.Expense.dblMaterials = 50.0;
        auto line = MakeCom<Line>();
        line->InitLine(kBase + LT_EXPENSE, 0, 0, -1);
        EXPECT_EQ(line->SetData(&data), S_OK);
        master->AddLine(-1, line.Get(), 0);
        return line;
    }

    /// Through the stand-in's own lists, also of a line that refuses changes.
    int32_t Put(devhost::FormLine& rate, const EXPENSE_MATERIAL& material)
    {
        int32_t position = -1;
        EXPECT_EQ(rate.FormLine::AddMaterial(&material, -1, &position), S_OK);
        return position;
    }
    int32_t Put(devhost::FormLine& rate, const EXPENSE_MACHINE& machine)
    {
        int32_t position = -1;
        EXPECT_EQ(rate.FormLine::AddMachine(&machine, -1, &position), S_OK);
        return position;
    }

    static const SINGLE_EXPENSE& Rate(devhost::FormLine& line) { return *line.GetExpense(); }

    /// A machine resource line after the rate that shows its machine of that position.
    ComPtr<ShortMachineLine> AddShortMachineLine(devhost::FormLine& rate, int32_t position)
    {
        EXPENSE_MACHINE* machine = nullptr;
        EXPECT_EQ(rate.GetMachine(position, &machine), S_OK);
        auto line = MakeCom<ShortMachineLine>(*machine);
        line->InitLine(kBase + LT_MACHINE_RESOURCE, 0, 0, -1);
        master->AddLine(-1, line.Get(), 0);
        return line;
    }
};

TEST_F(RateResourcesTest, AddingAMaterialCorrectsTheMaterialsOnlyForAnAccountedOneTheUserWantsRecalculated)
{
    struct Case
    {
        int status;
        bool ask;
        std::initializer_list<int> answers;
        double materials;
    };
    for (const Case& c : {Case{UM_UNUSED, true, {}, 50.0}, Case{UM_USED, true, {IDYES}, 56.0},
                          Case{UM_USED, true, {IDNO}, 50.0}, Case{UM_USED, false, {}, 50.0}}) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << ", ask " << c.ask);
        const auto rate = AddRate();
        MessageBoxUser user(c.answers);
        const EXPENSE_MATERIAL material = Material(c.status, 2.0, 3.0);
        const int32_t position = master->AddExpenseMaterial(rate->GetLineID(), &material, -1, c.ask, nullptr);
        EXPECT_EQ(position, 1);
        EXPECT_DOUBLE_EQ(Rate(*rate).dblMaterials, c.materials);
        EXPECT_DOUBLE_EQ(Rate(*rate).dblDirectCost, 100.0);
        EXPECT_EQ(Rate(*rate).iMaterialCount, 1);
        for (const std::wstring& text : user.Texts())
            EXPECT_EQ(text, kCompositionChanged);
    }
}

TEST_F(RateResourcesTest, AListChangeThatFailsTakesTheCorrectionBack)
{
    const auto rate = AddRate<RefusingLine>();
    const EXPENSE_MATERIAL material = Material(UM_USED, 2.0, 3.0);
    const EXPENSE_MACHINE machine = Machine(L"М-100", 1.0, 10.0);
    Put(*rate, material);
    const int32_t machinePosition = Put(*rate, machine);
    // Each change on its own: an addition and a deletion of the same amount would hide each other.
    const auto unchanged = [&] {
        EXPECT_DOUBLE_EQ(Rate(*rate).dblMaterials, 50.0);
        EXPECT_DOUBLE_EQ(Rate(*rate).dblMachines, 30.0);
        EXPECT_DOUBLE_EQ(Rate(*rate).dblDirectCost, 100.0);
    };
    MessageBoxUser user({IDYES, IDYES, IDYES, IDYES});
    EXPECT_EQ(master->AddExpenseMaterial(rate->GetLineID(), &material, -1, true, nullptr), -1);
    unchanged();
    EXPECT_EQ(master->AddExpenseMachine(rate->GetLineID(), &machine, -1, true, nullptr), -1);
    unchanged();
    EXPECT_FALSE(master->DeleteExpenseMaterial(rate->GetLineID(), 1, true));
    unchanged();
    EXPECT_FALSE(master->DeleteExpenseMachine(rate->GetLineID(), machinePosition, true));
    unchanged();
    EXPECT_EQ(user.Shown().size(), 4u);
    EXPECT_EQ(Rate(*rate).iMaterialCount, 1);
    EXPECT_EQ(Rate(*rate).iMachineCount, 1);
}

TEST_F(RateResourcesTest, DeletingTheLastAccountedMaterialMayAlsoZeroTheMaterialCost)
{
    struct Case
    {
        std::initializer_list<int> answers;
        double materials;
    };
    for (const Case& c : {Case{{IDYES, IDYES}, 0.0}, Case{{IDYES, IDNO}, 44.0}, Case{{IDNO, IDNO}, 50.0}}) {
        const auto rate = AddRate();
        const int32_t position = Put(*rate, Material(UM_USED, 2.0, 3.0));
        Put(*rate, Material(UM_UNUSED, 1.0, 1.0));
        MessageBoxUser user(c.answers);
        EXPECT_TRUE(master->DeleteExpenseMaterial(rate->GetLineID(), position, true));
        EXPECT_EQ(Rate(*rate).iMaterialCount, 1);
        EXPECT_DOUBLE_EQ(Rate(*rate).dblMaterials, c.materials);
        ASSERT_EQ(user.Shown().size(), 2u);
        EXPECT_EQ(user.Shown()[0].text, kCompositionChanged);
        EXPECT_THAT(user.Shown()[1].text, HasSubstr(L"Обнулить стоимость учтенных материальных ресурсов"));
        EXPECT_EQ(user.Shown()[1].caption, L"Внимание");
    }
    const auto rate = AddRate();
    MessageBoxUser nobody;
    EXPECT_FALSE(master->DeleteExpenseMaterial(rate->GetLineID(), 7, true));
    EXPECT_FALSE(master->DeleteExpenseMaterial(-5, 1, true));
}

TEST_F(RateResourcesTest, DeletingAllMaterialsTakesTheAccountedOnesFromTheMaterialsAndTheDirectCost)
{
    const auto rate = AddRate();
    Put(*rate, Material(UM_USED, 2.0, 3.0));
    Put(*rate, Material(UM_USED, 1.0, 10.0));
    Put(*rate, Material(UM_UNUSED, 5.0, 5.0));
    const int changes = rate->ChangeCount();
    {
        MessageBoxUser user({IDYES});
        master->DeleteAllExpenseMaterials(rate->GetLineID(), true);
    }
    EXPECT_EQ(Rate(*rate).iMaterialCount, 0);
    EXPECT_EQ(Rate(*rate).pMaterials, nullptr);
    EXPECT_DOUBLE_EQ(Rate(*rate).dblMaterials, 34.0);
    EXPECT_DOUBLE_EQ(Rate(*rate).dblDirectCost, 84.0);
    EXPECT_EQ(rate->ChangeCount(), changes + 1);

    // A correction that would leave a negative cost leaves none; No leaves the costs.
    const auto small = AddRate();
    Put(*small, Material(UM_USED, 10.0, 10.0));
    Put(*small, Material(UM_USED, 10.0, 10.0));
    {
        MessageBoxUser user({IDYES});
        master->DeleteAllExpenseMaterials(small->GetLineID(), true);
    }
    EXPECT_DOUBLE_EQ(Rate(*small).dblMaterials, 0.0);
    EXPECT_DOUBLE_EQ(Rate(*small).dblDirectCost, 0.0);
    const auto kept = AddRate();
    Put(*kept, Material(UM_USED, 2.0, 3.0));
    {
        MessageBoxUser user({IDNO});
        master->DeleteAllExpenseMaterials(kept->GetLineID(), true);
    }
    EXPECT_EQ(Rate(*kept).iMaterialCount, 0);
    EXPECT_DOUBLE_EQ(Rate(*kept).dblMaterials, 50.0);
}

TEST_F(RateResourcesTest, ChangingAMaterialCorrectsForAChangeOfAccountednessOrOfItsAmount)
{
    struct Case
    {
        int from;
        int to;
        double price;
        bool ask;
        bool force;
        std::initializer_list<int> answers;
        const wchar_t* question;
        double materials;
    };
    const wchar_t* kAccountedness = L"Изменилась учтенность материала.\nПересчитать расценку?";
    const wchar_t* kComponents = L"Изменились составляющие ресурса расценки. \nПересчитать расценку?";
    for (const Case& c : {
             Case{UM_USED, UM_UNUSED_BASE, 3.0, true, false, {IDYES}, kAccountedness, 44.0},
             Case{UM_USED, UM_UNUSED_BASE, 3.0, true, false, {IDNO}, kAccountedness, 50.0},
             Case{UM_UNUSED, UM_USED, 3.0, true, false, {IDYES}, kAccountedness, 56.0},
             Case{UM_USED, UM_EQUIPMENT_USED, 3.0, true, false, {}, nullptr, 50.0},
             Case{UM_USED, UM_USED, 4.0, true, false, {IDYES}, kComponents, 52.0},
             Case{UM_USED, UM_USED, 4.0, true, false, {IDNO}, kComponents, 50.0},
             Case{UM_USED, UM_USED, 4.0, true, true, {}, nullptr, 52.0},
             Case{UM_USED, UM_USED, 4.0, false, true, {}, nullptr, 50.0},
         }) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << ", price " << c.price);
        const auto rate = AddRate();
        const int32_t position = Put(*rate, Material(c.from, 2.0, 3.0));
        EXPENSE_MATERIAL changed = Material(c.to, 2.0, c.price);
        changed.iPos = static_cast<int16_t>(position);
        MessageBoxUser user(c.answers);
        EXPECT_TRUE(
            master->ChangeExpenseMaterial(rate->GetLineID(), &changed, nullptr, c.ask, c.force, nullptr));
        EXPECT_DOUBLE_EQ(Rate(*rate).dblMaterials, c.materials);
        EXPECT_DOUBLE_EQ(Rate(*rate).dblDirectCost, 100.0 + c.materials - 50.0);
        if (c.question)
            EXPECT_THAT(user.Texts(), ElementsAre(c.question));
        else
            EXPECT_THAT(user.Texts(), IsEmpty());
        EXPENSE_MATERIAL* stored = nullptr;
        ASSERT_EQ(rate->GetMaterial(position, &stored), S_OK);
        EXPECT_EQ(stored->fUsed, c.to);
        EXPECT_DOUBLE_EQ(stored->dblPrice, c.price);
    }
}

TEST_F(RateResourcesTest, AMaterialMadeAccountedByItsNumberKeepsTheRateAndPriceItWasGiven)
{
    // Nothing hears of accounted materials here, so the edit's own norm and price are the material's: the
    // rate of 100 direct cost and 50 materials takes 2 x 4 = 8 more, not the 2 x 3 it had.
    const auto rate = AddRate();
    const int32_t position = Put(*rate, Material(UM_UNUSED, 2.0, 3.0));
    EXPENSE_MATERIAL changed = Material(UM_USED, 2.0, 4.0);
    changed.iPos = static_cast<int16_t>(position);
    {
        MessageBoxUser user({IDYES});
        EXPECT_TRUE(master->ChangeExpenseMaterialByIndex(rate->GetLineID(), &changed, true, false, nullptr));
        EXPECT_THAT(user.Texts(), ElementsAre(L"Изменилась учтенность материала.\nПересчитать расценку?"));
    }
    EXPECT_DOUBLE_EQ(Rate(*rate).dblMaterials, 58.0);
    EXPECT_DOUBLE_EQ(Rate(*rate).dblDirectCost, 108.0);
    EXPENSE_MATERIAL* stored = nullptr;
    ASSERT_EQ(rate->GetMaterial(position, &stored), S_OK);
    EXPECT_EQ(stored->fUsed, UM_USED);
    EXPECT_DOUBLE_EQ(stored->dblRate, 2.0);
    EXPECT_DOUBLE_EQ(stored->dblPrice, 4.0);
}

TEST_F(RateResourcesTest, AMachineIsAddedAndDeletedWithItsCost)
{
    const auto rate = AddRate();
    const EXPENSE_MACHINE machine = Machine(L"М-100", 2.0, 5.0);
    int32_t position = 0;
    {
        MessageBoxUser user({IDYES});
        position = master->AddExpenseMachine(rate->GetLineID(), &machine, -1, true, nullptr);
        EXPECT_THAT(user.Texts(), ElementsAre(kCompositionChanged));
    }
    EXPECT_EQ(position, 1);
    EXPECT_DOUBLE_EQ(Rate(*rate).dblMachines, 40.0);
    EXPECT_DOUBLE_EQ(Rate(*rate).dblDirectCost, 100.0) << "one machine leaves the direct cost alone";
    {
        MessageBoxUser user({IDNO});
        EXPECT_TRUE(master->DeleteExpenseMachine(rate->GetLineID(), position, true));
    }
    // No machine left: no machine cost, whatever the answer.
    EXPECT_EQ(Rate(*rate).iMachineCount, 0);
    EXPECT_DOUBLE_EQ(Rate(*rate).dblMachines, 0.0);
    EXPECT_DOUBLE_EQ(Rate(*rate).dblDirectCost, 100.0);
    EXPECT_FALSE(master->DeleteExpenseMachine(rate->GetLineID(), position, true));
}

TEST_F(RateResourcesTest, AMachineMovesTheMachinistsWagesOfTheBasePricesWithIt)
{
    // The base prices of the form pay an excavator's machinists 1500 x 1.2 x 0.3 = 540 an hour.
    devhost::ReferenceServer server;
    form.SetProperty(FormProperty::BasePriceBase, devhost::ValueClass::Text, devhost::sample::kPrices2024);
    const auto rate = AddRate();
    rate->GetExpense()->dblMachSalary = 2000.0;
    Put(*rate, Machine(L"М-1", 1.0, 1.0));
    const int32_t id = rate->GetLineID();

    MessageBoxUser user({IDYES, IDYES, IDYES});
    EXPENSE_MACHINE excavator = Machine(devhost::sample::kExcavator, 2.0, 1800.0);
    excavator.iPos = static_cast<int16_t>(master->AddExpenseMachine(id, &excavator, -1, true, nullptr));
    EXPECT_DOUBLE_EQ(Rate(*rate).dblMachines, 30.0 + 2 * 1800.0);
    EXPECT_DOUBLE_EQ(Rate(*rate).dblMachSalary, 2000.0 + 2 * 540.0);
    EXPECT_DOUBLE_EQ(Rate(*rate).dblDirectCost, 100.0);

    EXP_MACHINE2 changed{};
    static_cast<EXPENSE_MACHINE&>(changed) = excavator;
    changed.dblRate = 3.0;
    EXPECT_TRUE(master->ChangeExpenseMachine(id, &changed, true));
    EXPECT_DOUBLE_EQ(Rate(*rate).dblMachines, 30.0 + 3 * 1800.0);
    EXPECT_DOUBLE_EQ(Rate(*rate).dblMachSalary, 2000.0 + 3 * 540.0);
    EXPECT_DOUBLE_EQ(Rate(*rate).dblDirectCost, 100.0 + 1800.0);

    EXPECT_TRUE(master->DeleteExpenseMachine(id, excavator.iPos, true));
    EXPECT_DOUBLE_EQ(Rate(*rate).dblMachines, 30.0);
    EXPECT_DOUBLE_EQ(Rate(*rate).dblMachSalary, 2000.0);
    EXPECT_DOUBLE_EQ(Rate(*rate).dblDirectCost, 100.0 + 1800.0) << "one machine leaves the direct cost alone";
    EXPECT_EQ(user.Shown().size(), 3u);
}

TEST_F(RateResourcesTest, DeletingAllMachinesTakesTheirCostAndWagesFromTheRate)
{
    devhost::ReferenceServer server;
    form.SetProperty(FormProperty::BasePriceBase, devhost::ValueClass::Text, devhost::sample::kPrices2024);
    const auto rate = AddRate();
    SINGLE_EXPENSE& unit = *rate->GetExpense();
    unit.dblDirectCost = 5000.0;
    unit.dblMachines = 4000.0;
    unit.dblMachSalary = 2000.0;
    Put(*rate, Machine(devhost::sample::kExcavator, 2.0, 1800.0));
    Put(*rate, Machine(L"М-1", 1.0, 1.0));
    const int changes = rate->ChangeCount();
    {
        MessageBoxUser user({IDYES});
        master->DeleteAllExpenseMachines(rate->GetLineID(), true);
        EXPECT_THAT(user.Texts(), ElementsAre(kCompositionChanged));
    }
    // 2 x 1800 + 1 x 1 off the machines and the direct cost, 2 x 540 off the machinists' wages.
    EXPECT_EQ(unit.iMachineCount, 0);
    EXPECT_EQ(unit.pMachines, nullptr);
    EXPECT_DOUBLE_EQ(unit.dblMachines, 399.0);
    EXPECT_DOUBLE_EQ(unit.dblDirectCost, 1399.0);
    EXPECT_DOUBLE_EQ(unit.dblMachSalary, 920.0);
    EXPECT_EQ(rate->ChangeCount(), changes + 1);

    // No keeps the costs; the machines go all the same, and a rate without machines is asked too.
    Put(*rate, Machine(L"М-1", 1.0, 1.0));
    {
        MessageBoxUser user({IDNO, IDYES});
        master->DeleteAllExpenseMachines(rate->GetLineID(), true);
        master->DeleteAllExpenseMachines(rate->GetLineID(), true);
        EXPECT_EQ(user.Shown().size(), 2u);
    }
    EXPECT_EQ(unit.iMachineCount, 0);
    EXPECT_DOUBLE_EQ(unit.dblMachines, 399.0);
    EXPECT_DOUBLE_EQ(unit.dblDirectCost, 1399.0);
}

TEST_F(RateResourcesTest, ChangingAMachineNeverGoesPastTheRecordOfTheLineThatShowsIt)
{
    const auto rate = AddRate();
    const int32_t position = Put(*rate, Machine(L"М-100", 2.0, 5.0));
    const auto shown = AddShortMachineLine(*rate, position);

    EXP_MACHINE2 changed{};
    static_cast<EXPENSE_MACHINE&>(changed) = Machine(L"М-200", 2.0, 6.0);
    changed.iPos = static_cast<int16_t>(position);
    changed.dblMachSalary = 7.0;
    {
        MessageBoxUser user({IDYES});
        EXPECT_TRUE(master->ChangeExpenseMachine(rate->GetLineID(), &changed, true));
        EXPECT_THAT(user.Texts(),
                    ElementsAre(L"Изменился ресурс расценки или его составляющие. \nПересчитать расценку?"));
    }
    EXPECT_DOUBLE_EQ(Rate(*rate).dblMachines, 32.0);
    EXPECT_DOUBLE_EQ(Rate(*rate).dblDirectCost, 102.0);
    EXPECT_EQ(std::wstring(shown->Machine().wcCode), L"М-200");
    EXPECT_TRUE(shown->ForeignBytesIntact());
    EXPENSE_MACHINE* stored = nullptr;
    ASSERT_EQ(rate->GetMachine(position, &stored), S_OK);
    EXPECT_EQ(std::wstring(stored->wcCode), L"М-200");

    // Only the name changed: nothing is asked, the record is copied.
    wcscpy(changed.wcName, L"Кран башенный");
    MessageBoxUser nobody;
    EXPECT_TRUE(master->ChangeExpenseMachine(rate->GetLineID(), &changed, true));
    EXPECT_EQ(std::wstring(stored->wcName), L"Кран башенный");
    EXPECT_TRUE(shown->ForeignBytesIntact());
}

TEST_F(RateResourcesTest, LabourChangesWithoutQuestions)
{
    const auto rate = AddRate();
    LabourCost workers{};
    wcscpy(workers.wcCode, L"1");
    LabourCost machinists{};
    wcscpy(machinists.wcCode, L"2");
    MessageBoxUser nobody;
    const int32_t first = master->AddExpenseLabour(rate->GetLineID(), &workers, -1, true, nullptr);
    EXPECT_EQ(master->AddExpenseLabour(rate->GetLineID(), &machinists, -1, true, nullptr), first + 1);
    workers.iPos = static_cast<int16_t>(first);
    workers.dblCost = 3.5;
    EXPECT_TRUE(master->ChangeExpenseLabour(rate->GetLineID(), &workers, true));
    LabourCost* stored = nullptr;
    ASSERT_EQ(rate->GetLabour(first, &stored), S_OK);
    EXPECT_DOUBLE_EQ(stored->dblCost, 3.5);
    EXPECT_TRUE(master->DeleteExpenseLabour(rate->GetLineID(), first, true));
    EXPECT_FALSE(master->DeleteExpenseLabour(rate->GetLineID(), first, true));

    const int changes = rate->ChangeCount();
    master->DeleteAllExpenseLabour(rate->GetLineID(), true);
    EXPECT_EQ(Rate(*rate).iLabourCount, 0);
    EXPECT_EQ(rate->ChangeCount(), changes + 1);
    EXPECT_DOUBLE_EQ(Rate(*rate).dblDirectCost, 100.0);
}

TEST_F(RateResourcesTest, RefreshingAResourceLineCopiesTheResourceAndLinksTheLineOnce)
{
    const auto rate = AddRate();
    const int32_t position = Put(*rate, Material(UM_UNUSED_BASE, 2.0, 3.0));
    EXP_MATERIAL record{};
    record.liExpenceLineID = -1;
    _EXTENDED_DATA data = MakeBlockData(record);
    const auto line = Add(LT_RESOURCE, &data);

    EXPECT_EQ(master->RefreshMaterialResourceLine(rate->GetLineID(), line->GetLineID(), position), position);
    const auto& shown = *static_cast<const EXP_MATERIAL*>(line->GetRecord());
    EXPECT_EQ(shown.liExpenceLineID, rate->GetLineID());
    EXPECT_EQ(shown.fUsed, UM_UNUSED_BASE);
    EXPECT_DOUBLE_EQ(shown.dblPrice, 3.0);
    const int changes = line->ChangeCount();
    EXPECT_EQ(master->RefreshMaterialResourceLine(rate->GetLineID(), line->GetLineID(), -1), position);
    EXPECT_EQ(line->ChangeCount(), changes);
    EXPECT_EQ(master->RefreshMaterialResourceLine(rate->GetLineID(), line->GetLineID(), position + 1), -1);

    const auto machine = AddShortMachineLine(*rate, Put(*rate, Machine(L"М-1", 1.0, 1.0)));
    EXPECT_EQ(master->RefreshMachineResourceLine(rate->GetLineID(), machine->GetLineID(), -1), 2);
    EXPECT_EQ(GetLinePropertyInt(machine.Get(), LineField::ParentRate), rate->GetLineID());
    EXPECT_TRUE(machine->ForeignBytesIntact());
}

/// An object that aggregates a cost table and hears which of its materials become accounted.
class AccountingOuter final : public IMaterialAccountedNotify
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == __uuidof(IMaterialAccountedNotify)) {
            *object = static_cast<IMaterialAccountedNotify*>(this);
            AddRef();
            return S_OK;
        }
        return inner->QueryInterface(iid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_count; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_count;
        if (left == 0) {
            m_count = 1; // The inner object's last release comes back here.
            inner = nullptr;
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE BeforeAccounted(int reserved, SINGLE_EXPENSE* rate, int position) override
    {
        calls.push_back({"before", reserved, rate != nullptr, position});
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Accounted(int reserved, SINGLE_EXPENSE* rate, int position) override
    {
        calls.push_back({"accounted", reserved, rate != nullptr, position});
        // It prices the material anew.
        for (int i = 0; rate && i < rate->iMaterialCount; ++i)
            if (rate->pMaterials[i].Material.iPos == position)
                rate->pMaterials[i].Material.dblPrice = kNewPrice;
        return S_OK;
    }

    struct Call
    {
        std::string name;
        int reserved;
        bool withRate;
        int position;
        bool operator==(const Call&) const = default;
    };
    static constexpr double kNewPrice = 5.0;
    ComPtr<IUnknown> inner;
    std::vector<Call> calls;

private:
    ~AccountingOuter() = default;
    ULONG m_count = 1;
};

TEST_F(HostTest, AnAggregatingObjectHearsThatAMaterialBecomesAccounted)
{
    auto* outer = new AccountingOuter;
    ASSERT_EQ(CreateExpenseTabrelonInstance(outer, IID_IUnknown, outer->inner.PutVoid()), S_OK);
    CExpenseMaster& table = dynamic_cast<CExpenseMaster&>(form.AddMaster(outer));
    outer->Release();
    table.InitNew();
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    auto rate = MakeCom<devhost::FormLine>();
    rate->InitLine(4900 + LT_EXPENSE, 0, 0, -1);
    ASSERT_EQ(rate->SetData(&data), S_OK);
    table.AddLine(-1, rate.Get(), 0);
    EXPENSE_MATERIAL material = Material(UM_UNUSED_BASE, 2.0, 3.0);
    int32_t position = 0;
    ASSERT_EQ(rate->AddMaterial(&material, -1, &position), S_OK);

    material.iPos = static_cast<int16_t>(position);
    material.fUsed = UM_USED;
    {
        MessageBoxUser user({IDNO});
        EXPECT_TRUE(table.ChangeExpenseMaterialByIndex(rate->GetLineID(), &material, true, false, nullptr));
    }

    using Call = AccountingOuter::Call;
    EXPECT_THAT(outer->calls,
                ElementsAre(Call{"before", 0, true, position}, Call{"accounted", 0, true, position}));
    EXPECT_EQ(rate->GetExpense()->pMaterials[0].Material.fUsed, UM_USED);
    // The material takes the price it was given in the list.
    EXPECT_DOUBLE_EQ(rate->GetExpense()->pMaterials[0].Material.dblPrice, AccountingOuter::kNewPrice);
}

} // namespace
