#pragma once

// Whether a compound file is whole. A file cut short loses sectors that its allocation table still lists,
// and the platform's storage under Wine, asked for an element whose directory entry lies past the end,
// reads the entry before it again and again and never returns. So the host's side looks at the table
// before it opens the file.

#include <string>

namespace example {

/// False when the file has the header of a compound file and its allocation table lists a sector that the
/// file does not hold in full, and when the file is shorter than that header and begins as one does. True for
/// any other file: whether it is a compound file at all is the platform's to say.
bool CompoundFileIsWhole(const std::wstring& path);

} // namespace example
