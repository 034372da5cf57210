#pragma once

// The least that the platform does for a table's storage: its storages and streams made again with the same
// content, and every stream read whole.

#include "devhost/storage/bytes.h"

#include <objidl.h>

#include <string>
#include <vector>

namespace bench {

/// A storage's elements and their content, taken once, to be written into another storage.
struct StorageTree
{
    std::wstring name;
    bool isStorage = true;
    devhost::Bytes content;
    std::vector<StorageTree> children;

    /// What `storage` holds at every depth. Throws ECOMError.
    static StorageTree Of(IStorage* storage);
    /// Creates the elements below this one in `storage` and writes each stream in one call.
    void WriteInto(IStorage* storage) const;
    /// Opens the elements of this tree in `storage` by their names and reads each stream whole into one
    /// buffer, as a reader that knows what it reads; answers the bytes read.
    size_t ReadFrom(IStorage* storage) const;

private:
    size_t ReadFrom(IStorage* storage, devhost::Bytes& buffer) const;
};

} // namespace bench
