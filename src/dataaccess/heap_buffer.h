#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

/// Zeroed bytes that the BDE back end reads records, fields and texts into; none for a size of 0 or less.
/// Throws std::bad_alloc.
class CHeapBuffer
{
public:
    explicit CHeapBuffer(long long size) : m_bytes(size > 0 ? static_cast<size_t>(size) : 0) {}

    /// Null when there are no bytes.
    BYTE* Data() { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    const BYTE* Data() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    size_t Size() const { return m_bytes.size(); }

private:
    std::vector<BYTE> m_bytes;
};

/// The same buffer; the record and field reads use this name.
using CHeapBuffer2 = CHeapBuffer;
