#pragma once

// Small values in a stream that others read and write too, such as the host's stream adapter: each function
// moves its own bytes and no more. Failures are those of ReadStreamExact and WriteStreamExact.

#include "common/text.h"

#include <objidl.h>

/// An int32 byte count, then the bytes. A negative count throws E_FAIL.
void WriteCountedString(IStream* stream, AnsiView text);
std::string ReadCountedString(IStream* stream);

/// A text with its terminator. These do not throw ECOMError: a writer answers its code, and a reader what it
/// had read so far.
HRESULT WriteStringZ(IStream* stream, AnsiView text);
HRESULT WriteWStringZ(IStream* stream, WideView text);
std::string ReadStringZ(IStream* stream);
std::wstring ReadWStringZ(IStream* stream);

/// A flag as an int32.
void WriteBool32(IStream* stream, bool flag);
bool ReadBool32(IStream* stream);

/// A number that may be a percentage, as in "12.5%".
struct PercentValue
{
    BOOL isPercent = FALSE;
    double value = 0;

    void Parse(AnsiView text);
    std::string Format() const;

    /// Twelve bytes: the flag, then the number.
    void Read(IStream* stream);
    void Write(IStream* stream) const;
};
