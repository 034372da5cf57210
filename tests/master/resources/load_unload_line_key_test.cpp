// The loading or unloading line that a record loaded from the base becomes.

#include "devhost/reference/reference_server.h"
#include "host/line_kinds.h"
#include "master/resources/load_unload_line_key.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/support/loading_record.h"

#include <gmock/gmock.h>

TEST_F(InProcessMasterTest, ALoadedRecordGivesTheLoadingLineWhosePriceItHas)
{
    devhost::ReferenceServer server;
    const int32_t position = Add(LT_TEXT)->GetLineID();
    LINE_TYPE_KEY key{};
    EXPECT_TRUE(AddLineFromRecord(*master, position, *BufferedLoading(server, -1, 0.0), key));
    EXPECT_EQ(key.iTypeID, kBase + LT_LOAD_UNLOAD);
    EXPECT_EQ(key.iKey, 1) << "no loading price: the unloading line";
    AddLineFromRecord(*master, position, *BufferedLoading(server, 0, 0.0), key);
    EXPECT_EQ(key.iKey, 0) << "the record's own variant wins";
}
