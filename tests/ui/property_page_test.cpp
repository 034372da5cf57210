#include "common/property_page.h"
#include "common/resource_proxy.h"
#include "devhost/ui/property_sheet.h"
#include "platform/automation.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/text_fit.h"
#include "tests/support/message_boxes.h"
#include "tests/ui/test_page_ids.h"
#include "ui/number_field.h"
#include "ui/pages/page_wrapper.h"
#include "ui/pages/values_page.h"
#include "ui/resource_ids.h"

#include <gmock/gmock.h>

#include <clocale>

using testing::ElementsAre;

namespace {

/// What the test page applies.
struct Applied
{
    int count = 0;
    std::string text;
    double number = 0.0;
};

class CTestPage : public CDlgPropBase
{
public:
    CTestPage(std::string title, Applied& applied, UINT templateId = IDD_TEST_PAGE)
        : CDlgPropBase(std::move(title), {}, templateId), m_applied(applied)
    {
    }

    std::string m_text = "Бетон";
    double m_number = 2.5;

protected:
    void DoDataExchange(CDataExchange& exchange) override
    {
        DDX_Text(exchange, IDC_TEST_TEXT, m_text);
        DDX_TextLocaleDouble(exchange, IDC_TEST_NUMBER, m_number);
    }

    void OnOK() override
    {
        ++m_applied.count;
        m_applied.text = m_text;
        m_applied.number = m_number;
    }

private:
    Applied& m_applied;
};

class PropertyPageTest : public testing::Test
{
protected:
    /// A page with its first reference held by the test.
    ComPtr<IDlgPropBase> NewPage(const std::string& title, UINT templateId = IDD_TEST_PAGE)
    {
        return ComPtr<IDlgPropBase>(new CTestPage(title, applied, templateId));
    }

    Applied applied;
    ComPtr<devhost::PropertySheet> sheet = MakeCom<devhost::PropertySheet>();
};

TEST_F(PropertyPageTest, TheSheetShowsItsPagesAsChildrenAndAppliesWhatWasTyped)
{
    ThrowIfFailed(sheet->AddPage(NewPage("Первая").Get(), AddPageFlag::None));
    ThrowIfFailed(sheet->AddPage(NewPage("Вторая").Get(), AddPageFlag::OpenHere));
    sheet->Open();
    EXPECT_THAT(sheet->Titles(), ElementsAre("Первая", "Вторая"));

    const DialogDriver page = sheet->CurrentPage();
    EXPECT_EQ(page.Handle(), sheet->Page(1).GetWindow()) << "the flag opens the sheet on its page";
    EXPECT_TRUE(page.Style() & WS_CHILD);
    EXPECT_FALSE(page.Style() & WS_CAPTION);
    EXPECT_EQ(sheet->Page(1).GetState(), 1);
    EXPECT_EQ(sheet->Page(0).GetState(), 0);
    EXPECT_EQ(page.TextOf(IDC_TEST_NUMBER), "2,5");

    page.Type(IDC_TEST_TEXT, "Щебень");
    page.Type(IDC_TEST_NUMBER, "3.75");
    page.Screenshot("property_sheet");
    EXPECT_THAT(CutTexts(page.Handle()), testing::IsEmpty());
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), locale) << "numbers are read without the C locale";
    EXPECT_EQ(applied.count, 1) << "a page that was never shown is not applied";
    EXPECT_EQ(applied.text, "Щебень");
    EXPECT_EQ(applied.number, 3.75);
    EXPECT_EQ(page.TextOf(IDC_TEST_NUMBER), "3,75") << "the separator becomes the user's";
}

TEST_F(PropertyPageTest, APageThatRefusesANumberAppliesNothingAndKeepsTheFocus)
{
    ThrowIfFailed(sheet->AddPage(NewPage("Первая").Get(), AddPageFlag::None));
    ThrowIfFailed(sheet->AddPage(NewPage("Вторая").Get(), AddPageFlag::None));
    sheet->Open();
    const DialogDriver page = sheet->CurrentPage();
    page.Type(IDC_TEST_TEXT, "Щебень");
    page.Type(IDC_TEST_NUMBER, "3,75 м");

    MessageBoxUser boxes({IDOK, IDOK});
    EXPECT_FALSE(sheet->Apply());
    EXPECT_EQ(applied.count, 0);
    EXPECT_EQ(page.FocusedId(), IDC_TEST_NUMBER);
    EXPECT_FALSE(sheet->Select("Вторая")) << "nor can the page be left";
    EXPECT_EQ(sheet->CurrentPage().Handle(), page.Handle());
    EXPECT_THAT(boxes.Texts(), ElementsAre(L"Введите число.", L"Введите число."));
}

