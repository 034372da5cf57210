#include "ui/coefficients/factor_list_editor.h"

#include "common/registry_key.h"
#include "devhost/reference/reference_server.h"
#include "devhost/ui/property_sheet.h"
#include "host/line_records.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/host_test.h"
#include "tests/support/message_boxes.h"
#include "tests/support/text_fit.h"
#include "tests/ui/coefficients/factor_lists.h"
#include "tests/ui/coefficients/factor_samples.h"
#include "ui/coefficients/coefficient_editor_ids.h"
#include "ui/coefficients/coefficient_files.h"
#include "ui/coefficients/factor_list_sources.h"

#include <gmock/gmock.h>

#include <commctrl.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// An MTSN master as far as the editor needs one: it takes the edited records.
class MtsnMaster : public ComObject<IExpenseMasterMTSN>
{
public:
    int STDMETHODCALLTYPE ApplyLineFactors(const std::vector<EXPENSE_FACTOR>* factors,
                                           IFormLine* line) override
    {
        applied.push_back(*factors);
        lines.push_back(line);
        return 1;
    }
    int STDMETHODCALLTYPE GetLineFactors(IFormLine*, std::vector<EXPENSE_FACTOR>*) override { return 0; }
    int STDMETHODCALLTYPE Reserved5() override { return 0; }

    std::vector<std::vector<EXPENSE_FACTOR>> applied;
    std::vector<IFormLine*> lines;
};

/// An editor whose template files are named by the test in place of a file dialog.
class TemplateEditor : public CCoefDropDownEx
{
public:
    using CCoefDropDownEx::CCoefDropDownEx;
    std::string templateFile;

protected:
    std::optional<std::string> ChooseTemplateFile(bool) override { return templateFile; }
};

void SelectRow(DialogDriver page, int id, int row)
{
    const HWND list = page.Item(id).Handle();
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetSelectionMark(list, row);
}

std::vector<std::string> Column(DialogDriver page, int id, int column)
{
    std::vector<std::string> texts;
    const int rows = static_cast<int>(page.Item(id).Send(LVM_GETITEMCOUNT));
    for (int row = 0; row < rows; ++row)
        texts.push_back(page.ListText(id, row, column));
    return texts;
}

class FactorListEditorTest : public HostTest
{
protected:
    FactorListEditorTest()
    {
        // The editor's base lies in the root of the current drive: here the private drive C.
        GetCurrentDirectoryA(MAX_PATH, m_folder);
        SetCurrentDirectoryA("C:\\");
        DeleteFileA("C:\\ls.qvv");
    }
    ~FactorListEditorTest() override
    {
        DeleteFileA("C:\\ls.qvv");
        DeleteFileA("C:\\editor_template.qvl");
        SetCurrentDirectoryA(m_folder);
    }

    ComPtr<IFormLine> AddRate(std::vector<EXPENSE_FACTOR> factors)
    {
        const ComPtr<IFormLine> line = form.InsertLine(table, -1, LINE_TYPE_KEY{4902, 0, 0});
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, WideView(devhost::sample::kExcavation));
        EXPECT_EQ(line->SetData(&data), S_OK);
        const ComPtr<ICoefficient> list = QueryAs<ICoefficient>(line);
        for (const EXPENSE_FACTOR& factor : factors)
            list->AddFactor(&factor);
        return line;
    }

    /// The page in the host's sheet, shown.
    DialogDriver Open(IDlgPropBase* page)
    {
        sheet->AddPage(page, AddPageFlag::None);
        sheet->Open();
        EXPECT_TRUE(sheet->Select("Коэффициенты"));
        return sheet->CurrentPage();
    }

    devhost::ReferenceServer server;
    CQVKMaster& table = AddCostTable();
    ComPtr<devhost::PropertySheet> sheet = MakeCom<devhost::PropertySheet>();

private:
    char m_folder[MAX_PATH] = {};
};

