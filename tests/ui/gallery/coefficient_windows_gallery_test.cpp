// The coefficient windows that open outside the coefficients page, one picture a window.

#include "common/registry_key.h"
#include "devhost/reference/reference_server.h"
#include "devhost/ui/property_sheet.h"
#include "host/line_records.h"
#include "master/jobkinds/coeff_page_launcher.h"
#include "tests/support/host_test.h"
#include "tests/ui/coefficients/factor_samples.h"
#include "tests/ui/gallery/gallery.h"
#include "tests/ui/selection/selection_fixture.h"
#include "ui/coefficients/coeff_database.h"
#include "ui/coefficients/coefficient_editor_ids.h"
#include "ui/coefficients/coefficient_files.h"
#include "ui/coefficients/correction_sheet.h"
#include "ui/coefficients/factor_list_editor.h"

#include <gtest/gtest.h>

#include <commctrl.h>

namespace {

class CoefficientWindowsGalleryTest : public HostTest
{
protected:
    CQVKMaster& table = AddCostTable();
};

TEST_F(CoefficientWindowsGalleryTest, TheCoefficientDatabaseBrowser)
{
    constexpr char kFile[] = "gallery_factor_database.qvv";
    CUniRegistryKey(MakeRegSectionPath(""), KeyMode::Write).DeleteKey("FactorDatabase");
    // Each on every component; those that the selection window's pictures show too are the same there.
    ASSERT_EQ(
        WriteFactorFile(kFile, {Factor(SI_TECH_UNIT, L"У-1", L"Стесненные условия в жилой застройке", 1.1),
                                Factor(SI_TECH_UNIT, L"У-2", L"Работа в ночное время", 1.2)}),
        FactorFileStatus::Ok);
    std::vector<EXPENSE_FACTOR> techParts = {
        Factor(SI_TECH_UNIT, L"ТЧ-3.1", L"Работы в охранной зоне", 1.2),
        Factor(SI_TECH_UNIT, L"ТЧ-3.4", L"Разработка грунта в стесненных условиях", 1.15)};
    CopyText(techParts[1].wcReason, WideView(L"ТЧ п. 3.4"));
    const std::vector<EXPENSE_FACTOR> applied;
    std::vector<EXPENSE_FACTOR> result;
    ModalUser user([](DialogDriver dialog) {
        auto& list = *static_cast<CMultiLineVSListBox*>(
            CWindow::FromHandle(dialog.Item(IDC_FACTOR_DATABASE_LIST).Handle()));
        list.SetCheck(0, 1);
        dialog.Send(ListBoxNotice::CheckChanged, 0);
        ExpectShownWhole(dialog, "factor_database");
    });
    EXPECT_EQ(OpenFactorDatabase(result, &applied, &techParts, kFile, nullptr), 0);
    DeleteFileA(kFile);
    CUniRegistryKey(MakeRegSectionPath(""), KeyMode::Write).DeleteKey("FactorDatabase");
}

TEST_F(CoefficientWindowsGalleryTest, TheCoefficientListEditor)
{
    const devhost::ReferenceServer server;
    // The editor's user base lies in the root of the current drive: here the private drive C.
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, folder);
    SetCurrentDirectoryA("C:\\");
    ASSERT_EQ(WriteFactorFile("C:\\ls.qvv", {Factor(L"Мой коэффициент", SI_USER_DEFINED, 1.3)}),
              FactorFileStatus::Ok);
    const ComPtr<IFormLine> line = form.InsertLine(table, -1, LINE_TYPE_KEY{4902, 0, 0});
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    CopyText(data.Expense.wcCode, WideView(devhost::sample::kExcavation));
    ASSERT_EQ(line->SetData(&data), S_OK);
    const ComPtr<ICoefficient> factors = QueryAs<ICoefficient>(line);
    for (const EXPENSE_FACTOR& factor : {Factor(L"Стесненные условия", SI_TECH_UNIT, 1.1),
                                         Factor(L"Высота помещения более 6 м", SI_NONE, 1.2)})
        factors->AddFactor(&factor);

    const ComPtr<devhost::PropertySheet> sheet = MakeCom<devhost::PropertySheet>();
    sheet->AddPage(new CCoefDropDownEx({factors}, AsUnknown(document.Get()), "MTCH", 1, 1984),
                   AddPageFlag::None);
    sheet->Open();
    ASSERT_TRUE(sheet->Select("Коэффициенты"));
    ExpectShownWhole(sheet->CurrentPage(), "factor_list_editor");
    DeleteFileA("C:\\ls.qvv");
    SetCurrentDirectoryA(folder);
}

TEST_F(CoefficientWindowsGalleryTest, TheCorrectionChoiceSheet)
{
    const std::vector<_FACTORKZCALC> offered = {
        Correction(L"Реконструкция и техническое перевооружение", 0.9, 0.85),
        Correction(L"Стесненные условия в застроенной части", 1.1, 1.0),
        Correction(L"Район Крайнего Севера", 1.2, 1.15)};
    form.DefineSection(1, L"Земляные работы");
    table.SetSection(1);
    const std::vector<ComPtr<IUnknown>> calculations = {QueryAs<IUnknown>(&table)};
    // With the base prices the lists lie on two tabs, the current prices' and the base prices'.
    for (const bool basePrices : {true, false}) {
        CChoseCorrectSheet sheet(&offered, static_cast<IHostForm*>(&form), calculations, false, basePrices);
        sheet.SetWizardMode();
        ModalUser user([&](DialogDriver frame) {
            PumpMessages();
            const DialogDriver page(reinterpret_cast<HWND>(frame.Send(PSM_GETCURRENTPAGEHWND)));
            ListView_SetCheckState(page.Item(IDC_CORRECTION_OFFERED).Handle(), 0, TRUE);
            ExpectShownWhole(frame, basePrices ? "correction_choice" : "correction_choice_current_prices");
            frame.Send(PSM_PRESSBUTTON, PSBTN_CANCEL);
        });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    }
}

} // namespace
