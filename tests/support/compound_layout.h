#pragma once

// Where the directory of a compound file lies, for tests that damage a file as a disk does: the published
// layout of a compound file of sectors of 512 bytes whose allocation table fits the header's list.

#include "common/compound_file_layout.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace compound_layout {

constexpr size_t kSectorSize = 512;

uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t offset);
void PutWord(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);

/// Where the sector lies in the file.
size_t SectorOffset(uint32_t sector);
/// Where the allocation table's entry of a sector lies.
size_t TableEntry(const std::vector<uint8_t>& bytes, uint32_t sector);
/// Where the directory entry of that name lies, and its id; 0 and kNoEntry when no entry has that name.
size_t EntryNamed(const std::vector<uint8_t>& bytes, const std::wstring& name);
uint32_t IdOf(const std::vector<uint8_t>& bytes, size_t entry);

/// Makes the entry of that name in the file at the path its own right sibling, as a damaged disk may leave
/// it; false when the file holds no such entry.
bool LoopEntry(const std::filesystem::path& path, const std::wstring& name);

} // namespace compound_layout
