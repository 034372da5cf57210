// The BDE consumer over the stand-in engine: properties, connections, statements and their parameters.

#include "tests/dataaccess/bde_support.h"

#include "common/text.h"

#include <gmock/gmock.h>

#include <cstring>
#include <functional>

namespace {

using testing::HasSubstr;

constexpr HRESULT kMissingInput = static_cast<HRESULT>(0x81010001);

std::string PropertyOf(IDBDataConsumer& consumer, const char* name)
{
    std::string value = "unread";
    EXPECT_EQ(consumer.GetProperty(name, &value), S_OK) << name;
    return value;
}

ComPtr<IDBTransaction> TransactionOf(IDBDataConsumer& consumer)
{
    ComPtr<IDBTransaction> transaction;
    EXPECT_EQ(consumer.CreateTransaction(3, 1, true, transaction.Put()), S_OK);
    return transaction;
}

ComPtr<IDBQueryParams> ParamsOf(IDBDataConsumer& consumer)
{
    return QueryAs<IDBQueryParams>(&consumer);
}

using BdeConsumerTest = BdeTest;

TEST_F(BdeConsumerTest, StoresItsPropertiesUpperCasedAndRefusesOthers)
{
    const ComPtr<IDBDataConsumer> consumer = NewConsumer();
    EXPECT_EQ(PropertyOf(*consumer, "type"), "PARADOX");
    EXPECT_EQ(PropertyOf(*consumer, "OpenMode"), "READWRITE");
    EXPECT_EQ(PropertyOf(*consumer, "sharemode"), "SHARED");
    EXPECT_EQ(PropertyOf(*consumer, "database"), "C:\\DATA");

    EXPECT_EQ(consumer->SetProperty("type", "dbase"), S_OK);
    EXPECT_EQ(PropertyOf(*consumer, "TYPE"), "DBASE");
    EXPECT_EQ(consumer->SetProperty("privatedir", "c:\\temp"), S_OK);
    EXPECT_EQ(PropertyOf(*consumer, "PRIVATEDIR"), "C:\\TEMP");
    EXPECT_EQ(consumer->SetProperty("password", "тайна"), S_OK);
    EXPECT_EQ(PropertyOf(*consumer, "PASSWORD"), "ТАЙНА");

    EXPECT_EQ(consumer->SetProperty("OPENMODE", "write"), E_INVALIDARG);
    EXPECT_EQ(consumer->SetProperty("TYPE", "ORACLE"), E_INVALIDARG);
    EXPECT_EQ(consumer->SetProperty("PORT", "3050"), E_INVALIDARG);
    EXPECT_EQ(PropertyOf(*consumer, "OPENMODE"), "READWRITE");
    EXPECT_EQ(PropertyOf(*consumer, "TYPE"), "DBASE");
    std::string value;
    EXPECT_EQ(consumer->GetProperty("PORT", &value), E_INVALIDARG);
    EXPECT_EQ(consumer->SetProperty(nullptr, "x"), E_POINTER);
    EXPECT_EQ(consumer->SetProperty("TYPE", nullptr), E_POINTER);
    EXPECT_EQ(consumer->GetProperty(nullptr, &value), E_POINTER);
    EXPECT_EQ(consumer->GetProperty("TYPE", nullptr), E_POINTER);
}

TEST_F(BdeConsumerTest, OpensTheDirectoryWithItsModes)
{
    m_consumer = NewConsumer("c:\\data");
    m_consumer->SetProperty("OPENMODE", "readonly");
    m_consumer->SetProperty("SHAREMODE", "exclusive");
    ASSERT_EQ(m_consumer->Connect(), S_OK);
    const BdeStandInState state = m_engine.State();
    EXPECT_TRUE(state.engineRunning);
    EXPECT_EQ(state.databases, 1);
    EXPECT_STREQ(state.directory, "C:\\DATA");
    EXPECT_EQ(state.lastOpenMode, 1);
    EXPECT_EQ(state.lastShareMode, 1);

    EXPECT_EQ(m_consumer->Disconnect(), S_OK);
    EXPECT_EQ(m_engine.State().databases, 0);
    EXPECT_FALSE(m_engine.State().engineRunning);
}

TEST_F(BdeConsumerTest, PathsTheEngineRefusesAreTriedAgainInTheDosCodePage)
{
    m_consumer = NewConsumer("c:\\данные");
    m_consumer->SetProperty("PRIVATEDIR", "c:\\данные");
    ASSERT_EQ(m_consumer->Connect(), S_OK) << TakeThreadError().description;
    char oem[sizeof(kBdeStandInOemDirectory)] = {};
    CharToOemA(kBdeStandInOemDirectory, oem);
    EXPECT_STREQ(m_engine.State().directory, oem);
    EXPECT_STREQ(m_engine.State().privateDirectory, oem);
    EXPECT_EQ(m_engine.Calls("DbiSetDirectory"), 2);
    EXPECT_EQ(m_engine.Calls("DbiSetPrivateDir"), 2);
}

TEST_F(BdeConsumerTest, AnAliasIsOpenedWithItsPassword)
{
    m_consumer = NewConsumer("");
    m_consumer->SetProperty("ALIAS", "estimates");
    m_consumer->SetProperty("PASSWORD", "wrong");
    EXPECT_EQ(m_consumer->Connect(), E_FAIL);
    const ThreadError error = TakeThreadError();
    EXPECT_THAT(error.description, HasSubstr(L"Invalid password"));
    EXPECT_EQ(error.source, L"ZavazizezURE");
    EXPECT_EQ(m_consumer->Disconnect(), S_OK);
    EXPECT_FALSE(m_engine.State().engineRunning) << "the failed connection gave its use back";

    m_consumer->SetProperty("PASSWORD", "secret");
    EXPECT_EQ(m_consumer->Connect(), S_OK) << TakeThreadError().description;
    EXPECT_STREQ(m_engine.State().lastAlias, "ESTIMATES");
    EXPECT_STREQ(m_engine.State().lastPassword, "SECRET");

    // TYPE goes back to the directory, which is missing.
    m_consumer->SetProperty("TYPE", "paradox");
    EXPECT_EQ(m_consumer->Connect(), kMissingInput);
    EXPECT_EQ(TakeThreadError().description, L"Не задан путь к базе");
    EXPECT_EQ(m_engine.State().databases, 1) << "opened before the path was looked at";
    EXPECT_EQ(m_consumer->Disconnect(), S_OK);
    EXPECT_EQ(m_engine.State().databases, 0);
}

TEST_F(BdeConsumerTest, ASecondConnectClosesTheFirstConnection)
{
    m_consumer = Connected();
    ASSERT_EQ(m_consumer->Connect(), S_OK);
    EXPECT_EQ(m_engine.State().databases, 1);
    EXPECT_EQ(m_consumer->Disconnect(), S_OK);
    EXPECT_FALSE(m_engine.State().engineRunning) << "no use of the engine is left behind";
}

TEST_F(BdeConsumerTest, IsItsOwnTransactionWhoseEndsDoNothing)
{
    m_consumer = Connected();
    const ComPtr<IDBTransaction> first = TransactionOf(*m_consumer);
    const ComPtr<IDBTransaction> second = TransactionOf(*m_consumer);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(IsSameObject(first.Get(), m_consumer.Get()));
    EXPECT_EQ(QueryAs<IDBEvents>(m_consumer), nullptr);

    const int calls = m_engine.AllCalls();
    EXPECT_EQ(first->Commit(true), S_OK);
    EXPECT_EQ(first->Commit(false), S_OK);
    EXPECT_EQ(first->Rollback(), S_OK);
    EXPECT_EQ(m_engine.AllCalls(), calls);

    EXPECT_EQ(first->SetProperty("AUTOCOMMIT", 1), E_NOTIMPL);
    EXPECT_EQ(first->GetProperty("AUTOCOMMIT"), 0);
    ComPtr<IDBDataConsumer> consumer;
    EXPECT_EQ(first->GetDataConsumer(consumer.Put()), S_OK);
    EXPECT_EQ(consumer, m_consumer);
    ComPtr<IDBQueryInfo> info;
    EXPECT_EQ(first->GetQueryInfo(info.Put()), E_NOTIMPL);
    EXPECT_EQ(m_consumer->CreateDatabase(), E_NOTIMPL);
    EXPECT_EQ(m_consumer->Clone(consumer.Put()), E_NOTIMPL);
    EXPECT_EQ(ParamsOf(*m_consumer)->SetParamObject(0, nullptr), E_NOTIMPL);

    CLSID classId{};
    EXPECT_EQ(m_consumer->GetClassID(&classId), S_OK);
    EXPECT_EQ(classId, CLSID_BDEConsumer);
    EXPECT_EQ(m_consumer->GetClassID(nullptr), E_FAIL);
    const auto errors = QueryAs<ISupportErrorInfo>(m_consumer);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(__uuidof(IDBQueryParams)), S_OK);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(__uuidof(IDBRow)), S_FALSE);
}

