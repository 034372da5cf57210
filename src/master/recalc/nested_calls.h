#pragma once

// Module-wide nesting of the operations that change a table: a nested call is never refused, it is only
// said in the host's log. The counters are shared by all masters of the process and count re-entry on the
// apartment's thread.

#include <cstdint>

enum class NestedCall
{
    /// AddLine and DeleteLine share one counter: either inside the other counts as nested.
    AddLine,
    DeleteLine,
    Recalc,
};

/// Raises the counter of its call for its scope, exceptions included, after saying in the log when the
/// counter was raised already.
class CNestedCallGuard
{
public:
    explicit CNestedCallGuard(NestedCall call);
    ~CNestedCallGuard();
    CNestedCallGuard(const CNestedCallGuard&) = delete;
    CNestedCallGuard& operator=(const CNestedCallGuard&) = delete;

    /// The depth of the counter that `call` uses; 0 between host calls.
    static int32_t Depth(NestedCall call);

private:
    int32_t& m_counter;
};
