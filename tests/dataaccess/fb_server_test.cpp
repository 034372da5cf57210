// The Firebird consumer, its events and the service object against a server on a loopback port.

#include "common/text.h"
#include "dataaccess/fbaccess/fbaccess.h"
#include "devhost/firebird_bridge.h"
#include "platform/automation.h"
#include "platform/com_object.h"
#include "tests/dataaccess/consumer_support.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

namespace {

using testing::AllOf;
using testing::AnyOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::Pair;

// What the engine answers while a service is still busy.
constexpr ISC_STATUS kServiceBusy = 335544716;
constexpr ISC_STATUS kUnavailable = 335544375;

class FirebirdServerTest : public testing::Test
{
protected:
    FirebirdServerTest()
        : m_path(m_server.FilePath("served.fdb")),
          m_consumer(NewFirebirdConsumer(m_server.Name(), m_path, FirebirdServer::kUser, m_server.Password()))
    {
        const HRESULT result = m_consumer->CreateDatabase();
        EXPECT_EQ(result, S_OK) << ThreadErrorText();
        FirebirdBridge::Client().Reset();
    }

    ComPtr<IDBDataConsumer> Connected(const std::string& database)
    {
        const ComPtr<IDBDataConsumer> consumer =
            NewFirebirdConsumer(m_server.Name(), database, FirebirdServer::kUser, m_server.Password());
        const HRESULT result = consumer->Connect();
        EXPECT_EQ(result, S_OK) << ThreadErrorText();
        return consumer;
    }

    ComPtr<IDBService> ConnectedService()
    {
        ComPtr<IDBService> service;
        EXPECT_EQ(CreateDBService(CLSID_FBService, service.Put()), S_OK);
        service->SetProperty("SERVER", m_server.Name().c_str());
        service->SetProperty("DATABASE", m_path.c_str());
        service->SetProperty("USER", FirebirdServer::kUser);
        service->SetProperty("PASSWORD", m_server.Password().c_str());
        const HRESULT result = service->Connect();
        EXPECT_EQ(result, S_OK) << ThreadErrorText();
        return service;
    }

    void Post(const char* event)
    {
        const std::string sql = std::string("execute block as begin post_event '") + event + "'; end";
        RunSql(*BeginTransaction(*m_consumer), sql.c_str());
    }