TEST_F(FactorListEditorTest, TheGeneralEditorRewritesOnlyTheListsThatChanged)
{
    ASSERT_EQ(WriteFactorFile("C:\\ls.qvv", {Factor(L"Мой коэффициент", SI_USER_DEFINED, 1.3)}),
              FactorFileStatus::Ok);
    const ComPtr<IFormLine> line = AddRate({Factor(L"Первый"), Factor(L"Второй", SI_TECH_UNIT, 1.1)});
    const ComPtr<ICoefficient> lineFactors = QueryAs<ICoefficient>(line);
    const auto other = MakeCom<FactorList>();
    const auto edited = MakeCom<FactorList>();
    auto* editor =
        new CCoefDropDownEx({lineFactors, other, edited}, AsUnknown(document.Get()), "MTCH", 1, 1984);
    const DialogDriver page = Open(editor);

    EXPECT_THAT(Column(page, IDC_FACTOR_BASE_LIST, 0), ElementsAre("П", "Б", "Б"));
    EXPECT_THAT(Column(page, IDC_FACTOR_BASE_LIST, 1),
                ElementsAre("Мой коэффициент", "Стесненные условия", "Зимнее удорожание"));
    EXPECT_THAT(Column(page, IDC_FACTOR_APPLIED_LIST, 1), ElementsAre("Первый", "Второй"));
    EXPECT_EQ(page.TextOf(IDC_FACTOR_NAME), "Первый");
    EXPECT_FALSE(page.Item(IDC_FACTOR_UP).IsEnabled());
    EXPECT_TRUE(page.Item(IDC_FACTOR_DOWN).IsEnabled());

    // Add a coefficient of the database before the second, rename it, move it up, then delete the first.
    SelectRow(page, IDC_FACTOR_APPLIED_LIST, 1);
    EXPECT_EQ(page.TextOf(IDC_FACTOR_NAME), "Второй");
    SelectRow(page, IDC_FACTOR_BASE_LIST, 1);
    page.Click(IDC_FACTOR_APPLY);
    EXPECT_THAT(Column(page, IDC_FACTOR_APPLIED_LIST, 1),
                ElementsAre("Первый", "Стесненные условия", "Второй"));
    page.Type(IDC_FACTOR_NAME, "Стесненность");
    EXPECT_EQ(page.ListText(IDC_FACTOR_APPLIED_LIST, 1, 1), "Стесненность")
        << "the name shows as it is typed";
    page.Type(IDC_FACTOR_KZP, "1,2");
    SelectRow(page, IDC_FACTOR_APPLIED_LIST, 1);
    page.Click(IDC_FACTOR_UP);
    EXPECT_THAT(Column(page, IDC_FACTOR_APPLIED_LIST, 1), ElementsAre("Стесненность", "Первый", "Второй"));
    EXPECT_THAT(Column(page, IDC_FACTOR_APPLIED_LIST, 0), ElementsAre("1", "2", "3"));
    SelectRow(page, IDC_FACTOR_APPLIED_LIST, 1);
    page.Click(IDC_FACTOR_DELETE);
    page.Screenshot("factor_list_editor");
    EXPECT_THAT(CutTexts(sheet->Handle()), IsEmpty());

    // A coefficient of the list into the user base.
    SelectRow(page, IDC_FACTOR_APPLIED_LIST, 1);
    {
        MessageBoxUser user({IDYES});
        page.Click(IDC_FACTOR_TO_BASE);
    }
    EXPECT_THAT(Column(page, IDC_FACTOR_BASE_LIST, 1),
                ElementsAre("Мой коэффициент", "Второй", "Стесненные условия", "Зимнее удорожание"));

    edited->records = editor->Model().Applied();
    ASSERT_TRUE(sheet->Apply());
    EXPECT_THAT(Names(ReadFactorList(lineFactors.Get())), ElementsAre(L"Стесненность", L"Второй"));
    EXPECT_THAT(Names(other->records), ElementsAre(L"Стесненность", L"Второй"));
    EXPECT_EQ(edited->clears, 0) << "a list that holds the records already";
    const std::vector<EXPENSE_FACTOR> written = ReadFactorList(lineFactors.Get());
    EXPECT_EQ(written[0].dblSal, 1.2);
    EXPECT_EQ(written[1].iType, SI_TECH_UNIT) << "a kind that the combo does not offer stays";
    std::vector<EXPENSE_FACTOR> base;
    ASSERT_EQ(ReadFactorFile("C:\\ls.qvv", base), FactorFileStatus::Ok);
    EXPECT_THAT(Names(base), ElementsAre(L"Мой коэффициент", L"Второй"));

    // The next editor finds the base as this one left it, byte for byte.
    const CCoefDropDownEx next({lineFactors}, nullptr, "", 1, 1984);
    ASSERT_EQ(next.Model().UserBase().size(), 2u);
    EXPECT_EQ(std::memcmp(&next.Model().UserBase()[1], &written[1], sizeof written[1]), 0);
}

