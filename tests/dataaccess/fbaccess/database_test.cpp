// Connecting to, creating and asking about a database of the embedded engine.
#include "tests/dataaccess/fbaccess/connection.h"

#include <array>
#include <filesystem>
#include <functional>

namespace {

using FbAccess::CreateClientInstance;
using testing::ElementsAre;
using testing::HasSubstr;

// An engine code that no real failure of these tests gives.
constexpr ISC_STATUS kChosenFailure = isc_bad_db_handle;

TEST(ClientInstanceTest, AcceptsEveryBuildOfItsOwnVersionOnly)
{
    const FbAccess::ClientInstanceRef instance = CreateClientInstance(true);
    for (const int32_t version : {0x02050300, 0x020503FF})
        EXPECT_TRUE(instance->CheckVersion(version)) << std::hex << version;
    for (const int32_t version : {0x020502FF, 0x02050400, 0x03000000})
        EXPECT_FALSE(instance->CheckVersion(version)) << std::hex << version;
    EXPECT_EQ(instance->GDSVersion(), 60);
}

TEST(ClientInstanceTest, OutlivesItsCreatorWhileADatabaseNeedsIt)
{
    const EmbeddedDatabase file;
    FbAccess::ClientInstanceRef instance = CreateClientInstance(true);
    const FbAccess::DatabaseRef database =
        instance->DatabaseFactory("", file.Path(), EmbeddedDatabase::kUser, "", "", "", "");
    instance.Clear();

    database->Connect();
    EXPECT_TRUE(database->Connected());
}

TEST_F(EmbeddedConnectionTest, AttachesWithTheBlockOfItsNames)
{
    const FbAccess::DatabaseRef other =
        instance->DatabaseFactory("", file.Path(), "SYSDBA", "", "", "WIN1251", "");
    other->Connect();

    // No password still sends its item, with no text; no role sends none.
    EXPECT_EQ(bridge.Block("isc_attach_database"),
              Block({1, 28, 6, "SYSDBA", 29, 0, 75, 1, 1, 48, 7, "WIN1251"}));
    EXPECT_EQ(other->Dialect(), 3);
    std::vector<std::string> users;
    other->Users(users);
    EXPECT_THAT(users, ElementsAre("SYSDBA", "SYSDBA"));
}

TEST_F(EmbeddedConnectionTest, ReportsTheDatabaseAsMade)
{
    int32_t ods = 0, pageSize = 0, pages = 0;
    bool forcedWrites = false;
    database->Info(&ods, nullptr, &pageSize, &pages, nullptr, nullptr, &forcedWrites, nullptr);
    EXPECT_GE(ods, 12);
    EXPECT_EQ(pageSize, 8192);
    EXPECT_GT(pages, 0);
    EXPECT_TRUE(forcedWrites);

    // The counts are the attachment's over all tables, the system's too.
    RunCommitted("CREATE TABLE T (N INTEGER)");
    int32_t before = -1, after = -1;
    database->Counts(&before, nullptr, nullptr, nullptr, nullptr);
    Run("INSERT INTO T VALUES (1)");
    Run("INSERT INTO T VALUES (2)");
    database->Counts(&after, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(after - before, 2);
}

TEST_F(EmbeddedConnectionTest, KeepsTheStatusOfTheFailedCheckAfterAttaching)
{
    const FbAccess::DatabaseRef other = instance->DatabaseFactory("", file.Path(), "SYSDBA", "", "", "", "");
    bridge.Fail("isc_database_info", kChosenFailure);

    EXPECT_THAT([&] { other->Connect(); },
                testing::Throws<FbAccess::SQLException>(
                    testing::AllOf(FailsWith("Database::Connect", "isc_database_info failed"),
                                   testing::Property(&FbAccess::SQLException::EngineCode, kChosenFailure))));
    EXPECT_FALSE(other->Connected());
    EXPECT_EQ(bridge.Calls("isc_detach_database"), 1);
}

TEST_F(EmbeddedConnectionTest, DisconnectRollsBackAndUnbindsTheTransaction)
{
    RunCommitted("CREATE TABLE T (N INTEGER)");
    Run("INSERT INTO T VALUES (1)");

    database->Disconnect();
    EXPECT_FALSE(transaction->Started());
    EXPECT_EQ(database->TransactionCount(), 0);
    EXPECT_EQ(bridge.Calls("isc_rollback_transaction"), 1);

    database->Connect();
    transaction->AttachDatabase(database);
    transaction->Start();
    EXPECT_EQ(Single("SELECT CAST(COUNT(*) AS VARCHAR(5)) FROM T"), "0");
}

TEST(DatabaseCreationTest, QuotesTheNamesItWritesIntoTheStatement)
{
    const TemporaryFolder folder;
    const std::string path = folder.File("it's.fdb");
    const FbAccess::ClientInstanceRef instance = CreateClientInstance(true);
    const FbAccess::DatabaseRef database = instance->DatabaseFactory(
        "", path, "SYSDBA", "pass'word", "", "", "PAGE_SIZE 16384 DEFAULT CHARACTER SET WIN1251");
    FirebirdBridge::Embedded().Reset();

    database->Create(3);

    EXPECT_FALSE(database->Connected());
    EXPECT_TRUE(std::filesystem::exists(path));
    const auto sql = FirebirdBridge::Embedded().Block("isc_dsql_execute_immediate");
    ASSERT_TRUE(sql);
    EXPECT_EQ(std::string(sql->begin(), sql->end()), "CREATE DATABASE '" + folder.Path() +
                                                         "\\it''s.fdb' USER 'SYSDBA' PASSWORD 'pass''word' " +
                                                         "PAGE_SIZE 16384 DEFAULT CHARACTER SET WIN1251");
    database->Connect();
    int32_t pageSize = 0;
    database->Info(nullptr, nullptr, &pageSize, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(pageSize, 16384);
}

// The engine is given the Linux name of the file, longer than a length byte holds.
TEST(DatabaseCreationTest, CreatesAndAttachesADatabaseOfALongName)
{
    const TemporaryFolder folder;
    const std::string path = DeepFolder(folder) + "\\long.fdb";
    const FbAccess::ClientInstanceRef instance = CreateClientInstance(true);
    const FbAccess::DatabaseRef database = instance->DatabaseFactory("", path, "SYSDBA", "", "", "", "");

    database->Create(3);
    EXPECT_TRUE(std::filesystem::exists(path));
    database->Connect();
    EXPECT_EQ(database->Dialect(), 3);
}

TEST(DatabaseCreationTest, ChecksItsArgumentsBeforeTheEngine)
{
    const FbAccess::ClientInstanceRef instance = CreateClientInstance(true);
    const FbAccess::DatabaseRef unnamed = instance->DatabaseFactory("", "", "SYSDBA", "", "", "", "");
    const FbAccess::DatabaseRef nobody = instance->DatabaseFactory("", "x.fdb", "", "", "", "", "");
    const FbAccess::DatabaseRef named = instance->DatabaseFactory("", "x.fdb", "SYSDBA", "", "", "", "");
    FirebirdBridge::Embedded().Reset();

    EXPECT_FAILURE(unnamed->Create(3), "Database::Create", "Unspecified database name.");
    EXPECT_FAILURE(nobody->Connect(), "Database::Connect", "Unspecified user name.");
    EXPECT_FAILURE(named->Create(2), "Database::Create", "Only dialects 1 and 3 are supported.");
    EXPECT_FAILURE(named->Drop(), "Database::Drop", "Database must be connected.");
    EXPECT_EQ(FirebirdBridge::Embedded().Calls("isc_dsql_execute_immediate"), 0);
}

TEST(DatabaseDropTest, DeletesTheFileAfterUnbindingItsObjects)
{
    const EmbeddedDatabase file;
    const FbAccess::ClientInstanceRef instance = CreateClientInstance(true);
    const FbAccess::DatabaseRef database =
        instance->DatabaseFactory("", file.Path(), EmbeddedDatabase::kUser, "", "", "", "");
    database->Connect();
    const FbAccess::TransactionRef transaction = FbAccess::TransactionFactory(database);
    transaction->Start();
    const FbAccess::StatementRef statement =
        FbAccess::StatementFactory(database, transaction, "SELECT 1 FROM RDB$DATABASE");

    database->Drop();
    EXPECT_FALSE(database->Connected());
    EXPECT_FALSE(std::filesystem::exists(file.Path()));
    EXPECT_FALSE(transaction->Started());
    EXPECT_EQ(database->TransactionCount(), 0);
    EXPECT_EQ(database->StatementCount(), 0);
    EXPECT_FAILURE(statement->Execute(), "Statement::Execute", "No statement has been prepared.");
    EXPECT_FAILURE(database->Drop(), "Database::Drop", "Database must be connected.");
}

TEST_F(EmbeddedConnectionTest, AFailedDetachStillDisconnects)
{
    transaction->Commit();
    bridge.Fail("isc_detach_database", kChosenFailure);

    EXPECT_FAILURE(database->Disconnect(), "Database::Disconnect", "isc_detach_database failed");
    EXPECT_FALSE(database->Connected());
}

} // namespace

namespace {

// Every kind of object of the layer, each held once, released in the order given.
void ReleaseInOrder(const std::string& path, const std::array<int, 8>& order)
{
    FbAccess::ClientInstanceRef instance = CreateClientInstance(true);
    FbAccess::DatabaseRef database = instance->DatabaseFactory("", path, "SYSDBA", "", "", "", "");
    database->Connect();
    FbAccess::TransactionRef transaction = FbAccess::TransactionFactory(database);
    transaction->Start();
    FbAccess::StatementRef statement =
        FbAccess::StatementFactory(database, transaction, "SELECT ID, PRICES FROM HELD");
    statement->Execute();
    FbAccess::RowRef row;
    statement->Fetch(row);
    FbAccess::BlobRef blob = FbAccess::BlobFactory(database, transaction);
    blob->Create();
    FbAccess::ArrayRef array = FbAccess::ArrayFactory(database, transaction);
    array->Lookup("HELD", "PRICES");
    FbAccess::EventsRef events = FbAccess::EventsFactory(database);

    const std::function<void()> releases[] = {
        [&] { instance.Clear(); },  [&] { database.Clear(); }, [&] { transaction.Clear(); },
        [&] { statement.Clear(); }, [&] { row.Clear(); },      [&] { blob.Clear(); },
        [&] { array.Clear(); },     [&] { events.Clear(); },
    };
    for (const int index : order)
        releases[index]();
}

// A database that goes without having been connected has no disconnect to unbind its objects, and must
// leave none of them pointing to it.
TEST(ReleaseOrderTest, UnbindsWhatWasMadeForADatabaseThatNeverConnected)
{
    const EmbeddedDatabase file;
    FbAccess::DatabaseRef database =
        CreateClientInstance(true)->DatabaseFactory("", file.Path(), "SYSDBA", "", "", "", "");
    const FbAccess::StatementRef statement = FbAccess::StatementFactory(database, {});
    const FbAccess::BlobRef blob = FbAccess::BlobFactory(database, {});
    const FbAccess::ArrayRef array = FbAccess::ArrayFactory(database, {});
    ASSERT_EQ(database->StatementCount() + database->BlobCount() + database->ArrayCount(), 3);

    database.Clear();
    EXPECT_FALSE(statement->DatabasePtr());
    EXPECT_FAILURE(statement->Close(), "Statement::Close", "A Database must be attached.");
    EXPECT_FAILURE(blob->DatabasePtr(), "Blob::DatabasePtr", "No Database is attached.");
    EXPECT_FAILURE(array->DatabasePtr(), "Array::DatabasePtr", "No Database is attached.");
}

TEST(ReleaseOrderTest, ReleasesTheObjectsInAnyOrder)
{
    const EmbeddedDatabase file;
    {
        const FbAccess::ClientInstanceRef instance = CreateClientInstance(true);
        const FbAccess::DatabaseRef database =
            instance->DatabaseFactory("", file.Path(), "SYSDBA", "", "", "", "");
        database->Connect();
        const FbAccess::TransactionRef transaction = FbAccess::TransactionFactory(database);
        transaction->Start();
        FbAccess::StatementFactory(database, transaction)
            ->Execute("CREATE TABLE HELD (ID INTEGER, PRICES INTEGER[3])");
        transaction->CommitRetain();
        FbAccess::StatementFactory(database, transaction)->Execute("INSERT INTO HELD (ID) VALUES (1)");
        transaction->Commit();
    }
    const std::array<int, 8> orders[] = {
        {0, 1, 2, 3, 4, 5, 6, 7}, {7, 6, 5, 4, 3, 2, 1, 0}, {1, 0, 3, 2, 5, 4, 7, 6},
        {2, 4, 0, 6, 1, 3, 5, 7}, {3, 1, 7, 0, 5, 2, 6, 4}, {4, 3, 2, 7, 1, 6, 0, 5},
    };
    for (const auto& order : orders)
        EXPECT_NO_THROW(ReleaseInOrder(file.Path(), order));

    // Nothing was left attached: the database can be dropped by a connection of its own.
    const FbAccess::ClientInstanceRef instance = CreateClientInstance(true);
    const FbAccess::DatabaseRef last = instance->DatabaseFactory("", file.Path(), "SYSDBA", "", "", "", "");
    last->Connect();
    std::vector<std::string> users;
    last->Users(users);
    EXPECT_EQ(users.size(), 1u);
}

} // namespace
