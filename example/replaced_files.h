#pragma once

// Files written beside the ones they replace take their places together: a run that fails part of the way
// leaves every earlier file as it was.

#include <string>
#include <vector>

namespace example {

struct Replacement
{
    /// The new file, written completely.
    std::wstring written;
    /// The file it replaces, which need not exist.
    std::wstring target;
};

/// Moves each written file to its target, all or none. The targets are first moved aside, and if any move
/// fails, the written files go back to their own names and the targets to theirs, and it throws ECOMError
/// with the system's code.
void ReplaceTogether(const std::vector<Replacement>& replacements);

} // namespace example