TEST_F(PropertyPageTest, EscapeInAPageCancelsTheSheet)
{
    ThrowIfFailed(sheet->AddPage(NewPage("Первая").Get(), AddPageFlag::None));
    ModalUser user([&](DialogDriver) {
        DialogDriver page = sheet->CurrentPage();
        page.Type(IDC_TEST_TEXT, "Щебень");
        page.Press(VK_ESCAPE);
    });
    EXPECT_EQ(sheet->DoModal(), IDCANCEL);
    EXPECT_EQ(applied.count, 0);
}

TEST_F(PropertyPageTest, APageMakesOneWindowAndAnswersForItBeforeItHasOne)
{
    const ComPtr<IDlgPropBase> page = NewPage("Первая");
    EXPECT_TRUE(page->SaveData()) << "nothing to read yet";
    EXPECT_EQ(page->GetWindow(), nullptr);

    ThrowIfFailed(sheet->AddPage(page.Get(), AddPageFlag::None));
    sheet->Open();
    const HWND window = page->GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(page->Create(sheet->Handle()), S_OK);
    EXPECT_EQ(page->GetWindow(), window);
}

TEST_F(PropertyPageTest, APageWithoutItsTemplateFailsToCreate)
{
    const ComPtr<IDlgPropBase> page = NewPage("Без шаблона", /*templateId=*/9999);
    EXPECT_EQ(page->Create(nullptr), E_FAIL);
    EXPECT_EQ(page->GetWindow(), nullptr);
    EXPECT_THROW(
        {
            ThrowIfFailed(sheet->AddPage(page.Get(), AddPageFlag::None));
            sheet->Open();
        },
        ECOMError);
}

std::wstring TitleOf(IDlgPropBase& page)
{
    Bstr text;
    ThrowIfFailed(page.GetTitle(text.Put()));
    return text.Text();
}

std::wstring CaptionOf(IDlgPropBase& page)
{
    Bstr text;
    ThrowIfFailed(page.GetCaption(text.Put()));
    return text.Text();
}

TEST_F(PropertyPageTest, ANewPageIsUntitledInNoCategoryAndKeepsWhatTheHostSets)
{
    const ComPtr<IDlgPropBase> page(new CDlgPropBase);
    GUID category = PageCategory::Cell;
    EXPECT_EQ(TitleOf(*page), L"<Нет названия>");
    EXPECT_EQ(CaptionOf(*page), L"<Нет названия>");
    page->GetCategoryGuid(&category);
    EXPECT_EQ(category, GUID_NULL);

    page->SetCategory(PageCategory::Line, PageCategory::Calculation, L"Строка");
    page->SetTitle(L"Ресурсы");
    page->SetCategoryIds(1, 2, 3, 4);
    GUID parent{};
    int ids[4] = {};
    page->GetCategoryGuid(&category);
    page->GetParentCategoryGuid(&parent);
    page->GetCategoryIds(&ids[0], &ids[1], &ids[2], &ids[3]);
    EXPECT_EQ(category, PageCategory::Line);
    EXPECT_EQ(parent, PageCategory::Calculation);
    EXPECT_EQ(CaptionOf(*page), L"Строка");
    EXPECT_EQ(TitleOf(*page), L"Ресурсы");
    EXPECT_THAT(ids, ElementsAre(1, 2, 3, 4));

    page->SetTitle(nullptr);
    EXPECT_EQ(TitleOf(*page), L"");
    EXPECT_EQ(page->GetTitle(nullptr), E_POINTER);
    EXPECT_EQ(page->GetCategoryGuid(nullptr), E_POINTER);
    EXPECT_EQ(page->GetCategoryIds(&ids[0], nullptr, &ids[2], &ids[3]), E_POINTER);
}

