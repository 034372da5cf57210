#pragma once

#include "common/storage.h"
#include "common/stored_form.h"

#include <cstdint>
#include <ranges>
#include <vector>

/// Gathers what is written and hands it to the stream in one call: at Flush, or when the writer goes out of
/// scope. A failure of that call is posted and thrown as by WriteStreamExact, from the destructor too, so a
/// writer is always a local variable. One that an exception passes over writes nothing more.
class CStreamWriter
{
public:
    /// Throws E_POINTER for a null stream.
    explicit CStreamWriter(ComPtr<IStream> stream);
    ~CStreamWriter() noexcept(false);

    CStreamWriter(const CStreamWriter&) = delete;
    CStreamWriter& operator=(const CStreamWriter&) = delete;

    void WriteBytes(const void* bytes, std::size_t size);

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
    std::byte* Extend(std::size_t size);

    ComPtr<IStream> m_stream;
    std::vector<std::byte> m_pending;
    int m_exceptionsAtStart;
};

/// Replaces a child stream by one that holds the value.
template <class T>
void WriteStreamValue(IStorage* parent, LPCWSTR name, const T& value)
{
    CStreamWriter(CreateSubStream(parent, name)).Write(value);
}
