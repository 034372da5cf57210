// Creating, opening and sharing an embedded Firebird database through the consumer.

#include "devhost/firebird_bridge.h"
#include "platform/automation.h"
#include "tests/dataaccess/consumer_support.h"

#include <fstream>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class FirebirdDatabaseTest : public testing::Test
{
protected:
    FirebirdDatabaseTest() { UsePrivateFirebirdFolders(); }

    TemporaryFolder m_folder;
};

TEST_F(FirebirdDatabaseTest, CreatesADatabaseInPlaceOfAFile)
{
    // The name has a quote, which must reach the engine as part of the name. The engine's service
    // manager is given the file by its Linux name, which Windows code takes for one on the root drive.
    const std::string path = FirebirdBridge::Embedded().UnixPath(m_folder.File("o'brien.fdb"));
    WriteFile(path, "not a database");
    const ComPtr<IDBDataConsumer> consumer = NewFirebirdConsumer("", path, EmbeddedDatabase::kUser, "it's");
    ASSERT_EQ(consumer->CreateDatabase(), S_OK) << ThreadErrorText();

    const ComPtr<IDBTransaction> transaction = BeginTransaction(*consumer);
    RunSql(*transaction, "create table t (s varchar(10))");
    transaction->Commit(true);
    RunSql(*transaction, "insert into t values ('Ёлка')");
    EXPECT_THAT(FirstColumn(*transaction, "select s from t"), ElementsAre("Ёлка"));
    EXPECT_THAT(FirstColumn(*transaction, "select rdb$character_set_name from rdb$database"),
                ElementsAre("WIN1251"));
    EXPECT_THAT(FirstColumn(*transaction, "select mon$page_size || ' ' || mon$page_buffers || ' ' || "
                                          "mon$sweep_interval || ' ' || mon$sql_dialect from mon$database"),
                ElementsAre("8192 256 5000 3"));
}

TEST_F(FirebirdDatabaseTest, CreatingKeepsFilesThatItCannotReplace)
{
    const std::string path = m_folder.File("keep.fdb");
    WriteFile(path, "precious");

    // Another machine's database, and a creation that is bound to fail, leave the local file alone.
    const ComPtr<IDBDataConsumer> remote = NewFirebirdConsumer("127.0.0.1/1", path, "SYSDBA", "Sesame-7x");
    EXPECT_EQ(remote->CreateDatabase(), E_FAIL);
    EXPECT_THAT(ThreadErrorText(), Not(HasSubstr(L"Sesame")));
    const ComPtr<IDBDataConsumer> nameless = NewFirebirdConsumer("", path, "", "");
    EXPECT_EQ(nameless->CreateDatabase(), E_FAIL);
    EXPECT_THAT(ThreadErrorText(), HasSubstr(L"Unspecified user name."));
    EXPECT_TRUE(FileExists(path));
}

TEST_F(FirebirdDatabaseTest, PasswordsReachNoMessage)
{
    const std::string path = m_folder.File("absent.fdb");
    const ComPtr<IDBDataConsumer> consumer = NewFirebirdConsumer("", path, "SYSDBA", "Sesame-7x");
    // A file that cannot be opened is refused with the engine's own words.
    EXPECT_EQ(consumer->Connect(), E_ACCESSDENIED);
    const std::wstring failure = ThreadErrorText();
    EXPECT_THAT(failure, HasSubstr(L"absent.fdb"));
    EXPECT_THAT(failure, Not(HasSubstr(L"FbAccess")));
    EXPECT_THAT(failure, Not(HasSubstr(L"Sesame")));
}

TEST_F(EmbeddedConsumerTest, ServiceWithoutAServerUsesTheEmbeddedEngine)
{
    ComPtr<IDBService> service;
    ASSERT_EQ(CreateDBService(CLSID_FBService, service.Put()), S_OK);
    service->SetProperty("USER", EmbeddedDatabase::kUser);
    service->SetProperty("PASSWORD", "unused");
    ASSERT_EQ(service->Connect(), S_OK) << ThreadErrorText();
    EXPECT_TRUE(service->IsConnected());
    Bstr version;
    EXPECT_EQ(service->GetVersion(version.Put()), S_OK) << ThreadErrorText();
    EXPECT_NE(version.Text(), L"");
    EXPECT_EQ(service->Disconnect(), S_OK);
    EXPECT_FALSE(service->IsConnected());
}

