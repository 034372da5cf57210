#include "common/resource_proxy.h"
#include "devhost/host/form_line.h"
#include "host/line_records.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/text_fit.h"
#include "tests/support/message_boxes.h"
#include "ui/pages/line_type_selection.h"
#include "ui/pages/new_labour.h"
#include "ui/pages/new_machine.h"
#include "ui/pages/new_material.h"
#include "ui/resource_ids.h"

#include <gmock/gmock.h>

#include <cstring>

using testing::ElementsAre;

namespace {

/// The resource dialogs as the master shows them: from the resource library.
class ResourceDialogTest : public testing::Test
{
protected:
    const CResourceHandleSwitch resources{GetResourceProxy().GetResourceHandle()};
};

TEST(LabourGradeTest, AGradeOutsideItsKindsRangeBecomesOne)
{
    struct Case
    {
        int kind;
        double grade;
        double kept;
    };
    for (const Case& c : {Case{LabourKindWorkers, 11.0, 11.0}, Case{LabourKindWorkers, 11.5, 1.0},
                          Case{LabourKindWorkers, 0.5, 1.0}, Case{LabourKindMachinists, 6.0, 6.0},
                          Case{LabourKindMachinists, 7.0, 1.0}, Case{LabourKindWorkers, 3.7, 3.7}})
        EXPECT_EQ(FitLabourGrade(c.kind, c.grade), c.kept) << c.kind << " " << c.grade;
}

TEST(LabourGradeTest, TheDialogOffersOnlyASelectableKind)
{
    EXPECT_EQ(SelectableLabourKind(LabourKindWorkers, true, true), LabourKindWorkers);
    EXPECT_EQ(SelectableLabourKind(LabourKindWorkers, false, true), LabourKindMachinists);
    EXPECT_EQ(SelectableLabourKind(LabourKindMachinists, true, false), LabourKindWorkers);
    EXPECT_EQ(SelectableLabourKind(LabourKindWorkers, false, false), LabourKindNone);
}

TEST_F(ResourceDialogTest, NewLabourTakesKindQuantityAndGradeWithTheUsersSeparator)
{
    CNewLabour dialog;
    ModalUser user([](DialogDriver labour) {
        EXPECT_EQ(labour.FocusedId(), IDC_LABOUR_QUANTITY);
        EXPECT_EQ(labour.TextOf(IDC_LABOUR_GRADE), "1");
        labour.Click(IDC_LABOUR_MACHINISTS);
        labour.Type(IDC_LABOUR_QUANTITY, "2.5");
        labour.Type(IDC_LABOUR_GRADE, "4,5");
        labour.Screenshot("new_labour");
        EXPECT_THAT(CutTexts(labour.Handle()), testing::IsEmpty());
        labour.Click(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_iKind, LabourKindMachinists);
    EXPECT_EQ(dialog.m_dblQuantity, 2.5);
    EXPECT_EQ(dialog.m_dblGrade, 4.5);
}

TEST_F(ResourceDialogTest, NewLabourResetsAGradeAboveTheMachinistsHighest)
{
    CNewLabour dialog;
    dialog.m_bWorkersSelectable = false;
    dialog.m_dblGrade = 8.0;
    ModalUser user([](DialogDriver labour) {
        EXPECT_TRUE(labour.Item(IDC_LABOUR_MACHINISTS).IsChecked());
        EXPECT_FALSE(labour.Item(IDC_LABOUR_WORKERS).IsEnabled());
        labour.Click(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_iKind, LabourKindMachinists);
    EXPECT_EQ(dialog.m_dblGrade, 1.0);
}

TEST_F(ResourceDialogTest, NewLabourWithNeitherKindSelectableSetsNone)
{
    CNewLabour dialog;
    dialog.m_bWorkersSelectable = false;
    dialog.m_bMachinistsSelectable = false;
    ModalUser user([](DialogDriver labour) {
        EXPECT_FALSE(labour.Item(IDC_LABOUR_WORKERS).IsChecked());
        EXPECT_FALSE(labour.Item(IDC_LABOUR_MACHINISTS).IsEnabled());
        labour.Click(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_iKind, LabourKindNone);
}

TEST_F(ResourceDialogTest, TextThatIsNoNumberIsRefusedAtItsField)
{
    CNewLabour dialog;
    dialog.m_dblQuantity = 3.0;
    MessageBoxUser boxes({IDOK});
    ModalUser user([&](DialogDriver labour) {
        labour.Type(IDC_LABOUR_GRADE, "пять");
        labour.Click(IDOK);
        EXPECT_EQ(labour.FocusedId(), IDC_LABOUR_GRADE) << "the dialog stays open on the refused field";
        labour.Type(IDC_LABOUR_GRADE, "5");
        labour.Click(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_THAT(boxes.Texts(), ElementsAre(L"Введите число."));
    EXPECT_EQ(dialog.m_dblGrade, 5.0);
    EXPECT_EQ(dialog.m_dblQuantity, 3.0);
}

TEST_F(ResourceDialogTest, CancelLeavesTheMembersAsTheCallerSetThem)
{
    CNewMachine dialog(nullptr, nullptr);
    dialog.m_strCode = "091-0101";
    dialog.m_dblPrice = 10.0;
    ModalUser user([](DialogDriver machine) {
        machine.Type(IDC_RESOURCE_CODE, "000");
        machine.Type(IDC_RESOURCE_PRICE, "12");
        machine.Click(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_strCode, "091-0101");
    EXPECT_EQ(dialog.m_dblPrice, 10.0);
}

TEST_F(ResourceDialogTest, NewMachineCutsItsTextsToTheirFields)
{
    CNewMachine dialog(nullptr, nullptr);
    dialog.m_strName = std::string(300, 'n'); // longer than any name that a record holds
    ModalUser user([](DialogDriver machine) {
        EXPECT_EQ(machine.Text(), "Новая машина");
        machine.Type(IDC_RESOURCE_CODE, std::string(25, '1'));
        machine.Type(IDC_RESOURCE_UNIT, "маш.-ч");
        machine.Type(IDC_RESOURCE_RATE, "0,75");
        machine.Type(IDC_RESOURCE_PRICE, "1234.5");
        machine.Type(IDC_MACHINE_WAGE, "98,1");
        machine.Type(IDC_RESOURCE_BASE_CODE, "ФЕР-2001");
        machine.Screenshot("new_machine");
        EXPECT_THAT(CutTexts(machine.Handle()), testing::IsEmpty());
        machine.Press(VK_RETURN);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strCode, std::string(19, '1'));
    EXPECT_EQ(dialog.m_strName.size(), 255u);
    EXPECT_EQ(dialog.m_strUnit, "маш.-ч");
    EXPECT_EQ(dialog.m_dblRate, 0.75);
    EXPECT_EQ(dialog.m_dblPrice, 1234.5);
    EXPECT_EQ(dialog.m_dblMachSalary, 98.1);
    EXPECT_EQ(dialog.m_strBaseCode, "ФЕР-2001");
}

TEST_F(ResourceDialogTest, AMaterialsLongestUnitComesBackWholeFromAnEditOfItsPrice)
{
    // The record's unit holds 48 characters and its terminator.
    const std::string longest(48, 'u');
    CNewMaterial dialog(nullptr, CNewMaterial::kEditMode, nullptr, nullptr);
    dialog.m_strUnit = longest;
    ModalUser user([](DialogDriver material) {
        material.Type(IDC_RESOURCE_PRICE, "12");
        material.Click(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strUnit, longest);
    EXPECT_EQ(dialog.m_dblPrice, 12.0);

    user.Then([&](DialogDriver material) {
        material.Type(IDC_RESOURCE_UNIT, longest + "vv");
        material.Click(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strUnit, longest) << "no more is typed than the record holds";
}

TEST_F(ResourceDialogTest, AMachineBeingEditedShowsItsValuesUnderItsTitle)
{
    CNewMachine dialog(nullptr, nullptr);
    dialog.m_bEditMode = true;
    dialog.m_strCode = "091-0101";
    dialog.m_dblRate = 0.1 + 0.2;
    ModalUser user([](DialogDriver machine) {
        EXPECT_EQ(machine.Text(), "Изменение машины");
        EXPECT_EQ(machine.TextOf(IDC_RESOURCE_CODE), "091-0101");
        EXPECT_EQ(machine.TextOf(IDC_RESOURCE_RATE), "0,3");
        machine.Click(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_dblRate, 0.1 + 0.2) << "a number left as it was shown keeps its hidden digits";
}

TEST_F(ResourceDialogTest, TheCaptionNamesTheRateWhoseResourceItIs)
{
    const ComPtr<devhost::FormLine> rate = MakeCom<devhost::FormLine>();
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    std::wcscpy(data.Expense.wcCode, L"01-01-001-01 ");
    ThrowIfFailed(rate->SetData(&data));

    CNewMaterial dialog(nullptr, CNewMaterial::kEditMode, rate.Get(), nullptr);
    ModalUser user([](DialogDriver material) {
        EXPECT_EQ(material.Text(), "Изменение материала — расценка 01-01-001-01");
        material.Click(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(RateCodeOf(nullptr), "");
}

TEST(MaterialStatusTest, TheTwoReturnableKindsDifferByTheLowBitOfTheOldId)
{
    std::uint8_t status = UM_USED;
    int oldId = 0x100;
    const auto choices = MaterialStatusChoices();
    const int general = FindMaterialStatusChoice(UM_BACK, 1);
    ASSERT_GE(general, 0);
    ApplyMaterialStatusChoice(choices[general], status, oldId);
    EXPECT_EQ(status, UM_BACK);
    EXPECT_EQ(oldId, 0x101);
    EXPECT_STREQ(choices[general].caption, "Возвратный (Общестроительный)");

    const int restoration = FindMaterialStatusChoice(UM_BACK, 0);
    ApplyMaterialStatusChoice(choices[restoration], status, oldId);
    EXPECT_EQ(oldId, 0x100);

    ApplyMaterialStatusChoice(choices[FindMaterialStatusChoice(UM_EQUIPMENT, 0)], status, oldId);
    EXPECT_EQ(status, UM_EQUIPMENT);
    EXPECT_EQ(oldId, 0x100) << "only a returnable status touches the id";
    EXPECT_EQ(FindMaterialStatusChoice(UM_TRANSPORT, 0), -1);
}

TEST_F(ResourceDialogTest, NewMaterialOffersNoCarryingOver)
{
    CNewMaterial dialog(nullptr, CNewMaterial::kNewMode, nullptr, nullptr);
    dialog.m_fUsed = UM_USED;
    ModalUser user([](DialogDriver material) {
        EXPECT_EQ(material.Text(), "Новый материал");
        EXPECT_FALSE(material.IsShown(IDC_MATERIAL_REPLACE_ALL));
        EXPECT_FALSE(material.IsShown(IDC_MATERIAL_COMPONENT));
        EXPECT_TRUE(material.Item(IDC_MATERIAL_BUY_PRICE).Style() & ES_READONLY)
            << "the addition keeps no purchase price, so none can be typed";
        EXPECT_EQ(material.TextOf(IDC_MATERIAL_STATUS), "Учтенный");
        material.Type(IDC_RESOURCE_CODE, "101-0782");
        material.Type(IDC_RESOURCE_PRICE, "15,2");
        material.Choose(IDC_MATERIAL_STATUS, "Возвратный (Общестроительный)");
        material.Screenshot("new_material");
        EXPECT_THAT(CutTexts(material.Handle()), testing::IsEmpty());
        material.Click(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strCode, "101-0782");
    EXPECT_EQ(dialog.m_dblPrice, 15.2);
    EXPECT_EQ(dialog.m_fUsed, UM_BACK);
    EXPECT_EQ(dialog.m_iOldDBID, 1);
    EXPECT_FALSE(dialog.m_bRestrictStatus);
}

TEST_F(ResourceDialogTest, AMaterialBeingEditedCanCarryItsEditOver)
{
    CNewMaterial dialog(nullptr, CNewMaterial::kEditMode, nullptr, nullptr);
    dialog.m_fUsed = UM_TRANSPORT; // a status that the list does not offer
    dialog.m_iOldDBID = 7;
    ModalUser user([](DialogDriver material) {
        EXPECT_EQ(material.Text(), "Изменение материала");
        EXPECT_EQ(material.TextOf(IDC_MATERIAL_STATUS), "Прочий (6)");
        material.Click(IDC_MATERIAL_REPLACE_ALL);
        material.Type(IDC_MATERIAL_COMPONENT, "0,5");
        material.Screenshot("edit_material");
        EXPECT_THAT(CutTexts(material.Handle()), testing::IsEmpty());
        material.Click(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_fUsed, UM_TRANSPORT);
    EXPECT_EQ(dialog.m_iOldDBID, 7);
    EXPECT_TRUE(dialog.m_bRestrictStatus);
    EXPECT_EQ(dialog.m_dblComponent, 0.5);
}

LINE_TYPE_RECORD LineType(const wchar_t* name, int typeId, int variant)
{
    LINE_TYPE_RECORD record{};
    std::wcsncpy(record.wcName, name, std::size(record.wcName) - 1);
    record.key = {typeId, 0, variant};
    return record;
}

TEST_F(ResourceDialogTest, TheLineTypeChosenWithOkIsTheSelectedOne)
{
    // Listed out of alphabetical order: a list that sorted its items would hand back the other type.
    CLineTypeSelectionDlg dialog({LineType(L"Разгрузка", 4919, 1), LineType(L"Погрузка", 4919, 0)});
    ModalUser user([](DialogDriver selection) {
        selection.Choose(IDC_LINE_TYPES, "Погрузка");
        selection.Screenshot("line_type_selection");
        EXPECT_THAT(CutTexts(selection.Handle()), testing::IsEmpty());
        selection.Click(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    LINE_TYPE_KEY key{};
    ASSERT_TRUE(dialog.GetSelectedType(key));
    EXPECT_EQ(key.iTypeID, 4919);
    EXPECT_EQ(key.iKey, 0);
}

TEST_F(ResourceDialogTest, ACancelledLineTypeSelectionChoosesNothing)
{
    CLineTypeSelectionDlg dialog({LineType(L"Погрузка", 4919, 0)});
    ModalUser user([](DialogDriver selection) { selection.Click(IDCANCEL); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    LINE_TYPE_KEY key{};
    EXPECT_FALSE(dialog.GetSelectedType(key));
}

} // namespace
