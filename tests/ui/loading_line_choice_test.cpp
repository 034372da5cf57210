// A loaded record that has both a loading and an unloading price: the user chooses which line it becomes.

#include "devhost/reference/reference_server.h"
#include "host/line_kinds.h"
#include "host/reference_objects.h"
#include "master/resources/load_unload_line_key.h"
#include "refdb/facade.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/loading_record.h"
#include "tests/support/text_fit.h"
#include "ui/resource_ids.h"

#include <gmock/gmock.h>

namespace {

class LoadingLineChoiceTest : public InProcessMasterTest
{
protected:
    devhost::ReferenceServer server;
    int32_t position = Add(LT_TEXT)->GetLineID();
};

} // namespace

TEST_F(LoadingLineChoiceTest, TheUserChoosesTheLineOfARecordWithBothPrices)
{
    const ComPtr<IQVExpObject> record = BufferedLoading(server, -1, 3.5);
    ASSERT_TRUE(record);
    LINE_TYPE_KEY key{};
    {
        ModalUser user([](DialogDriver selection) {
            selection.Screenshot("loading_line_choice");
            EXPECT_THAT(CutTexts(selection.Handle()), testing::IsEmpty());
            selection.Choose(IDC_LINE_TYPES, "Разгрузка");
            selection.Click(IDOK);
        });
        ASSERT_TRUE(AddLineFromRecord(*master, position, *record.Get(), key));
    }
    EXPECT_EQ(key.iTypeID, kBase + LT_LOAD_UNLOAD);
    EXPECT_EQ(key.iKey, 1);

    ModalUser user([](DialogDriver selection) { selection.Click(IDCANCEL); });
    EXPECT_FALSE(AddLineFromRecord(*master, position, *record.Get(), key))
        << "a cancelled choice adds nothing";
}
