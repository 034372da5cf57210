#include "ui/coefficients/correction_sheet.h"

#include "common/numbers.h"
#include "common/text.h"
#include "platform/com_object.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/host_test.h"
#include "tests/support/text_fit.h"
#include "tests/ui/coefficients/factor_samples.h"
#include "ui/coefficients/coefficient_editor_ids.h"

#include <gmock/gmock.h>

#include <commctrl.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const std::vector<_FACTORKZCALC> kOffered = {
    Correction(L"Реконструкция и техническое перевооружение", 0.9, 0.85),
    Correction(L"Стесненные условия в застроенной части", 1.1, 1.0),
    Correction(L"Район Крайнего Севера", 1.2, 1.15)};

std::vector<std::wstring> UsedNames(IFactorsKZList& list, int which)
{
    TaskArray<_FACTORKZCALC> factors;
    EXPECT_EQ(list.GetFactors(factors.Put(), which), S_OK);
    std::vector<std::wstring> names;
    for (const _FACTORKZCALC& factor : factors)
        if (factor.fUsed)
            names.push_back(std::wstring(TextOf(factor.wcCorrectFactor)));
    return names;
}

/// The page inside the sheet.
DialogDriver PageOf(DialogDriver sheet)
{
    return CWindowRef(reinterpret_cast<HWND>(sheet.Send(PSM_GETCURRENTPAGEHWND)));
}

void Mark(DialogDriver page, int id, int row)
{
    ListView_SetCheckState(page.Item(id).Handle(), row, TRUE);
}

/// Whether the window `upper` lies above `lower` among the children of their parent.
bool IsAbove(HWND upper, HWND lower)
{
    for (HWND window = GetWindow(lower, GW_HWNDPREV); window; window = GetWindow(window, GW_HWNDPREV))
        if (window == upper)
            return true;
    return false;
}

class CorrectionSheetTest : public HostTest
{
protected:
    CQVKMaster& table = AddCostTable();
    const std::vector<ComPtr<IUnknown>> calculations = {QueryAs<IUnknown>(&table)};
    const ComPtr<IFactorsKZList> list = QueryAs<IFactorsKZList>(&table);
};

TEST_F(CorrectionSheetTest, FinishingWritesTheMarkedFactorsIntoTheCalculation)
{
    form.DefineSection(1, L"Земляные работы");
    table.SetSection(1);
    CChoseCorrectSheet sheet(&kOffered, static_cast<IHostForm*>(&form), calculations, false, true);
    sheet.SetWizardMode();
    ModalUser user([](DialogDriver frame) {
        PumpMessages();
        EXPECT_THAT(frame.Text(), testing::StartsWith("Расчет : "));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(frame.Handle(), 0x3023))) << "the only step has no Back";
        const DialogDriver page = PageOf(frame);
        EXPECT_EQ(page.ListText(IDC_CORRECTION_OFFERED, 1, 0), "Стесненные условия в застроенной части");
        EXPECT_EQ(page.ListText(IDC_CORRECTION_OFFERED, 1, 1), WithUserDecimalPoint("1.10"));
        EXPECT_FALSE(page.Item(IDC_CORRECTION_ALL).IsEnabled());
        const CWindowRef tabs = page.Item(IDC_CORRECTION_TABS);
        ASSERT_TRUE(tabs.Handle()) << "base prices have a tab of their own";
        // The tab control draws its face under the lists: a list below it would be painted over.
        EXPECT_TRUE(IsAbove(page.Item(IDC_CORRECTION_OFFERED).Handle(), tabs.Handle()));
        EXPECT_TRUE(IsAbove(page.Item(IDC_CORRECTION_USED).Handle(), tabs.Handle()));
        EXPECT_EQ(page.TextOf(IDC_CORRECTION_SECTION), "Земляные работы");
        Mark(page, IDC_CORRECTION_OFFERED, 0);
        Mark(page, IDC_CORRECTION_OFFERED, 2);
        page.Screenshot("correction_choice");
        EXPECT_THAT(CutTexts(frame.Handle()), IsEmpty());

        tabs.Send(TCM_SETCURSEL, 1);
        NMHDR change{tabs.Handle(), IDC_CORRECTION_TABS, static_cast<UINT>(TCN_SELCHANGE)};
        page.Send(WM_NOTIFY, IDC_CORRECTION_TABS, &change);
        EXPECT_FALSE(ListView_GetCheckState(page.Item(IDC_CORRECTION_OFFERED).Handle(), 0));
        Mark(page, IDC_CORRECTION_OFFERED, 1);
        frame.Send(PSM_PRESSBUTTON, PSBTN_FINISH);
    });

    EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
    EXPECT_THAT(UsedNames(*list, 0),
                ElementsAre(L"Реконструкция и техническое перевооружение", L"Район Крайнего Севера"));
    EXPECT_THAT(UsedNames(*list, 1), ElementsAre(L"Стесненные условия в застроенной части"));
}

TEST_F(CorrectionSheetTest, CancelWritesNothing)
{
    CChoseCorrectSheet sheet(&kOffered, nullptr, calculations, false, false);
    sheet.SetWizardMode();
    ModalUser user([](DialogDriver frame) {
        const DialogDriver page = PageOf(frame);
        EXPECT_FALSE(page.Item(IDC_CORRECTION_TABS).Handle()) << "no tabs without base prices";
        Mark(page, IDC_CORRECTION_OFFERED, 0);
        frame.Send(PSM_PRESSBUTTON, PSBTN_CANCEL);
    });

    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_THAT(UsedNames(*list, 0), IsEmpty());
}

} // namespace
