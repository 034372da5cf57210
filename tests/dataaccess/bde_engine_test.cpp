// The BDE entry points, their failures and the engine's start count, with and without an engine.

#include "tests/dataaccess/bde_support.h"

#include "common/text.h"
#include "tests/support/error_of.h"

#include <gmock/gmock.h>

#include <cstring>

namespace {

constexpr char kStatusMessage[] = "Ошибочный статус завершения функции BDE";
constexpr DBIResult kInvalidHandle = 0x2106;

std::wstring Message(const std::string& tail)
{
    return ToWide(kStatusMessage + tail);
}

TEST(BdeWithoutEngineTest, EveryEntryPointAnswersThatItIsNotBoundAndConnectFailsCleanly)
{
    EXPECT_EQ(DbiExit(), kDbiNotBound);
    EXPECT_EQ(DbiExit(), kDbiNotBound) << "looked up again";

    const ECOMError error = ErrorOf([] { CheckDbiResult(kDbiNotBound); });
    EXPECT_EQ(error.Code(), E_FAIL);
    EXPECT_EQ(error.Source(), L"ZavazizezURE");
    // Nothing fills the error record, so it is not mistaken for this status.
    EXPECT_EQ(error.Description(), Message("\r\n    "));

    ComPtr<IDBDataConsumer> consumer;
    ASSERT_EQ(CreateDataConsumer(CLSID_BDEConsumer, consumer.Put()), S_OK);
    consumer->SetProperty("DATABASE", "c:\\data");
    EXPECT_EQ(consumer->Connect(), E_FAIL);
    EXPECT_EQ(TakeThreadError().description, Message("\r\n    "));
    ComPtr<IDBTransaction> transaction;
    consumer->CreateTransaction(0, 0, false, transaction.Put());
    EXPECT_EQ(transaction->Execute("SELECT * FROM ITEMS"), E_FAIL);
    EXPECT_EQ(consumer->Disconnect(), S_OK);
}

TEST(BdeWithoutEngineTest, AnEngineHeldLaterIsBoundAtTheNextCall)
{
    uint16_t month = 0;
    uint16_t day = 0;
    int16_t year = 0;
    EXPECT_EQ(DbiDateDecode(20200305, &month, &day, &year), kDbiNotBound);
    {
        devhost::BdeStandIn engine;
        CBDEModule::Instance().Hold(engine.Load());
        EXPECT_EQ(DbiDateDecode(20200305, &month, &day, &year), 0);
        EXPECT_EQ(engine.Calls("DbiDateDecode"), 1);
        CBDEModule::Instance().Free();
    }
    EXPECT_EQ(year, 2020);
    EXPECT_EQ(DbiDateDecode(20200305, &month, &day, &year), kDbiNotBound) << "the freed engine is forgotten";
}

using BdeEngineTest = BdeTest;

TEST_F(BdeEngineTest, OnlyTheLowSixteenBitsOfAStatusCount)
{
    EXPECT_EQ(CheckDbiResult(0), 0);
    EXPECT_EQ(CheckDbiResult(0x10000), 0);
    EXPECT_EQ(ErrorOf([] { CheckDbiResult(0x1FFFF); }).Code(), E_FAIL);
}

TEST_F(BdeEngineTest, TheMessageTellsWhatTheEngineSaysOfTheFailure)
{
    InitBDEEngine();
    uint32_t count = 0;
    const DBIResult refused = DbiGetRecordCount(nullptr, &count);
    ASSERT_EQ(refused, kInvalidHandle);
    EXPECT_EQ(ErrorOf([&] { CheckDbiResult(refused); }).Description(), Message("\r\nInvalid handle"))
        << "the error text alone: two lines";

    DBI_ERROR_INFO info{};
    info.iErrorCode = 0x2E00;
    std::strcpy(info.szErrorText, "Invalid SQL statement");
    std::strcpy(info.szContext[0], "Line 1");
    std::strcpy(info.szContext[2], "Token: FORM");
    m_engine.Fail("DbiGetRecordCount", 0x2E00, 0, &info);
    const DBIResult failed = DbiGetRecordCount(nullptr, &count);
    EXPECT_EQ(ErrorOf([&] { CheckDbiResult(failed); }).Description(),
              Message("\r\nInvalid SQL statement\r\n    Line 1\r\n    Token: FORM"));

    EXPECT_EQ(ErrorOf([] { CheckDbiResult(kDbiEndOfTable); }).Description(),
              Message("\r\n    At end of table"))
        << "the record tells of another status";
    m_engine.Fail("DbiOpenTable", 0x3333, 0, nullptr, "");
    EXPECT_EQ(ErrorOf([] { CheckDbiResult(0x3333); }).Description(), Message("\r\n    "));

    m_engine.Fail("DbiGetErrorInfo", kInvalidHandle);
    EXPECT_EQ(ErrorOf([] { CheckDbiResult(kInvalidHandle); }).Description(),
              Message("\r\n    Invalid handle"))
        << "a record that the engine did not fill is not read";
    ExitBDEEngine();
}

TEST_F(BdeEngineTest, TheFirstUseStartsTheEngineAndTheLastStopsIt)
{
    InitBDEEngine();
    InitBDEEngine();
    EXPECT_EQ(m_engine.Calls("DbiInitFn"), 1);
    const BdeStandInState state = m_engine.State();
    EXPECT_EQ(state.engineVersion, 300);
    EXPECT_STREQ(state.engineLanguage, "0009");

    ExitBDEEngine();
    EXPECT_EQ(m_engine.Calls("DbiExit"), 0);
    ExitBDEEngine();
    EXPECT_EQ(m_engine.Calls("DbiExit"), 1);
    EXPECT_FALSE(m_engine.State().engineRunning);
}

TEST_F(BdeEngineTest, AFailedStartLeavesTheCountSoThatTheNextUseTriesAgain)
{
    m_engine.Fail("DbiInitFn", 0x2101);
    EXPECT_EQ(ErrorOf([] { InitBDEEngine(); }).Code(), E_FAIL);
    InitBDEEngine();
    EXPECT_EQ(m_engine.Calls("DbiInitFn"), 2);
    EXPECT_TRUE(m_engine.State().engineRunning);
    ExitBDEEngine();
    EXPECT_FALSE(m_engine.State().engineRunning);
}

} // namespace
