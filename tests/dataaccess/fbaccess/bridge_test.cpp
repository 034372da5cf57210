// The Firebird bridge and the test server, as the client layer's tests rely on them.
#include "devhost/firebird_bridge.h"
#include "tests/support/firebird_fixture.h"

#include <gmock/gmock.h>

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
