#include "common/extended_data.h"
#include "common/host_records.h"
#include "common/host_text.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "host/resource_access.h"
#include "host/resource_entry.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/host_test.h"
#include "tests/support/message_boxes.h"
#include "tests/support/text_fit.h"
#include "ui/resource_ids.h"

#include <gmock/gmock.h>

#include <cstring>
#include <string>
#include <tuple>

using testing::IsEmpty;

namespace {

/// The resource dialogs of a rate of the registered table, as the host opens them.
class ResourceAccessTest : public HostTest
{
protected:
    ResourceAccessTest()
    {
        rate = form.InsertLine(table, -1, {4902, 0, 0});
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, WideView(L"Е01-01-001"));
        data.Expense.dblQuantity = 1;
        EXPECT_EQ(rate->SetData(&data), S_OK);
        document->DeliverAllNotices();
        resources = QueryAs<IExpenseLineData>(rate);
    }

    int RateId() const { return rate->GetLineID(); }
    SINGLE_EXPENSE& Rate() const { return rate->GetData()->Expense; }
    HiddenResourceMap& Hidden() const { return *QueryAs<IExpenseMaster>(&table)->GetHiddenResourceMap(); }

    /// The bytes of the rate's resources, to tell that nothing changed.
    std::vector<char> Snapshot() const
    {
        std::vector<char> bytes;
        const auto add = [&](const void* data, size_t size) {
            bytes.insert(bytes.end(), static_cast<const char*>(data), static_cast<const char*>(data) + size);
        };
        const SINGLE_EXPENSE& r = Rate();
        add(&r.dblDirectCost, sizeof r.dblDirectCost);
        add(r.pMaterials, r.iMaterialCount * sizeof(_EXTENDED_DATA));
        add(r.pMachines, r.iMachineCount * sizeof(_EXTENDED_DATA));
        add(r.pLabourCosts, r.iLabourCount * sizeof(_EXTENDED_DATA));
        return bytes;
    }

    CQVKMaster& table = AddCostTable();
    ComPtr<IFormLine> rate;
    ComPtr<IExpenseLineData> resources;
    ComPtr<IResourceAccess> access = QueryAs<IResourceAccess>(&table);
};