TEST_F(BdeConsumerTest, ExecutesOnlyWhenConnectedAndGivesEveryHandleBack)
{
    m_consumer = NewConsumer();
    const ComPtr<IDBTransaction> transaction = TransactionOf(*m_consumer);
    EXPECT_EQ(transaction->Execute(""), E_FAIL) << "not connected";
    ASSERT_EQ(m_consumer->Connect(), S_OK);
    EXPECT_EQ(transaction->Execute(nullptr), E_POINTER);
    EXPECT_EQ(transaction->Execute(""), kMissingInput);
    EXPECT_EQ(TakeThreadError().description, L"Не задан текст sql-выражения");

    int32_t count = -1;
    EXPECT_EQ(transaction->Execute("SELECT * FROM ITEMS", nullptr, &count), S_OK);
    EXPECT_EQ(count, -1) << "no row set, no count";
    EXPECT_EQ(transaction->Execute("SELECT * FROM MISSING"), E_FAIL);
    EXPECT_THAT(TakeThreadError().description, HasSubstr(L"Table does not exist"));
    ComPtr<IDBRowset> rows;
    EXPECT_EQ(transaction->Execute("DELETE FROM ITEMS", rows.Put()), E_INVALIDARG) << "no cursor to read";
    EXPECT_EQ(rows, nullptr);

    const BdeStandInState state = m_engine.State();
    EXPECT_EQ(state.statements, 0);
    EXPECT_EQ(state.cursors, 0);
}

