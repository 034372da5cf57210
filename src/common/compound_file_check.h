#pragma once

// Whether a compound file holds together before the platform's storage is handed it. The storage under Wine
// trusts the file's own structure: a directory entry that names itself as its sibling, a chain of sectors
// that comes back on itself or an entry past the end of the directory keep it reading for ever, and the
// program that asked hangs. So whoever opens a compound file from a path looks at its structure first: the
// header, every chain of the allocation table, the directory tree and the table of small sectors. Only what
// the storage reads anyway is read; no stream's contents are.

#include <cstddef>
#include <cstdint>
#include <string>

/// False when the file begins as a compound file and its structure does not hold together: the header's
/// fields, a chain of sectors that does not end, comes back on itself, shares a sector with another or
/// leaves the file, a directory entry that is out of range, reached twice or of a kind that cannot stand
/// there, or a stream whose size or first sector lies outside the file or past its chain. True for any
/// other file, and for one that cannot be read: whether that is a compound file at all is the platform's to
/// say.
bool CompoundFileIsSound(const std::wstring& path);

/// The same of a file's bytes in memory.
bool CompoundImageIsSound(const uint8_t* bytes, size_t size);