TEST_F(ResourceAccessTest, AddsAndEditsAMaterialAMachineAndLabourThroughTheirDialogs)
{
    ASSERT_TRUE(access);
    Hidden()[RateId()];
    // Each change of the rate's list asks whether to recalculate the rate; the user declines.
    MessageBoxUser boxes({IDNO});
    ModalUser user([](DialogDriver material) {
        material.Type(IDC_RESOURCE_CODE, "101-0782");
        material.Type(IDC_RESOURCE_NAME, "Бетон тяжелый");
        material.Type(IDC_RESOURCE_UNIT, "м3");
        material.Type(IDC_RESOURCE_RATE, "1,02");
        material.Type(IDC_RESOURCE_PRICE, "540.5");
        material.Type(IDC_RESOURCE_BASE_CODE, "ФЕР-2001");
        material.Click(IDOK);
    });
    EXPECT_EQ(access->AddMaterial(RateId()), S_OK);
    ASSERT_EQ(Rate().iMaterialCount, 1);
    const EXPENSE_MATERIAL& material = Rate().pMaterials[0].Material;
    EXPECT_EQ(TextOf(material.wcCode), L"101-0782");
    EXPECT_EQ(TextOf(material.wcName), L"Бетон тяжелый");
    EXPECT_EQ(material.dblRate, 1.02);
    EXPECT_EQ(material.dblPrice, 540.5);
    EXPECT_EQ(material.fUsed, UM_USED);
    ASSERT_EQ(Hidden()[RateId()].size(), 1u);
    const RESOURCE_ENTRY& entry = Hidden()[RateId()][0];
    EXPECT_EQ(entry.iID, material.iPos);
    EXPECT_EQ(entry.iKind, 1);
    EXPECT_EQ(TextOf(entry.wcCode), L"101-0782");
    EXPECT_EQ(TextOf(entry.wcBaseCode), L"ФЕР-2001");

    user.Then([](DialogDriver machine) {
        machine.Type(IDC_RESOURCE_CODE, "030101");
        machine.Type(IDC_RESOURCE_NAME, "Автопогрузчики");
        machine.Type(IDC_RESOURCE_RATE, "0,5");
        machine.Type(IDC_RESOURCE_PRICE, "89,99");
        machine.Click(IDOK);
    });
    boxes.Then(IDNO);
    EXPECT_EQ(access->AddMachine(RateId()), S_OK);
    ASSERT_EQ(Rate().iMachineCount, 1);
    EXPECT_EQ(TextOf(Rate().pMachines[0].Machine.wcCode), L"030101");
    EXPECT_EQ(Rate().pMachines[0].Machine.dblPrice, 89.99);
    EXPECT_EQ(Hidden()[RateId()].size(), 2u);

    user.Then([](DialogDriver labour) {
        labour.Click(IDC_LABOUR_MACHINISTS);
        labour.Type(IDC_LABOUR_QUANTITY, "3,5");
        labour.Type(IDC_LABOUR_GRADE, "4");
        labour.Click(IDOK);
    });
    EXPECT_EQ(access->AddLabour(RateId(), 0, 0), S_OK);
    ASSERT_EQ(Rate().iLabourCount, 1);
    const LabourCost& machinists = Rate().pLabourCosts[0].Labour;
    EXPECT_EQ(TextOf(machinists.wcCode), L"2");
    EXPECT_EQ(TextOf(machinists.wcName), L"Трудозатраты машинистов");
    EXPECT_EQ(machinists.dblCost, 3.5);
    EXPECT_EQ(machinists.dblAverageGrade, 6.0) << "machinists' labour is always of grade 6";

    user.Then([](DialogDriver material) {
        EXPECT_EQ(material.TextOf(IDC_RESOURCE_CODE), "101-0782");
        material.Type(IDC_RESOURCE_PRICE, "600");
        material.Click(IDOK);
    });
    boxes.Then(IDNO);
    EXPECT_EQ(access->EditMaterial(RateId(), Rate().pMaterials[0].Material.iPos), S_OK);
    EXPECT_EQ(Rate().pMaterials[0].Material.dblPrice, 600.0);

    user.Then([](DialogDriver machine) {
        EXPECT_EQ(machine.TextOf(IDC_RESOURCE_NAME), "Автопогрузчики");
        machine.Type(IDC_RESOURCE_RATE, "0,75");
        machine.Click(IDOK);
    });
    boxes.Then(IDNO);
    EXPECT_EQ(access->EditMachine(RateId(), Rate().pMachines[0].Machine.iPos), S_OK);
    EXPECT_EQ(Rate().pMachines[0].Machine.dblRate, 0.75);

    user.Then([](DialogDriver labour) {
        labour.Type(IDC_LABOUR_QUANTITY, "4");
        labour.Type(IDC_LABOUR_GRADE, "5");
        labour.Click(IDOK);
    });
    EXPECT_EQ(access->EditLabour(RateId(), Rate().pLabourCosts[0].Labour.iPos), S_OK);
    EXPECT_EQ(Rate().pLabourCosts[0].Labour.dblCost, 4.0);
    EXPECT_EQ(Rate().pLabourCosts[0].Labour.dblAverageGrade, 5.0) << "an edit keeps the grade typed";
}

