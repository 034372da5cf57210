#pragma once

#include "common/inline_bytes.h"
#include "common/storage.h"
#include "common/stored_form.h"

#include <cstdint>
#include <ranges>

/// Gathers what is written and hands it to the stream in one call: at Flush, or when the writer goes out of
/// scope. A failure of that call is posted and thrown as by WriteStreamExact, from the destructor too, so a
/// writer is always a local variable. One that an exception passes over writes nothing more.
/// A short stream is gathered inside the writer itself.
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
        using Item = std::ranges::range_value_t<Items>;
        // Items that lie side by side as they are stored are taken in one piece: a resource list or a map of
        // them is thousands of records.
        if constexpr (std::ranges::contiguous_range<Items> && std::ranges::sized_range<Items> &&
                      StoredAsInMemory<Item>)
            WriteBytes(std::ranges::data(items), std::ranges::size(items) * sizeof(Item));
        else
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
    /// The bytes that a writer gathers without memory of its own: a rate's record, a resource list or a
    /// line's design.
    static constexpr std::size_t kInlineBytes = 4096;

    /// Room for so many bytes more, where they go; a stream's values are written one by one.
    std::byte* Extend(std::size_t size)
    {
        const std::size_t start = m_pending.Size();
        m_pending.Resize(start + size);
        return m_pending.Data() + start;
    }

    ComPtr<IStream> m_stream;
    CInlineBytes<kInlineBytes> m_pending;
    int m_exceptionsAtStart;
};

/// Replaces a child stream by one that holds the value, handed to it in one call as a CStreamWriter would.
/// A line of a table has a dozen such streams: their bytes need no writer.
template <class T>
void WriteStreamValue(IStorage* parent, LPCWSTR name, const T& value)
{
    std::byte bytes[StoredForm<T>::kSize];
    StoredForm<T>::Store(value, bytes);
    WriteStreamExact(CreateSubStream(parent, name).Get(), bytes, static_cast<ULONG>(StoredForm<T>::kSize));
}
