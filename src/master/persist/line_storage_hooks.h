#pragma once

// The per-kind writers and readers of a line's sub-storage, which a master class may replace for its own
// kinds. A writer takes (line sub-storage, line, filter or null) and answers true when it wrote; a reader
// takes (line sub-storage, insert position, the line's stored number or null, identity registry or null)
// and answers the id of the line it made, or -1.

class CLineStorageHooks
{
protected:
    CLineStorageHooks() = default;
    ~CLineStorageHooks() = default;
};