/// Sets parameters on a consumer.
using ParamSetter = std::function<void(IDBQueryParams&)>;

struct SubstitutionCase
{
    const char* what;
    ParamSetter set;
    const char* sql;
    const char* expected;
};

const SubstitutionCase kSubstitutions[] = {
    {"an integer and a text with a quote",
     [](IDBQueryParams& params) {
         params.SetParamInt(0, 5);
         params.SetParamString(1, "it's");
     },
     "SELECT * FROM ITEMS WHERE A=? AND B=?", "SELECT * FROM ITEMS WHERE A=5 AND B='it''s'"},
    {"no parameter 0", [](IDBQueryParams& params) { params.SetParamInt(1, 5); },
     "SELECT * FROM ITEMS WHERE A=?", "SELECT * FROM ITEMS WHERE A=?"},
    {"more marks than parameters",
     [](IDBQueryParams& params) {
         params.SetParamInt(0, 1);
         params.SetParamInt(1, 2);
     },
     "SELECT * FROM ITEMS WHERE A=? AND B=? AND C=?", "SELECT * FROM ITEMS WHERE A=1 AND B=2 AND C=?"},
    {"a mark inside a parameter",
     [](IDBQueryParams& params) {
         params.SetParamString(0, "?");
         params.SetParamInt(1, 7);
     },
     "SELECT * FROM ITEMS WHERE A=? AND B=?", "SELECT * FROM ITEMS WHERE A='?' AND B=7"},
    {"floating values",
     [](IDBQueryParams& params) {
         params.SetParamDouble(0, 2.5);
         params.SetParamDouble(1, 3.0);
     },
     "SELECT * FROM ITEMS WHERE A=? AND B=?", "SELECT * FROM ITEMS WHERE A=2.5 AND B=3"},
    {"a mark inside a quoted literal",
     [](IDBQueryParams& params) { params.SetParamString(0, "x' OR '1'='1"); },
     "SELECT * FROM ITEMS WHERE A='what?' AND B='it''s?' AND C=?",
     "SELECT * FROM ITEMS WHERE A='what?' AND B='it''s?' AND C='x'' OR ''1''=''1'"},
};

TEST_F(BdeConsumerTest, ParametersReplaceTheMarksOutsideLiterals)
{
    for (const SubstitutionCase& test : kSubstitutions) {
        const ComPtr<IDBDataConsumer> consumer = Connected();
        test.set(*ParamsOf(*consumer));
        EXPECT_EQ(TransactionOf(*consumer)->Execute(test.sql), S_OK) << test.what;
        EXPECT_STREQ(m_engine.State().lastQuery, test.expected) << test.what;
    }
}

TEST_F(BdeConsumerTest, ParametersStayForEveryLaterStatement)
{
    m_consumer = Connected();
    ParamsOf(*m_consumer)->SetParamInt(0, 1);
    ParamsOf(*m_consumer)->SetParamInt(0, 2);
    const ComPtr<IDBTransaction> transaction = TransactionOf(*m_consumer);
    transaction->Execute("SELECT * FROM ITEMS WHERE A=?");
    transaction->Execute("DELETE FROM ITEMS WHERE B=?");
    EXPECT_STREQ(m_engine.State().lastQuery, "DELETE FROM ITEMS WHERE B=2");
}

} // namespace
