// The coefficients page of Corvant.dll in the host's sheet, driven as a user drives it.

#include "common/numbers.h"
#include "tests/support/message_boxes.h"
#include "tests/support/text_fit.h"
#include "tests/ui/coefficients/coeff_page_fixture.h"
#include "ui/coefficients/coeff_main_dlg.h"

#include <gmock/gmock.h>

#include <cstring>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

namespace {

class CoeffPageTest : public CoeffPageFixture
{
protected:
    /// A double click of the mouse on the row of the list.
    static void DoubleClickRow(const DialogDriver& page, int row)
    {
        const CWindowRef inner = ListControl(page).Item(kInnerList);
        RECT rect{};
        inner.Send(LB_GETITEMRECT, row, &rect);
        inner.Send(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(rect.left + 5, rect.top + 5));
        PumpMessages();
    }

    static int SelectedRow(const DialogDriver& page)
    {
        return static_cast<int>(ListControl(page).Item(kInnerList).Send(LB_GETCURSEL));
    }

    /// The sub-dialog that the page shows.
    static DialogDriver SubDialog(const DialogDriver& page)
    {
        HWND shown = nullptr;
        for (HWND child = GetWindow(page.Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            char name[16] = {};
            GetClassNameA(child, name, sizeof name);
            if (std::string_view(name) == "#32770" && IsWindowVisible(child))
                shown = child;
        }
        EXPECT_NE(shown, nullptr) << "no sub-dialog is shown";
        return CWindowRef(shown);
    }

    /// Types into an edit of a sub-dialog and leaves it, as the user does who goes on to the next field.
    static void TypeValue(const DialogDriver& page, int id, const std::string& text)
    {
        const DialogDriver values = SubDialog(page);
        values.Type(id, text);
        page.Item(IDC_COEFF_NAME).Focus();
        PumpMessages();
    }

    static void Name(const DialogDriver& page, const std::string& name)
    {
        page.Type(IDC_COEFF_NAME, name);
        page.Item(IDC_COEFF_REASON).Focus();
        PumpMessages();
    }

    static std::vector<std::pair<int, std::wstring>> Listed(IFormLine* line)
    {
        std::vector<std::pair<int, std::wstring>> listed;
        for (const EXPENSE_FACTOR& factor : Coefficients(line))
            listed.emplace_back(factor.iType, std::wstring(TextOf(factor.wcName)));
        return listed;
    }

    static std::vector<EXPENSE_FACTOR> Coefficients(IFormLine* line)
    {
        std::vector<EXPENSE_FACTOR> factors;
        const ComPtr<ICoefficient> list = QueryAs<ICoefficient>(line);
        for (int32_t i = 0; i < list->GetCount(); ++i) {
            EXPENSE_FACTOR factor{};
            list->GetFactor(i, &factor);
            factors.push_back(factor);
        }
        return factors;
    }

    static double DirectTotal(IFormLine* line) { return line->GetData()->Expense.dblDirectTotal; }
};

TEST_F(CoeffPageTest, TheToolbarPutsThePageOfOneRateInTheSheetWithItsCoefficients)
{
    const ComPtr<IFormLine> rate = AddRate({Factor(SI_TECH_UNIT, L"Стеснённые условия", 1.15)});
    const DialogDriver page = OpenPage({rate->GetLineID()});
    EXPECT_THAT(sheet->Titles(), ElementsAre("Коэффициенты"));
    EXPECT_THAT(sheet->Flags(), ElementsAre(1));
    EXPECT_EQ(Rows(page), 1);
    EXPECT_EQ(SelectedRow(page), 0);
    EXPECT_EQ(page.TextOf(IDC_COEFF_NAME), "Стеснённые условия");
    EXPECT_EQ(page.TextOf(IDC_COEFF_TYPE), "тех.части");
    EXPECT_EQ(SubDialog(page).TextOf(IDC_COEFF_K), "1" + std::string(1, GetUserDecimalPoint()) + "15");
    EXPECT_THAT(CutTexts(page.Handle()), IsEmpty());
    page.Screenshot("coeff_page");
}

TEST_F(CoeffPageTest, EnterInAValueIsTheSheetsOkAndWritesWhatWasTyped)
{
    const ComPtr<IFormLine> rate = AddRate({Factor(SI_TECH_UNIT, L"Стеснённые условия", 1.15)});
    const DialogDriver page = OpenPage({rate->GetLineID()});
    const DialogDriver values = SubDialog(page);
    const HWND root = GetAncestor(page.Handle(), GA_ROOT);
    values.Type(IDC_COEFF_K, "1,3");
    values.Item(IDC_COEFF_K).Focus();
    values.Send(WM_COMMAND, MAKEWPARAM(IDOK, 0), LPARAM{0});
    PumpMessages();
    EXPECT_FALSE(IsWindow(root) && IsWindowVisible(root)) << "the sheet closed";
    const std::vector<EXPENSE_FACTOR> written = Coefficients(rate.Get());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_DOUBLE_EQ(written[0].dblDir, 1.3);
}

TEST_F(CoeffPageTest, EscInAValueIsTheSheetsCancelAndWritesNothing)
{
    const ComPtr<IFormLine> rate = AddRate({Factor(SI_TECH_UNIT, L"Стеснённые условия", 1.15)});
    const DialogDriver page = OpenPage({rate->GetLineID()});
    const DialogDriver values = SubDialog(page);
    const HWND root = GetAncestor(page.Handle(), GA_ROOT);
    values.Type(IDC_COEFF_K, "1,3");
    values.Send(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), LPARAM{0});
    PumpMessages();
    EXPECT_FALSE(IsWindow(root) && IsWindowVisible(root)) << "the sheet closed";
    EXPECT_DOUBLE_EQ(Coefficients(rate.Get()).at(0).dblDir, 1.15);
}

TEST_F(CoeffPageTest, EntriesAddedEditedAndRemovedReachTheRateAndItsFigures)
{
    const ComPtr<IFormLine> rate = AddRate({Factor(SI_TECH_UNIT, L"Стеснённые условия", 1.15)});
    table.Recalculate();
    ASSERT_EQ(DirectTotal(rate.Get()), 230);
    const DialogDriver page = OpenPage({rate->GetLineID()});

    // The technical part's value becomes 1.5.
    TypeValue(page, IDC_COEFF_K, "1.5");

    // A general coefficient of one value.
    Press(page, "Создать");
    Name(page, "Высота помещения");
    SubDialog(page).Click(IDC_COEFF_SINGLE);
    TypeValue(page, IDC_COEFF_K, "1,2");
    page.Screenshot("coeff_sub_general");
    EXPECT_THAT(CutTexts(page.Handle()), IsEmpty()) << "coeff_sub_general";

    // An index, a profit in percent, a correction and a territorial coefficient, each in its sub-dialog.
    Press(page, "Создать");
    Name(page, "Индекс");
    page.Choose(IDC_COEFF_TYPE, "индексация");
    SubDialog(page).Click(IDC_COEFF_SINGLE);
    TypeValue(page, IDC_COEFF_K, "2");
    page.Screenshot("coeff_sub_index");
    EXPECT_THAT(CutTexts(page.Handle()), IsEmpty()) << "coeff_sub_index";
    Press(page, "Создать");
    Name(page, "Сметная прибыль");
    page.Choose(IDC_COEFF_TYPE, "сметная прибыль");
    TypeValue(page, IDC_COEFF_PROFIT_VALUE, "12%");
    page.Screenshot("coeff_sub_profit");
    EXPECT_THAT(CutTexts(page.Handle()), IsEmpty()) << "coeff_sub_profit";
    Press(page, "Создать");
    Name(page, "Поправка");
    page.Choose(IDC_COEFF_TYPE, "поправка к сметной прибыли");
    TypeValue(page, IDC_COEFF_CORRECTION_VALUE, "0,9");
    page.Screenshot("coeff_sub_correction");
    EXPECT_THAT(CutTexts(page.Handle()), IsEmpty()) << "coeff_sub_correction";
    Press(page, "Создать");
    Name(page, "Территориальный");
    page.Choose(IDC_COEFF_TYPE, "территориальный");
    SubDialog(page).Click(IDC_TER_SINGLE);
    TypeValue(page, IDC_TER_K, "3");
    page.Screenshot("coeff_page_entries");
    EXPECT_THAT(CutTexts(page.Handle()), IsEmpty()) << "coeff_page_entries";

    // The territorial one goes again.
    ASSERT_EQ(SelectedRow(page), 0) << "the territorial coefficient heads the list";
    Press(page, "Удалить");
    EXPECT_EQ(Rows(page), 5);

    ASSERT_TRUE(sheet->Apply());
    EXPECT_THAT(Listed(rate.Get()),
                ElementsAre(Pair(SI_TECH_UNIT, L"Стеснённые условия"), Pair(SI_NONE, L"Высота помещения"),
                            Pair(SI_INDEXING, L"Индекс"), Pair(SI_PROFIT, L"Сметная прибыль"),
                            Pair(SI_PROFIT_CORRECTION, L"Поправка")));
    const std::vector<EXPENSE_FACTOR> written = Coefficients(rate.Get());
    EXPECT_EQ(written[0].dblDir, 1.5);
    EXPECT_EQ(written[1].dblDir, 1.2);
    EXPECT_EQ(written[1].dwFlags & (LF_DIRECT | LF_COMPONENT), LF_DIRECT);
    EXPECT_EQ(written[2].dblDir, 2);
    EXPECT_DOUBLE_EQ(written[3].dblDir, 0.12);
    EXPECT_NE(written[3].dwFlags & LF_PERCENT, 0u);
    EXPECT_DOUBLE_EQ(written[4].dblDir, 0.9);

    table.Recalculate();
    EXPECT_DOUBLE_EQ(DirectTotal(rate.Get()), 2 * 100 * 1.5 * 1.2 * 2) << "overhead and profit apply apart";
}

TEST_F(CoeffPageTest, OnThreeLinesAKindTakenAwayLeavesOnlyThatKind)
{
    const ComPtr<IFormLine> lines[] = {
        AddRate({Factor(SI_TECH_UNIT, L"Стеснённые условия", 1.15), Factor(SI_INDEXING, L"Индекс", 2)}),
        AddRate({Factor(SI_INDEXING, L"Индекс", 3)}),
        AddRate({Factor(SI_NONE, L"Высота", 1.1)}),
    };
    const std::vector<EXPENSE_FACTOR> first = Coefficients(lines[0].Get());
    const std::vector<EXPENSE_FACTOR> before = Coefficients(lines[2].Get());
    const DialogDriver page = OpenPage({lines[0]->GetLineID(), lines[1]->GetLineID(), lines[2]->GetLineID()});
    ASSERT_EQ(Rows(page), 1);
    EXPECT_FALSE(page.IsShown(IDC_COEFF_NAME)) << "the entry of the applied coefficients has no name to edit";
    const DialogDriver kinds = SubDialog(page);
    const CWindowRef kindList = kinds.Item(IDC_COEFF_KINDS).Item(kInnerList);
    ASSERT_EQ(kindList.Send(LB_GETCOUNT), 3);
    page.Screenshot("coeff_page_applied_kinds");
    EXPECT_THAT(CutTexts(page.Handle()), IsEmpty()) << "coeff_page_applied_kinds";

    // The kinds are listed heaviest first: the index is the last.
    kindList.Send(LB_SETCURSEL, 2);
    kinds.Item(IDC_COEFF_KINDS).Send(WM_COMMAND, MAKEWPARAM(kInnerList, LBN_SELCHANGE), kindList.Handle());
    const HWND remove = FindWindowExA(kinds.Item(IDC_COEFF_KINDS).Handle(), nullptr, "Button", "Удалить");
    ASSERT_NE(remove, nullptr);
    SendMessageA(remove, BM_CLICK, 0, 0);
    PumpMessages();

    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(GetFocus(), GetDlgItem(GetParent(page.Handle()), IDOK)) << "the edits were left as by the user";
    EXPECT_THAT(Listed(lines[0].Get()), ElementsAre(Pair(SI_TECH_UNIT, L"Стеснённые условия")));
    EXPECT_THAT(Listed(lines[1].Get()), IsEmpty());
    // What stays is the very record the line held, byte for byte, and the third line is as it was.
    const std::vector<EXPENSE_FACTOR> kept = Coefficients(lines[0].Get());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(std::memcmp(&kept[0], &first[0], sizeof kept[0]), 0);
    const std::vector<EXPENSE_FACTOR> third = Coefficients(lines[2].Get());
    ASSERT_EQ(third.size(), before.size());
    for (size_t i = 0; i < third.size(); ++i)
        EXPECT_EQ(std::memcmp(&third[i], &before[i], sizeof third[i]), 0) << i;
}

TEST_F(CoeffPageTest, FillPropertySheetAndAddLinePropPagesAddTheSamePage)
{
    const ComPtr<IFormLine> rate = AddRate({Factor(SI_TECH_UNIT, L"Стеснённые условия", 1.15)});
    int32_t id = rate->GetLineID();
    ASSERT_EQ(table.FillPropertySheet(sheet.Get(), 1, &id), S_OK);
    EXPECT_THAT(sheet->Titles(), testing::Contains("Коэффициенты"));

    const ComPtr<devhost::PropertySheet> second = MakeCom<devhost::PropertySheet>();
    ASSERT_EQ(table.AddLinePropPages(second.Get(), id, 0), S_OK);
    EXPECT_THAT(second->Titles(), testing::Contains("Коэффициенты"));
    second->Open();
    ASSERT_TRUE(second->Select("Коэффициенты"));
    EXPECT_EQ(CWindowRef(second->CurrentPage()).Item(IDC_COEFF_NAME).Text(), "Стеснённые условия");
}

TEST_F(CoeffPageTest, OpenFactorsDialogAddsThePageOfTheLinesItIsGiven)
{
    const ComPtr<IFormLine> rate = AddRate({Factor(SI_NONE, L"Высота", 1.1)});
    IUnknown* providers[] = {rate.Get()};
    ASSERT_EQ(QueryAs<IQVCoeffToolbarData>(&table)->OpenFactorsDialog(
                  sheet.Get(), 1, providers, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                  L"", 2020, 1, L"", 2020, L"", nullptr, nullptr, 1, nullptr),
              S_OK);
    sheet->Open();
    ASSERT_TRUE(sheet->Select("Коэффициенты"));
    const DialogDriver page = sheet->CurrentPage();
    EXPECT_EQ(page.TextOf(IDC_COEFF_NAME), "Высота");
    TypeValue(page, IDC_COEFF_K, "1.3");
    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(Coefficients(rate.Get()).at(0).dblDir, 1.3);
}

// Only rates and lines of coefficients hold a list of coefficients, so the toolbar opens the page on no
// other.
TEST_F(CoeffPageTest, TheKindOfTheFirstLineDecidesWhatThePageOffers)
{
    const struct
    {
        int kind;
        std::vector<std::string> types;
        bool lineState;
    } cases[] = {
        {LT_EXPENSE,
         {"нет типа", "накладные расходы", "сметная прибыль", "пользовательский", "тех.части", "индексация",
          "районный на з/п", "поправка к сметной прибыли", "поправка к накладным расходам",
          "территориальный"},
         true},
        {LT_FACTOR, {"нет типа", "на стесненность", "районный на з/п"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const ComPtr<IFormLine> line = form.InsertLine(table, -1, {kBase + c.kind, 0, 0});
        const ComPtr<devhost::PropertySheet> own = MakeCom<devhost::PropertySheet>();
        int32_t id = line->GetLineID();
        ASSERT_EQ(QueryAs<IQVCoeffToolbarData>(&table)->EditLineFactors(own.Get(), 1, &id, 1), S_OK);
        own->Open();
        ASSERT_TRUE(own->Select("Коэффициенты"));
        const DialogDriver page = own->CurrentPage();
        EXPECT_EQ(page.ComboItems(IDC_COEFF_TYPE), c.types);
        EXPECT_EQ(page.IsShown(IDC_COEFF_LINE_STATE), c.lineState);
        const auto* dialog = dynamic_cast<CCoeffMainNewDlg*>(CWindow::FromHandle(page.Handle()));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->IsTypeOffered(SI_TIGHTNESS), c.kind == LT_FACTOR);
        EXPECT_EQ(dialog->IsTypeOffered(SI_USER_DEFINED), c.kind == LT_EXPENSE);
    }
}

TEST_F(CoeffPageTest, ARateWithoutCoefficientsShowsTheEditsOnlyForItsFirstEntry)
{
    const ComPtr<IFormLine> rate = AddRate({});
    const DialogDriver page = OpenPage({rate->GetLineID()});
    ASSERT_EQ(Rows(page), 0);
    for (const int id : {IDC_COEFF_NAME, IDC_COEFF_REASON, IDC_COEFF_TYPE, IDC_COEFF_NAME_LABEL})
        EXPECT_FALSE(page.IsShown(id)) << id;
    Press(page, "Создать");
    ASSERT_EQ(Rows(page), 1);
    for (const int id : {IDC_COEFF_NAME, IDC_COEFF_REASON, IDC_COEFF_TYPE, IDC_COEFF_NAME_LABEL})
        EXPECT_TRUE(page.IsShown(id)) << id;
    EXPECT_EQ(page.TextOf(IDC_COEFF_NAME), "<Новый Коэффициент>");
}

TEST_F(CoeffPageTest, AKindThatThePageDoesNotOfferStaysWhenTheEntryIsOnlyLookedAt)
{
    // A line of coefficients offers three kinds; a technical part on it shows under the first of them.
    const ComPtr<IFormLine> line = form.InsertLine(table, -1, {kBase + LT_FACTOR, 0, 0});
    const EXPENSE_FACTOR part = Factor(SI_TECH_UNIT, L"Тех. часть", 1.2);
    QueryAs<ICoefficient>(line)->AddFactor(&part);
    const DialogDriver page = OpenPage({line->GetLineID()});
    ASSERT_EQ(Rows(page), 2);
    SelectRow(page, 1);
    EXPECT_EQ(page.TextOf(IDC_COEFF_TYPE), "нет типа");
    SelectRow(page, 0);
    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(Coefficients(line.Get()).at(1).iType, SI_TECH_UNIT);
}

TEST_F(CoeffPageTest, WhatWasTypedGoesIntoTheEntryShownWhenANewOneComesAboveIt)
{
    const ComPtr<IFormLine> rate = AddRate({Factor(SI_INDEXING, L"Индекс", 2)});
    const DialogDriver page = OpenPage({rate->GetLineID()});
    page.Type(IDC_COEFF_NAME, "Индекс к зарплате");
    Press(page, "Создать");
    EXPECT_EQ(SelectedRow(page), 0) << "the new entry outweighs the index";
    ASSERT_TRUE(sheet->Apply());
    EXPECT_THAT(Listed(rate.Get()),
                ElementsAre(Pair(SI_NONE, L"<Новый Коэффициент>"), Pair(SI_INDEXING, L"Индекс к зарплате")));
}

TEST_F(CoeffPageTest, ADoubleClickLetsTheSameRowShowItsStoredValuesAndKeepsWhatIsTypedAfterIt)
{
    EXPENSE_FACTOR height = Factor(SI_NONE, L"Высота", 1.1);
    height.dwFlags = LF_COMPONENT;
    height.fSingle = 0;
    const ComPtr<IFormLine> rate = AddRate({height});
    const DialogDriver page = OpenPage({rate->GetLineID()});
    const auto doubleClick = [&] { DoubleClickRow(page, 0); };

    // A check of the values that nothing stores until the entry is saved; clicking the row shown after a
    // double click shows the entry as it is stored.
    SubDialog(page).Click(IDC_COEFF_NO_MACH_SALARY);
    ASSERT_EQ(SubDialog(page).Item(IDC_COEFF_NO_MACH_SALARY).Send(BM_GETCHECK), BST_CHECKED);
    doubleClick();
    SelectRow(page, 0);
    EXPECT_EQ(SubDialog(page).Item(IDC_COEFF_NO_MACH_SALARY).Send(BM_GETCHECK), BST_UNCHECKED);

    // What is typed after a double click still goes into the entry the edits show.
    doubleClick();
    page.Type(IDC_COEFF_NAME, "Высота помещения");
    ASSERT_TRUE(sheet->Apply());
    const std::vector<EXPENSE_FACTOR> written = Coefficients(rate.Get());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(TextOf(written[0].wcName), L"Высота помещения");
    EXPECT_EQ(written[0].dwFlags & LF_MACHINE_WITHOUT_MACHSALARY, 0u);
}

TEST_F(CoeffPageTest, TheBaseOfAProfitIsStoredWithItsValueAndNotOnItsClick)
{
    const ComPtr<IFormLine> rate = AddRate({Factor(SI_PROFIT, L"Сметная прибыль", 0.12)});
    const DialogDriver page = OpenPage({rate->GetLineID()});
    const auto onWages = [&] { return SubDialog(page).Item(IDC_COEFF_ON_WAGES).Send(BM_GETCHECK); };
    SubDialog(page).Click(IDC_COEFF_ON_WAGES);
    ASSERT_EQ(onWages(), BST_CHECKED);
    // The entry shown as it is stored: the click on the base stored nothing.
    DoubleClickRow(page, 0);
    SelectRow(page, 0);
    EXPECT_EQ(onWages(), BST_UNCHECKED);

    SubDialog(page).Click(IDC_COEFF_ON_WAGES);
    ASSERT_TRUE(sheet->Apply());
    const std::vector<EXPENSE_FACTOR> written = Coefficients(rate.Get());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].dwFlags & (LF_DIRECT | LF_FOT), LF_FOT);
    EXPECT_DOUBLE_EQ(written[0].dblSal, 0.12);
}

