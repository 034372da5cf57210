// The Firebird bridge and the test server, as the client layer's tests rely on them.
#include "devhost/firebird_bridge.h"
#include "tests/dataaccess/fbaccess/connection.h"
#include "tests/support/firebird_fixture.h"

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>

namespace {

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
    Run("EXECUTE BLOCK AS BEGIN POST_EVENT 'PRICE_CHANGED'; POST_EVENT 'PRICE_CHANGED'; END");
    Commit();

    // The answer comes as soon as the engine's thread runs, which on a busy machine may be seconds later; the
    // wait ends as soon as it came.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (counter.occurrences < 2 && std::chrono::steady_clock::now() < deadline) {
        Sleep(10);
        events->Dispatch();
    }
    EXPECT_EQ(counter.occurrences, 2);
    events->Clear();
    EXPECT_EQ(bridge.Calls("isc_cancel_events"), 1);
}

} // namespace
