// The coefficient list editor as the MTSN master opens it for a rate, over the coefficients it spreads over
// the rate's rows.

#include "devhost/ui/property_sheet.h"
#include "tests/master/mtsn/mtsn_table.h"
#include "tests/ui/gallery/gallery.h"

#include <gtest/gtest.h>

namespace {

class MtsnGalleryTest : public MtsnTableTest
{
protected:
    const CoefficientDialogsInstalled dialogs;
};

TEST_F(MtsnGalleryTest, TheListEditorOfARate)
{
    const int32_t rate = Insert(LT_EXPENSE, 2)->GetLineID();
    const ComPtr<devhost::PropertySheet> sheet = MakeCom<devhost::PropertySheet>();
    ASSERT_EQ(master->FillPropertySheet(sheet.Get(), 1, &rate), S_OK);
    sheet->Open();
    ASSERT_TRUE(sheet->Select("Коэффициенты"));
    ExpectShownWhole(sheet->CurrentPage(), "mtsn_factor_list_editor");
}

} // namespace