TEST_F(CoeffPageTest, AKindWithoutASubDialogOfItsOwnIsShownInTheOneShownBefore)
{
    // Temporary buildings have no sub-dialog: the general one stays and shows their values.
    const ComPtr<IFormLine> rate =
        AddRate({Factor(SI_NONE, L"Высота", 1.1), Factor(SI_TEMP_BUILDING, L"Временные здания", 1.3)});
    const DialogDriver page = OpenPage({rate->GetLineID()});
    const HWND general = SubDialog(page).Handle();
    SelectRow(page, 1);
    EXPECT_EQ(SubDialog(page).Handle(), general);
    EXPECT_EQ(SubDialog(page).TextOf(IDC_COEFF_K), "1" + std::string(1, GetUserDecimalPoint()) + "3");
}

TEST_F(CoeffPageTest, ATypeBrowsedInTheOpenListAndLeftWithEscIsNotChosen)
{
    const ComPtr<IFormLine> rate = AddRate({Factor(SI_NONE, L"Высота", 1.1)});
    const DialogDriver page = OpenPage({rate->GetLineID()});
    const CWindowRef type = page.Item(IDC_COEFF_TYPE);
    type.Focus();
    type.Send(CB_SHOWDROPDOWN, TRUE);
    type.Send(WM_KEYDOWN, VK_DOWN);
    PumpMessages();
    ASSERT_EQ(type.Text(), "накладные расходы") << "the user passed over the next type";
    type.Send(WM_KEYDOWN, VK_ESCAPE);
    PumpMessages();
    EXPECT_EQ(Rows(page), 1);
    ASSERT_TRUE(sheet->Apply());
    EXPECT_THAT(Listed(rate.Get()), ElementsAre(Pair(SI_NONE, L"Высота")));
}

