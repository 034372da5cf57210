#include "ui/coefficients/coeff_database.h"

#include "common/registry_key.h"
#include "common/resource_proxy.h"
#include "common/text.h"
#include "master/jobkinds/coeff_page_launcher.h"
#include "ui/coefficients/coeff_page_launcher.h"
#include "platform/resource_handle.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/host_test.h"
#include "tests/support/message_boxes.h"
#include "tests/support/text_fit.h"
#include "tests/ui/coefficients/factor_samples.h"
#include "ui/coefficients/coefficient_editor_ids.h"
#include "ui/coefficients/coefficient_files.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr char kBase[] = "factor_database_test.qvv";

/// The list inside the browser.
CMultiLineVSListBox& ListOf(DialogDriver dialog)
{
    return *static_cast<CMultiLineVSListBox*>(
        CWindow::FromHandle(dialog.Item(IDC_FACTOR_DATABASE_LIST).Handle()));
}

std::vector<std::wstring> Rows(DialogDriver dialog)
{
    std::vector<std::wstring> rows;
    CMultiLineVSListBox& list = ListOf(dialog);
    for (int row = 0; row < list.GetCount(); ++row) {
        const std::wstring text = list.GetItemTextW(row);
        rows.push_back(text.substr(0, text.find(L'\n')));
    }
    return rows;
}

void Filter(DialogDriver dialog, const std::string& text)
{
    const CWindowRef edit =
        FindWindowExA(dialog.Item(IDC_FACTOR_DATABASE_FILTER).Handle(), nullptr, "EDIT", nullptr);
    ASSERT_TRUE(edit.Handle());
    edit.SetText(text);
    edit.Focus();
    dialog.Press(VK_RETURN);
}

class CoeffDatabaseTest : public HostTest
{
protected:
    CoeffDatabaseTest()
    {
        CUniRegistryKey(MakeRegSectionPath(""), KeyMode::Write).DeleteKey("FactorDatabase");
        EXPENSE_FACTOR sand =
            Factor(L"Песок природный для строительных работ", SI_TECH_UNIT, 1.15, L"", L"ТЧ п. 3.4");
        sand.fSingle = 1;
        techParts = {sand, Factor(L"Щебень из гравия", SI_TECH_UNIT, 1.2, L"", L"ТЧ п. 3.5")};
        EXPECT_EQ(WriteFactorFile(kBase, {Factor(L"Песок карьерный", SI_TECH_UNIT, 1.05),
                                          Factor(L"Работа в зимних условиях", SI_TECH_UNIT, 1.3),
                                          Factor(L"Своя расценка", SI_USER_DEFINED, 1.4)}),
                  FactorFileStatus::Ok);
    }
    ~CoeffDatabaseTest() override
    {
        DeleteFileA(kBase);
        CUniRegistryKey(MakeRegSectionPath(""), KeyMode::Write).DeleteKey("FactorDatabase");
    }

    std::vector<EXPENSE_FACTOR> FileRecords() const
    {
        std::vector<EXPENSE_FACTOR> records;
        EXPECT_EQ(ReadFactorFile(kBase, records), FactorFileStatus::Ok);
        return records;
    }

    std::vector<EXPENSE_FACTOR> techParts;
    std::vector<EXPENSE_FACTOR> applied;
    std::vector<EXPENSE_FACTOR> result;
};

TEST_F(CoeffDatabaseTest, TheFilterFindsCyrillicInAnyCaseAndOkReturnsTheMarkedOnes)
{
    ModalUser user([](DialogDriver dialog) {
        EXPECT_THAT(Rows(dialog), ElementsAre(L"Песок природный для строительных работ", L"Щебень из гравия",
                                              L"Песок карьерный", L"Работа в зимних условиях"))
            << "only the technical-part kind is allowed";
        EXPECT_FALSE(dialog.Item(IDOK).IsEnabled()) << "nothing is marked";
        Filter(dialog, "ПЕСОК");
        EXPECT_THAT(Rows(dialog), ElementsAre(L"Песок природный для строительных работ", L"Песок карьерный"));
        Filter(dialog, "тч%3.5");
        EXPECT_THAT(Rows(dialog), ElementsAre(L"Щебень из гравия"));
        Filter(dialog, "");
        CMultiLineVSListBox& list = ListOf(dialog);
        list.SetCheck(0, 1);
        dialog.Send(ListBoxNotice::CheckChanged, 0);
        list.SetCheck(2, 1);
        dialog.Send(ListBoxNotice::CheckChanged, 2);
        dialog.Screenshot("factor_database");
        EXPECT_THAT(CutTexts(dialog.Handle()), IsEmpty());
        dialog.Click(IDC_FACTOR_DATABASE_MARKED);
        EXPECT_THAT(Rows(dialog), ElementsAre(L"Песок природный для строительных работ", L"Песок карьерный"));
        dialog.Click(IDOK);
    });

    ASSERT_EQ(OpenFactorDatabase(result, &applied, &techParts, kBase, nullptr), 1);
    EXPECT_THAT(Names(result), ElementsAre(L"Песок природный для строительных работ", L"Песок карьерный"));
    EXPECT_EQ(FileRecords().size(), 3u) << "nothing deleted, nothing written";
}