/// A page whose template is in the resource library.
class CTotalValuesPage : public CValuesPage
{
public:
    CTotalValuesPage() : CValuesPage("Итого", {}) {}

protected:
    std::vector<ShownValue> Values() const override
    {
        return {{"Наименование", "Итого по разделу 1"}, {"Прямые затраты", FormatUserNumber(1234.5)}};
    }
};

TEST_F(PropertyPageTest, AValuesPageComesFromTheLibraryAndShowsItsRows)
{
    ThrowIfFailed(sheet->AddPage(ComPtr<IDlgPropBase>(new CTotalValuesPage).Get(), AddPageFlag::None));
    sheet->Open();
    EXPECT_EQ(GetCurrentResourceHandle(), GetOwnResourceInstance()) << "the handle is back";

    const DialogDriver page = sheet->CurrentPage();
    const CWindowRef list = page.Item(IDC_VALUES);
    ASSERT_EQ(list.Send(LVM_GETITEMCOUNT), 2);
    EXPECT_EQ(page.ListText(IDC_VALUES, 0, 1), "Итого по разделу 1");
    EXPECT_EQ(page.ListText(IDC_VALUES, 1, 0), "Прямые затраты");
    EXPECT_EQ(page.ListText(IDC_VALUES, 1, 1), "1234,5");
    page.Screenshot("values_page");
    EXPECT_THAT(CutTexts(page.Handle()), testing::IsEmpty());
}

TEST_F(PropertyPageTest, ACancelCommandOfAPageReachesTheSheet)
{
    ThrowIfFailed(sheet->AddPage(NewPage("Первая").Get(), AddPageFlag::None));
    ModalUser user([&](DialogDriver) { sheet->CurrentPage().Send(WM_COMMAND, IDCANCEL); });
    EXPECT_EQ(sheet->DoModal(), IDCANCEL);
}

TEST_F(PropertyPageTest, AWrappedPageIsAppliedWithOkAndLeftAloneWithCancel)
{
    MessageBoxUser boxes({IDOK});
    ModalUser user([](DialogDriver wrapper) {
        EXPECT_EQ(wrapper.Text(), "Конструктор строки коэффициентов");
        const DialogDriver page(FindWindowExA(wrapper.Handle(), nullptr, "#32770", nullptr));
        page.Type(IDC_TEST_NUMBER, "много");
        wrapper.Click(IDOK);
        EXPECT_EQ(page.FocusedId(), IDC_TEST_NUMBER);
        page.Type(IDC_TEST_NUMBER, "4,25");
        wrapper.Screenshot("page_wrapper");
        EXPECT_THAT(CutTexts(wrapper.Handle()), testing::IsEmpty());
        wrapper.Click(IDOK);
    });
    const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
    CDlgPropBaseWrapper wrapper("Конструктор строки коэффициентов", NewPage("Первая").Get());
    ASSERT_EQ(wrapper.DoModal(), IDOK);
    EXPECT_EQ(applied.count, 1);
    EXPECT_EQ(applied.number, 4.25);

    user.Then([](DialogDriver wrapper) { wrapper.Click(IDCANCEL); });
    CDlgPropBaseWrapper cancelled("Конструктор строки коэффициентов", NewPage("Первая").Get());
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(applied.count, 1);
}

TEST(ResourceHandleSwitchTest, SwitchesNestAndASwitchFromNoHandleRestoresNothing)
{
    const HINSTANCE own = GetOwnResourceInstance();
    const HINSTANCE library = GetResourceProxy().GetResourceHandle();
    {
        const CResourceHandleSwitch outer(library);
        {
            const CResourceHandleSwitch inner(own);
            EXPECT_EQ(GetCurrentResourceHandle(), own);
        }
        EXPECT_EQ(GetCurrentResourceHandle(), library);
    }
    EXPECT_EQ(GetCurrentResourceHandle(), own);

    SetCurrentResourceHandle(nullptr);
    {
        const CResourceHandleSwitch fromNothing(library);
    }
    EXPECT_EQ(GetCurrentResourceHandle(), library);
    SetCurrentResourceHandle(own);
}

} // namespace
