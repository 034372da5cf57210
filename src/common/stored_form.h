#pragma once

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <type_traits>

/// A value whose bytes are all there is to it.
template <class T>
concept PlainValue = std::is_trivially_copyable_v<T> && !std::is_pointer_v<T> && !std::is_array_v<T>;

/// The stored form of a value that is stored as it lies in memory.
template <PlainValue T>
struct RawStoredForm
{
    static constexpr std::size_t kSize = sizeof(T);

    static void Store(const T& value, std::byte* bytes) { std::memcpy(bytes, &value, kSize); }
    static void Load(T& value, const std::byte* bytes)
    {
        std::memcpy(static_cast<void*>(&value), bytes, kSize);
    }
};

/// How CStreamReader and CStreamWriter see a T: `kSize`, `Store` and `Load`. Numbers and enumerations have
/// one already. A record needs a specialisation (record_forms.h has the shared ones), so that none is stored
/// with its pointers or loaded with an unterminated text by oversight:
///
///     template <> struct StoredForm<PRICE> : StoredWithTexts<PRICE, &PRICE::wcCode, &PRICE::wcName> {};
template <class T>
struct StoredForm;

template <class T>
requires std::is_arithmetic_v<T> || std::is_enum_v<T>
struct StoredForm<T> : RawStoredForm<T>
{
};

/// A value whose stored form is its bytes as they lie in memory, so that an array of them is stored as the
/// array's bytes.
template <class T>
concept StoredAsInMemory = requires
{
    requires StoredForm<T>::kSize == sizeof(T);
    requires& StoredForm<T>::Store == &RawStoredForm<T>::Store;
};

/// One byte; any other value than 0 reads as true.
template <>
struct StoredForm<bool> : RawStoredForm<bool>
{
    static void Load(bool& value, const std::byte* bytes) { value = *bytes != std::byte{}; }
};

/// A record stored as it lies in memory, whose given text fields are terminated on loading.
template <PlainValue T, auto... Texts>
struct StoredWithTexts : RawStoredForm<T>
{
    static void Load(T& value, const std::byte* bytes)
    {
        RawStoredForm<T>::Load(value, bytes);
        (((value.*Texts)[std::extent_v<std::remove_reference_t<decltype(value.*Texts)>> - 1] = 0), ...);
    }
};

template <>
struct StoredForm<GUID> : RawStoredForm<GUID>
{
};
