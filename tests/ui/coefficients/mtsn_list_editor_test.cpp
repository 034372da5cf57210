// The coefficient list editor as the MTSN master opens it in the host's sheet for one rate, over the groups
// of coefficients that the master spreads over the rate's rows: every name shows whole.

#include "devhost/reference/reference_server.h"
#include "devhost/ui/property_sheet.h"
#include "master/jobkinds/coeff_page_launcher.h"
#include "tests/master/mtsn/mtsn_table.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/text_fit.h"
#include "ui/coefficients/coeff_page_launcher.h"
#include "ui/coefficients/coefficient_editor_ids.h"

#include <gmock/gmock.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

using testing::Contains;
using testing::IsEmpty;

class MtsnListEditorTest : public MtsnTableTest
{
protected:
    MtsnListEditorTest()
    {
        // The editor's base lies in the root of the current drive: here the private drive C.
        GetCurrentDirectoryA(MAX_PATH, m_folder);
        SetCurrentDirectoryA("C:\\");
        InstallCoefficientDialogs();
    }
    ~MtsnListEditorTest() override
    {
        SetCoeffPageLauncher(m_launcher);
        SetCurrentDirectoryA(m_folder);
    }

    static std::vector<std::string> Column(const DialogDriver& page, int id, int column)
    {
        std::vector<std::string> texts;
        const int rows = static_cast<int>(page.Item(id).Send(LVM_GETITEMCOUNT));
        for (int row = 0; row < rows; ++row)
            texts.push_back(page.ListText(id, row, column));
        return texts;
    }

    devhost::ReferenceServer server;
    ComPtr<devhost::PropertySheet> sheet = MakeCom<devhost::PropertySheet>();

private:
    ICoeffPageLauncher* m_launcher = GetCoeffPageLauncher();
    char m_folder[MAX_PATH] = {};
};

TEST_F(MtsnListEditorTest, TheEditorOfARateShowsTheNamesOfItsGroupsWhole)
{
    // A new rate of its own rows has its groups of coefficients, two of which differ only at their end.
    const int32_t id = Insert(LT_EXPENSE, 2)->GetLineID();
    ASSERT_EQ(master->FillPropertySheet(sheet.Get(), 1, &id), S_OK);
    sheet->Open();
    ASSERT_TRUE(sheet->Select("Коэффициенты"));
    const DialogDriver page = sheet->CurrentPage();
    page.Screenshot("mtsn_factor_list_editor");

    const std::vector<std::string> applied = Column(page, IDC_FACTOR_APPLIED_LIST, 1);
    EXPECT_THAT(applied, Contains("Коэффициенты зимних удорожаний"));
    EXPECT_THAT(applied, Contains("Коэффициенты зимних удорожаний материалов"));
    const CWindowRef list = page.Item(IDC_FACTOR_APPLIED_LIST);
    const int room = static_cast<int>(list.Send(LVM_GETCOLUMNWIDTH, 1));
    // A cell keeps a margin of its own on either side of its text.
    const int margins = 2 * GetSystemMetrics(SM_CXEDGE) + 8;
    for (const std::string& name : applied)
        EXPECT_LE(static_cast<int>(list.Send(LVM_GETSTRINGWIDTHA, 0, name.c_str())) + margins, room) << name;
    EXPECT_THAT(CutTexts(page.Handle()), IsEmpty());
}

} // namespace