    FirebirdServer m_server;
    std::string m_path;
    ComPtr<IDBDataConsumer> m_consumer;
};

TEST_F(FirebirdServerTest, ConnectsOnlyWithTheRightPassword)
{
    EXPECT_THAT(FirstColumn(*BeginTransaction(*Connected(m_path)), "select 'served' from rdb$database"),
                ElementsAre("served"));

    const std::string wrong = "Not-" + m_server.Password();
    const ComPtr<IDBDataConsumer> intruder = NewFirebirdConsumer(m_server.Name(), m_path, "SYSDBA", wrong);
    EXPECT_EQ(intruder->Connect(), E_FAIL);
    const std::wstring failure = ThreadErrorText();
    EXPECT_THAT(failure, HasSubstr(L"password"));
    EXPECT_THAT(failure, Not(HasSubstr(ToWide(wrong))));
    ComPtr<IDBTransaction> transaction;
    EXPECT_EQ(intruder->CreateTransaction(1, 1, true, transaction.Put()), E_FAIL);
}

TEST_F(FirebirdServerTest, MissingFileIsRefusedWithTheEngineWordsEachTime)
{
    const ComPtr<IDBDataConsumer> consumer = NewFirebirdConsumer(
        m_server.Name(), m_server.FilePath("absent.fdb"), FirebirdServer::kUser, m_server.Password());
    EXPECT_EQ(consumer->Connect(), E_ACCESSDENIED);
    EXPECT_THAT(ThreadErrorText(), testing::StartsWith(L"\n"));
    EXPECT_EQ(consumer->Connect(), E_ACCESSDENIED);
    EXPECT_EQ(FirebirdBridge::Client().Calls("isc_attach_database"), 2);
}

TEST_F(FirebirdServerTest, BacksUpAndRestores)
{
    const ComPtr<IDBTransaction> transaction = BeginTransaction(*m_consumer);
    RunSql(*transaction, "create table t (s varchar(10))");
    transaction->Commit(true);
    RunSql(*transaction, "insert into t values ('saved')");
    transaction->Commit(true);

    const ComPtr<IDBService> service = ConnectedService();
    Bstr version;
    EXPECT_EQ(service->GetVersion(version.Put()), S_OK);
    EXPECT_THAT(version.Text(), HasSubstr(L"3."));

    const std::string backup = m_server.FilePath("served.fbk");
    EXPECT_EQ(service->Backup(backup.c_str(), 0), S_OK) << ThreadErrorText();
    const std::string restored = m_server.FilePath("restored.fdb");
    service->SetProperty("DATABASE", restored.c_str());
    EXPECT_EQ(service->Restore(backup.c_str(), 0), S_OK) << ThreadErrorText();

    const ComPtr<IDBTransaction> reading = BeginTransaction(*Connected(restored));
    EXPECT_THAT(FirstColumn(*reading, "select s from t"), ElementsAre("saved"));
    EXPECT_THAT(FirstColumn(*reading, "select mon$page_size from mon$database"), ElementsAre("16384"));

    EXPECT_EQ(service->SetSweepInterval(1000), S_OK) << ThreadErrorText();
    EXPECT_EQ(service->Sweep(), S_OK) << ThreadErrorText();

    // A backup could not record a longer database name, and would be written but never restored.
    const std::string deep = m_server.FilePath(std::string(256, 'd')).substr(0, 256);
    service->SetProperty("DATABASE", deep.c_str());
    const std::string refused = m_server.FilePath("refused.fbk");
    EXPECT_EQ(service->Backup(refused.c_str(), 0), E_FAIL);
    EXPECT_THAT(ThreadErrorText(), HasSubstr(L"The database name is longer than a backup can record"));
}

// A backup or restore that the server could not do must not look done. The server's task may fail before the
// start of the task returns or only while its lines are read, as the server's thread happens to run: either
// is a failure reported, with the server's reason.
TEST_F(FirebirdServerTest, TasksTheServerCannotDoFail)
{
    const auto failedWith = [](const wchar_t* reason) {
        return AllOf(AnyOf(HasSubstr(L"isc_service_start failed"), HasSubstr(L"isc_service_query failed")),
                     HasSubstr(reason));
    };
    const ComPtr<IDBService> service = ConnectedService();
    EXPECT_EQ(service->Backup(m_server.FilePath("absent/served.fbk").c_str(), 0), E_FAIL);
    EXPECT_THAT(ThreadErrorText(), failedWith(L"served.fbk"));
    service->SetProperty("DATABASE", m_server.FilePath("restored.fdb").c_str());
    EXPECT_EQ(service->Restore(m_server.FilePath("absent.fbk").c_str(), 0), E_FAIL);
    EXPECT_THAT(ThreadErrorText(), failedWith(L"absent.fbk"));
    EXPECT_EQ(service->Disconnect(), S_OK);
}

TEST_F(FirebirdServerTest, ShutDownDatabaseComesBackWithTheServiceDisconnect)
{
    RunSql(*BeginTransaction(*m_consumer), "create user CLERK password 'clerk-pw'");
    m_consumer = nullptr;
    const ComPtr<IDBDataConsumer> clerk = NewFirebirdConsumer(m_server.Name(), m_path, "clerk", "clerk-pw");
    ASSERT_EQ(clerk->Connect(), S_OK) << ThreadErrorText();
    ASSERT_EQ(clerk->Disconnect(), S_OK);

    // Only the administrators may come in while the database is shut down.
    const ComPtr<IDBService> service = ConnectedService();
    ASSERT_EQ(service->Shutdown(), S_OK) << ThreadErrorText();
    EXPECT_EQ(clerk->Connect(), E_FAIL);
    EXPECT_THAT(ThreadErrorText(), HasSubstr(L"shutdown"));

    EXPECT_EQ(service->Disconnect(), S_OK);
    EXPECT_FALSE(service->IsConnected());
    EXPECT_EQ(clerk->Connect(), S_OK) << ThreadErrorText();
}

TEST_F(FirebirdServerTest, ShutdownTriesAgainWhileTheServiceIsBusy)
{
    m_consumer = nullptr;
    const ComPtr<IDBService> service = ConnectedService();
    const FirebirdBridge& bridge = FirebirdBridge::Client();
    bridge.Fail("isc_service_start", kServiceBusy);
    EXPECT_EQ(service->Shutdown(), S_OK) << ThreadErrorText();
    EXPECT_EQ(bridge.Calls("isc_service_start"), 2);

    // Brought back at once, the database needs nothing at the disconnect.
    EXPECT_EQ(service->Restart(), S_OK) << ThreadErrorText();
    bridge.Reset();
    EXPECT_EQ(service->Disconnect(), S_OK);
    EXPECT_EQ(bridge.Calls("isc_service_start"), 0);
}

TEST_F(FirebirdServerTest, FailedShutdownReportsAndRecordsNothing)
{
    m_consumer = nullptr;
    const ComPtr<IDBService> service = ConnectedService();
    const FirebirdBridge& bridge = FirebirdBridge::Client();
    bridge.Fail("isc_service_start", kUnavailable);
    EXPECT_EQ(service->Shutdown(), E_FAIL);
    EXPECT_THAT(ThreadErrorText(), HasSubstr(L"isc_service_start failed"));
    EXPECT_EQ(bridge.Calls("isc_service_start"), 1);

    bridge.Reset();
    EXPECT_EQ(service->Disconnect(), S_OK);
    EXPECT_EQ(bridge.Calls("isc_service_start"), 0);
    EXPECT_EQ(Connected(m_path)->Disconnect(), S_OK);
}

TEST_F(FirebirdServerTest, ServiceCreatesDatabasesWithoutConnecting)
{
    ComPtr<IDBService> service;
    CreateDBService(CLSID_FBService, service.Put());
    service->CopyProperties(m_consumer.Get());
    const std::string path = m_server.FilePath("made.fdb");
    ASSERT_EQ(service->CreateDatabase(path.c_str()), S_OK) << ThreadErrorText();
    EXPECT_THAT(FirstColumn(*BeginTransaction(*Connected(path)), "select mon$page_size from mon$database"),
                ElementsAre("16384"));
}

TEST_F(FirebirdServerTest, ServiceLeavesTheFilesOfAServerAlone)
{
    // The server's file is one of this machine's too, so a wrong deletion would show.
    const std::string path = m_server.FilePath("taken.fdb");
    std::ofstream(path, std::ios::binary) << "precious";
    ComPtr<IDBService> service;
    CreateDBService(CLSID_FBService, service.Put());
    service->CopyProperties(m_consumer.Get());
    EXPECT_EQ(service->CreateDatabase(path.c_str()), E_FAIL);
    std::string kept;
    std::getline(std::ifstream(path, std::ios::binary), kept);
    EXPECT_EQ(kept, "precious");
}

/// Keeps what it is told, and checks that it is told only while the test dispatches.
class EventLog final : public ComObject<WithIids<IDBEventSink>>
{
public:
    HRESULT STDMETHODCALLTYPE OnEvent(const char* name, int32_t count) override
    {
        EXPECT_TRUE(dispatching) << name;
        EXPECT_EQ(GetCurrentThreadId(), m_thread);
        events.emplace_back(name, count);
        return S_OK;
    }

