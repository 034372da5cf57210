#include "common/heap_stream.h"

#include <algorithm>
#include <utility>

namespace {

constexpr DWORD kAllocation = HEAP_ZERO_MEMORY | HEAP_NO_SERIALIZE;
constexpr std::uint32_t kHeapOverhead = 1000;
constexpr std::uint64_t kLargeStep = 0x100000;
constexpr std::uint64_t kSmallStep = 4096;
constexpr std::uint32_t kLargestBuffer = INT32_MAX;

} // namespace

CStreamOnHeap::CStreamOnHeap(std::uint32_t bytes)
{
    if (bytes <= kLargestBuffer)
        m_heap = HeapCreate(HEAP_NO_SERIALIZE, bytes + kHeapOverhead, 0);
    if (m_heap && !Adopt(HeapAlloc(m_heap, kAllocation, bytes)))
        HeapDestroy(std::exchange(m_heap, nullptr));
}

CStreamOnHeap::~CStreamOnHeap()
{
    // The buffer goes with its heap.
    if (m_heap)
        HeapDestroy(m_heap);
}

HRESULT CStreamOnHeap::QueryInterface(REFIID, void** object)
{
    if (object)
        *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT CStreamOnHeap::Read(void* buffer, ULONG count, ULONG* read)
{
    const ULONG available = std::min<ULONG>(count, m_capacity - m_position);
    std::copy_n(m_buffer + m_position, available, static_cast<BYTE*>(buffer));
    m_position += available;
    if (read)
        *read = available;
    return S_OK;
}

HRESULT CStreamOnHeap::Write(const void* buffer, ULONG count, ULONG* written)
{
    const std::uint64_t end = std::uint64_t{m_position} + count;
    if (end > m_capacity && !Grow(end))
        return E_OUTOFMEMORY;
    std::copy_n(static_cast<const BYTE*>(buffer), count, m_buffer + m_position);
    m_position += count;
    m_size = std::max(m_size, m_position);
    if (written)
        *written = count;
    return S_OK;
}

bool CStreamOnHeap::Grow(std::uint64_t needed)
{
    if (!IsValid())
        return false;
    for (const std::uint64_t step : {std::uint64_t{m_capacity}, kLargeStep, kSmallStep}) {
        const std::uint64_t size = std::max(m_capacity + step, needed);
        if (size <= kLargestBuffer && Adopt(HeapReAlloc(m_heap, kAllocation, m_buffer, size)))
            return true;
    }
    return false;
}

bool CStreamOnHeap::Adopt(void* buffer)
{
    if (!buffer)
        return false;
    m_buffer = static_cast<BYTE*>(buffer);
    m_capacity = static_cast<std::uint32_t>(HeapSize(m_heap, HEAP_NO_SERIALIZE, buffer));
    return true;
}
