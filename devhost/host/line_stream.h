#pragma once

// The bytes in which a line writes itself: a length, then the content. A line never reads beyond its own.

#include "devhost/storage/bytes.h"

#include <objidl.h>

#include <string>

namespace devhost {

class LineWriter
{
public:
    template <class T>
    void Write(const T& value)
    {
        Append(m_bytes, value);
    }
    void WriteText(const std::wstring& text);
    void WriteText(const std::string& text);
    /// The length, then the bytes.
    void WriteBytes(const void* bytes, size_t size);
    /// The bytes alone.
    void WriteRaw(const void* bytes, size_t size);

    /// Writes the length and the content; throws ECOMError when the stream refuses.
    void WriteTo(IStream& stream) const;

private:
    Bytes m_bytes;
};

/// Reads what a LineWriter wrote. A length or count that the bytes cannot hold throws ECOMError (E_FAIL).
class LineReader
{
public:
    /// Takes the next line's bytes from the stream, and no more.
    explicit LineReader(IStream& stream);

    template <class T>
    T Read()
    {
        T value = ValueAt<T>(m_bytes, Take(sizeof(T)));
        return value;
    }
    std::wstring ReadWideText();
    std::string ReadAnsiText();
    /// A length, then that many bytes.
    Bytes ReadBytes();
    /// Exactly `size` bytes.
    void ReadRaw(void* bytes, size_t size);
    /// A count of items of at least `itemSize` bytes each.
    size_t ReadCount(size_t itemSize);

private:
    size_t Take(size_t size);

    Bytes m_bytes;
    size_t m_position = 0;
};

} // namespace devhost