TEST_F(ResourceAccessTest, AddedAndChangedResourcesCorrectTheUnitCostsWhenTheUserWantsTheRateRecalculated)
{
    const std::wstring listChanged = L"Состав ресурсов расценки изменился. \nПересчитать расценку?";
    const std::wstring materialChanged = L"Изменились составляющие ресурса расценки. \nПересчитать расценку?";
    const std::wstring machineChanged =
        L"Изменился ресурс расценки или его составляющие. \nПересчитать расценку?";
    Rate().dblDirectCost = 100.0;
    Rate().dblMaterials = 50.0;
    Rate().dblMachines = 30.0;
    const auto costs = [&] {
        return std::tuple(Rate().dblDirectCost, Rate().dblMaterials, Rate().dblMachines);
    };
    const auto typing = [](const char* field, const char* value) {
        return [field = std::string(field), value = std::string(value)](DialogDriver dialog) {
            dialog.Type(field == "rate" ? IDC_RESOURCE_RATE : IDC_RESOURCE_PRICE, value.c_str());
            dialog.Click(IDOK);
        };
    };

    MessageBoxUser boxes({IDYES});
    ModalUser user([](DialogDriver material) {
        material.Type(IDC_RESOURCE_CODE, "101-0782");
        material.Type(IDC_RESOURCE_NAME, "Бетон тяжелый");
        material.Type(IDC_RESOURCE_RATE, "2");
        material.Type(IDC_RESOURCE_PRICE, "10");
        material.Click(IDOK);
    });
    // An accounted material adds its amount, 2 x 10, to the materials only.
    ASSERT_EQ(access->AddMaterial(RateId()), S_OK);
    EXPECT_EQ(costs(), std::tuple(100.0, 70.0, 30.0));
    const int16_t material = Rate().pMaterials[0].Material.iPos;

    // A new price: the new amount in, the old one out, on the materials and the direct cost.
    user.Then(typing("price", "12"));
    boxes.Then(IDYES);
    ASSERT_EQ(access->EditMaterial(RateId(), material), S_OK);
    EXPECT_EQ(costs(), std::tuple(104.0, 74.0, 30.0));
    user.Then(typing("price", "15"));
    boxes.Then(IDNO);
    ASSERT_EQ(access->EditMaterial(RateId(), material), S_OK);
    EXPECT_EQ(Rate().pMaterials[0].Material.dblPrice, 15.0);
    EXPECT_EQ(costs(), std::tuple(104.0, 74.0, 30.0)) << "the rate keeps its costs when the user says no";

    user.Then([](DialogDriver machine) {
        machine.Type(IDC_RESOURCE_CODE, "030101");
        machine.Type(IDC_RESOURCE_NAME, "Автопогрузчики");
        machine.Type(IDC_RESOURCE_RATE, "0,5");
        machine.Type(IDC_RESOURCE_PRICE, "80");
        machine.Click(IDOK);
    });
    boxes.Then(IDYES);
    ASSERT_EQ(access->AddMachine(RateId()), S_OK);
    EXPECT_EQ(costs(), std::tuple(104.0, 74.0, 70.0)) << "a machine adds 0.5 x 80 to the machines only";
    const int16_t machine = Rate().pMachines[0].Machine.iPos;

    user.Then(typing("rate", "1"));
    boxes.Then(IDYES);
    ASSERT_EQ(access->EditMachine(RateId(), machine), S_OK);
    EXPECT_EQ(costs(), std::tuple(144.0, 74.0, 110.0))
        << "80 in, 40 out, on the machines and the direct cost";
    user.Then(typing("rate", "2"));
    boxes.Then(IDNO);
    ASSERT_EQ(access->EditMachine(RateId(), machine), S_OK);
    EXPECT_EQ(Rate().pMachines[0].Machine.dblRate, 2.0);
    EXPECT_EQ(costs(), std::tuple(144.0, 74.0, 110.0));

    EXPECT_THAT(boxes.Texts(), testing::ElementsAre(listChanged, materialChanged, materialChanged,
                                                    listChanged, machineChanged, machineChanged));
}

TEST_F(ResourceAccessTest, AMaterialEditedIntoAnAccountedOneKeepsThePriceTypedAndAddsItsAmount)
{
    Rate().dblDirectCost = 100.0;
    Rate().dblMaterials = 50.0;
    EXPENSE_MATERIAL unaccounted{};
    CopyText(unaccounted.wcCode, WideView(L"101-0782"));
    unaccounted.fUsed = UM_UNUSED;
    unaccounted.dblRate = 2.0;
    unaccounted.dblPrice = 10.0;
    int32_t position = 0;
    ASSERT_EQ(resources->AddMaterial(&unaccounted, -1, &position), S_OK);

    MessageBoxUser boxes({IDYES});
    ModalUser user([](DialogDriver material) {
        material.Choose(IDC_MATERIAL_STATUS, "Учтенный");
        material.Type(IDC_RESOURCE_PRICE, "12");
        material.Click(IDOK);
    });
    ASSERT_EQ(access->EditMaterial(RateId(), position), S_OK);

    // 2 x 12 into the materials and the direct cost.
    EXPECT_THAT(boxes.Texts(),
                testing::ElementsAre(L"Изменилась учтенность материала.\nПересчитать расценку?"));
    const EXPENSE_MATERIAL& material = Rate().pMaterials[0].Material;
    EXPECT_EQ(material.fUsed, UM_USED);
    EXPECT_EQ(material.dblPrice, 12.0);
    EXPECT_EQ(Rate().dblMaterials, 74.0);
    EXPECT_EQ(Rate().dblDirectCost, 124.0);
}

