#pragma once

#include <cstdint>

/// The one id of a pair of job kinds that older documents keep in place of the pair: the indirect-cost
/// job kind in the high half and the indexation one in the low half, or whichever of them is chosen.
/// Below 0 an id means none (-1) or not chosen (-2); a pair that names neither gives -1, and -2 when
/// neither was chosen or an id is out of range.
constexpr int32_t CombinedWorkTypeId(int32_t indexing, int32_t indirect)
{
    const bool noIndexing = indexing == -1 || indexing == -2;
    const bool noIndirect = indirect == -1 || indirect == -2;
    if (indexing == -2 && indirect == -2)
        return -2;
    if (noIndexing && noIndirect)
        return -1;
    if (noIndexing && indirect >= 0)
        return indirect;
    if (indexing >= 0 && noIndirect)
        return indexing;
    if (indexing >= 0 && indirect >= 0)
        return static_cast<int32_t>((static_cast<uint32_t>(indirect) << 16) +
                                    (static_cast<uint32_t>(indexing) & 0xFFFF));
    return -2;
}

#include "host/jobkind_record.h"

#include <string>

/// The display name of a pair's work type: the indexation job kind's name when it has one, else the
/// indirect-cost one's, "Нет вида работ" when neither is chosen, and empty for an id out of range.
std::wstring FormatWorkTypeName(const JOBKIND_RECORD& indexing, const JOBKIND_RECORD& indirect);
