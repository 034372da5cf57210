// The Firebird bridge and the test server, as the client layer's tests rely on them.
#include "devhost/firebird_bridge.h"
#include "tests/dataaccess/fbaccess/connection.h"
#include "tests/support/firebird_fixture.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

namespace {

/// Points the program's temporary folder at another one while it lives.
class MovedTemporaryFolder
{
public:
    explicit MovedTemporaryFolder(const std::string& folder)
    {
        char saved[MAX_PATH] = {};
        const DWORD length = GetEnvironmentVariableA(kVariable, saved, MAX_PATH);
        if (length > 0 && length < MAX_PATH)
            m_saved = saved;
        SetEnvironmentVariableA(kVariable, folder.c_str());
    }
    ~MovedTemporaryFolder() { SetEnvironmentVariableA(kVariable, m_saved ? m_saved->c_str() : nullptr); }
    MovedTemporaryFolder(const MovedTemporaryFolder&) = delete;
    MovedTemporaryFolder& operator=(const MovedTemporaryFolder&) = delete;

private:
    static constexpr char kVariable[] = "TMP";
    std::optional<std::string> m_saved;
};

TEST(FirebirdBridgeTest, MakesAnEmbeddedDatabaseInItsFolder)
{
    const EmbeddedDatabase database;
    EXPECT_TRUE(std::filesystem::exists(database.Path()));
}

TEST(FirebirdBridgeTest, StartsAndStopsAServer)
{
    FirebirdServer server;
    const FirebirdBridge& bridge = FirebirdBridge::Client();
    bridge.ExecuteImmediate("CREATE DATABASE '" + server.Name() + ":" + server.FilePath("remote.fdb") +
                            "' USER 'SYSDBA' PASSWORD '" + server.Password() + "'");
    EXPECT_THROW(bridge.ExecuteImmediate("CREATE DATABASE '" + server.Name() + ":" +
                                         server.FilePath("x.fdb") + "' USER 'SYSDBA' PASSWORD 'wrong'"),
                 std::runtime_error);
}

// The engine fails every task of the service manager of a server whose own files lie some 85 characters deep,
// and where the temporary folder lies depends on the machine: a server must do its tasks wherever it is.
TEST(FirebirdBridgeTest, ServerDoesItsTasksWhereverTheTemporaryFolderLies)
{
    const TemporaryFolder outer;
    const std::string deep = outer.File(std::string(60, 'd'));
    ASSERT_TRUE(CreateDirectoryA(deep.c_str(), nullptr));
    const TemporaryFolder databases;
    std::optional<FirebirdServer> server;
    {
        const MovedTemporaryFolder moved(deep);
        server.emplace();
    }
    const FirebirdBridge& bridge = FirebirdBridge::Client();
    const std::string file = bridge.UnixPath(databases.File("served.fdb"));
    bridge.ExecuteImmediate("CREATE DATABASE '" + server->Name() + ":" + file + "' USER 'SYSDBA' PASSWORD '" +
                            server->Password() + "'");
    const FbAccess::ServiceRef service =
        FbAccess::CreateClientInstance(/*embedded=*/false)
            ->ServiceFactory(server->Name(), FirebirdServer::kUser, server->Password());
    service->Connect();
    EXPECT_NO_THROW(service->SetSweepInterval(file, 1000));
    service->Disconnect();
}

} // namespace

namespace {

class EventCounter : public FbAccess::EventInterface
{
public:
    void OnEvent(const FbAccess::EventsRef&, const std::string& name, int32_t count) override
    {
        EXPECT_EQ(GetCurrentThreadId(), m_thread) << "handlers run where Dispatch runs";
        if (name == "PRICE_CHANGED")
            occurrences += count;
    }

    int32_t occurrences = 0;

private:
    const DWORD m_thread = GetCurrentThreadId();
};

// The engine answers on a thread of its own, which Windows code cannot run on: the bridge hands the
// answer over to a Windows thread.
TEST_F(EmbeddedConnectionTest, HandsEventsOverToWindowsCode)
{
    EventCounter counter;
    const FbAccess::EventsRef events = FbAccess::EventsFactory(database);
    events->Add("PRICE_CHANGED", &counter);
    // The engine's first answer only tells the counts so far, and until the dispatch asks again no request is
    // queued, so that what is posted meanwhile is lost. The dispatch that took it asks again.
    const auto dispatchUntil = [&](const std::function<bool()>& done) {
        // The answer comes as soon as the engine's thread runs, which on a busy machine may be seconds later;
        // the wait ends as soon as it came.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            Sleep(10);
            events->Dispatch();
        }
    };
    dispatchUntil([&] { return bridge.Calls("isc_que_events") > 1; });
    Run("EXECUTE BLOCK AS BEGIN POST_EVENT 'PRICE_CHANGED'; POST_EVENT 'PRICE_CHANGED'; END");
    Commit();

    dispatchUntil([&] { return counter.occurrences >= 2; });
    EXPECT_EQ(counter.occurrences, 2);
    events->Clear();
    EXPECT_EQ(bridge.Calls("isc_cancel_events"), 1);
}

} // namespace

