#pragma once

// The pairs of job kinds met in a recalculation, with the numbers and totals of the lines that carry each.

#include "master/recalc/keyed_totals.h"

#include <cstdint>
#include <string>

class CExpenseMaster;
struct IFormLine;
struct IJobKindData;
struct JOBKIND_RECORD;

/// Adds the line's pair once, or the line's number to the pair's numbers when the options choose job kinds
/// per rate. Nothing without a line or sources. A caller that has just read the number the line shows hands
/// it in `shownNumber`, and the line is not asked again.
void AddJobKindInfo(CExpenseMaster& master, IFormLine* line, IJobKindData* indexingSource,
                    IJobKindData* indirectSource, uint32_t options,
                    const std::wstring* shownNumber = nullptr);

/// The job-kind data that one side of a pair is read from, with what it answered for that side where the
/// caller has just asked it: it is then not asked again.
struct JobKindSource
{
    IJobKindData* data = nullptr;
    /// Null: ask `data`.
    const JOBKIND_RECORD* answered = nullptr;
};
/// The same, each side asked only where its source brings no answer.
void AddJobKindInfo(CExpenseMaster& master, IFormLine* line, JobKindSource indexing, JobKindSource indirect,
                    uint32_t options, const std::wstring* shownNumber = nullptr);
/// The seven totals of every pair from the master's amounts; false without pairs.
bool FillJobKindInfoTotals(CExpenseMaster& master);
/// Adds to the pairs' totals the seven values of every item of `totals` kept for the table as a whole
/// (definer 0) under the pair's two job kinds, when a map is given; then the unaccounted materials, equipment
/// and machines as the calculation flags say.
void AddJobKindTotals(CExpenseMaster& master, const KeyedTotalValues* totals = nullptr);
/// Forgets the pairs of job kinds and both maps of the amounts the calculation gathered for them.
void ClearJobKindInfo(CExpenseMaster& master);

struct JOBKIND_INFO;

/// The four index multipliers of the pair's indexation job kind from the index base, at the document's
/// price period: one general multiplier, or one per cost component; the last record of indices wins.
void LoadIndexJobKindFactors(CExpenseMaster& master, JOBKIND_INFO& pair);
/// The overhead and profit rates of the pair's indirect-cost job kind from the indirect-cost base.
void LoadIndirectJobKindFactors(CExpenseMaster& master, JOBKIND_INFO& pair);

/// The rate's name with the names of its job kinds that the options show.
std::wstring AppendJobKindNames(CExpenseMaster& master, IFormLine* line, const std::wstring& name);
