#pragma once

// The job kind that applies to a line on each side, under the master's option word: the line's own, the
// section's or none. The recalculation asks for both sides of every line, their ids and types and the pair
// they make; it reads each side of the line once for all of them.

#include "host/jobkind_record.h"
#include "master/jobkinds/job_kind_totals.h"
#include "platform/com_ptr.h"

#include <cstdint>

class CExpenseMaster;
struct IFormLine;
struct IJobKindData;
struct JobKindSide;

/// One side's job kind that applies to a line, as the effective queries of the master answer it.
struct EffectiveJobKind
{
    EffectiveJobKind() = default;
    EffectiveJobKind(const EffectiveJobKind&) = delete;
    EffectiveJobKind& operator=(const EffectiveJobKind&) = delete;

    /// The job kind whose id applies. It points into this object, the master's section or "no job kind",
    /// and is valid while both this object and the master's section stay unchanged.
    const JOBKIND_RECORD* jobKind = nullptr;
    /// The type that applies: only the choice per rate gives the line's own type.
    int32_t type = 0;
    /// The job-kind data it came from; null for none.
    ComPtr<IJobKindData> source;
    /// Whether `jobKind` is what `source` answered when it was asked for this side, so that it need not be
    /// asked again.
    bool answered = false;
    /// The line's own job kind, where it was read.
    JOBKIND_RECORD read;

    /// The source for adding the pair: with the answer where there is one.
    JobKindSource Source() const { return {source.Get(), answered ? jobKind : nullptr}; }
};

/// Both sides of a line.
struct EffectiveJobKinds
{
    EffectiveJobKind indexing;
    EffectiveJobKind indirect;
};

/// Reads the job kinds of both sides that apply to the line (may be null) into `kinds`: the line is asked for
/// its job-kind data once, and each side of it at most once.
void ReadEffectiveJobKinds(CExpenseMaster& master, IFormLine* line, EffectiveJobKinds& kinds);