TEST_F(EmbeddedConsumerTest, CountsWhatIsBoundToTheConnection)
{
    const auto info = QueryAs<IDBDataConsumerInfo>(m_consumer);
    EXPECT_EQ(info->GetTransactionCount(), 1);
    EXPECT_EQ(info->GetEventsCount(), 1);
    ComPtr<IDBRowset> rowset;
    ASSERT_EQ(m_transaction->Execute("select * from rdb$database", rowset.Put()), S_OK);
    EXPECT_EQ(info->GetStatementCount(), 1);
    rowset = nullptr;
    EXPECT_EQ(info->GetStatementCount(), 0);
    EXPECT_EQ(info->GetBlobCount() + info->GetArrayCount(), 0);

    m_transaction = nullptr;
    EXPECT_EQ(info->GetTransactionCount(), 0);
    // A transaction that cannot be handed out is started all the same, and its automatic commit ends it.
    const FirebirdBridge& bridge = FirebirdBridge::Embedded();
    bridge.Reset();
    EXPECT_EQ(m_consumer->CreateTransaction(1, 1, true, nullptr), E_POINTER);
    EXPECT_EQ(bridge.Calls("isc_start_multiple"), 1);
    EXPECT_EQ(bridge.Calls("isc_commit_transaction"), 1);
    EXPECT_EQ(info->GetTransactionCount(), 0);
    EXPECT_EQ(m_consumer->Disconnect(), S_OK);
    EXPECT_EQ(info->GetTransactionCount() + info->GetEventsCount(), 0);
}

TEST_F(EmbeddedConsumerTest, CloneSharesTheConnection)
{
    ComPtr<IDBDataConsumer> clone;
    ASSERT_EQ(m_consumer->Clone(clone.Put()), S_OK);
    std::string path;
    clone->GetProperty("DATABASE", &path);
    EXPECT_EQ(path, m_database.Path());
    EXPECT_EQ(QueryAs<IDBDataConsumerInfo>(clone)->GetTransactionCount(), 1);
    EXPECT_EQ(QueryAs<IDBEvents>(clone)->AddEvent("E", nullptr), E_FAIL);

    m_transaction = nullptr;
    EXPECT_EQ(m_consumer->Disconnect(), S_OK);
    EXPECT_THAT(FirstColumn(*BeginTransaction(*clone), "select 'alive' from rdb$database"),
                ElementsAre("alive"));
}

TEST_F(EmbeddedConsumerTest, ObjectsMayGoInAnyOrder)
{
    ComPtr<IDBRowset> rowset = Select(*m_transaction, "select 'kept' from rdb$database");
    ComPtr<IDBRow> row;
    ASSERT_EQ(rowset->GetRow(row.Put()), S_OK);
    ComPtr<IDBQueryInfo> info;
    m_transaction->GetQueryInfo(info.Put());

    m_consumer = nullptr;
    m_transaction = nullptr;
    rowset = nullptr;
    EXPECT_EQ(row->GetString(0, ""), "kept");
    row = nullptr;
    EXPECT_EQ(info->GetColumnCount(), 1);
}

TEST_F(EmbeddedConsumerTest, TransactionOutlivesADisconnectedConsumer)
{
    EXPECT_EQ(m_consumer->Disconnect(), S_OK);
    RunSql(*m_transaction, "create table t (id integer)");
    ComPtr<IDBTransaction> refused;
    EXPECT_EQ(m_consumer->CreateTransaction(1, 1, true, refused.Put()), E_FAIL);
    EXPECT_EQ(m_consumer->CreateTransaction(1, 1, true, nullptr), E_FAIL);
}

TEST_F(EmbeddedConsumerTest, ConnectingAgainStartsAfresh)
{
    EXPECT_EQ(QueryAs<IDBEvents>(m_consumer)->AddEvent("E", nullptr), S_OK);
    EXPECT_EQ(m_consumer->Connect(), S_OK) << ThreadErrorText();
    // The transaction stays on the first connection, and the registration went with it.
    EXPECT_EQ(QueryAs<IDBDataConsumerInfo>(m_consumer)->GetTransactionCount(), 0);
    EXPECT_EQ(QueryAs<IDBEvents>(m_consumer)->RemoveAllEvents(), S_OK);
    RunSql(*m_transaction, "create table t (id integer)");
}

} // namespace
