#pragma once

#include <objidl.h>

#include <cstdint>

/// A forward-only stream over a growable buffer in a private heap. It lives inside its owner: references are
/// not counted, and no interface is answered.
class CStreamOnHeap final : public IStream
{
public:
    /// A zeroed buffer of at least `bytes`; check IsValid.
    explicit CStreamOnHeap(std::uint32_t bytes);
    ~CStreamOnHeap();

    CStreamOnHeap(const CStreamOnHeap&) = delete;
    CStreamOnHeap& operator=(const CStreamOnHeap&) = delete;

    bool IsValid() const { return m_buffer != nullptr; }
    /// The owner may fill the buffer directly: reading goes up to the capacity, whatever the size.
    BYTE* GetBuffer() const { return m_buffer; }
    std::uint32_t GetCapacity() const { return m_capacity; }
    /// The furthest position that a Write has reached.
    std::uint32_t GetSize() const { return m_size; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG count, ULONG* written) override;

    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

private:
    bool Grow(std::uint64_t needed);
    bool Adopt(void* buffer);

    HANDLE m_heap = nullptr;
    BYTE* m_buffer = nullptr;
    std::uint32_t m_position = 0;
    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = 0;
};
