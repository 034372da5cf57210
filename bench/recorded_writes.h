#pragma once

// The writes that the module makes into the host's lines, recorded call by call and replayed. A recording
// host line stands in for the stand-in host's line: while a recording runs, every call that changes the line
// or one of its fields is kept with its arguments as the line carries it out. Replaying makes the same calls
// on the same lines in the same order, finding each field again by its id as any writer of a cell must. With
// no recording running the line only passes its calls on, so that what is measured on it and what replays on
// it pay the same.

#include "devhost/host/form_line.h"
#include "platform/com_ptr.h"

#include <functional>
#include <string>
#include <vector>

namespace bench {

/// The calls of one recording.
class HostWrites
{
public:
    /// Records the host writes that `work` makes, replacing what was recorded before.
    void Record(const std::function<void()>& work);
    /// Makes the recorded calls again; throws when one fails that did not fail as it was recorded.
    void Replay() const;

    size_t size() const { return m_calls.size(); }
    /// The names of the calls recorded and how often each, for the bench's account: "SetDouble=20000 ...".
    std::string Summary() const;

    /// Called by the recording objects while a recording runs: a write made, with its result.
    void Keep(const char* name, std::function<HRESULT()> call, HRESULT result);
    /// A write that cannot be made again alone, or an interface asked of a recording field that it does not
    /// record: the recording is then incomplete, and Record throws.
    void Unrecorded(REFIID) { m_incomplete = true; }

private:
    struct Call
    {
        const char* name;
        std::function<HRESULT()> call;
        HRESULT recorded = S_OK;
    };
    std::vector<Call> m_calls;
    bool m_incomplete = false;
};

/// The class of host lines that records: offered for CLSID_FormLine while the recalculation is measured.
ComPtr<IClassFactory> RecordingLineFactory();
/// The stand-in host's own class of lines, offered again after.
ComPtr<IClassFactory> StandInLineFactory();

} // namespace bench
