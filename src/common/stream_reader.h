#pragma once

#include "common/inline_bytes.h"
#include "common/storage.h"
#include "common/stored_form.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// Reads stored data, which is never trusted. It takes the rest of the stream into memory at once (one call
/// for an ordinary stream, which the reader holds inside itself; a larger one in reads that double, into
/// room made once for the size it states) and checks every count against the bytes left before anything is
/// allocated.
///
/// What the stream cannot hold is a short read: it posts the "Can not read" line to the host's log, uses up
/// the stream, throws ECOMError (E_FAIL, or the stream's own failure) and leaves the target untouched.
class CStreamReader
{
public:
    /// Throws E_POINTER for a null stream.
    explicit CStreamReader(ComPtr<IStream> stream);

    std::size_t Remaining() const { return m_bytes.Size() - m_position; }
    /// False when the stream failed instead of ending, so that the next read reports it.
    bool AtEnd() const { return Remaining() == 0 && SUCCEEDED(m_failure); }
    /// Whether `count` items of at least `itemSize` bytes can follow; never for a negative count.
    bool CanHold(std::int64_t count, std::size_t itemSize) const;

    /// In bytes from where the reader began. A position past the end is the end.
    std::size_t Position() const { return m_position; }
    void SetPosition(std::size_t position);

    /// The next bytes, valid for as long as the reader is.
    std::span<const std::byte> Take(std::size_t size);
    void ReadBytes(void* buffer, std::size_t size);
    void Skip(std::size_t size) { Take(size); }

    /// A value in its StoredForm.
    template <class T>
    void Read(T& value)
    {
        StoredForm<T>::Load(value, Take(StoredForm<T>::kSize).data());
    }

    template <class T>
    T Read()
    {
        T value{};
        Read(value);
        return value;
    }

    /// For a tail that may be missing: false, without an exception, when the value is not there in full.
    /// Only a failure of the stream itself is posted.
    template <class T>
    bool TryRead(T& value)
    {
        const std::byte* bytes = TryTake(StoredForm<T>::kSize);
        if (bytes)
            StoredForm<T>::Load(value, bytes);
        return bytes != nullptr;
    }

    /// For a value that a step of a load needs whole: as Read, what the stream cannot hold is a short read
    /// that is posted and uses up the stream, but the answer is false in place of the exception.
    template <class T>
    bool ReadOrPost(T& value)
    {
        if (Remaining() < StoredForm<T>::kSize) {
            PostShortRead(StoredForm<T>::kSize);
            return false;
        }
        Read(value);
        return true;
    }

    /// As CanHold, but a count that the stream cannot hold is posted as the short read of its items and
    /// uses up the stream. A negative count holds nothing and is not posted.
    bool HoldsOrPost(std::int64_t count, std::size_t itemSize);

    /// An int32 count of items of at least `itemSize` bytes each. A negative one is a short read too.
    std::size_t ReadCount(std::size_t itemSize);

    /// Posts the short read of `size` bytes, as ReadOrPost does, and uses up the stream: for what was read
    /// whole but cannot be so, such as a count that no writer stores.
    void PostShortRead(std::int64_t size);

    template <class T>
    std::vector<T> ReadArray(std::int64_t count)
    {
        std::vector<T> items(CheckCount(count, StoredForm<T>::kSize));
        for (T& item : items)
            Read(item);
        return items;
    }

    /// An int32 count, then the items.
    template <class T>
    std::vector<T> ReadCounted()
    {
        return ReadArray<T>(Read<std::int32_t>());
    }

    /// Up to `count` items, as many as are there in full; quiet, like TryRead.
    template <class T>
    std::vector<T> ReadAvailable(std::int64_t count)
    {
        std::vector<T> items;
        // Room for as many as the stream holds in full, at once.
        if (count > 0)
            items.reserve(std::min(static_cast<std::size_t>(count), Remaining() / StoredForm<T>::kSize));
        for (T item{}; std::ssize(items) < count && TryRead(item);)
            items.push_back(item);
        return items;
    }

    /// Reads `length` characters and answers those before the first terminator.
    std::string ReadAnsiText(std::int64_t length);
    std::wstring ReadWideText(std::int64_t length);

    /// Lets `read(IStream*)` go on from the reader's position in the stream itself, as an object that loads
    /// itself must, and returns its HRESULT. The reader then resumes where it stopped. The stream must seek.
    template <class Reading>
    HRESULT Lend(Reading&& read)
    {
        SeekStreamToPosition();
        const HRESULT code = read(m_stream.Get());
        ResumeAfterStream();
        return code;
    }

private:
    const std::byte* TryTake(std::size_t size);
    std::size_t CheckCount(std::int64_t count, std::size_t itemSize);
    [[noreturn]] void FailShortRead(std::int64_t size);
    std::uint64_t SeekStream(std::int64_t offset, DWORD from);
    void SeekStreamToPosition();
    void ResumeAfterStream();
    /// Makes room for the rest of the stream as its size states it, when it states one that can be held.
    void ReserveStatedRest();

    /// The first read of a stream, and all of an ordinary one.
    static constexpr std::size_t kFirstChunk = 4096;
    /// The most room that a stated size makes before the reads show what is there: a damaged file may
    /// state any size.
    static constexpr std::size_t kLargestStatedRest = std::size_t{256} << 20;

    ComPtr<IStream> m_stream;
    CInlineBytes<kFirstChunk> m_bytes;
    std::size_t m_position = 0;
    HRESULT m_failure = S_OK;   // why m_bytes ends early, if it does
    std::int64_t m_origin = -1; // of m_bytes in the stream; not asked for until it is needed
};

/// The value that a child stream begins with.
template <class T>
T ReadStreamValue(IStorage* parent, LPCWSTR name)
{
    return CStreamReader(OpenSubStream(parent, name)).Read<T>();
}
