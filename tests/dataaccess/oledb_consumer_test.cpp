// The OLE DB consumer and its transactions over the stand-in provider, reached through the service
// components.

#include "tests/dataaccess/bde_support.h"
#include "tests/dataaccess/oledb_support.h"

#include <gmock/gmock.h>

namespace {

using devhost::OleDbCall;
using devhost::OleDbCell;
using testing::ElementsAre;

class OleDbConsumerTest : public OleDbTest
{
protected:
    OleDbConsumerTest()
    {
        Database().AddTable({L"Units",
                             {{L"Code", DBTYPE_WSTR, 10}, {L"Name", DBTYPE_WSTR, 50}},
                             {{OleDbCell::Text(L"M"), OleDbCell::Text(L"метр")}}});
    }

    size_t UnitCount() { return Database().Find(L"Units")->rows.size(); }
};

TEST_F(OleDbConsumerTest, KeepsOnlyTheConnectionStringAndUpperCasesIt)
{
    const ComPtr<IDBDataConsumer> consumer = NewConsumer();
    EXPECT_EQ(consumer->SetProperty("connectionstring", "Provider=Corvant.TestProvider;Data Source=Сметы"),
              S_OK);
    std::string value;
    EXPECT_EQ(consumer->GetProperty("ConnectionString", &value), S_OK);
    EXPECT_EQ(value, "PROVIDER=CORVANT.TESTPROVIDER;DATA SOURCE=СМЕТЫ");
    EXPECT_EQ(consumer->SetProperty("DATABASE", "x"), E_INVALIDARG);
    EXPECT_EQ(consumer->GetProperty("DATABASE", &value), E_INVALIDARG);
    EXPECT_EQ(consumer->SetProperty(nullptr, "x"), E_POINTER);
    EXPECT_EQ(consumer->GetProperty("CONNECTIONSTRING", nullptr), E_POINTER);
    EXPECT_EQ(QueryAs<IDBEvents>(consumer), nullptr);
    EXPECT_EQ(QueryAs<IDBTransaction>(consumer), nullptr);
    CLSID classId{};
    EXPECT_EQ(consumer->GetClassID(&classId), S_OK);
    EXPECT_EQ(classId, CLSID_OLEDBConsumer);
    EXPECT_EQ(consumer->CreateDatabase(), E_NOTIMPL);
}

TEST_F(OleDbConsumerTest, ConnectsThroughTheServiceComponentsAndReconnects)
{
    const ComPtr<IDBDataConsumer> consumer = Connected();
    EXPECT_EQ(Database().initProperties[DBPROP_INIT_DATASOURCE], L"ESTIMATES");
    EXPECT_EQ(Database().initProperties[DBPROP_INIT_PROMPT], std::to_wstring(DBPROMPT_NOPROMPT));
    EXPECT_EQ(consumer->Connect(), S_OK);
    EXPECT_EQ(Database().liveDataSources, 1);
    EXPECT_EQ(consumer->Disconnect(), S_OK);
    EXPECT_EQ(Database().liveDataSources, 0);
}

TEST_F(OleDbConsumerTest, AProviderThatRefusesFailsConnectWithItsCode)
{
    const ComPtr<IDBDataConsumer> consumer = NewConsumer();
    consumer->SetProperty("CONNECTIONSTRING", "Provider=Corvant.TestProvider;Data Source=Elsewhere");
    EXPECT_EQ(consumer->Connect(), DB_SEC_E_AUTH_FAILED);
    EXPECT_NE(TakeThreadError().description, L"");
    ComPtr<IDBTransaction> transaction;
    EXPECT_EQ(consumer->CreateTransaction(3, 1, true, transaction.Put()), E_UNEXPECTED)
        << "the provider's object is kept, uninitialized";
    EXPECT_EQ(consumer->Disconnect(), S_OK);
    EXPECT_EQ(consumer->CreateTransaction(3, 1, true, transaction.Put()), E_FAIL);
    EXPECT_EQ(TakeThreadError().description, L"Нет связи с базой! [DBLib]");
    EXPECT_EQ(consumer->CreateTransaction(3, 1, true, nullptr), E_POINTER);

    consumer->SetProperty("CONNECTIONSTRING", "Provider=Corvant.NoSuchProvider");
    EXPECT_TRUE(FAILED(consumer->Connect()));
}

TEST_F(OleDbConsumerTest, CloneOpensASecondConnection)
{
    const ComPtr<IDBDataConsumer> consumer = NewConsumer();
    ComPtr<IDBDataConsumer> clone;
    ASSERT_EQ(consumer->Clone(clone.Put()), S_OK);
    EXPECT_EQ(Database().liveDataSources, 1);
    EXPECT_NE(Begin(*clone), nullptr);
    EXPECT_EQ(consumer->Clone(nullptr), E_POINTER);
}

TEST_F(OleDbConsumerTest, TheTypeChoosesTheIsolationAndTheOtherArgumentsAreKept)
{
    const ComPtr<IDBDataConsumer> consumer = Connected();
    for (const int32_t type : {1, 2, 3, 4, 7})
        Begin(*consumer, type);
    EXPECT_THAT(Database().transactions,
                ElementsAre(L"start 16", L"start 256", L"start 4096", L"start 1048576", L"start 1048576"));

    const ComPtr<IDBTransaction> transaction = Begin(*consumer, 7, 1, false);
    EXPECT_EQ(transaction->GetProperty("type"), 7);
    EXPECT_EQ(transaction->GetProperty("MODE"), 1);
    EXPECT_EQ(transaction->GetProperty("AUTOCOMMIT"), 0);
    EXPECT_EQ(Begin(*consumer, 1, 0, true)->GetProperty("AUTOCOMMIT"), 1);
    EXPECT_EQ(transaction->SetProperty("autocommit", 5), S_OK);
    EXPECT_EQ(transaction->GetProperty("AUTOCOMMIT"), 5);
    EXPECT_EQ(transaction->SetProperty("LEVEL", 5), E_INVALIDARG);
    EXPECT_EQ(transaction->SetProperty(nullptr, 5), E_POINTER);
    EXPECT_EQ(transaction->GetProperty(nullptr), 0);
    EXPECT_EQ(transaction->GetProperty("LEVEL"), 0);

    ComPtr<IDBDataConsumer> owner;
    EXPECT_EQ(transaction->GetDataConsumer(owner.Put()), S_OK);
    EXPECT_EQ(owner, consumer);
    EXPECT_EQ(transaction->GetDataConsumer(nullptr), E_POINTER);
    ComPtr<IDBQueryInfo> info;
    EXPECT_EQ(transaction->GetQueryInfo(info.Put()), E_NOTIMPL);
    EXPECT_EQ(QueryAs<IDBQueryParams>(transaction), nullptr);
}

TEST_F(OleDbConsumerTest, ExecutesStatementsAsTheyAreWithoutRows)
{
    const ComPtr<IDBTransaction> transaction = Begin(*Connected());
    int32_t count = -5;
    EXPECT_EQ(transaction->Execute("INSERT INTO Units(Code, Name) VALUES('KG', 'кг ?')", nullptr, &count),
              S_OK);
    EXPECT_EQ(count, -5);
    EXPECT_EQ(UnitCount(), 2u);
    EXPECT_EQ(transaction->Execute(nullptr), E_POINTER);
    EXPECT_EQ(transaction->Execute("DROP TABLE Units"), DB_E_ERRORSINCOMMAND);
    EXPECT_NE(TakeThreadError().description, L"");
    EXPECT_EQ(Database().statements.back(), L"DROP TABLE Units");
}

TEST_F(OleDbConsumerTest, CommitEndsTheTransactionOrGoesOnAndRollbackUndoes)
{
    const ComPtr<IDBDataConsumer> consumer = Connected();
    const ComPtr<IDBTransaction> going = Begin(*consumer);
    going->Execute("DELETE FROM Units");
    EXPECT_EQ(going->Commit(false), S_OK);
    going->Execute("INSERT INTO Units(Code) VALUES('A')");
    EXPECT_EQ(going->Rollback(), S_OK);
    EXPECT_EQ(UnitCount(), 0u);
    EXPECT_EQ(going->Rollback(), XACT_E_NOTRANSACTION) << "the rollback ended it";

    const ComPtr<IDBTransaction> ending = Begin(*consumer);
    ending->Execute("INSERT INTO Units(Code) VALUES('B')");
    EXPECT_EQ(ending->Commit(true), S_OK);
    EXPECT_EQ(ending->Commit(true), XACT_E_NOTRANSACTION);
    EXPECT_EQ(ending->Execute("INSERT INTO Units(Code) VALUES('C')"), S_OK) << "outside a transaction";
    EXPECT_EQ(UnitCount(), 2u);
    EXPECT_THAT(Database().transactions,
                ElementsAre(L"start 4096", L"commit retaining", L"abort", L"start 4096", L"commit"));
}

TEST_F(OleDbConsumerTest, FailuresOfTheProvidersTransactionsReachTheCaller)
{
    const ComPtr<IDBDataConsumer> consumer = Connected();
    const ComPtr<IDBTransaction> transaction = Begin(*consumer);
    Database().Fail(OleDbCall::Commit, XACT_E_COMMITFAILED);
    EXPECT_EQ(transaction->Commit(true), XACT_E_COMMITFAILED);
    Database().Fail(OleDbCall::StartTransaction, XACT_E_NOISORETAIN);
    ComPtr<IDBTransaction> refused;
    EXPECT_EQ(consumer->CreateTransaction(3, 1, true, refused.Put()), XACT_E_NOISORETAIN);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(Database().liveSessions, 1) << "only the first transaction's";
}

TEST_F(OleDbConsumerTest, TransactionsKeepTheirSessionAfterDisconnect)
{
    const ComPtr<IDBDataConsumer> consumer = Connected();
    const ComPtr<IDBTransaction> transaction = Begin(*consumer);
    EXPECT_EQ(consumer->Disconnect(), S_OK);
    EXPECT_EQ(transaction->Execute("DELETE FROM Units"), S_OK);
    EXPECT_EQ(UnitCount(), 0u);
}

} // namespace
