// A connection of the client layer to a new embedded database, with a started transaction, and what its
// tests need around it.
#pragma once

#include "dataaccess/fbaccess/fbaccess.h"
#include "devhost/firebird_bridge.h"
#include "tests/support/firebird_fixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

// The bytes of a parameter block, written out in the test.
using Bytes = std::vector<uint8_t>;

// Bytes from small numbers and texts, in order: Block({1, 28, 6}, "SYSDBA").
Bytes Block(std::initializer_list<std::variant<int, std::string>> parts);

// The client layer's message of an exception, as the matchers see it.
MATCHER_P2(FailsWith, origin, message, "")
{
    const std::string text = arg.what();
    return text.find(std::string("Context: ") + origin + "\n") != std::string::npos &&
           text.find(std::string("Message: ") + message + "\n") != std::string::npos;
}

// The Windows name of a new folder deep in `folder`, short enough for Windows, whose Linux name, the one the
// engine is given, is longer than a length byte of a parameter block holds.
std::string DeepFolder(const TemporaryFolder& folder);

#define EXPECT_FAILURE(statement, origin, message)                                                           \
    EXPECT_THAT([&] { statement; }, testing::Throws<FbAccess::Exception>(FailsWith(origin, message)))

class EmbeddedConnectionTest : public testing::Test
{
protected:
    EmbeddedConnectionTest();
    ~EmbeddedConnectionTest() override;

    // Prepares and runs a statement in the started transaction.
    void Run(const std::string& sql);
    // Runs a statement and commits at once, so that what DDL made can be used.
    void RunCommitted(const std::string& sql);
    // The first column of the first row, as text.
    std::string Single(const std::string& sql);
    FbAccess::StatementRef Statement(const std::string& sql = {});
    // Commits the transaction and starts it again.
    void Commit();

    const FirebirdBridge& bridge = FirebirdBridge::Embedded();
    EmbeddedDatabase file;
    FbAccess::ClientInstanceRef instance = FbAccess::CreateClientInstance(/*embedded=*/true);
    FbAccess::DatabaseRef database;
    FbAccess::TransactionRef transaction;
};
