#pragma once

// The facade's operations on job kinds. Call them through QVEXP::GetWrapper(); those that answer a count of
// records fit FetchRecords.
//
// `catalogue` must not be null; like the dates beside it, it is not read. `baseCode` names an index base
// for the indexation operations and an indirect-cost base for the others, and must not be empty.

#include "host/jobkind_record.h"
#include "refdb/factor_records.h"

struct JOBKIND_RECORD_EX;

namespace QVEXP {

int GetAllIndexingJobKinds(const char* catalogue, int year, int month, const wchar_t* baseCode,
                           JOBKIND_RECORD** jobKinds);
int GetAllIndirectJobKinds(const char* catalogue, int year, JOBKIND_RECORD** jobKinds,
                           const wchar_t* baseCode);

// The job kinds proposed for a rate. The server may write the one it prefers into `proposedId`, which the
// caller presets to -1.
int GetIndexingJobKindsOfExpense(const char* catalogue, int year, int month, const char* rateCode,
                                 const wchar_t* baseCode, JOBKIND_RECORD** jobKinds, int* proposedId);
int GetIndirectJobKindsOfExpense(const char* catalogue, int year, const char* rateCode,
                                 JOBKIND_RECORD** jobKinds, int* proposedId, const wchar_t* baseCode);

/// Whether the index base answered at all; `jobKinds` is not written.
bool HasJobKindsOfExpense(const char* catalogue, int year, int month, const char* rateCode,
                          const wchar_t* baseCode, JOBKIND_RECORD** jobKinds, int* proposedId);

// The job kinds proposed for resources: by the names of `context`, or by its first texts. `context` must
// not be null even when `count` is 0.
int GetIndexingJobKindsOfResource(const char* catalogue, int year, int month, int count,
                                  const JOBKIND_RECORD* context, const wchar_t* baseCode,
                                  JOBKIND_RECORD** jobKinds);
int GetIndirectJobKindsOfResource(const char* catalogue, int year, int count,
                                  const JOBKIND_RECORD_EX* context, JOBKIND_RECORD** jobKinds,
                                  const wchar_t* baseCode);

/// The entries of a group of an index base; each carries the group's id.
int GetJobKindsOfGroup(const char* catalogue, int year, int month, int groupId, const wchar_t* baseCode,
                       JOBKIND_RECORD** jobKinds);

// Indexation job kinds by name: all of them, or the first.
int FindJobKindByNameEx(const char* name, const wchar_t* baseCode, int partial, JOBKIND_RECORD** jobKinds);
int FindJobKindByName(const char* catalogue, int year, int month, const char* name, const wchar_t* baseCode,
                      JOBKIND_RECORD* jobKind);

// The same for indirect costs.
int GetJobKindRecordsEx(const char* name, const wchar_t* baseCode, int partial, JOBKIND_RECORD** jobKinds);
int GetJobKindRecord(const char* catalogue, int year, const char* name, JOBKIND_RECORD* jobKind,
                     const wchar_t* baseCode);

/// The sub-entries of an indirect-cost job kind.
int GetJobKindBaseRecords(const char* catalogue, int year, int jobKindId, JOBKIND_RECORD_EX** entries,
                          const wchar_t* baseCode);

// The choices run the selection window from the job kind given, and answer 1 when the user confirmed it,
// with or without choosing another. `option` may be null.
int ChooseIndexingJobKind(const char* catalogue, const int* year, const int* month, const char* rateCode,
                          const char* rateName, JOBKIND_RECORD* jobKind, const wchar_t* baseCode,
                          int* option);
/// Needs `year` and `jobKind`, and shows nothing when the base is missing.
int ChooseIndirectJobKind(const char* catalogue, const int* year, const char* rateCode, const char* rateName,
                          JOBKIND_RECORD* jobKind, int* option, const wchar_t* baseCode);

/// The combined choice of job kinds and coefficients. All but the request are optional. `*factors` holds
/// `request->iFactorCount` records and is the caller's to free, even when they are none.
int GetCurrentBaseFactors(JOBKIND_SELECT_REQUEST* request, JOBKIND_RECORD* indexing, JOBKIND_RECORD* indirect,
                          BASE_FACTOR** factors);

} // namespace QVEXP
