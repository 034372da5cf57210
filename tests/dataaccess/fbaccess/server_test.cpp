// The client layer against a server of its own on a loopback port: databases, users and maintenance.
#include "tests/dataaccess/fbaccess/connection.h"

#include <filesystem>
#include <memory>

namespace {

using FbAccess::DatabaseRef;
using FbAccess::ServiceRef;
using FbAccess::ServiceUser;
using FbAccess::StatementRef;
using FbAccess::TransactionRef;
using testing::Contains;
using testing::Field;
using testing::HasSubstr;
using testing::Not;

// Little-endian bytes of a length or number, for expected blocks.
Bytes Word(size_t value, size_t width)
{
    Bytes bytes;
    for (size_t i = 0; i < width; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return bytes;
}

Bytes operator+(Bytes left, const Bytes& right)
{
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// A text item of a service task: its code, a two-byte length and the text.
Bytes TaskText(uint8_t item, const std::string& text)
{
    return Bytes{item} + Word(text.size(), 2) + Bytes(text.begin(), text.end());
}

class ServerTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { s_server = std::make_unique<FirebirdServer>(); }
    static void TearDownTestSuite() { s_server.reset(); }

    ServerTest() { bridge.Reset(); }

    FirebirdServer& Server() { return *s_server; }

    // A new database on the server, with one table and row, and its name as the server knows it.
    std::string MakeDatabase(const std::string& name)
    {
        const std::string file = Server().FilePath(name);
        const DatabaseRef database = Database(file);
        database->Create(3);
        database->Connect();
        const TransactionRef transaction = FbAccess::TransactionFactory(database);
        transaction->Start();
        FbAccess::StatementFactory(database, transaction)->Execute("CREATE TABLE RATES (CODE VARCHAR(20))");
        transaction->CommitRetain();
        FbAccess::StatementFactory(database, transaction)->Execute("INSERT INTO RATES VALUES ('01-01-001')");
        transaction->Commit();
        return file;
    }

    DatabaseRef Database(const std::string& file, const std::string& password = {})
    {
        return instance->DatabaseFactory(Server().Name(), file, FirebirdServer::kUser,
                                         password.empty() ? Server().Password() : password, "", "WIN1251",
                                         "DEFAULT CHARACTER SET WIN1251");
    }

    ServiceRef Service(const std::string& password = {})
    {
        ServiceRef service = instance->ServiceFactory(Server().Name(), FirebirdServer::kUser,
                                                      password.empty() ? Server().Password() : password);
        return service;
    }

    ServiceRef Connected()
    {
        ServiceRef service = Service();
        service->Connect();
        bridge.Reset();
        return service;
    }

    std::string FirstCode(const std::string& file)
    {
        const DatabaseRef database = Database(file);
        database->Connect();
        const TransactionRef transaction = FbAccess::TransactionFactory(database);
        transaction->Start();
        const StatementRef select =
            FbAccess::StatementFactory(database, transaction, "SELECT CODE FROM RATES");
        select->Execute();
        std::string code;
        return select->Fetch() && select->Get(1, code) ? code : "<none>";
    }

    static inline std::unique_ptr<FirebirdServer> s_server;
    const FirebirdBridge& bridge = FirebirdBridge::Client();
    FbAccess::ClientInstanceRef instance = FbAccess::CreateClientInstance(/*embedded=*/false);
};

TEST_F(ServerTest, CreatesAndReadsADatabaseOnTheServer)
{
    const std::string file = MakeDatabase("rates.fdb");
    EXPECT_EQ(FirstCode(file), "01-01-001");
    EXPECT_EQ(bridge.Block("isc_attach_database"),
              Block({1, 28, 6, "SYSDBA", 29, static_cast<int>(Server().Password().size()),
                     Server().Password(), 75, 1, 1, 48, 7, "WIN1251"}));
}

TEST_F(ServerTest, RefusesAWrongPasswordWithoutTellingIt)
{
    const std::string file = MakeDatabase("guarded.fdb");
    const std::string wrong = "Wrong-" + Server().Password();
    const DatabaseRef database = Database(file, wrong);
    const auto refused = testing::AllOf(FailsWith("Database::Connect", "isc_attach_database failed"),
                                        testing::Property(&FbAccess::Exception::what, Not(HasSubstr(wrong))));
    EXPECT_THAT([&] { database->Connect(); }, testing::Throws<FbAccess::SQLException>(refused));
    EXPECT_FALSE(database->Connected());

    const ServiceRef service = Service(wrong);
    EXPECT_THAT([&] { service->Connect(); },
                testing::Throws<FbAccess::SQLException>(
                    testing::AllOf(FailsWith("Service::Connect", "isc_service_attach failed"),
                                   testing::Property(&FbAccess::Exception::what, Not(HasSubstr(wrong))))));
    EXPECT_FALSE(service->Connected());
}

TEST_F(ServerTest, AttachesToTheServiceManagerWithItsNames)
{
    const ServiceRef service = Service();
    service->Connect();
    const std::string& password = Server().Password();
    EXPECT_EQ(bridge.Block("isc_service_attach"),
              Block({2, 2, 75, 1, 1, 28, 6, "SYSDBA", 29, static_cast<int>(password.size()), password}));
    std::string version;
    service->GetVersion(version);
    EXPECT_THAT(version, HasSubstr("3.0"));
    service->Disconnect();
    EXPECT_FALSE(service->Connected());

    EXPECT_FAILURE(instance->ServiceFactory(Server().Name(), "SYSDBA", "")->Connect(), "Service::Connect",
                   "Unspecified user password.");
}

TEST_F(ServerTest, AddsFindsChangesAndRemovesUsers)
{
    const ServiceRef service = Connected();
    ServiceUser user;
    user.username = "ESTIMATOR";
    user.password = "Sm3ta";
    user.firstname = "Ivan";
    user.lastname = "Petrov";
    service->AddUser(user);
    EXPECT_EQ(bridge.Block("isc_service_start"),
              Bytes{isc_action_svc_add_user} + TaskText(isc_spb_sec_username, "ESTIMATOR") +
                  TaskText(isc_spb_sec_password, "Sm3ta") + TaskText(isc_spb_sec_firstname, "Ivan") +
                  TaskText(isc_spb_sec_lastname, "Petrov"));

    ServiceUser found;
    found.username = "ESTIMATOR";
    service->GetUser(found);
    EXPECT_EQ(found.username, "ESTIMATOR");
    EXPECT_EQ(found.firstname, "Ivan");
    EXPECT_EQ(found.lastname, "Petrov");
    EXPECT_TRUE(found.password.empty());

    ServiceUser checker;
    checker.username = "CHECKER";
    checker.password = "Pr0verka";
    checker.userid = 7;
    checker.groupid = 9;
    service->AddUser(checker);

    ServiceUser change;
    change.username = "ESTIMATOR";
    change.middlename = "Sergeevich";
    service->ModifyUser(change);
    std::vector<ServiceUser> users;
    service->GetUsers(users);
    EXPECT_THAT(users, Contains(Field(&ServiceUser::username, "SYSDBA")));
    EXPECT_THAT(users,
                Contains(testing::AllOf(Field(&ServiceUser::username, "CHECKER"),
                                        Field(&ServiceUser::userid, 7u), Field(&ServiceUser::groupid, 9u))));
    EXPECT_EQ(users.size(), 3u);
    EXPECT_THAT(users, Contains(testing::AllOf(Field(&ServiceUser::username, "ESTIMATOR"),
                                               Field(&ServiceUser::firstname, "Ivan"),
                                               Field(&ServiceUser::middlename, "Sergeevich"))));

    service->RemoveUser("ESTIMATOR");
    service->RemoveUser("CHECKER");
    ServiceUser gone;
    gone.username = "ESTIMATOR";
    service->GetUser(gone);
    EXPECT_TRUE(gone.username.empty());
    EXPECT_FAILURE(service->RemoveUser(""), "Service::RemoveUser", "Username required.");
}

TEST_F(ServerTest, BacksUpAndRestoresADatabase)
{
    const std::string file = MakeDatabase("source.fdb");
    const std::string backup = Server().FilePath("source.fbk");
    const std::string restored = Server().FilePath("restored.fdb");
    const ServiceRef service = Connected();

    service->StartBackup(file, backup, FbAccess::BackupFlag::Verbose);
    int lines = 0;
    while (service->WaitMsg())
        ++lines;
    EXPECT_GT(lines, 10);
    EXPECT_EQ(bridge.Block("isc_service_start"),
              Bytes{isc_action_svc_backup} + TaskText(isc_spb_dbname, file) +
                  TaskText(isc_spb_bkp_file, backup) + Bytes{isc_spb_verbose});

    service->StartRestore(backup, restored, 16384, 0);
    service->Wait();
    EXPECT_EQ(bridge.Block("isc_service_start", 1),
              Bytes{isc_action_svc_restore} + TaskText(isc_spb_bkp_file, backup) +
                  TaskText(isc_spb_dbname, restored) + Bytes{isc_spb_res_page_size} + Word(16384, 4) +
                  Bytes{isc_spb_options} + Word(isc_spb_res_create, 4));
    EXPECT_EQ(FirstCode(restored), "01-01-001");

    // Restoring over a database needs leave to replace it.
    service->StartRestore(backup, restored, 0,
                          FbAccess::RestoreFlag::Replace | FbAccess::RestoreFlag::Verbose);
    while (service->WaitMsg()) {
    }
    EXPECT_EQ(bridge.Block("isc_service_start", 2),
              Bytes{isc_action_svc_restore} + TaskText(isc_spb_bkp_file, backup) +
                  TaskText(isc_spb_dbname, restored) + Bytes{isc_spb_verbose} + Bytes{isc_spb_options} +
                  Word(isc_spb_res_replace, 4));
    EXPECT_EQ(FirstCode(restored), "01-01-001");
}

// A backup records the database's name in a text of at most 255 bytes; the server cuts a longer one and
// writes a backup that cannot be restored, so such a backup is refused before the service is asked.
TEST_F(ServerTest, BacksUpANameOf255BytesAndRefusesALongerOne)
{
    const TemporaryFolder folder;
    const std::string prefix = bridge.UnixPath(folder.Path()) + "/";
    const auto named = [&](size_t length) {
        std::string file = prefix + std::string(length - prefix.size() - 4, 'n') + ".fdb";
        const DatabaseRef database = Database(file);
        database->Create(3);
        database->Connect();
        const TransactionRef transaction = FbAccess::TransactionFactory(database);
        transaction->Start();
        FbAccess::StatementFactory(database, transaction)->Execute("CREATE TABLE RATES (CODE VARCHAR(20))");
        transaction->CommitRetain();
        FbAccess::StatementFactory(database, transaction)->Execute("INSERT INTO RATES VALUES ('02-02-002')");
        transaction->Commit();
        return file;
    };
    const std::string longest = named(255);
    const std::string tooLong = named(256);
    ASSERT_EQ(longest.size(), 255u);
    ASSERT_EQ(tooLong.size(), 256u);
    const std::string backup = Server().FilePath("named.fbk");
    const std::string restored = Server().FilePath("named.fdb");
    const ServiceRef service = Connected();

    service->StartBackup(longest, backup, 0);
    service->Wait();
    service->StartRestore(backup, restored, 0, 0);
    service->Wait();
    EXPECT_EQ(FirstCode(restored), "02-02-002");

    const int starts = bridge.Calls("isc_service_start");
    EXPECT_FAILURE(service->StartBackup(tooLong, Server().FilePath("cut.fbk"), 0), "Service::Backup",
                   "The database name is longer than a backup can record (255 bytes).");
    EXPECT_EQ(bridge.Calls("isc_service_start"), starts);
}

// The server is given the file's Linux name, longer than a length byte holds.
TEST_F(ServerTest, CreatesAndAttachesADatabaseOfALongName)
{
    const TemporaryFolder folder;
    const std::string path = DeepFolder(folder) + "\\long.fdb";
    const DatabaseRef database = Database(bridge.UnixPath(path));

    database->Create(3);
    EXPECT_TRUE(std::filesystem::exists(path));
    database->Connect();
    EXPECT_EQ(database->Dialect(), 3);
}

TEST_F(ServerTest, ChangesPropertiesSweepsAndValidates)
{
    const std::string file = MakeDatabase("tuned.fdb");
    const ServiceRef service = Connected();
    service->SetSweepInterval(file, 5000);
    service->SetSyncWrite(file, false);
    service->Sweep(file);
    service->Repair(file, FbAccess::rpValidatePages | FbAccess::rpCheckOnly);
    EXPECT_EQ(bridge.Block("isc_service_start", 1),
              Bytes{isc_action_svc_properties} + TaskText(isc_spb_dbname, file) +
                  Bytes({isc_spb_prp_write_mode, isc_spb_prp_wm_async}));
    EXPECT_EQ(bridge.Block("isc_service_start", 3), Bytes{isc_action_svc_repair} +
                                                        TaskText(isc_spb_dbname, file) +
                                                        Bytes{isc_spb_options} + Word(0x11, 4));
    EXPECT_FAILURE(service->Repair(file, FbAccess::rpCheckOnly | FbAccess::rpIgnoreChecksums),
                   "Service::Repair", "One of rpMendRecords, rpValidatePages, rpValidateFull is required.");

    service->SetPageBuffers(file, 2048);
    service->SetReserveSpace(file, false);

    const DatabaseRef database = Database(file);
    database->Connect();
    int32_t sweepInterval = 0, buffers = 0;
    bool forcedWrites = true, reserveSpace = true;
    database->Info(nullptr, nullptr, nullptr, nullptr, &buffers, &sweepInterval, &forcedWrites,
                   &reserveSpace);
    EXPECT_EQ(sweepInterval, 5000);
    EXPECT_EQ(buffers, 2048);
    EXPECT_FALSE(forcedWrites);
    EXPECT_FALSE(reserveSpace);
    database->Disconnect();

    service->SetReadOnly(file, true);
    EXPECT_EQ(bridge.Block("isc_service_start", 6),
              Bytes{isc_action_svc_properties} + TaskText(isc_spb_dbname, file) +
                  Bytes({isc_spb_prp_access_mode, isc_spb_prp_am_readonly}));
    database->Connect();
    const TransactionRef transaction = FbAccess::TransactionFactory(database, FbAccess::AccessMode::Read);
    transaction->Start();
    EXPECT_THROW(FbAccess::StatementFactory(database, transaction)->Execute("INSERT INTO RATES VALUES ('x')"),
                 FbAccess::SQLException);
    transaction->Commit();
    database->Disconnect();
    service->SetReadOnly(file, false);
}

TEST_F(ServerTest, ShutsADatabaseDownAndBringsItBack)
{
    const std::string file = MakeDatabase("closing.fdb");
    const ServiceRef service = Connected();

    // The owner may still attach to a database that is shut down; others may not.
    ServiceUser clerk;
    clerk.username = "CLERK";
    clerk.password = "Kl3rk";
    service->AddUser(clerk);
    const auto clerkConnects = [&] {
        instance->DatabaseFactory(Server().Name(), file, clerk.username, clerk.password, "", "", "")
            ->Connect();
    };
    clerkConnects();
    bridge.Reset();

    service->Shutdown(file, FbAccess::ShutdownMode::Force, 0);
    EXPECT_EQ(bridge.Block("isc_service_start"), Bytes{isc_action_svc_properties} +
                                                     TaskText(isc_spb_dbname, file) +
                                                     Bytes{isc_spb_prp_shutdown_db} + Word(0, 4));
    EXPECT_THROW(clerkConnects(), FbAccess::SQLException);

    service->Restart(file);
    clerkConnects();
    service->RemoveUser(clerk.username);
}

// A server of its own, since this one is killed.
TEST(ServerKilledTest, FailsTheQueryInsteadOfHanging)
{
    auto server = std::make_unique<FirebirdServer>();
    const FbAccess::ClientInstanceRef instance = FbAccess::CreateClientInstance(false);
    const DatabaseRef database = instance->DatabaseFactory(server->Name(), server->FilePath("doomed.fdb"),
                                                           "SYSDBA", server->Password(), "", "", "");
    database->Create(3);
    database->Connect();
    const TransactionRef transaction = FbAccess::TransactionFactory(database);
    transaction->Start();
    const StatementRef select = FbAccess::StatementFactory(
        database, transaction,
        "SELECT A.RDB$FIELD_ID FROM RDB$RELATION_FIELDS A, RDB$RELATION_FIELDS B, RDB$RELATION_FIELDS C");
    select->Execute();
    ASSERT_TRUE(select->Fetch());

    server->Kill();
    const DWORD started = GetTickCount();
    int rows = 0;
    EXPECT_THAT(
        [&] {
            while (select->Fetch())
                ++rows;
        },
        testing::Throws<FbAccess::SQLException>(
            testing::AllOf(FailsWith("Statement::Fetch", "isc_dsql_fetch failed."),
                           testing::Property(&FbAccess::SQLException::EngineCode, isc_net_read_err))));
    EXPECT_LT(GetTickCount() - started, 10'000u) << rows << " rows came after the kill";
    EXPECT_THROW(transaction->Commit(), FbAccess::SQLException);

    // A lost connection is a failed read; a server that is gone answers a new attachment with the network
    // error, by which a consumer knows a server that cannot be reached.
    const DatabaseRef again = instance->DatabaseFactory(server->Name(), server->FilePath("doomed.fdb"),
                                                        "SYSDBA", server->Password(), "", "", "");
    EXPECT_THAT([&] { again->Connect(); },
                testing::Throws<FbAccess::SQLException>(testing::AllOf(
                    FailsWith("Database::Connect", "isc_attach_database failed"),
                    testing::Property(&FbAccess::SQLException::EngineCode, FbAccess::EngineError::Network))));
}

} // namespace