TEST_F(ResourceAccessTest, AMachineShownByALineOfItsShortRecordIsEditedWithinThatRecord)
{
    EXPENSE_MACHINE machine{};
    CopyText(machine.wcCode, WideView(L"030101"));
    CopyText(machine.wcName, WideView(L"Автопогрузчики"));
    machine.dblRate = 0.5;
    machine.dblPrice = 80.0;
    int32_t position = 0;
    ASSERT_EQ(resources->AddMachine(&machine, -1, &position), S_OK);
    // The line that shows the machine holds the machine's record as a new machine resource line does.
    const ComPtr<IFormLine> shown =
        form.InsertLine(table, -1, {4900 + LT_MACHINE_RESOURCE, 0, 0}, CreateMode::Filled);
    EXPENSE_MACHINE record = Rate().pMachines[0].Machine;
    _EXTENDED_DATA data = MakeBlockData(record);
    ASSERT_EQ(shown->SetData(&data), S_OK);
    SetLinePropertyInt(shown.Get(), LineField::ParentRate, RateId());

    MessageBoxUser boxes({IDNO});
    ModalUser user([](DialogDriver dialog) {
        EXPECT_EQ(dialog.TextOf(IDC_RESOURCE_NAME), "Автопогрузчики");
        dialog.Type(IDC_RESOURCE_RATE, "1");
        dialog.Click(IDOK);
    });
    ASSERT_EQ(access->EditMachine(RateId(), position), S_OK);

    EXPECT_EQ(Rate().pMachines[0].Machine.dblRate, 1.0);
    const _EXTENDED_DATA* after = shown->GetData();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->Blocks.cbBlocks[LineBlock::Record], static_cast<int>(sizeof(EXPENSE_MACHINE)));
    EXPECT_EQ(static_cast<const EXPENSE_MACHINE*>(after->Blocks.pBlocks[LineBlock::Record])->dblRate, 1.0)
        << "the line takes the change as far as its record goes";
}

TEST_F(ResourceAccessTest, AMaterialsTextsThatTheCodePageLacksSurviveAnEditOfItsPrice)
{
    EXPENSE_MATERIAL material{};
    CopyText(material.wcCode, WideView(L"101\u2011782")); // a non-breaking hyphen
    CopyText(material.wcName, WideView(L"Плитка \u2248 0,5 м\u00B2"));
    CopyText(material.wcUnit, WideView(L"м\u00B2"));
    material.dblPrice = 10;
    int32_t position = 0;
    ASSERT_EQ(resources->AddMaterial(&material, -1, &position), S_OK);

    ModalUser user([](DialogDriver dialog) {
        const auto shown = [&](int id) {
            wchar_t text[64] = {};
            GetWindowTextW(dialog.Item(id).Handle(), text, static_cast<int>(std::size(text)));
            return std::wstring(text);
        };
        EXPECT_EQ(shown(IDC_RESOURCE_CODE), L"101\u2011782") << "shown as the record has them";
        EXPECT_EQ(shown(IDC_RESOURCE_NAME), L"Плитка \u2248 0,5 м\u00B2");
        EXPECT_EQ(shown(IDC_RESOURCE_UNIT), L"м\u00B2");
        EXPECT_NE(dialog.FocusedId(), 0);
        dialog.Type(IDC_RESOURCE_PRICE, "12");
        dialog.Screenshot("material_wide_texts");
        EXPECT_THAT(CutTexts(dialog.Handle()), testing::IsEmpty());
        dialog.Click(IDOK);
    });
    ASSERT_EQ(access->EditMaterial(RateId(), position), S_OK);
    const EXPENSE_MATERIAL& edited = Rate().pMaterials[0].Material;
    EXPECT_EQ(edited.dblPrice, 12.0);
    EXPECT_EQ(TextOf(edited.wcName), L"Плитка \u2248 0,5 м\u00B2");
    EXPECT_EQ(TextOf(edited.wcUnit), L"м\u00B2");
    EXPECT_EQ(TextOf(edited.wcCode), L"101\u2011782");
    ASSERT_EQ(Hidden()[RateId()].size(), 1u);
    EXPECT_EQ(TextOf(Hidden()[RateId()][0].wcCode), L"101\u2011782") << "the rate remembers the code it has";
}

