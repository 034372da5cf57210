#pragma once

// The bytes of a stream of MemoryStorage.

#include "devhost/storage/bytes.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace devhost {

/// The bytes of a stream. A stream of up to a block is one vector; a larger one goes on in blocks of a fixed
/// size, so that it is never copied as it grows and never asks for one block as large as itself. They are
/// joined into one vector only when a caller asks for them in one piece.
class StreamContent
{
public:
    /// Large enough that the platform's heap maps each block apart, as it maps a large vector, and keeps none
    /// of them among its free blocks, where every later allocation of the process would have to pass them.
    static constexpr size_t kBlockSize = 1024 * 1024;

    StreamContent() = default;
    explicit StreamContent(Bytes bytes) : m_head(std::move(bytes)) {}

    StreamContent(StreamContent&&) noexcept = default;
    StreamContent& operator=(StreamContent&&) noexcept = default;
    ~StreamContent();

    size_t Size() const { return m_head.size() + (m_tail ? m_tail->size : 0); }

    /// Copies `count` bytes from `position` on; they must lie within the content.
    void Read(size_t position, void* buffer, size_t count) const;
    /// Copies the bytes in at `position`, growing the content as far as they reach; a gap before them is
    /// zeros.
    void Write(size_t position, const void* buffer, size_t count);
    /// Cuts the content, or lengthens it with zeros.
    void Resize(size_t size);

    /// The whole content as one vector, to read or to edit in place; it stays so until it grows again.
    Bytes& Joined();
    /// A copy of the whole content.
    Bytes Copy() const;

private:
    /// Makes the content `size` long; the bytes added are zeros only when asked for.
    void Extend(size_t size, bool zeros);
    /// Calls `take(bytes, length)` for each piece of the range that lies within the content, in order.
    template <class Take>
    void ForEachPiece(size_t position, size_t count, Take&& take) const;

    /// What follows the start: full blocks but for the last.
    struct Tail
    {
        std::vector<std::unique_ptr<std::uint8_t[]>> blocks;
        size_t size = 0;
    };

    /// The start of the content: all of it while it fits one block, or when it was given or joined whole.
    Bytes m_head;
    /// The rest; only a large stream has it, and a saved table's million small ones carry no room for it.
    std::unique_ptr<Tail> m_tail;
};

} // namespace devhost
