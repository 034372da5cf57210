#pragma once

// The job-kind data of a line or of the master ("LineWorkType", "MasterWorkType"): the indexation job kind
// and its coefficients, the indirect-cost job kind and its coefficients, and a third list of coefficients.

#include "master/jobkinds/job_kind_factors.h"

#include <vector>

struct IJobKindData;
class CStreamReader;
class CStreamWriter;

void WriteJobKindDataStream(CStreamWriter& out, const JOBKIND_FACTORS& indexing,
                            const JOBKIND_FACTORS& indirect, const std::vector<EXPENSE_FACTOR>& third);
/// Replaces both job kinds and their lists; the third list is read and dropped. A negative count is an empty
/// list. Stops quietly at the first part that is not there in full, keeping the whole records before it.
void ReadJobKindDataStream(CStreamReader& in, JOBKIND_FACTORS& indexing, JOBKIND_FACTORS& indirect);

/// The same stream from and into a line's job-kind object; a list it cannot count is stored as empty.
void WriteJobKindData(CStreamWriter& out, IJobKindData* data);
void ReadJobKindData(CStreamReader& in, IJobKindData* data);