TEST_F(ResourceAccessTest, CancelChangesNothing)
{
    LabourCost labour{};
    CopyText(labour.wcCode, WideView(L"1"));
    labour.dblCost = 2;
    EXPENSE_MACHINE machine{};
    CopyText(machine.wcCode, WideView(L"030101"));
    EXPENSE_MATERIAL material{};
    CopyText(material.wcCode, WideView(L"101-0782"));
    int32_t labourAt = 0, machineAt = 0, materialAt = 0;
    ASSERT_EQ(resources->AddLabourCost(&labour, -1, &labourAt), S_OK);
    ASSERT_EQ(resources->AddMachine(&machine, -1, &machineAt), S_OK);
    ASSERT_EQ(resources->AddMaterial(&material, -1, &materialAt), S_OK);
    const std::vector<char> before = Snapshot();

    ModalUser user([](DialogDriver dialog) {
        dialog.Type(IDC_RESOURCE_CODE, "999");
        dialog.Click(IDCANCEL);
    });
    EXPECT_EQ(access->AddMaterial(RateId()), S_FALSE);
    user.Then([](DialogDriver dialog) { dialog.Click(IDCANCEL); });
    EXPECT_EQ(access->AddMachine(RateId()), S_FALSE);
    user.Then([](DialogDriver dialog) { dialog.Click(IDCANCEL); });
    EXPECT_EQ(access->AddLabour(RateId(), 0, 0), S_FALSE);
    user.Then([](DialogDriver dialog) { dialog.Press(VK_ESCAPE); });
    EXPECT_EQ(access->EditMaterial(RateId(), materialAt), S_FALSE);
    user.Then([](DialogDriver dialog) { dialog.Click(IDCANCEL); });
    EXPECT_EQ(access->EditMachine(RateId(), machineAt), S_FALSE);
    user.Then([](DialogDriver dialog) { dialog.Click(IDCANCEL); });
    EXPECT_EQ(access->EditLabour(RateId(), labourAt), S_FALSE);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(ResourceAccessTest, WorkersLabourAddedToARateThatHasItChangesIt)
{
    LabourCost labour{};
    CopyText(labour.wcCode, WideView(L"1"));
    labour.dblCost = 2;
    labour.dblPrice = 250;
    int32_t position = 0;
    ASSERT_EQ(resources->AddLabourCost(&labour, -1, &position), S_OK);
    ModalUser user([](DialogDriver dialog) {
        dialog.Type(IDC_LABOUR_QUANTITY, "5");
        dialog.Type(IDC_LABOUR_GRADE, "3,2");
        dialog.Click(IDOK);
    });
    EXPECT_EQ(access->AddLabour(RateId(), 0, /*noMachinists=*/1), S_OK);
    ASSERT_EQ(Rate().iLabourCount, 1);
    EXPECT_EQ(Rate().pLabourCosts[0].Labour.iPos, position);
    EXPECT_EQ(Rate().pLabourCosts[0].Labour.dblCost, 5.0);
    EXPECT_EQ(Rate().pLabourCosts[0].Labour.dblAverageGrade, 3.2);
    EXPECT_EQ(Rate().pLabourCosts[0].Labour.dblPrice, 250.0) << "the price of an hour is not the dialog's";
}

TEST_F(ResourceAccessTest, AResourceOfNoRateIsNotFound)
{
    EXPECT_EQ(access->EditMaterial(RateId(), 77), S_FALSE) << "no such position";
    EXPECT_EQ(access->EditLabour(/*rateLineId=*/9999, 1), S_FALSE);
    EXPECT_EQ(access->DeleteExpenseResource(RateId(), 1, /*kind=*/3), S_OK);
}

TEST_F(ResourceAccessTest, ADeletionAnswersWhetherTheRateDeletedTheResource)
{
    EXPENSE_MATERIAL material{};
    CopyText(material.wcCode, WideView(L"101-0782"));
    int32_t position = 0;
    ASSERT_EQ(resources->AddMaterial(&material, -1, &position), S_OK);
    for (const int kind : {0, 1, 2})
        EXPECT_EQ(access->DeleteExpenseResource(RateId(), position + 1, kind), S_FALSE) << kind;
    EXPECT_EQ(Rate().iMaterialCount, 1);
    EXPECT_EQ(access->DeleteExpenseResource(RateId(), position, /*kind=*/2), S_OK);
    EXPECT_EQ(Rate().iMaterialCount, 0);
    EXPECT_EQ(access->DeleteExpenseResource(/*rateLineId=*/9999, position, 2), S_FALSE);
}

TEST_F(ResourceAccessTest, AMaterialAddedUnderTheNumberOfADeletedOneTakesItsPlaceAmongTheHiddenResources)
{
    // The rate keeps where its one material came from; the material is deleted and another added, which
    // the rate numbers as the first was.
    EXPENSE_MATERIAL old{};
    CopyText(old.wcCode, WideView(L"101-0001"));
    int32_t position = 0;
    ASSERT_EQ(resources->AddMaterial(&old, -1, &position), S_OK);
    RESOURCE_ENTRY kept;
    ClearResourceEntry(kept);
    kept.iID = position;
    kept.iKind = 1;
    CopyText(kept.wcCode, WideView(L"101-0001"));
    CopyText(kept.wcBaseCode, WideView(L"ТСН-2001"));
    Hidden()[RateId()] = {kept};
    EXPECT_EQ(access->DeleteExpenseResource(RateId(), position, 2), S_OK);

    ModalUser user([](DialogDriver material) {
        material.Type(IDC_RESOURCE_CODE, "101-0782");
        material.Type(IDC_RESOURCE_BASE_CODE, "ФЕР-2001");
        material.Click(IDOK);
    });
    MessageBoxUser boxes({IDNO});
    ASSERT_EQ(access->AddMaterial(RateId()), S_OK);
    ASSERT_EQ(Rate().iMaterialCount, 1);
    ASSERT_EQ(Rate().pMaterials[0].Material.iPos, position);
    ASSERT_EQ(Hidden()[RateId()].size(), 1u) << "one entry to a number";
    const RESOURCE_ENTRY& entry = Hidden()[RateId()][0];
    EXPECT_EQ(entry.iID, position);
    EXPECT_EQ(TextOf(entry.wcCode), L"101-0782");
    EXPECT_EQ(TextOf(entry.wcBaseCode), L"ФЕР-2001");
}

TEST_F(ResourceAccessTest, AFailedAdditionAnswersFalseAndRecordsNoHiddenResource)
{
    constexpr int kNoLine = 9999;
    Hidden()[kNoLine];
    ModalUser user([](DialogDriver machine) {
        machine.Type(IDC_RESOURCE_CODE, "030101");
        machine.Click(IDOK);
    });
    EXPECT_EQ(access->AddMachine(kNoLine), S_FALSE);
    user.Then([](DialogDriver material) {
        material.Type(IDC_RESOURCE_CODE, "101-0782");
        material.Click(IDOK);
    });
    EXPECT_EQ(access->AddMaterial(kNoLine), S_FALSE);
    EXPECT_THAT(Hidden()[kNoLine], IsEmpty());
    Hidden().erase(kNoLine);

    // A line that is there but holds no rate takes no labour either.
    const ComPtr<IFormLine> total = form.InsertLine(table, -1, {4900 + LT_TOTAL, 0, 0}, CreateMode::Filled);
    ASSERT_TRUE(total);
    user.Then([](DialogDriver labour) {
        labour.Type(IDC_LABOUR_QUANTITY, "5");
        labour.Click(IDOK);
    });
    EXPECT_EQ(access->AddLabour(total->GetLineID(), 0, 0), S_FALSE);
}

TEST_F(ResourceAccessTest, AnEditOfAResourceThatWentWhileItsDialogWasOpenAnswersFalseAndRecordsNothing)
{
    LabourCost labour{};
    CopyText(labour.wcCode, WideView(L"1"));
    EXPENSE_MACHINE machine{};
    CopyText(machine.wcCode, WideView(L"030101"));
    EXPENSE_MATERIAL material{};
    CopyText(material.wcCode, WideView(L"101-0782"));
    int32_t labourAt = 0, machineAt = 0, materialAt = 0;
    ASSERT_EQ(resources->AddLabourCost(&labour, -1, &labourAt), S_OK);
    ASSERT_EQ(resources->AddMachine(&machine, -1, &machineAt), S_OK);
    ASSERT_EQ(resources->AddMaterial(&material, -1, &materialAt), S_OK);
    Hidden()[RateId()];

    MessageBoxUser boxes({});
    const auto removeThenConfirm = [this](int32_t position, int quantityField) {
        return [this, position, quantityField](DialogDriver dialog) {
            dialog.Type(quantityField, "7");
            ASSERT_EQ(resources->DeleteResource(position), S_OK);
            dialog.Click(IDOK);
        };
    };
    ModalUser user(removeThenConfirm(labourAt, IDC_LABOUR_QUANTITY));
    EXPECT_EQ(access->EditLabour(RateId(), labourAt), S_FALSE);
    user.Then(removeThenConfirm(machineAt, IDC_RESOURCE_RATE));
    EXPECT_EQ(access->EditMachine(RateId(), machineAt), S_FALSE);
    user.Then(removeThenConfirm(materialAt, IDC_RESOURCE_RATE));
    EXPECT_EQ(access->EditMaterial(RateId(), materialAt), S_FALSE);

    EXPECT_EQ(Rate().iLabourCount + Rate().iMachineCount + Rate().iMaterialCount, 0);
    EXPECT_THAT(Hidden()[RateId()], IsEmpty()) << "no base remembered for resources that are gone";
    EXPECT_THAT(boxes.Texts(), IsEmpty());
}

} // namespace

