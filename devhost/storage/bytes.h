#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace devhost {

using Bytes = std::vector<std::uint8_t>;

inline void Append(Bytes& bytes, const Bytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

/// Appends the value as it lies in memory. A string literal comes with its terminator.
template <typename T>
requires std::is_trivially_copyable_v<T> &&(!std::is_pointer_v<T>)void Append(Bytes& bytes, const T& value)
{
    const auto* first = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), first, first + sizeof value);
}

/// A stream built by hand: BytesOf(2, 1.5, record, Bytes(16)).
template <typename... Values>
Bytes BytesOf(const Values&... values)
{
    Bytes bytes;
    (Append(bytes, values), ...);
    return bytes;
}

/// The value stored at an offset; throws when the bytes end before it does.
template <typename T>
requires std::is_trivially_copyable_v<T> T ValueAt(const Bytes& bytes, std::size_t offset = 0)
{
    if (offset + sizeof(T) > bytes.size())
        throw std::out_of_range("the value lies beyond the end of the bytes");
    T value;
    std::memcpy(static_cast<void*>(&value), bytes.data() + offset, sizeof value);
    return value;
}

/// Replaces the bytes at an offset by a value; throws when the bytes end before it does.
template <typename T>
requires std::is_trivially_copyable_v<T>
void Overwrite(Bytes& bytes, std::size_t offset, const T& value)
{
    if (offset + sizeof(T) > bytes.size())
        throw std::out_of_range("the value lies beyond the end of the bytes");
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

} // namespace devhost