TEST_F(CoeffPageTest, ANameWithACharacterTheCodePageLacksIsShownAndKeptAsStored)
{
    // Windows-1251 has no superscript three.
    const ComPtr<IFormLine> rate = AddRate({Factor(SI_NONE, L"Высота более 3 м\u00B3", 1.1)});
    const DialogDriver page = OpenPage({rate->GetLineID()});
    // What the edit itself holds and draws, asked past the page's narrow hold on it.
    const HWND edit = page.Item(IDC_COEFF_NAME).Handle();
    const auto editProc = reinterpret_cast<WNDPROC>(GetClassLongPtrW(edit, GCLP_WNDPROC));
    wchar_t shown[64] = {};
    CallWindowProcW(editProc, edit, WM_GETTEXT, std::size(shown), reinterpret_cast<LPARAM>(shown));
    EXPECT_EQ(std::wstring(shown), L"Высота более 3 м\u00B3");
    TypeValue(page, IDC_COEFF_K, "1,4");
    ASSERT_TRUE(sheet->Apply());
    EXPECT_THAT(Listed(rate.Get()), ElementsAre(Pair(SI_NONE, L"Высота более 3 м\u00B3")));
}

/// The page inside the designer of a new line of coefficients.
DialogDriver DesignerPage(const DialogDriver& designer)
{
    const HWND page = FindWindowExA(designer.Handle(), nullptr, "#32770", nullptr);
    EXPECT_NE(page, nullptr) << "the designer holds no page";
    return CWindowRef(page);
}