namespace {

TEST_F(ResourceAccessTest, AMachineKeepsItsMachinistsWageWhereNoLineShowsIt)
{
    // The table shows the machinists' grade, so a machine's wage is kept beside its rate. Only the addition
    // changes the rate's costs, and asks.
    MessageBoxUser boxes({IDNO});
    ModalUser user([](DialogDriver machine) {
        machine.Type(IDC_RESOURCE_CODE, "030101");
        machine.Type(IDC_MACHINE_WAGE, "45");
        machine.Click(IDOK);
    });
    ASSERT_EQ(access->AddMachine(RateId()), S_OK);
    ASSERT_EQ(Rate().iMachineCount, 1);
    const int32_t position = Rate().pMachines[0].Machine.iPos;

    std::vector<std::string> shown;
    const auto look = [&](DialogDriver machine) {
        shown.push_back(machine.TextOf(IDC_MACHINE_WAGE));
        machine.Click(IDCANCEL);
    };
    user.Then(look);
    EXPECT_EQ(access->EditMachine(RateId(), position), S_FALSE);
    user.Then([](DialogDriver machine) {
        machine.Type(IDC_MACHINE_WAGE, "50");
        machine.Click(IDOK);
    });
    EXPECT_EQ(access->EditMachine(RateId(), position), S_OK);
    user.Then(look);
    EXPECT_EQ(access->EditMachine(RateId(), position), S_FALSE);
    EXPECT_THAT(shown, testing::ElementsAre("45", "50")) << "the wage typed, then the wage edited";
}

TEST_F(ResourceAccessTest, AMachineEditedOnALineThatIsNoRateLeavesNoHiddenResource)
{
    // A coefficient line holds a rate's record too, and with it a machine.
    const ComPtr<IFormLine> factor = form.InsertLine(table, -1, {4900 + LT_FACTOR, 0, 0});
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    CopyText(data.Expense.wcCode, WideView(L"К-1"));
    ASSERT_EQ(factor->SetData(&data), S_OK);
    EXPENSE_MACHINE machine{};
    CopyText(machine.wcCode, WideView(L"030101"));
    int32_t position = 0;
    ASSERT_EQ(QueryAs<IExpenseLineData>(factor)->AddMachine(&machine, -1, &position), S_OK);
    document->DeliverAllNotices();
    Hidden().erase(factor->GetLineID());

    MessageBoxUser boxes({IDNO});
    ModalUser user([](DialogDriver dialog) {
        dialog.Type(IDC_RESOURCE_CODE, "030102");
        dialog.Type(IDC_RESOURCE_BASE_CODE, "ФЕР-2001");
        dialog.Click(IDOK);
    });
    access->EditMachine(factor->GetLineID(), position);
    EXPECT_FALSE(Hidden().contains(factor->GetLineID())) << "only a rate keeps where its resources came from";
}

TEST_F(ResourceAccessTest, AMaterialEditCarriedOverRenamesItInTheOtherTablesAndGoesToTheForm)
{
    EXPENSE_MATERIAL concrete{};
    CopyText(concrete.wcCode, WideView(L"101-0782"));
    CopyText(concrete.wcName, WideView(L"Бетон тяжелый"));
    CopyText(concrete.wcUnit, WideView(L"м\u00B3"));
    concrete.fUsed = UM_USED;
    int32_t here = 0;
    ASSERT_EQ(resources->AddMaterial(&concrete, -1, &here), S_OK);

    // Another table of the form, with two rates of the same concrete, and a third with another material.
    CQVKMaster& other = AddCostTable();
    const auto addRate = [&](const wchar_t* material) {
        const ComPtr<IFormLine> line = form.InsertLine(other, -1, {4902, 0, 0});
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, WideView(L"Е06-01-001"));
        EXPECT_EQ(line->SetData(&data), S_OK);
        EXPENSE_MATERIAL record = concrete;
        CopyText(record.wcCode, WideView(material));
        int32_t position = 0;
        EXPECT_EQ(QueryAs<IExpenseLineData>(line)->AddMaterial(&record, -1, &position), S_OK);
        return std::pair{line, position};
    };
    const auto [first, firstAt] = addRate(L"101-0782");
    const auto [second, secondAt] = addRate(L"101-0782");
    const auto [third, thirdAt] = addRate(L"101-1111");
    document->DeliverAllNotices();
    HiddenResourceMap& otherHidden = *QueryAs<IExpenseMaster>(&other)->GetHiddenResourceMap();
    otherHidden.erase(first->GetLineID());
    otherHidden.erase(second->GetLineID());
    otherHidden.erase(third->GetLineID());

