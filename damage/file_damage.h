#pragma once

// Damages done to a compound file as a disk does them, not to its streams: its header's fields, the sectors
// of its allocation table and of its directory, the ids, sizes and first sectors of its directory entries,
// chains made into loops, and the file cut at every sector. And the platform's opening of such a file, on a
// thread of its own, so that a file that the platform never returns from ends only its case.

#include "damage/damage_cases.h"

#include <chrono>
#include <filesystem>
#include <optional>

namespace damage {

/// Appends the cases of damaging the file's image at `place`, numbered on from those before.
void ListFileCases(std::vector<DamageCase>& cases, Place place, const devhost::Bytes& image);

/// The image with the damage of a case of ListFileCases done to it.
devhost::Bytes DamagedImage(const devhost::Bytes& image, const DamageCase& damage);

/// What the platform's storage made of a file that it was given to read.
struct PlatformReading
{
    HRESULT code = E_FAIL;
    /// Every stream, when it opened.
    Streams streams;
};

/// How long the platform may take to open and read a small file before its case counts as hanging.
constexpr std::chrono::seconds kOpenLimit{20};

/// Opens the file read-only through the platform's storage, reads every stream that it finds, and looks up
/// by name every stream of `sound`, the file before its damage, as a reader of the file does; on a thread of
/// its own. None when that did not return within kOpenLimit (the thread is then left to itself).
std::optional<PlatformReading> ReadThroughPlatform(const std::filesystem::path& path, const Streams& sound);

/// The image of a compound file holding the streams.
devhost::Bytes ImageOf(const Streams& streams);

} // namespace damage
