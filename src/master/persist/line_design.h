#pragma once

// The display attributes that the host keeps for each field of a line and for the line as a whole. The
// master does not interpret them: it carries them across what destroys and recreates lines (a document
// saved and loaded again, lines carried to another master, a line copied onto another).

#include "platform/com_ptr.h"

#include <objidl.h>

#include <cstdint>
#include <vector>

struct CQVKMaster;
struct IFormLine;

/// The attributes of one field. Entries are matched to fields by position, not by field id.
struct LINES_DESIGN_ENTRY
{
    int16_t sFieldWord = 0;
    wchar_t wcText[30] = {};
    int32_t iAttribute2 = 0;
    int32_t iAttribute1 = 0;
    int16_t sQuad[4] = {};
};

/// The snapshot of one line, with its stream form: version, line id, the counted entries of 78 bytes each
/// (field word, quad, second and first attribute, text), the line value from version 2 and the line's
/// identity from version 3.
struct LINES_DESIGN
{
    /// The version of the stream form; 3 for every snapshot made here, kept as read otherwise.
    int32_t iVersion = kCurrentVersion;
    int32_t iLineID = 0;
    std::vector<LINES_DESIGN_ENTRY> entries;
    int32_t iLineValue = 0;
    GUID identity{};

    static constexpr int32_t kCurrentVersion = 3;

    LINES_DESIGN() = default;
    /// The snapshot of the line; empty when the line tells nothing.
    explicit LINES_DESIGN(IFormLine* line);
    /// The snapshot as far as the stream holds it.
    explicit LINES_DESIGN(IStream* stream);
    /// A copy is always of the current version; so is a snapshot moved into another.
    LINES_DESIGN(const LINES_DESIGN& other);
    LINES_DESIGN& operator=(const LINES_DESIGN& other);
    LINES_DESIGN(LINES_DESIGN&& other) noexcept;
    LINES_DESIGN& operator=(LINES_DESIGN&& other) noexcept;

    void Init();
    /// False when the line is null, no host line, or gives no field ids.
    bool Capture(IFormLine* line);
    /// Changes the line only when the snapshot has entries, the line's identity is the one captured and it
    /// has as many fields as the snapshot; false otherwise.
    bool ApplyTo(IFormLine* line) const;
    /// False after a failed transfer, which the stream functions have posted; a short read keeps the
    /// entries read before it.
    bool Write(IStream* stream) const;
    bool Read(IStream* stream);
};

/// The target's lines take the display attributes of the source's lines, line by line in table order, when
/// the target is the same master (by id) with as many lines; each line only when it is the same host line
/// (by identity) with as many fields. Nothing otherwise.
void CopyLinesDesign(CQVKMaster* source, CQVKMaster* target);
