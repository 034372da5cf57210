#pragma once

#include "common/storage.h"
#include "common/stored_form.h"

#include <cstdint>
#include <memory>
#include <ranges>

/// Gathers what is written and hands it to the stream in one call: at Flush, or when the writer goes out of
/// scope. A failure of that call is posted and thrown as by WriteStreamExact, from the destructor too, so a
/// writer is always a local variable. One that an exception passes over writes nothing more.
///
/// A table's save writes a few dozen streams for every line, most of them a few words long: those are
/// gathered inside the writer itself, and only a longer stream takes memory of its own.
class CStreamWriter
{
public:
    /// Throws E_POINTER for a null stream.
    explicit CStreamWriter(ComPtr<IStream> stream);
    ~CStreamWriter() noexcept(false);

    CStreamWriter(const CStreamWriter&) = delete;
    CStreamWriter& operator=(const CStreamWriter&) = delete;

    void WriteBytes(const void* bytes, std::size_t size);

    /// Makes room for that many bytes more than are gathered, for a stream whose size is known before.
    void Reserve(std::size_t size);

    /// A value in its StoredForm.
    template <class T>
    void Write(const T& value)
    {
        StoredForm<T>::Store(value, Extend(StoredForm<T>::kSize));
    }

    /// The size of a collection as an int32.
    void WriteCount(std::size_t count) { Write(static_cast<std::int32_t>(count)); }

    /// The items back to back; for a string, its characters without a terminator.
    template <std::ranges::range Items>
    void WriteArray(Items&& items)
    {
        for (const auto& item : items)
            Write(item);
    }

    /// An int32 count, then the items.
    template <std::ranges::forward_range Items>
    void WriteCounted(Items&& items)
    {
        WriteCount(std::ranges::distance(items));
        WriteArray(items);
    }

    void Flush();

    /// The stream itself, flushed, for an object that saves itself.
    IStream* Stream();

private:
    /// The bytes that a writer gathers without memory of its own.
    static constexpr std::size_t kInlineBytes = 256;

    std::byte* Extend(std::size_t size);
    void Grow(std::size_t needed);

    ComPtr<IStream> m_stream;
    std::byte m_inline[kInlineBytes];
    /// Holds the bytes once they outgrow m_inline.
    std::unique_ptr<std::byte[]> m_heap;
    std::byte* m_bytes = m_inline;
    std::size_t m_size = 0;
    std::size_t m_capacity = kInlineBytes;
    int m_exceptionsAtStart;
};

/// Replaces a child stream by one that holds the value.
template <class T>
void WriteStreamValue(IStorage* parent, LPCWSTR name, const T& value)
{
    CStreamWriter(CreateSubStream(parent, name)).Write(value);
}
