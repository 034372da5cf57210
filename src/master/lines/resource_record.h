#pragma once

// The record of a resource, material or machine line, known together with the size of the block that the
// line holds. Lines are made with records of different sizes: a new material resource line holds an
// EXP_MATERIAL and a new machine resource line the bare EXPENSE_MACHINE, while material and machine lines
// hold the longer EXP_MATERIAL2 and EXP_MACHINE2. A field beyond the block is absent: it is neither read nor
// written.

#include "host/host_line.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

class CResourceRecord
{
public:
    CResourceRecord() = default;
    /// The record of a line's data; none for a line without one.
    explicit CResourceRecord(IExpenseLineData* line);
    CResourceRecord(void* data, size_t size) : m_data(data), m_size(data ? size : 0) {}

    explicit operator bool() const { return m_data != nullptr; }
    void* Data() const { return m_data; }
    size_t Size() const { return m_size; }

    /// The record as `Record`, when the block holds all of it; else null.
    template <class Record>
    Record* As() const
    {
        return m_size >= sizeof(Record) ? static_cast<Record*>(m_data) : nullptr;
    }

    /// The field of a `Record` that starts the block, when the block holds all of the field; else null. The
    /// field's end is measured on a record of the full layout, so nothing past the block is touched.
    template <class Record, class Field, class Owner>
    Field* FieldOf(Field Owner::*member) const
    {
        static_assert(std::is_base_of_v<Owner, Record>);
        static const Record layout{};
        const size_t end = static_cast<size_t>(reinterpret_cast<const unsigned char*>(&(layout.*member)) -
                                               reinterpret_cast<const unsigned char*>(&layout)) +
                           sizeof(Field);
        return m_data && end <= m_size ? &(static_cast<Record*>(m_data)->*member) : nullptr;
    }

    /// Whether the first `size` bytes of `other` differ from the record, compared as far as the block goes.
    bool Differs(const void* other, size_t size) const;
    /// Copies the first `size` bytes of `other` into the record, as far as the block goes.
    void Assign(const void* other, size_t size) const;

private:
    void* m_data = nullptr;
    size_t m_size = 0;
};
