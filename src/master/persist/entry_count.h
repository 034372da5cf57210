#pragma once

#include "common/stream_reader.h"

#include <cstdint>

/// The int32 count of a stream whose entries are read one by one: the count only bounds the loop, which ends
/// at the first entry that is not there in full, so those before a cut stay. A negative count is a short
/// read at once: posted and thrown.
inline int32_t ReadEntryCount(CStreamReader& in)
{
    const int32_t count = in.Read<int32_t>();
    if (count < 0)
        in.ReadArray<int32_t>(count);
    return count;
}
