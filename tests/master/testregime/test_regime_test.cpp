#include "master/testregime/test_regime.h"

#include "devhost/host/test_log.h"
#include "devhost/storage/memory_storage.h"
#include "master/testregime/block_trace.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

namespace {

using devhost::MemoryStorage;

class TestRegimeTest : public InProcessMasterTest
{
protected:
    CTestSettings& Settings() { return master->RecalcState().test; }
};

TEST_F(TestRegimeTest, ANewMasterTestsEveryObjectWithTheRegimeOff)
{
    EXPECT_EQ(GetTestRegime(*master), 0);
    EXPECT_EQ(GetTestOptions(*master), 0);
    EXPECT_EQ(GetLineOptions(*master), 0);
    EXPECT_EQ(GetLscOptions(*master), 0);
    EXPECT_EQ(GetTestedObjects(*master), -1);
    EXPECT_EQ(GetDetResource(*master), 0);
    EXPECT_EQ(Settings().stgOptions, 0);
    EXPECT_EQ(Settings().dlgOptions, 0);
    EXPECT_TRUE(IsTestRegimeOff(*master));
}

TEST_F(TestRegimeTest, EachSettingIsAnInt32StreamOfItsName)
{
    Settings() = {.regime = 2,
                  .options = 0x88,
                  .lineOptions = 3,
                  .lscOptions = 4,
                  .stgOptions = 5,
                  .dlgOptions = 6,
                  .testedObjects = 7,
                  .detResource = 8};
    const MemoryStorage storage;

    SaveTestSettings(*master, storage.Get());

    const std::pair<const wchar_t*, int32_t> expected[] = {
        {L"TestRegime", 2}, {L"TestOptions", 0x88}, {L"LineOptions", 3},   {L"LscOptions", 4},
        {L"StgOptions", 5}, {L"DlgOptions", 6},     {L"TestedObjects", 7}, {L"DetResource", 8},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(storage.Stream(name), devhost::BytesOf(value)) << name;

    Settings() = {};
    LoadTestSettings(*master, storage.Get());
    EXPECT_EQ(GetTestRegime(*master), 2);
    EXPECT_EQ(GetTestLogFlags(*master), 0x88);
    EXPECT_EQ(GetLineOptions(*master), 3);
    EXPECT_EQ(Settings().stgOptions, 5);
    EXPECT_EQ(Settings().dlgOptions, 6);
    EXPECT_EQ(GetTestedObjects(*master), 7);
    EXPECT_EQ(GetDetResource(*master), 8);
    EXPECT_FALSE(IsTestRegimeOff(*master));
}

TEST_F(TestRegimeTest, ASettingWhoseStreamIsMissingOrShortKeepsItsValue)
{
    const MemoryStorage storage;
    storage.Put(L"TestRegime", devhost::BytesOf(int32_t{3}));
    storage.Put(L"LineOptions", devhost::Bytes{1, 2});
    Settings().lineOptions = 9;

    LoadTestSettings(*master, storage.Get());

    EXPECT_EQ(GetTestRegime(*master), 3);
    EXPECT_EQ(GetLineOptions(*master), 9);
    EXPECT_EQ(GetTestedObjects(*master), -1);
}

TEST_F(TestRegimeTest, TheMastersSettingsStreamsCarryTheTestSettingsAndASettingThatCannotBeWrittenIsPosted)
{
    Settings().regime = 3;
    Settings().detResource = 8;
    const MemoryStorage storage;
    storage.FailOnElement(L"LscOptions");
    host.ClearLog();

    master->Save(storage.Get());

    EXPECT_EQ(storage.Stream(L"TestRegime"), devhost::BytesOf(int32_t{3}));
    EXPECT_EQ(storage.Stream(L"DetResource"), devhost::BytesOf(int32_t{8}));
    EXPECT_FALSE(storage.Has(L"LscOptions"));
    EXPECT_FALSE(host.LogTexts().empty());

    Settings() = {};
    storage.StopFailing();
    master->Load(storage.Get(), nullptr);
    EXPECT_EQ(GetTestRegime(*master), 3);
    EXPECT_EQ(GetDetResource(*master), 8);
}

TEST_F(TestRegimeTest, ABlockTraceBracketsItsBlockOnlyWhenItHasALogANameAndTheTrace)
{
    const auto log = MakeCom<devhost::TestLog>();
    {
        const CBlockTrace block(true, log.Get(), L"Строка 1");
        log->text += L"[тело]";
    }
    EXPECT_EQ(log->text, L"\n\n\nВход в блок. Строка 1\n\n[тело]\n\nВыход из блока. Строка 1\n\n\n");

    log->text.clear();
    {
        const CBlockTrace block(false, log.Get(), L"Строка 1");
    }
    {
        const CBlockTrace block(true, log.Get(), L"");
    }
    {
        const CBlockTrace block(true, nullptr, L"Строка 1");
    }
    EXPECT_EQ(log->text, L"");
}

TEST_F(TestRegimeTest, ABlockTraceEndsAlsoWhenItsBlockThrows)
{
    const auto log = MakeCom<devhost::TestLog>();
    try {
        const CBlockTrace block(true, log.Get(), L"Дамп");
        throw std::runtime_error("dump");
    } catch (const std::runtime_error&) {
    }
    EXPECT_THAT(log->text, testing::EndsWith(L"Выход из блока. Дамп\n\n\n"));
}

} // namespace
