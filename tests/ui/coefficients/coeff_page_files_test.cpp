// The coefficient files of the coefficients page of Corvant.dll, as a user saves and loads them: templates
// by name through the file dialogs, and one coefficient at a time into the user base.

#include "host/host_services.h"
#include "platform/class_factory.h"
#include "tests/support/message_boxes.h"
#include "tests/ui/coefficients/coeff_page_fixture.h"
#include "tests/ui/coefficients/factor_samples.h"
#include "ui/coefficients/coefficient_files.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

/// The host's storage service of an installation where the user may not open the file.
class RefusingStorageService : public ComObject<IStorageFactory>
{
public:
    HRESULT STDMETHODCALLTYPE CreateStorage(const wchar_t*, int32_t, IStorage**) override
    {
        return E_ACCESSDENIED;
    }
    HRESULT STDMETHODCALLTYPE OpenStorage(const wchar_t*, int32_t, IStorage**) override
    {
        return E_ACCESSDENIED;
    }
};

class CoeffPageFilesTest : public CoeffPageFilesFixture
{
protected:
    CoeffPageFilesTest() : CoeffPageFilesFixture(L"corvant_page_files_") {}

    /// The names of the page's entries, in its order, as the user reads them who selects each in turn.
    static std::vector<std::wstring> Shown(const DialogDriver& page)
    {
        const CWindowRef list = page.Item(IDC_COEFF_LIST);
        const CWindowRef inner = list.Item(kInnerList);
        std::vector<std::wstring> names;
        for (LRESULT row = 0; row < inner.Send(LB_GETCOUNT); ++row) {
            inner.Send(LB_SETCURSEL, row);
            list.Send(WM_COMMAND, MAKEWPARAM(kInnerList, LBN_SELCHANGE), inner.Handle());
            names.push_back(ToWide(page.TextOf(IDC_COEFF_NAME)));
        }
        return names;
    }
};

TEST_F(CoeffPageFilesTest, ATemplateSavedAndLoadedAgainBringsBackTheSameList)
{
    const ComPtr<IFormLine> rate = AddRate({Factor(SI_TECH_UNIT, L"Стеснённые условия", 1.15),
                                            Factor(SI_NONE, L"Высота", 1.1), Factor(SI_PROFIT, L"СП", 0.5)});
    const DialogDriver page = OpenPage(rate.Get());
    const std::vector<std::wstring> listed = Shown(page);
    ASSERT_THAT(listed, ElementsAre(L"Стеснённые условия", L"Высота", L"СП"));
    {
        ModalUser user(ChooseFile(Path("шаблон.qvl")));
        MessageBoxUser boxes({IDOK});
        page.Click(IDC_COEFF_SAVE_TEMPLATE);
        EXPECT_THAT(boxes.Texts(), ElementsAre(L"Сохранение успешно завершено."));
    }
    std::vector<EXPENSE_FACTOR> saved;
    ASSERT_EQ(ReadFactorFile(Path("шаблон.qvl"), saved), FactorFileStatus::Ok);
    EXPECT_THAT(Names(saved), ElementsAre(L"Стеснённые условия", L"Высота", L"СП"));

    Press(page, "Удалить");
    Press(page, "Удалить");
    ASSERT_EQ(Shown(page).size(), 1u);
    {
        ModalUser user(ChooseFile(Path("шаблон.qvl")));
        MessageBoxUser boxes({IDOK});
        page.Click(IDC_COEFF_LOAD_TEMPLATE);
        EXPECT_THAT(boxes.Texts(), ElementsAre(L"Загрузка успешно завершена."));
    }
    EXPECT_EQ(Shown(page), listed);
}

TEST_F(CoeffPageFilesTest, ATemplateThatCannotBeReadChangesNothingAndSaysSo)
{
    const ComPtr<IFormLine> rate = AddRate({Factor(SI_NONE, L"Высота", 1.1)});
    const DialogDriver page = OpenPage(rate.Get());
    ASSERT_EQ(WriteFactorFile(Path("целый.qvl"), {Factor(SI_NONE, L"Из шаблона", 2)}), FactorFileStatus::Ok);
    std::filesystem::copy_file(ToWide(Path("целый.qvl")), ToWide(Path("обрезанный.qvl")));
    const auto cut = std::filesystem::path(ToWide(Path("обрезанный.qvl")));
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 700);
    const std::string before = Bytes(Path("обрезанный.qvl"));

    ModalUser user(ChooseFile(Path("обрезанный.qvl")));
    MessageBoxUser boxes({IDOK});
    page.Click(IDC_COEFF_LOAD_TEMPLATE);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_THAT(boxes.Texts()[0], testing::HasSubstr(L"Шаблон не загружен"));
    EXPECT_THAT(Shown(page), ElementsAre(L"Высота"));
    EXPECT_EQ(Bytes(Path("обрезанный.qvl")), before);
}

