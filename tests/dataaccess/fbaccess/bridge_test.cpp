// The Firebird bridge and the test server, as the client layer's tests rely on them.
#include "devhost/firebird_bridge.h"
#include "tests/dataaccess/fbaccess/connection.h"
#include "tests/support/firebird_fixture.h"

#include <gmock/gmock.h>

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