    MessageBoxUser boxes({});
    ModalUser user([](DialogDriver material) {
        EXPECT_TRUE(IsWindowVisible(material.Item(IDC_MATERIAL_REPLACE_ALL).Handle()))
            << "an edit offers to carry it over";
        material.Type(IDC_RESOURCE_CODE, "101-0800");
        material.Type(IDC_RESOURCE_BASE_NAME, "ФЕР-2001 в ценах 2001 года");
        material.Click(IDC_MATERIAL_REPLACE_ALL);
        material.Screenshot("material_edit");
        EXPECT_THAT(CutTexts(material.Handle()), testing::IsEmpty());
        material.Click(IDOK);
    });
    EXPECT_EQ(access->EditMaterial(RateId(), here), S_OK);

    const auto entriesOf = [&](const ComPtr<IFormLine>& line) {
        std::vector<std::tuple<int, int, std::wstring, std::wstring>> shown;
        for (const RESOURCE_ENTRY& entry : otherHidden.at(line->GetLineID()))
            shown.emplace_back(entry.iID, entry.iKind, std::wstring(TextOf(entry.wcCode)),
                               std::wstring(TextOf(entry.wcBaseName)));
        return shown;
    };
    EXPECT_THAT(entriesOf(first),
                testing::ElementsAre(std::tuple{firstAt, 1, std::wstring(L"101-0800"),
                                                std::wstring(L"ФЕР-2001 в ценах 2001 года")}));
    EXPECT_THAT(entriesOf(second),
                testing::ElementsAre(std::tuple{secondAt, 1, std::wstring(L"101-0800"),
                                                std::wstring(L"ФЕР-2001 в ценах 2001 года")}));
    EXPECT_THAT(entriesOf(third), IsEmpty()) << "a rate without the material gets an empty list";
    ASSERT_EQ(form.HandedMaterials().size(), 1u);
    ComPtr<IHostText> code;
    ASSERT_EQ(form.HandedMaterials()[0]->GetCode(code.Put()), S_OK);
    EXPECT_EQ(HostTextA(code.Get()), "101-0800");
    ComPtr<IHostText> unit;
    ASSERT_EQ(form.HandedMaterials()[0]->GetUnit(unit.Put()), S_OK);
    EXPECT_EQ(HostTextW(unit.Get()), L"м\u00B3") << "the unit left untouched, as the rate has it";
}

} // namespace

