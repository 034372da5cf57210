// A loaded record that has both a loading and an unloading price: the user chooses which line it becomes.

#include "devhost/reference/reference_server.h"
#include "host/line_kinds.h"
#include "host/reference_objects.h"
#include "master/expense/rate_line_groups.h"
#include "refdb/facade.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/text_fit.h"
#include "ui/resource_ids.h"

#include <gmock/gmock.h>

namespace {

class LoadingLineChoiceTest : public InProcessMasterTest
{
protected:
    /// The loading of the stand-in base, kept without a variant of its own and with both prices.
    ComPtr<IQVExpObject> RecordWithBothPrices()
    {
        for (devhost::RefBase& base : server.data.bases)
            if (base.id == devhost::sample::kPrices2020Id) {
                devhost::RefItem& loading = base.resources[devhost::sample::kLoadingId];
                loading.variant = -1;
                loading.Number(ExpNumber::LoadPrice, 3.5);
            }
        server.data.buffer = {{devhost::sample::kPrices2020Id, false, {}, devhost::sample::kLoadingId}};
        ComPtr<IEnumUnknown> entries;
        EXPECT_EQ(QVEXP::GetWrapper()->GetPositionBuffer(entries.Put(), 0, 0), S_OK);
        ComPtr<IUnknown> entry;
        ULONG fetched = 0;
        EXPECT_EQ(entries->Next(1, entry.Put(), &fetched), S_OK);
        return QueryAs<IQVExpObject>(entry.Get());
    }

    devhost::ReferenceServer server;
    int32_t position = Add(LT_TEXT)->GetLineID();
};

} // namespace

TEST_F(LoadingLineChoiceTest, TheUserChoosesTheLineOfARecordWithBothPrices)
{
    const ComPtr<IQVExpObject> record = RecordWithBothPrices();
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
