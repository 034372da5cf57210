// A save into the master's own storage that loses a stream tells the host's log, or fails to the host.

#include "devhost/storage/memory_storage.h"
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
