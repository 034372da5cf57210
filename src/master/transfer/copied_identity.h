#pragma once

// Copied lines are new lines of their table: the identity their records brought is cleared, so that they are
// not taken for the lines they were copied from.

#include "host/line_records.h"

#include <cstddef>
#include <cstring>

/// Zeroes the identity marker and GUID of a rate, material, transport or loading record, with the last two
/// reserved bytes before the marker.
template <class Record>
void ClearCopiedIdentity(Record& record)
{
    constexpr std::size_t kReservedBeforeMarker = 2;
    std::memset(record.bReserved + sizeof record.bReserved - kReservedBeforeMarker, 0, kReservedBeforeMarker);
    record.wcIDFlag = 0;
    record.guidID = GUID{};
}

/// A machine keeps no reserved bytes before its marker.
inline void ClearCopiedIdentity(EXP_MACHINE2& record)
{
    record.wcIDFlag = 0;
    record.guidID = GUID{};
}