TEST_F(CoeffPageTest, ANewLineOfCoefficientsOpensItsDesignerAndKeepsWhatTheUserTypedThere)
{
    ComPtr<IFormLine> line;
    {
        ModalUser user([this](DialogDriver designer) {
            EXPECT_EQ(designer.Text(), "Конструктор строки коэффициентов");
            EXPECT_THAT(CutTexts(designer.Handle()), IsEmpty());
            const DialogDriver page = DesignerPage(designer);
            EXPECT_EQ(page.TextOf(IDC_COEFF_NAME), "Строка коэффициентов");
            Name(page, "Стеснённость");
            TypeValue(page, IDC_COEFF_KZP, "1,25");
            designer.Screenshot("factor_line_designer");
            designer.Click(IDOK);
        });
        line = form.InsertLine(table, -1, {kBase + LT_FACTOR, 0, 0});
    }
    const std::vector<EXPENSE_FACTOR> factors = Coefficients(line.Get());
    ASSERT_EQ(factors.size(), 1u);
    EXPECT_EQ(TextOf(factors[0].wcName), L"Стеснённость");
    EXPECT_EQ(factors[0].dblSal, 1.25);
}

TEST_F(CoeffPageTest, ADesignerClosedWithoutOkRefusesTheLineAndTakesItsTotalAway)
{
    const ComPtr<IFormLine> line =
        form.InsertLine(table, -1, {kBase + LT_FACTOR, 0, 0}, CreateMode::Interactive | CreateMode::NoInit);
    const std::vector<int32_t> before = LineIds(table);
    {
        ModalUser user([](DialogDriver designer) { designer.Click(IDCANCEL); });
        EXPECT_FALSE(table.InitNewLine(line.Get()));
    }
    // The total came with the line and went with its refusal.
    ASSERT_EQ(form.RemovedLines().size(), 1u);
    EXPECT_THAT(LineIds(table), ElementsAre(before[0]));
}

} // namespace