TEST_F(CoeffPageFilesTest, ACoefficientIsStoredInTheUserBaseOnceAndABaseNotReadWholeIsLeftAlone)
{
    const ComPtr<IFormLine> rate = AddRate({Factor(SI_TECH_UNIT, L"Стеснённые условия", 1.15)});
    const DialogDriver page = OpenPage(rate.Get());
    for (int time = 0; time < 2; ++time) {
        MessageBoxUser boxes({IDYES});
        Press(page, "Сохранить коэффициент в базу");
        EXPECT_THAT(boxes.Texts(), ElementsAre(L"Сохранить коэффициент в базу?"));
    }
    std::vector<EXPENSE_FACTOR> base;
    ASSERT_EQ(ReadFactorFile(Path("lc.qvv"), base), FactorFileStatus::Ok);
    EXPECT_THAT(Names(base), ElementsAre(L"Стеснённые условия"));

    // Another program of the user wrote a newer base.
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(ToWide(Path("lc.qvv")).c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                             nullptr, 0, root.Put()),
              S_OK);
    ComPtr<IStream> version;
    ASSERT_EQ(root->OpenStream(L"VERSION", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, version.Put()),
              S_OK);
    const int32_t newer = 2;
    ASSERT_EQ(version->Write(&newer, sizeof newer, nullptr), S_OK);
    version = nullptr;
    root = nullptr;
    const std::string before = Bytes(Path("lc.qvv"));
    MessageBoxUser boxes({IDYES, IDOK});
    Press(page, "Сохранить коэффициент в базу");
    EXPECT_THAT(boxes.Texts(), ElementsAre(L"Сохранить коэффициент в базу?",
                                           L"Не могу загрузить шаблон более новой версии."));
    EXPECT_EQ(Bytes(Path("lc.qvv")), before);
}

TEST_F(CoeffPageFilesTest, AUserBaseThatTheStorageServiceRefusesIsNamedSoAndLeftAlone)
{
    const ComPtr<IFormLine> rate = AddRate({Factor(SI_TECH_UNIT, L"Стеснённые условия", 1.15)});
    const DialogDriver page = OpenPage(rate.Get());
    ASSERT_EQ(WriteFactorFile(Path("lc.qvv"), {Factor(SI_NONE, L"Из базы", 2)}), FactorFileStatus::Ok);
    const std::string before = Bytes(Path("lc.qvv"));
    host.Offer(CLSID_StorageFactory, MakeCom<ClassFactory>([](IUnknown* outer, REFIID iid, void** result) {
                   return CreateComInstance<RefusingStorageService>(outer, iid, result);
               }));
    MessageBoxUser boxes({IDYES, IDOK});
    Press(page, "Сохранить коэффициент в базу");
    EXPECT_THAT(
        boxes.Texts(),
        ElementsAre(L"Сохранить коэффициент в базу?",
                    L"Нет доступа к файлу пользовательской базы. Проверьте права доступа к файлу lc.qvv"));
    EXPECT_EQ(Bytes(Path("lc.qvv")), before);
}

TEST_F(CoeffPageFilesTest, ATemplateOfANewerVersionIsRefusedInTheTemplatesOwnWords)
{
    const ComPtr<IFormLine> rate = AddRate({Factor(SI_NONE, L"Высота", 1.1)});
    const DialogDriver page = OpenPage(rate.Get());
    ASSERT_EQ(WriteFactorFile(Path("новый.qvl"), {Factor(SI_NONE, L"Из шаблона", 2)}), FactorFileStatus::Ok);
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(ToWide(Path("новый.qvl")).c_str(), nullptr,
                                 STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.Put()),
                  S_OK);
        ComPtr<IStream> version;
        ASSERT_EQ(
            root->OpenStream(L"VERSION", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, version.Put()),
            S_OK);
        const int32_t newer = 2;
        ASSERT_EQ(version->Write(&newer, sizeof newer, nullptr), S_OK);
    }
    ModalUser user(ChooseFile(Path("новый.qvl")));
    MessageBoxUser boxes({IDOK});
    page.Click(IDC_COEFF_LOAD_TEMPLATE);
    EXPECT_THAT(boxes.Texts(), ElementsAre(L"Не могу загрузить шаблон боле новой версии."));
    EXPECT_THAT(Shown(page), ElementsAre(L"Высота"));
}

} // namespace