namespace {

TEST_F(ResourceAccessTest, AMaterialEditCarriedOverMovesTheKeptEntriesOfItsCodeToTheNewCodeAndBase)
{
    EXPENSE_MATERIAL concrete{};
    CopyText(concrete.wcCode, WideView(L"101-0782"));
    concrete.fUsed = UM_USED;
    int32_t here = 0;
    ASSERT_EQ(resources->AddMaterial(&concrete, -1, &here), S_OK);

    CQVKMaster& other = AddCostTable();
    const ComPtr<IFormLine> line = form.InsertLine(other, -1, {4902, 0, 0});
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    EXPECT_EQ(line->SetData(&data), S_OK);
    int32_t there = 0;
    ASSERT_EQ(QueryAs<IExpenseLineData>(line)->AddMaterial(&concrete, -1, &there), S_OK);
    document->DeliverAllNotices();

    const auto entry = [](int id, const wchar_t* code, const wchar_t* baseCode) {
        RESOURCE_ENTRY kept{};
        kept.iID = id;
        kept.iKind = 1;
        CopyText(kept.wcCode, WideView(code));
        CopyText(kept.wcBaseCode, WideView(baseCode));
        CopyText(kept.wcBaseName, WideView(L"Старая база"));
        return kept;
    };
    constexpr int kNoMaterial = 999;
    HiddenResourceMap& otherHidden = *QueryAs<IExpenseMaster>(&other)->GetHiddenResourceMap();
    otherHidden[line->GetLineID()] = {entry(there, L"101-0782", L"ФЕР-84"),
                                      entry(there, L"101-1111", L"ФЕР-84"),
                                      entry(kNoMaterial, L"101-0782", L"ФЕР-84")};

    MessageBoxUser boxes({});
    ModalUser user([](DialogDriver material) {
        material.Type(IDC_RESOURCE_CODE, "101-0800");
        material.Type(IDC_RESOURCE_BASE_CODE, "ФЕР-2001");
        material.Click(IDC_MATERIAL_REPLACE_ALL);
        material.Click(IDOK);
    });
    EXPECT_EQ(access->EditMaterial(RateId(), here), S_OK);

    const RESOURCE_ENTRY* edited = nullptr;
    for (const RESOURCE_ENTRY& kept : Hidden()[RateId()])
        if (kept.iID == here)
            edited = &kept;
    ASSERT_NE(edited, nullptr);
    const std::vector<RESOURCE_ENTRY>& entries = otherHidden.at(line->GetLineID());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(TextOf(entries[0].wcCode), L"101-0800");
    EXPECT_EQ(TextOf(entries[0].wcBaseCode), L"ФЕР-2001");
    EXPECT_EQ(TextOf(entries[0].wcBaseName), TextOf(edited->wcBaseName)) << "the base of the edited entry";
    EXPECT_EQ(TextOf(entries[1].wcCode), L"101-1111") << "another material stays";
    EXPECT_EQ(TextOf(entries[1].wcBaseCode), L"ФЕР-84");
    EXPECT_EQ(TextOf(entries[2].wcCode), L"101-0782") << "an entry of no material of the rate stays";
    EXPECT_EQ(TextOf(entries[2].wcBaseName), L"Старая база");
}

} // namespace
