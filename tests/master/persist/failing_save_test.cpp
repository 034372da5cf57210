// A save into the master's own storage that loses a stream tells the host's log, or fails to the host.

#include "devhost/host/host.h"
#include "devhost/storage/memory_storage.h"
#include "master/persist/res_total_streams.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

namespace {

using testing::Contains;
using testing::HasSubstr;

class FailingSaveTest : public InProcessMasterTest
{
protected:
    devhost::MemoryStorage storage;
};

TEST_F(FailingSaveTest, AnEngineStreamThatCannotBeMadeIsReportedAndTheNextStreamsAreWritten)
{
    storage.FailOnElement(L"DERivedirivo");
    master->Save(storage.Get());
    EXPECT_THAT(host.LogTexts(), Contains(HasSubstr(L"Can not create child stream DERivedirivo")));
    EXPECT_TRUE(storage.Has(L"Master Data 2"));
    EXPECT_TRUE(storage.Has(L"HiddenResourceMaterialMap"));
}

TEST_F(FailingSaveTest, AHiddenResourceMapThatCannotBeMadeIsReportedAndFailsTheSave)
{
    storage.FailOnElement(L"HiddenResourceMaterialMap");
    EXPECT_THROW(master->Save(storage.Get()), ECOMError);
    EXPECT_THAT(host.LogTexts(),
                Contains(HasSubstr(L"Can not create child stream HiddenResourceMaterialMap")));
}

} // namespace

namespace {

TEST(FailingTotalsSaveTest, EachFailingCallOfTheTotalsSaveIsReportedOrCostsNothing)
{
    devhost::Host host;
    KeyedAmounts totals;
    totals[{0, -2, -2, 30}] = 1.5;
    totals[{1, 5, -2, 31}] = 2.0;
    const devhost::MemoryStorage sound;
    ASSERT_EQ(WriteResTotalStorage(sound.Get(), totals), S_OK);
    const int calls = sound.CallCount();
    for (int call = 1; call <= calls; ++call) {
        SCOPED_TRACE(call);
        const devhost::MemoryStorage storage;
        storage.FailAtCall(call);
        const HRESULT result = WriteResTotalStorage(storage.Get(), totals);
        storage.StopFailing();
        const bool reported = !host.Log().empty();
        host.ClearLog();
        if (storage.Streams() != sound.Streams()) {
            EXPECT_TRUE(FAILED(result) && reported);
        }
    }
}

} // namespace