TEST_F(CoeffDatabaseTest, TheMastersChoiceFromTheDatabaseIsTheBrowsersOkOrNothing)
{
    result = {Factor(L"Прежний")};
    ModalUser user([](DialogDriver dialog) {
        EXPECT_THAT(Rows(dialog), ElementsAre(L"Песок природный для строительных работ", L"Щебень из гравия",
                                              L"Песок карьерный", L"Работа в зимних условиях"));
        ListOf(dialog).SetCheck(1, 1);
        dialog.Send(ListBoxNotice::CheckChanged, 1);
        dialog.Click(IDOK);
    });
    user.Then([](DialogDriver dialog) {
        ListOf(dialog).SetCheck(0, 1);
        dialog.Send(ListBoxNotice::CheckChanged, 0);
        dialog.Click(IDCANCEL);
    });
    // The module's own browser, as the DLL installs it when it loads.
    ICoeffPageLauncher* const before = SetCoeffPageLauncher(nullptr);
    InstallCoefficientDialogs();
    EXPECT_TRUE(ChooseFactorsFromDatabase(result, applied, &techParts, ToWide(kBase)));
    EXPECT_THAT(Names(result), ElementsAre(L"Щебень из гравия"));
    EXPECT_FALSE(ChooseFactorsFromDatabase(result, applied, &techParts, ToWide(kBase)));
    EXPECT_THAT(Names(result), ElementsAre(L"Щебень из гравия")) << "a cancelled choice changes nothing";
    SetCoeffPageLauncher(before);
}

TEST_F(CoeffDatabaseTest, ADeletionThatTheUserConfirmsLeavesTheFileAlsoOnCancel)
{
    ModalUser user([](DialogDriver dialog) {
        CMultiLineVSListBox& list = ListOf(dialog);
        list.SelectItem(0);
        EXPECT_FALSE(list.IsButtonEnabled(AFX_VSLISTBOX_BTN_DELETE_ID)) << "handed in, not of the file";
        list.SelectItem(3);
        ASSERT_TRUE(list.IsButtonEnabled(AFX_VSLISTBOX_BTN_DELETE_ID));
        {
            MessageBoxUser answers({IDNO});
            list.ButtonWindow(AFX_VSLISTBOX_BTN_DELETE_ID).Send(BM_CLICK);
            PumpMessages();
        }
        EXPECT_EQ(list.GetCount(), 4) << "declined";
        list.SelectItem(2);
        MessageBoxUser answers({IDYES});
        list.ButtonWindow(AFX_VSLISTBOX_BTN_DELETE_ID).Send(BM_CLICK);
        PumpMessages();
        EXPECT_EQ(list.GetCount(), 3);
        dialog.Click(IDCANCEL);
    });

    EXPECT_EQ(OpenFactorDatabase(result, &applied, &techParts, kBase, nullptr), 0);
    EXPECT_THAT(Names(FileRecords()), ElementsAre(L"Работа в зимних условиях", L"Своя расценка"));
}

TEST_F(CoeffDatabaseTest, ABaseThatCouldNotBeReadIsNotWrittenOver)
{
    // A newer version of the file: its version stream says 2.
    ASSERT_EQ(OverwriteStreamStart(L"factor_database_test.qvv", L"VERSION", 2), S_OK);

    ModalUser user([](DialogDriver dialog) {
        EXPECT_THAT(Rows(dialog),
                    ElementsAre(L"Песок природный для строительных работ", L"Щебень из гравия"));
        dialog.Click(IDCANCEL);
    });
    EXPECT_EQ(OpenFactorDatabase(result, &applied, &techParts, kBase, nullptr), 0);
    std::vector<EXPENSE_FACTOR> records;
    EXPECT_EQ(ReadFactorFile(kBase, records), FactorFileStatus::NewerVersion) << "left as it was";
}

