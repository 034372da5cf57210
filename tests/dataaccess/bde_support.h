#pragma once

// The stand-in BDE engine in the module's holder, and BDE consumers over it.

#include "dataaccess/bde_engine.h"
#include "dataaccess/data_access.h"
#include "devhost/bde_standin.h"

#include <gmock/gmock.h>

#include <string>

/// The stand-in engine, fresh, in the holder for the life of the test. Objects that a test keeps past its
/// body must go before the holder lets the engine go: keep them in `m_consumer` and `m_rows`.
class BdeTest : public testing::Test
{
protected:
    BdeTest();
    ~BdeTest() override;

    /// A consumer of the directory, not connected.
    static ComPtr<IDBDataConsumer> NewConsumer(const char* directory = "c:\\data");
    /// A connected consumer of the directory; fails the test when it cannot connect.
    static ComPtr<IDBDataConsumer> Connected(const char* directory = "c:\\data");
    /// The rows of the statement, moved to the first one.
    static ComPtr<IDBRowset> Select(IDBDataConsumer& consumer, const char* sql, int32_t* rowCount = nullptr);

    devhost::BdeStandIn m_engine;
    ComPtr<IDBDataConsumer> m_consumer;
    ComPtr<IDBRowset> m_rows;
};

/// The description and the source of the thread's error information, which it takes.
struct ThreadError
{
    std::wstring description;
    std::wstring source;
};
ThreadError TakeThreadError();
