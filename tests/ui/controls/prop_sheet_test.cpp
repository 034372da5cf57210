#include "tests/support/dialog_driver.h"
#include "tests/support/text_fit.h"
#include "tests/ui/controls/control_test_ids.h"
#include "ui/controls/prop_sheet_help.h"

#include <gmock/gmock.h>

namespace {

constexpr int kBackButton = 0x3023;
constexpr int kNextButton = 0x3024;
constexpr int kFinishButton = 0x3025;

/// A step that shows the buttons of its place, as a wizard's pages do.
class StepPage : public CPropPageHelp
{
public:
    explicit StepPage(UINT templateId) : CPropPageHelp(templateId) {}

    int activations = 0;
    std::string text;

protected:
    bool OnInitDialog() override
    {
        if (TemplateId() == IDD_WIZARD_FIRST)
            Item(IDC_WIZARD_COMBO).Send(CB_ADDSTRING, 0, "Поправочные коэффициенты вида работ");
        return CPropPageHelp::OnInitDialog();
    }

    bool OnSetActive() override
    {
        ++activations;
        CPropSheetHelp& sheet = *GetSheet();
        const int index = sheet.GetPageIndex(*this);
        sheet.SetWizardButtons(index == 0 ? PSWIZB_NEXT : PSWIZB_BACK | PSWIZB_FINISH);
        sheet.SetTitle("Расчет : шаг " + std::to_string(index + 1));
        return true;
    }

    void DoDataExchange(CDataExchange& exchange) override
    {
        if (TemplateId() == IDD_WIZARD_FIRST)
            DDX_Text(exchange, IDC_WIZARD_TEXT, text);
    }
};

class WizardTest : public testing::Test
{
protected:
    WizardTest() : sheet("Расчет:")
    {
        sheet.AddPage(first);
        sheet.AddPage(second);
        sheet.SetWizardMode();
    }

    StepPage first{IDD_WIZARD_FIRST};
    StepPage second{IDD_WIZARD_SECOND};
    CPropSheetHelp sheet;
};

TEST_F(WizardTest, FinishAfterTheStepsAnswersFinish)
{
    ModalUser user([&](DialogDriver wizard) {
        PumpMessages();
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(wizard.Text(), "Расчет : шаг 1");
        DialogDriver(reinterpret_cast<HWND>(sheet.Send(PSM_GETCURRENTPAGEHWND)))
            .Type(IDC_WIZARD_TEXT, "Песок");
        wizard.Screenshot("wizard_first");
        EXPECT_THAT(CutTexts(wizard.Handle()), testing::IsEmpty());
        wizard.Click(kNextButton);
        PumpMessages();
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        wizard.Click(kFinishButton);
    });

    EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
    EXPECT_EQ(first.text, "Песок") << "leaving the step read its controls";
    EXPECT_EQ(second.activations, 1);
}

TEST_F(WizardTest, CancelAnswersCancel)
{
    ModalUser user([&](DialogDriver wizard) {
        wizard.Click(kNextButton);
        wizard.Click(kBackButton);
        wizard.Click(IDCANCEL);
    });

    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(first.activations, 2);
}

TEST(PropSheetTest, SheetWithoutPagesIsNotShown)
{
    CPropSheetHelp sheet("Пусто");
    EXPECT_EQ(sheet.DoModal(), CDialog::kNotCreated);
}

} // namespace
