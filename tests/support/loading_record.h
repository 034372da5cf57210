#pragma once

// A loading of the stand-in price base, picked from the positions buffer as the user picks a record.

#include "devhost/reference/reference_server.h"
#include "host/reference_objects.h"
#include "refdb/facade.h"

#include <gtest/gtest.h>

/// The loading of the price base of 2020, kept with that variant (-1: none of its own) and loading price, as
/// the positions buffer hands it out; null when the buffer gives none.
inline ComPtr<IQVExpObject> BufferedLoading(devhost::ReferenceServer& server, int variant, double loadPrice)
{
    for (devhost::RefBase& base : server.data.bases)
        if (base.id == devhost::sample::kPrices2020Id) {
            devhost::RefItem& loading = base.resources[devhost::sample::kLoadingId];
            loading.variant = variant;
            loading.Number(ExpNumber::LoadPrice, loadPrice);
        }
    server.data.buffer = {{devhost::sample::kPrices2020Id, false, {}, devhost::sample::kLoadingId}};
    ComPtr<IEnumUnknown> entries;
    EXPECT_EQ(QVEXP::GetWrapper()->GetPositionBuffer(entries.Put(), 0, 0), S_OK);
    ComPtr<IUnknown> entry;
    ULONG fetched = 0;
    EXPECT_EQ(entries->Next(1, entry.Put(), &fetched), S_OK);
    return QueryAs<IQVExpObject>(entry.Get());
}
