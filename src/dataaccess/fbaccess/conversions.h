// The conversions between the engine's values and the program's, for rows and arrays alike.
#pragma once

#include "dataaccess/fbaccess/errors.h"

#include <cstring>
#include <string_view>

namespace fbaccess_detail {

// How the engine stores a number, a date or a time.
struct ScalarFormat
{
    ScalarFormat(DataType storedType, int scale);

    bool IsScaled() const { return factor != 1; }

    DataType type;
    // Ten to the number of decimals.
    double factor;
};

// These two answer false when the types do not go together, and throw LogicException with `origin` for a
// number that does not fit. Either way they write nothing. `value` points to a `valueType`.
bool ReadScalar(const ScalarFormat& format, const char* stored, ValueType valueType, void* value,
                const char* origin);
bool WriteScalar(const ScalarFormat& format, char* stored, ValueType valueType, const void* value,
                 const char* origin);

bool TextToBool(std::string_view text);
std::string_view BoolToText(bool value);
// Fills a CHAR value: the text, cut to `length` or padded with blanks.
void WritePadded(char* stored, size_t length, std::string_view text);
// Copies the text and a zero after it.
void WriteTerminated(char* target, std::string_view text);

// Values in the engine's buffers need not be aligned.
template <class Value>
Value LoadStored(const char* stored)
{
    Value value;
    std::memcpy(&value, stored, sizeof value);
    return value;
}

template <class Value>
void PutStored(char* stored, const Value& value)
{
    std::memcpy(stored, &value, sizeof value);
}

} // namespace fbaccess_detail