namespace {

/// What the bridge hands over to a caller's function, as the test watches it.
struct AnswerWatch
{
    static void WINAPI Take(void* watch, ISC_USHORT length, const ISC_UCHAR* updated)
    {
        auto& self = *static_cast<AnswerWatch*>(watch);
        ++self.started;
        self.answer.assign(reinterpret_cast<const char*>(updated), length);
        Sleep(self.delay);
        ++self.finished;
    }

    DWORD delay = 0;
    std::atomic<int> started = 0;
    std::atomic<int> finished = 0;
    std::string answer;
};

/// An attachment to a database of a server made through the bridge's own entry points, as a caller of the
/// client library makes it, and event requests on it.
class EventRequestTest : public testing::Test
{
protected:
    EventRequestTest()
    {
        const std::string name = m_server.Name() + ":" + m_server.FilePath("events.fdb");
        bridge.ExecuteImmediate("CREATE DATABASE '" + name + "' USER 'SYSDBA' PASSWORD '" +
                                m_server.Password() + "'");
        std::string block = {isc_dpb_version1};
        for (const auto& [tag, text] : {std::pair{isc_dpb_user_name, std::string(FirebirdServer::kUser)},
                                        std::pair{isc_dpb_password, m_server.Password()}}) {
            block += {static_cast<char>(tag), static_cast<char>(text.size())};
            block += text;
        }
        ISC_STATUS_ARRAY status = {};
        using Attach =
            ISC_STATUS(WINAPI*)(ISC_STATUS*, short, const char*, isc_db_handle*, short, const char*);
        bridge.Entry<Attach>("isc_attach_database")(status, 0, name.c_str(), &m_database,
                                                    static_cast<short>(block.size()), block.data());
        EXPECT_EQ(status[1], 0) << "attaching " << name;
        bridge.Reset();
    }

    ~EventRequestTest() override
    {
        bridge.Reset();
        ISC_STATUS_ARRAY status = {};
        bridge.Entry<ISC_STATUS(WINAPI*)(ISC_STATUS*, isc_db_handle*)>("isc_detach_database")(status,
                                                                                              &m_database);
    }

    /// A request for one event with a count that the engine cannot have, which it answers at once with the
    /// counts so far.
    static std::string FirstRequest()
    {
        const std::string name = "PRICE_CHANGED";
        return std::string{1, static_cast<char>(name.size())} + name + std::string(4, '\xFF');
    }

    void Queue(AnswerWatch& watch, const std::string& block)
    {
        using Que = ISC_STATUS(WINAPI*)(ISC_STATUS*, isc_db_handle*, ISC_LONG*, short, const char*,
                                        void(WINAPI*)(void*, ISC_USHORT, const ISC_UCHAR*), void*);
        ISC_STATUS_ARRAY status = {};
        bridge.Entry<Que>("isc_que_events")(status, &m_database, &m_id, static_cast<short>(block.size()),
                                            block.data(), &AnswerWatch::Take, &watch);
        ASSERT_EQ(status[1], 0);
        ASSERT_NE(m_id, 0);
    }

    void Cancel()
    {
        using CancelEvents = ISC_STATUS(WINAPI*)(ISC_STATUS*, isc_db_handle*, ISC_LONG*);
        ISC_STATUS_ARRAY status = {};
        bridge.Entry<CancelEvents>("isc_cancel_events")(status, &m_database, &m_id);
        EXPECT_EQ(status[1], 0);
    }

    /// The engine answers on a thread of its own, which on a busy machine may run seconds later.
    static bool WaitFor(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            Sleep(10);
        return done();
    }

    const FirebirdBridge& bridge = FirebirdBridge::Client();

private:
    FirebirdServer m_server;
    isc_db_handle m_database = 0;
    ISC_LONG m_id = 0;
};

// A caller may free what its request names as soon as the cancel returns: no answer may reach it after that,
// neither one on its way during the cancel, nor one the engine gave before it, nor one being delivered.
TEST_F(EventRequestTest, NoAnswerReachesTheCallerOnceItsRequestIsCancelled)
{
    AnswerWatch first;
    Queue(first, FirstRequest());
    ASSERT_TRUE(WaitFor([&] { return first.finished == 1; }));
    // With the counts so far, the engine answers only when the event is posted.
    AnswerWatch unanswered;
    Queue(unanswered, first.answer);
    Cancel();
    EXPECT_EQ(bridge.OpenEventRequests(), 0) << "a request cancelled before the engine answered it";

    AnswerWatch held;
    bridge.HoldEventAnswers(true);
    Queue(held, FirstRequest());
    ASSERT_TRUE(WaitFor([&] { return bridge.WaitingEventAnswers() == 1; })) << "the engine's first answer";
    Cancel();
    EXPECT_EQ(bridge.OpenEventRequests(), 0) << "the answer goes with its request";
    bridge.HoldEventAnswers(false);
    EXPECT_TRUE(WaitFor([&] { return bridge.WaitingEventAnswers() == 0; }));
    EXPECT_EQ(held.started, 0);

    AnswerWatch slow;
    slow.delay = 500;
    Queue(slow, FirstRequest());
    ASSERT_TRUE(WaitFor([&] { return slow.started == 1; }));
    Cancel();
    EXPECT_EQ(slow.finished, 1) << "the cancel waits for the delivery under way";
}

} // namespace
