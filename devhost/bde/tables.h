#pragma once

// The tables of the stand-in BDE engine.

#include "dataaccess/bde_records.h"

#include <string>
#include <vector>

namespace bde_standin {

struct Field
{
    std::string name;
    uint16_t type;
    uint16_t subtype;
    /// Bytes of the value in a record; for a blob, of nothing but a marker.
    uint16_t length;
};

/// A value: the bytes of the field's type, of its text (terminated) or of its blob.
struct Value
{
    bool null = true;
    std::string bytes;
};

struct Table
{
    std::string name;
    uint16_t codePage;
    std::vector<Field> fields;
    std::vector<std::vector<Value>> rows;

    /// Bytes of a record: the row number, then per field a NULL flag and the value.
    uint16_t RecordSize() const;
    /// Where the field's NULL flag lies in a record; the value follows.
    size_t FieldOffset(size_t field) const;
};

/// The tables, built once.
const std::vector<Table>& Tables();
const Table* FindTable(const std::string& name);

} // namespace bde_standin
