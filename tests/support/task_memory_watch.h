#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// Sees the task memory, BSTRs included, that our own programs and DLLs allocate from its construction on.
/// What the system allocates for itself, such as caches of MSXML, is not counted.
class TaskMemoryWatch
{
public:
    TaskMemoryWatch();

    /// The blocks not yet freed.
    size_t LiveBlocks() const;
    size_t LiveBytes() const;
    /// Where the first few of them were allocated.
    std::string DescribeLiveBlocks() const;

private:
    uint64_t m_firstSerial;
};
