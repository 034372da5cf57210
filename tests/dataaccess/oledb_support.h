#pragma once

// OLE DB consumers over the stand-in provider.

#include "dataaccess/data_access.h"
#include "devhost/oledb/test_provider.h"

#include <gmock/gmock.h>

#include <string>

/// The stand-in provider, reachable through the service components for the life of the test.
class OleDbTest : public testing::Test
{
protected:
    devhost::OleDbDatabase& Database() { return m_provider.Database(); }

    /// A consumer of the provider's database, not connected.
    ComPtr<IDBDataConsumer> NewConsumer() const;
    /// Fails the test when it cannot connect.
    ComPtr<IDBDataConsumer> Connected() const;
    static ComPtr<IDBTransaction> Begin(IDBDataConsumer& consumer, int32_t type = 3, int32_t mode = 1,
                                        bool autoCommit = true);

    devhost::OleDbTestProvider m_provider;
};