    int32_t Occurrences() const
    {
        int32_t total = 0;
        for (const auto& [name, count] : events)
            total += count;
        return total;
    }

    static inline bool dispatching = false;
    std::vector<std::pair<std::string, int32_t>> events;

private:
    const DWORD m_thread = GetCurrentThreadId();
};

class FirebirdEventTest : public FirebirdServerTest
{
protected:
    void Dispatch()
    {
        EventLog::dispatching = true;
        EXPECT_EQ(m_events->DispatchEvents(), S_OK) << ThreadErrorText();
        EventLog::dispatching = false;
    }

    /// The engine answers on a thread of its own, which on a busy machine may run seconds later; every wait
    /// ends as soon as the answer came.
    static constexpr std::chrono::seconds kAnswerWait{60};

    /// Dispatches until the engine's first answer to the names just added has been taken, which the request
    /// that follows it shows by carrying the engine's counts in place of the FF FF FF FF of a new name. A new
    /// request alone does not show it: an answer that comes between a dispatch's delivery and its new request
    /// is dropped, and that request asks again with the counts it had.
    void DispatchAnswer()
    {
        const auto until = std::chrono::steady_clock::now() + kAnswerWait;
        while (!FirstAnswerTaken() && std::chrono::steady_clock::now() < until) {
            Dispatch();
            Sleep(10);
        }
    }

