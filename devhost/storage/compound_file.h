#pragma once

#include "devhost/storage/bytes.h"
#include "platform/com_ptr.h"

#include <objidl.h>

namespace devhost {

/// A real compound file in memory. It slows down sharply beyond a few hundred elements: large tables
/// belong on a MemoryStorage. Failures throw ECOMError.
class CompoundFile
{
public:
    /// A new, empty file.
    CompoundFile();
    /// Opens the bytes of a file.
    explicit CompoundFile(const Bytes& image);

    static CompoundFile CopyOf(IStorage* source);

    /// The root, open for reading and writing.
    IStorage* Get() const { return m_root.Get(); }

    /// Commits the file and answers its bytes, as they would lie on disk.
    Bytes Image() const;

private:
    ComPtr<ILockBytes> m_bytes;
    ComPtr<IStorage> m_root;
};

} // namespace devhost
