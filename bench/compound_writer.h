#pragma once

// A writer of compound files for the bench alone. The platform's storage under Wine takes many minutes to
// write the file of a large estimate; this lays the same storages into the published layout in one pass.

#include <objidl.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace bench {

/// Writes a compound file of 512-byte sectors at `path` whose root holds each storage, by its name, with all
/// that it holds at every depth: its streams' bytes, its class and state bits. Each storage is walked once,
/// through its interfaces. Throws when a storage cannot be read, a name does not fit the layout, or the file
/// cannot be written.
void WriteCompoundFile(const std::filesystem::path& path,
                       const std::vector<std::pair<std::wstring, IStorage*>>& storages);

} // namespace bench