TEST_F(FactorListEditorTest, ACoefficientOfTheUserBaseGoesWhenTheUserConfirms)
{
    ASSERT_EQ(WriteFactorFile("C:\\ls.qvv", {Factor(L"Первый из базы"), Factor(L"Второй из базы")}),
              FactorFileStatus::Ok);
    const ComPtr<IFormLine> line = AddRate({Factor(L"Первый")});
    const DialogDriver page = Open(new CCoefDropDownEx({QueryAs<ICoefficient>(line)}, nullptr, "", 1, 1984));
    SelectRow(page, IDC_FACTOR_BASE_LIST, 1);
    {
        MessageBoxUser user({IDNO});
        page.Click(IDC_FACTOR_FROM_BASE);
    }
    EXPECT_THAT(Column(page, IDC_FACTOR_BASE_LIST, 1), ElementsAre("Первый из базы", "Второй из базы"));
    SelectRow(page, IDC_FACTOR_BASE_LIST, 0);
    {
        MessageBoxUser user({IDYES});
        page.Click(IDC_FACTOR_FROM_BASE);
        EXPECT_THAT(user.Texts(), ElementsAre(L"Удалить коэффициент из базы?"));
    }
    EXPECT_THAT(Column(page, IDC_FACTOR_BASE_LIST, 1), ElementsAre("Второй из базы"));
    ASSERT_TRUE(sheet->Apply());
    std::vector<EXPENSE_FACTOR> base;
    ASSERT_EQ(ReadFactorFile("C:\\ls.qvv", base), FactorFileStatus::Ok);
    EXPECT_THAT(Names(base), ElementsAre(L"Второй из базы"));
}

TEST_F(FactorListEditorTest, TheBaseListOffersIndexationOnlyWhenTheSettingsAskForIt)
{
    const ComPtr<IFormLine> line = AddRate({});
    _EXTENDED_DATA data = *line->GetData();
    CopyText(data.Expense.wcCode, WideView(devhost::sample::kWater));
    ASSERT_EQ(line->SetData(&data), S_OK);
    const std::vector<ComPtr<ICoefficient>> lists = {QueryAs<ICoefficient>(line)};
    const std::string settings = MakeRegSectionPath("Settings");
    CUniRegistryKey(settings, KeyMode::Write).DeleteValue("FindIndexesForExpenses");
    EXPECT_TRUE(
        CCoefDropDownEx(lists, AsUnknown(document.Get()), "MTCH", 1, 2020).Model().Database().empty());

    CUniRegistryKey(settings, KeyMode::Write).WriteDword("FindIndexesForExpenses", 1);
    const CCoefDropDownEx editor(lists, nullptr, "MTCH", 1, 2020);
    CUniRegistryKey(settings, KeyMode::Write).DeleteValue("FindIndexesForExpenses");
    EXPECT_THAT(Names(editor.Model().Database()), ElementsAre(L"И-101")) << "without a document too";
}

TEST_F(FactorListEditorTest, AnEmptyListOffersNothingToDeleteMoveOrSave)
{
    const DialogDriver page = Open(
        new CCoefDropDownEx({QueryAs<ICoefficient>(AddRate({}))}, AsUnknown(document.Get()), "", 1, 1984));
    for (const int id : {IDC_FACTOR_DELETE, IDC_FACTOR_DOWN, IDC_FACTOR_TO_BASE, IDC_FACTOR_UP})
        EXPECT_FALSE(page.Item(id).IsEnabled()) << id;
    EXPECT_TRUE(page.Item(IDC_FACTOR_APPLY).IsEnabled()) << "the database offers the rate's coefficients";
    EXPECT_TRUE(page.TextOf(IDC_FACTOR_NAME).empty());
}

TEST_F(FactorListEditorTest, ADoubleClickAppliesABaseRowAndDeletesAnAppliedOne)
{
    const ComPtr<IFormLine> line = AddRate({Factor(L"Первый"), Factor(L"Второй")});
    const DialogDriver page =
        Open(new CCoefDropDownEx({QueryAs<ICoefficient>(line)}, AsUnknown(document.Get()), "", 1, 1984));
    const auto doubleClick = [&](int id) {
        NMHDR header{page.Item(id).Handle(), static_cast<UINT_PTR>(id), static_cast<UINT>(NM_DBLCLK)};
        page.Send(WM_NOTIFY, id, &header);
    };
    SelectRow(page, IDC_FACTOR_BASE_LIST, 0);
    doubleClick(IDC_FACTOR_BASE_LIST);
    EXPECT_THAT(Column(page, IDC_FACTOR_APPLIED_LIST, 1),
                ElementsAre("Стесненные условия", "Первый", "Второй"));
    SelectRow(page, IDC_FACTOR_APPLIED_LIST, 2);
    doubleClick(IDC_FACTOR_APPLIED_LIST);
    EXPECT_THAT(Column(page, IDC_FACTOR_APPLIED_LIST, 1), ElementsAre("Стесненные условия", "Первый"));
}