TEST_F(CoeffDatabaseTest, TheLayoutAndTheFilterHistorySurviveAReopening)
{
    ModalUser user([](DialogDriver dialog) {
        SetWindowPos(dialog.Handle(), nullptr, 40, 30, 700, 500, SWP_NOZORDER);
        Filter(dialog, "щебень");
        Filter(dialog, "песок");
        dialog.Click(IDCANCEL);
    });
    user.Then([](DialogDriver dialog) {
        RECT frame{};
        GetWindowRect(dialog.Handle(), &frame);
        EXPECT_EQ(frame.right - frame.left, 700);
        EXPECT_EQ(frame.bottom - frame.top, 500);
        const CWindowRef box = dialog.Item(IDC_FACTOR_DATABASE_FILTER);
        ASSERT_EQ(box.Send(CB_GETCOUNT), 2);
        char first[64] = {};
        box.Send(CB_GETLBTEXT, 0, first);
        EXPECT_STREQ(first, "песок");
        const RECT list = dialog.Item(IDC_FACTOR_DATABASE_LIST).Bounds();
        EXPECT_EQ(list.right, dialog.ClientSize().cx) << "the list follows the window";
        dialog.Click(IDCANCEL);
    });
    EXPECT_EQ(OpenFactorDatabase(result, &applied, &techParts, kBase, nullptr), 0);
    EXPECT_EQ(OpenFactorDatabase(result, &applied, &techParts, kBase, nullptr), 0);
}

TEST_F(CoeffDatabaseTest, APlacementOfAnotherSizeIsIgnored)
{
    const BYTE shortValue[20] = {1, 2, 3};
    CUniRegistryKey(MakeRegSectionPath("FactorDatabase"), KeyMode::Write)
        .WriteBinary("Placement", shortValue, sizeof shortValue);
    ModalUser user([](DialogDriver dialog) {
        EXPECT_TRUE(IsWindowVisible(dialog.Handle()));
        EXPECT_GT(dialog.ClientSize().cx, 300);
        dialog.Click(IDCANCEL);
    });
    EXPECT_EQ(OpenFactorDatabase(result, &applied, &techParts, kBase, nullptr), 0);
}

/// A browser of its own kind that shows each coefficient's code under its name.
class CodeShowingBrowser : public CCoeffDatabase
{
public:
    using CCoeffDatabase::CCoeffDatabase;

protected:
    std::string FormatFactorInfo(size_t entry) const override
    {
        const EXPENSE_FACTOR& record = Model().Entry(entry).record;
        return ToAnsi(NameOf(record)) + "\nШифр " + ToAnsi(std::wstring(TextOf(record.wcCode)));
    }
};

TEST_F(CoeffDatabaseTest, TheFilterReadsTheTextThatTheItemsOfTheBrowserShow)
{
    const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
    const std::set<int> allowed = {SI_TECH_UNIT};
    techParts[1] = Factor(L"Щебень из гравия", SI_TECH_UNIT, 1.2, L"ТЧ-17", L"ТЧ п. 3.5");
    CodeShowingBrowser browser(nullptr, &techParts, nullptr, nullptr, nullptr, nullptr, &allowed, kBase,
                               nullptr);
    ModalUser user([&](DialogDriver dialog) {
        Filter(dialog, "шифр тч-17");
        EXPECT_THAT(Rows(dialog), ElementsAre(L"Щебень из гравия")) << "the item shows the code";
        Filter(dialog, "тч п. 3.5");
        EXPECT_THAT(Rows(dialog), IsEmpty()) << "the item does not show the reason";
        dialog.Click(IDCANCEL);
    });
    EXPECT_EQ(browser.DoModal(), IDCANCEL);
}

/// A browser whose list cannot be filled while `fail` is set, as when a server behind it fails.
class FailingBrowser : public CCoeffDatabase
{
public:
    using CCoeffDatabase::CCoeffDatabase;
    bool fail = false;

protected:
    bool FillListCustom() override
    {
        if (fail)
            throw ECOMError(E_FAIL, L"Сервер коэффициентов недоступен");
        return false;
    }
};

TEST_F(CoeffDatabaseTest, AFailureInAHandlerIsShownAndTheWindowStaysUsable)
{
    const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
    const std::set<int> allowed = {SI_TECH_UNIT};
    FailingBrowser browser(nullptr, &techParts, nullptr, nullptr, nullptr, nullptr, &allowed, kBase, nullptr);
    ModalUser user([&](DialogDriver dialog) {
        browser.fail = true;
        {
            MessageBoxUser boxes({IDOK});
            dialog.Click(IDC_FACTOR_DATABASE_FIND);
            EXPECT_THAT(boxes.Texts(), ElementsAre(HasSubstr(L"Сервер коэффициентов недоступен")));
        }
        EXPECT_TRUE(IsWindowVisible(dialog.Item(IDC_FACTOR_DATABASE_LIST).Handle()));
        browser.fail = false;
        dialog.Click(IDC_FACTOR_DATABASE_FIND);
        EXPECT_EQ(ListOf(dialog).GetCount(), 4);
        dialog.Click(IDCANCEL);
    });
    EXPECT_EQ(browser.DoModal(), IDCANCEL);
}

} // namespace
