// The coefficients page that the toolbar opens for the lines of a regional table: the page of the MTSN
// norms, with their kinds of coefficients and without the line's state.

#include "tests/master/regional/regional_table.h"
#include "tests/ui/coefficients/coeff_page_fixture.h"
#include "ui/coefficients/coeff_page_launcher.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

class RegionalPageTest : public RegionalTableTest
{
protected:
    RegionalPageTest() { InstallCoefficientDialogs(); }

    HRESULT Open(IFormLine* line)
    {
        IUnknown* providers[] = {line};
        return QueryAs<IQVCoeffToolbarData>(static_cast<CQVKMaster*>(master))
            ->OpenFactorsDialog(sheet.Get(), line ? 1 : 0, line ? providers : nullptr, 0, nullptr, 0, nullptr,
                                0, nullptr, 0, nullptr, 0, nullptr, 0, L"", 2020, 1, L"", 2020, L"", nullptr,
                                nullptr, 1, nullptr);
    }

    ComPtr<devhost::PropertySheet> sheet = MakeCom<devhost::PropertySheet>();
};

TEST_F(RegionalPageTest, TheToolbarOpensThePageOfTheMtsnNorms)
{
    const ComPtr<IFormLine> rate = Insert(LT_EXPENSE, 2);
    ASSERT_EQ(Open(rate.Get()), S_OK);
    sheet->Open();
    ASSERT_TRUE(sheet->Select("Коэффициенты"));
    const DialogDriver page = sheet->CurrentPage();
    const std::vector<std::string> types = page.ComboItems(IDC_COEFF_TYPE);
    EXPECT_NE(std::ranges::find(types, "зимнее удорожание"), types.end()) << "the kinds of the MTSN norms";
    EXPECT_FALSE(page.IsShown(IDC_COEFF_LINE_STATE)) << "no state of the line";
}

TEST_F(RegionalPageTest, ThePageNeedsItsTwoTexts)
{
    const ComPtr<IFormLine> rate = Insert(LT_EXPENSE, 2);
    IUnknown* providers[] = {rate.Get()};
    const auto toolbar = QueryAs<IQVCoeffToolbarData>(static_cast<CQVKMaster*>(master));
    EXPECT_EQ(toolbar->OpenFactorsDialog(sheet.Get(), 1, providers, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                                         nullptr, 0, nullptr, 0, L"", 2020, 1, nullptr, 2020, L"", nullptr,
                                         nullptr, 1, nullptr),
              E_INVALIDARG);
    EXPECT_TRUE(sheet->Titles().empty());
}

} // namespace
