// The coefficient windows of the regional master.

#include "devhost/ui/property_sheet.h"
#include "host/coefficient_interfaces.h"
#include "tests/master/regional/regional_table.h"
#include "tests/ui/gallery/gallery.h"

#include <gtest/gtest.h>

namespace {

class RegionalGalleryTest : public RegionalTableTest
{
protected:
    const CoefficientDialogsInstalled dialogs;
};

TEST_F(RegionalGalleryTest, TheCoefficientsPageOfTheMtsnNorms)
{
    const ComPtr<IFormLine> rate = Insert(LT_EXPENSE, 2);
    IUnknown* providers[] = {rate.Get()};
    const ComPtr<devhost::PropertySheet> sheet = MakeCom<devhost::PropertySheet>();
    ASSERT_EQ(QueryAs<IQVCoeffToolbarData>(static_cast<CQVKMaster*>(master))
                  ->OpenFactorsDialog(sheet.Get(), 1, providers, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                                      nullptr, 0, nullptr, 0, L"", 2020, 1, L"", 2020, L"", nullptr, nullptr,
                                      1, nullptr),
              S_OK);
    sheet->Open();
    ASSERT_TRUE(sheet->Select("Коэффициенты"));
    ExpectShownWhole(sheet->CurrentPage(), "regional_coefficients_page");
}

TEST_F(RegionalGalleryTest, TheSheetOfAStandAloneMaterial)
{
    // The page edits the coefficients of the selected rates and lines of coefficients only: a material's
    // opens with an empty list.
    const int32_t material = Insert(LT_MATERIAL)->GetLineID();
    const ComPtr<devhost::PropertySheet> sheet = MakeCom<devhost::PropertySheet>();
    ASSERT_EQ(master->FillPropertySheet(sheet.Get(), 1, &material), S_OK);
    sheet->Open();
    ASSERT_TRUE(sheet->Select("Коэффициенты"));
    ExpectShownWhole(sheet->CurrentPage(), "regional_material_coefficients");
}

} // namespace
