#pragma once

#include <cstdint>

/// The calculation compatibility switches of a master. A switch is active when it is both supported by the
/// master and enabled for the document.
struct COMPAT_FLAGS
{
    std::int32_t reserved = 0;
    std::uint32_t supported = 0;
    std::uint32_t enabled = 0;

    void Clear() { *this = {}; }

    std::uint32_t GetActive() const { return enabled & supported; }
    /// The active ones among `bits`.
    std::uint32_t IsActive(std::uint32_t bits) const { return GetActive() & bits; }
    bool Supports(std::uint32_t bits) const { return (supported & bits) == bits; }

    /// Enable and Replace change nothing unless every bit is supported.
    void Enable(std::uint32_t bits)
    {
        if (Supports(bits))
            enabled |= bits;
    }
    void Replace(std::uint32_t bits)
    {
        if (Supports(bits))
            enabled = bits;
    }

    /// Unchecked, for a stored value.
    void Assign(std::uint32_t bits) { enabled = bits; }
    void Restrict(std::uint32_t bits) { enabled &= bits; }
};

/// A value that keeps the first one it is given.
struct SetOnceValue
{
    std::int32_t isSet = 0;
    std::int32_t value = 0;

    void SetDefaultOnce(std::int32_t first)
    {
        if (!isSet)
            *this = {1, first};
    }
};
