#pragma once

// Copied lines are new lines of their table: the identity their records brought is cleared, so that they are
// not taken for the lines they were copied from.

#include "host/line_records.h"

/// Zeroes the identity marker and GUID of a rate, material, transport or loading record, with the word
/// before the marker that goes with them.
template <class Record>
void ClearCopiedIdentity(Record& record)
{
    *WordBeforeIdentityMarker(record) = 0;
    record.wcIDFlag = 0;
    record.guidID = GUID{};
}

/// A machine keeps no reserved bytes before its marker.
inline void ClearCopiedIdentity(EXP_MACHINE2& record)
{
    record.wcIDFlag = 0;
    record.guidID = GUID{};
}