TEST_F(FactorListEditorTest, AKindChangesWhenTheUserPicksOne)
{
    const ComPtr<IFormLine> line = AddRate({Factor(L"Зима", SI_WINTER), Factor(L"Техчасть", SI_TECH_UNIT)});
    const ComPtr<ICoefficient> lineFactors = QueryAs<ICoefficient>(line);
    const DialogDriver page = Open(new CCoefDropDownEx({lineFactors}, nullptr, "", 1, 1984));
    EXPECT_EQ(page.TextOf(IDC_FACTOR_KIND), "Зимнее удорожание");
    page.Choose(IDC_FACTOR_KIND, "НДС");
    SelectRow(page, IDC_FACTOR_APPLIED_LIST, 1);
    EXPECT_EQ(page.TextOf(IDC_FACTOR_KIND), "<Нет>") << "the combo does not offer the technical part";
    page.Click(IDC_FACTOR_SINGLE);
    page.Type(IDC_FACTOR_K, "1,5");
    ASSERT_TRUE(sheet->Apply());

    const std::vector<EXPENSE_FACTOR> written = ReadFactorList(lineFactors.Get());
    EXPECT_EQ(written[0].iType, SI_NDS);
    EXPECT_EQ(written[1].iType, SI_NONE) << "ticking one value chooses no kind";
    EXPECT_EQ(written[1].dblMachSal, 1.5);
    EXPECT_EQ(written[1].fSingle, 1);
}

