#pragma once

// The lines that a master's exchange source names as a rate's, as an importer that holds the master asks
// for them.

#include "master/lines/exchange_source.h"
#include "platform/task_memory.h"

#include <gtest/gtest.h>

#include <vector>

/// The ids the source names for the line; the answer is expected to be `expected`.
inline std::vector<int> ExchangeItemIds(CExpenseMaster& master, int lineId, HRESULT expected = S_OK)
{
    CMasterExchangeSource source(dynamic_cast<ComRoot&>(master), master);
    TaskArray<int> ids;
    EXPECT_EQ(source.GetLineItemIds(lineId, ids.Put()), expected);
    return std::vector<int>(ids.begin(), ids.end());
}
