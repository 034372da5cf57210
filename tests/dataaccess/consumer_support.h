#pragma once

// Firebird consumers, transactions and row sets as the tests use them.

#include "dataaccess/data_access.h"
#include "tests/support/error_of.h"
#include "tests/support/firebird_fixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

/// A Firebird consumer with the given properties, not connected.
ComPtr<IDBDataConsumer> NewFirebirdConsumer(const std::string& server, const std::string& database,
                                            const std::string& user, const std::string& password);

ComPtr<IDBTransaction> BeginTransaction(IDBDataConsumer& consumer, int32_t type = 1, int32_t mode = 1,
                                        bool autoCommit = true);

/// Runs the statement at once; fails the test, with the error's text, when it does not succeed.
void RunSql(IDBTransaction& transaction, const char* sql);

/// A row set over the statement, moved to its first row.
ComPtr<IDBRowset> Select(IDBTransaction& transaction, const char* sql);

/// The first column of every row, read as text.
std::vector<std::string> FirstColumn(IDBTransaction& transaction, const char* sql);

/// A stream over a copy of the bytes, at its start.
ComPtr<IStream> StreamOf(const std::string& bytes);
/// All that the stream holds, from its start; empty for a null stream.
std::string BytesOf(IStream* stream);

/// A consumer connected to a new embedded database, with a transaction that commits when it goes.
class EmbeddedConsumerTest : public testing::Test
{
protected:
    EmbeddedConsumerTest();

    EmbeddedDatabase m_database;
    ComPtr<IDBDataConsumer> m_consumer;
    ComPtr<IDBTransaction> m_transaction;
};