TEST_F(FactorListEditorTest, ATemplateSavedAndLoadedBringsBackTheSameList)
{
    EXPENSE_FACTOR odd = Factor(L"Необычный", SI_TECH_UNIT, 1.23456789, L"К-17", L"п. 2");
    odd.dblMat2 = 2.5;
    odd.iDefiner = 3;
    const std::vector<EXPENSE_FACTOR> original = {Factor(L"Первый"), odd};
    const ComPtr<IFormLine> line = AddRate(original);
    const ComPtr<ICoefficient> lineFactors = QueryAs<ICoefficient>(line);
    auto* editor = new TemplateEditor({lineFactors}, nullptr, "", 1, 1984);
    editor->templateFile = "C:\\editor_template.qvl";
    const DialogDriver page = Open(editor);
    {
        MessageBoxUser user({IDOK});
        page.Click(IDC_FACTOR_SAVE_TEMPLATE);
        EXPECT_THAT(user.Texts(), ElementsAre(L"Сохранение завершено."));
    }
    SelectRow(page, IDC_FACTOR_APPLIED_LIST, 1);
    page.Click(IDC_FACTOR_DELETE);
    ASSERT_EQ(editor->Model().Applied().size(), 1u);
    {
        MessageBoxUser user({IDOK});
        page.Click(IDC_FACTOR_LOAD_TEMPLATE);
        EXPECT_THAT(user.Texts(), ElementsAre(L"Загрузка завершена."));
    }
    ASSERT_TRUE(sheet->Apply());
    const std::vector<EXPENSE_FACTOR> written = ReadFactorList(lineFactors.Get());
    ASSERT_EQ(written.size(), 2u);
    for (size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(std::memcmp(&written[i], &original[i], sizeof written[i]), 0) << i;

    editor->templateFile = "C:\\нет такого.qvl";
    {
        MessageBoxUser user({IDOK});
        page.Click(IDC_FACTOR_LOAD_TEMPLATE);
        EXPECT_THAT(user.Texts(), ElementsAre(L"Ошибка при загрузке шаблона."));
    }
    EXPECT_EQ(editor->Model().Applied().size(), 2u);

    // A template of a newer version is refused with its own message first.
    editor->templateFile = "C:\\editor_template.qvl";
    ASSERT_EQ(OverwriteStreamStart(L"C:\\editor_template.qvl", L"VERSION", 2), S_OK);
    {
        MessageBoxUser user({IDOK, IDOK});
        page.Click(IDC_FACTOR_LOAD_TEMPLATE);
        EXPECT_THAT(user.Texts(), ElementsAre(L"Не могу загрузить шаблон боле новой версии.",
                                              L"Ошибка при загрузке шаблона."));
    }
    EXPECT_EQ(editor->Model().Applied().size(), 2u);

    // A template cut short, whose count promises more records than it holds, changes nothing either.
    std::vector<EXPENSE_FACTOR> many(3, original[0]);
    ASSERT_EQ(WriteFactorFile(editor->templateFile, many), FactorFileStatus::Ok);
    ASSERT_EQ(WriteFactorFile(editor->templateFile, {}), FactorFileStatus::Ok);
    ASSERT_EQ(OverwriteStreamStart(L"C:\\editor_template.qvl", L"FACTORS", 1000000), S_OK);
    MessageBoxUser user({IDOK});
    page.Click(IDC_FACTOR_LOAD_TEMPLATE);
    EXPECT_THAT(user.Texts(), ElementsAre(L"Ошибка при загрузке шаблона."));
    EXPECT_EQ(editor->Model().Applied().size(), 2u);
}

TEST_F(FactorListEditorTest, AUserBaseThatCouldNotBeReadWholeIsLeftAsItWas)
{
    ASSERT_EQ(WriteFactorFile("C:\\ls.qvv", {Factor(L"Мой коэффициент")}), FactorFileStatus::Ok);
    const HANDLE held = CreateFileA("C:\\ls.qvv", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const ComPtr<IFormLine> line = AddRate({Factor(L"Первый")});
    auto* editor = new CCoefDropDownEx({QueryAs<ICoefficient>(line)}, nullptr, "", 1, 1984);
    CloseHandle(held);
    const DialogDriver page = Open(editor);
    EXPECT_THAT(Column(page, IDC_FACTOR_BASE_LIST, 1), IsEmpty());
    {
        MessageBoxUser user({IDYES});
        page.Click(IDC_FACTOR_TO_BASE);
    }
    ASSERT_TRUE(sheet->Apply());
    std::vector<EXPENSE_FACTOR> base;
    ASSERT_EQ(ReadFactorFile("C:\\ls.qvv", base), FactorFileStatus::Ok);
    EXPECT_THAT(Names(base), ElementsAre(L"Мой коэффициент"));
}

TEST_F(FactorListEditorTest, TheMastersEditorLocksWhatTheMasterKeepsAndHandsItTheList)
{
    const ComPtr<IFormLine> line = AddRate({});
    const std::vector<EXPENSE_FACTOR> records = {Factor(L"Коэффициенты пересчета", SI_INDEXING),
                                                 Factor(L"Поправочные коэффициенты", SI_NONE)};
    const auto master = MakeCom<MtsnMaster>();
    auto* editor = new CCoefDropDownEx(master.Get(), line.Get(), &records, AsUnknown(document.Get()));
    const DialogDriver page = Open(editor);

    EXPECT_EQ(page.Item(IDC_FACTOR_KIND).Send(CB_GETCOUNT), 0);
    for (const int id :
         {IDC_FACTOR_TO_BASE, IDC_FACTOR_FROM_BASE, IDC_FACTOR_ON_DIRECT, IDC_FACTOR_SINGLE, IDC_FACTOR_KIND,
          IDC_FACTOR_NAME, IDC_FACTOR_SAVE_TEMPLATE, IDC_FACTOR_LOAD_TEMPLATE})
        EXPECT_FALSE(page.Item(id).IsEnabled()) << id;
    EXPECT_THAT(Column(page, IDC_FACTOR_BASE_LIST, 0), ElementsAre("Б", "Б")) << "no user base";
    page.Screenshot("factor_list_editor_mtsn");
    EXPECT_THAT(CutTexts(page.Handle()), IsEmpty());

    SelectRow(page, IDC_FACTOR_BASE_LIST, 0);
    page.Click(IDC_FACTOR_APPLY);
    EXPECT_THAT(Column(page, IDC_FACTOR_APPLIED_LIST, 1),
                ElementsAre("Коэффициенты пересчета", "Поправочные коэффициенты"));
    SelectRow(page, IDC_FACTOR_APPLIED_LIST, 1);
    for (const int id : {IDC_FACTOR_SINGLE, IDC_FACTOR_KIND, IDC_FACTOR_NAME, IDC_FACTOR_ON_DIRECT})
        EXPECT_FALSE(page.Item(id).IsEnabled()) << "still locked after showing another record: " << id;
    ASSERT_TRUE(sheet->Apply());

    ASSERT_EQ(master->applied.size(), 1u);
    EXPECT_EQ(master->lines[0], line.Get());
    const std::vector<EXPENSE_FACTOR>& handed = master->applied[0];
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0].iType, SI_INDEXING);
    EXPECT_EQ(handed[1].dblSal, 1.15);
    EXPECT_EQ(handed[1].dblMachSal, 1.15);
    EXPECT_EQ(GetFileAttributesA("C:\\ls.qvv"), INVALID_FILE_ATTRIBUTES) << "a master's editor has no base";
}

} // namespace