    /// Whether the last request that reached the engine carries a count for each of its names.
    static bool FirstAnswerTaken()
    {
        const std::vector<std::vector<uint8_t>> requests = FirebirdBridge::Client().Blocks("isc_que_events");
        if (requests.empty())
            return false;
        const std::vector<uint8_t>& block = requests.back();
        // The version byte, then each name: its length, its bytes and its count.
        for (size_t entry = 1; entry < block.size(); entry += 1 + block[entry] + sizeof(uint32_t)) {
            const size_t count = entry + 1 + block[entry];
            if (count + sizeof(uint32_t) > block.size() ||
                std::all_of(&block[count], &block[count] + sizeof(uint32_t),
                            [](uint8_t b) { return b == 0xFF; }))
                return false;
        }
        return true;
    }

    /// Dispatches until `log` has heard of `count` occurrences in all, or the wait for an answer has passed.
    void DispatchUntil(const EventLog& log, int32_t count)
    {
        const auto until = std::chrono::steady_clock::now() + kAnswerWait;
        while (log.Occurrences() < count && std::chrono::steady_clock::now() < until) {
            Dispatch();
            Sleep(10);
        }
    }

    ComPtr<IDBEvents> m_events = QueryAs<IDBEvents>(m_consumer);
    ComPtr<EventLog> m_log = MakeCom<EventLog>();
};

TEST_F(FirebirdEventTest, EventsArriveOnlyWhenDispatched)
{
    Post("PRICES");
    ASSERT_EQ(m_events->AddEvent("PRICES", m_log.Get()), S_OK) << ThreadErrorText();
    ASSERT_EQ(m_events->AddEvent("OTHER", m_log.Get()), S_OK) << ThreadErrorText();
    // The engine's first answer only tells the counts so far.
    DispatchAnswer();
    EXPECT_THAT(m_log->events, IsEmpty());

    Post("PRICES");
    Post("PRICES");
    Post("PRICES");
    Sleep(300);
    EXPECT_THAT(m_log->events, IsEmpty());
    DispatchUntil(*m_log, 3);
    EXPECT_EQ(m_log->Occurrences(), 3);
    for (const auto& [name, count] : m_log->events)
        EXPECT_EQ(name, "PRICES");
    EXPECT_EQ(QueryAs<IDBDataConsumerInfo>(m_consumer)->GetEventsCount(), 1);
}

TEST_F(FirebirdEventTest, RegistrationsReplaceAndGo)
{
    const auto second = MakeCom<EventLog>();
    ASSERT_EQ(m_events->AddEvent("PRICES", m_log.Get()), S_OK);
    ASSERT_EQ(m_events->AddEvent("PRICES", second.Get()), S_OK);
    DispatchAnswer();
    Post("PRICES");
    DispatchUntil(*second, 1);
    EXPECT_THAT(second->events, ElementsAre(Pair("PRICES", 1)));
    EXPECT_THAT(m_log->events, IsEmpty());

    EXPECT_EQ(m_events->RemoveEvent("NEVER"), S_OK);
    EXPECT_EQ(m_events->RemoveEvent("PRICES"), S_OK);
    Post("PRICES");
    Sleep(300);
    Dispatch();
    EXPECT_EQ(second->events.size(), 1u);
}

TEST_F(FirebirdEventTest, RefusedNamesLeaveNothingBehind)
{
    EXPECT_EQ(m_events->AddEvent(std::string(128, 'N').c_str(), m_log.Get()), E_FAIL);
    EXPECT_THAT(ThreadErrorText(), HasSubstr(L"Event name is too long"));
    EXPECT_EQ(m_events->AddEvent("", m_log.Get()), E_FAIL);
    // Neither name was registered, so there is nothing to remove.
    EXPECT_EQ(m_events->RemoveEvent(std::string(128, 'N').c_str()), S_OK) << ThreadErrorText();
    EXPECT_EQ(m_events->RemoveEvent(""), S_OK) << ThreadErrorText();
    EXPECT_EQ(m_events->AddEvent(std::string(127, 'N').c_str(), m_log.Get()), S_OK) << ThreadErrorText();
    EXPECT_EQ(m_events->RemoveAllEvents(), S_OK);
    EXPECT_EQ(m_consumer->Disconnect(), S_OK);
}

TEST_F(FirebirdEventTest, NameTheEngineCouldNotLetGoStaysRegistered)
{
    ASSERT_EQ(m_events->AddEvent("PRICES", m_log.Get()), S_OK);
    DispatchAnswer();

    FirebirdBridge::Client().Fail("isc_cancel_events", kUnavailable);
    EXPECT_EQ(m_events->RemoveEvent("PRICES"), E_FAIL);
    EXPECT_THAT(ThreadErrorText(), HasSubstr(L"isc_cancel_events failed"));

    // Its sink still hears of it, and a second try lets it go.
    Post("PRICES");
    DispatchUntil(*m_log, 1);
    EXPECT_THAT(m_log->events, ElementsAre(Pair("PRICES", 1)));
    EXPECT_EQ(m_events->RemoveEvent("PRICES"), S_OK) << ThreadErrorText();
}

TEST_F(FirebirdEventTest, NameWhoseQueueingFailedIsKeptForTheNextTry)
{
    FirebirdBridge::Client().Fail("isc_que_events", kUnavailable);
    EXPECT_EQ(m_events->AddEvent("PRICES", m_log.Get()), E_FAIL);
    EXPECT_THAT(ThreadErrorText(), HasSubstr(L"isc_que_events failed"));

    // Dispatching queues it again; then it behaves as any other.
    Dispatch();
    DispatchAnswer();
    Post("PRICES");
    DispatchUntil(*m_log, 1);
    EXPECT_THAT(m_log->events, ElementsAre(Pair("PRICES", 1)));
    EXPECT_EQ(m_consumer->Disconnect(), S_OK);
}

TEST_F(FirebirdServerTest, KilledServerEndsAQueryWithAnError)
{
    ComPtr<IDBRowset> rowset;
    ASSERT_EQ(BeginTransaction(*m_consumer)
                  ->Execute("execute block returns (n integer) as begin n = 0; "
                            "while (n < 2000000000) do n = n + 1; suspend; end",
                            rowset.Put()),
              S_OK)
        << ThreadErrorText();

    std::thread killer([&] {
        Sleep(500);
        m_server.Kill();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(rowset->MoveFirst(), E_FAIL);
    EXPECT_THAT(ThreadErrorText(), HasSubstr(L"connection"));
    killer.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

TEST_F(FirebirdServerTest, UnreachableServerIsNotAskedAgain)
{
    m_server.Kill();
    const std::string port = m_server.Name().substr(m_server.Name().find('/'));
    const ComPtr<IDBDataConsumer> first =
        NewFirebirdConsumer("LocalHost" + port, m_path, FirebirdServer::kUser, m_server.Password());
    EXPECT_EQ(first->Connect(), E_ACCESSDENIED);
    const std::wstring failure = ThreadErrorText();
    EXPECT_THAT(failure, HasSubstr(L"network"));

    FirebirdBridge::Client().Reset();
    const ComPtr<IDBDataConsumer> second =
        NewFirebirdConsumer("LOCALHOST" + port, m_path, FirebirdServer::kUser, m_server.Password());
    EXPECT_EQ(second->Connect(), E_ACCESSDENIED);
    EXPECT_EQ(ThreadErrorText(), failure);
    EXPECT_EQ(FirebirdBridge::Client().Calls("isc_attach_database"), 0);
}

} // namespace
