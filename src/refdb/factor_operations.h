#pragma once

// The facade's operations on coefficients and norms. Call them through QVEXP::GetWrapper(); those that
// answer a count of records fit FetchRecords.
//
// `catalogue` must not be null; like the dates beside it, it is not read. A wide `baseCode` must not be
// empty; a narrow one may be, and then means the current rate base.

#include "host/base_position.h"
#include "refdb/factor_records.h"

#include <objidl.h>

#include <string>

namespace QVEXP {

int GetFactorsByCode(const char* code, const char* baseCode, BASE_FACTOR** factors);
int GetFactorsById(const BASE_POSITION* position, BASE_FACTOR** factors);

// The same lists as the server gives them.
void GetFactorListByCode(std::wstring code, const char* baseCode, IEnumUnknown** factors);
void GetFactorListById(const BASE_POSITION* position, IEnumUnknown** factors);

int GetResourceIndexingFactors(const char* resourceCode, const char* catalogue, int year, int month,
                               const wchar_t* baseCode, BASE_INDEX_FACTOR** factors);
int GetJobKindIndexingFactors(const char* catalogue, int year, int month, int jobKindId,
                              const wchar_t* baseCode, BASE_INDEX_FACTOR** factors);

/// Every correction of an indirect-cost base: one record for each name, ascending.
int GetFactorsKZ(const char* catalogue, int year, BASE_FACTOR_KZ** corrections, const wchar_t* baseCode);

/// The corrections of a job kind, overhead and profit in records of their own. With `names` only those
/// listed; a `nameCount` of -1 means no filter, and one of 0 gives nothing.
int GetJobKindIndirectCorrections(const char* catalogue, int year, int jobKindId, const char* const* names,
                                  int nameCount, BASE_FACTOR_KZ** corrections, const wchar_t* baseCode);
int GetJobKindIndirectCorrections2(const char* catalogue, int year, int jobKindId,
                                   BASE_FACTOR_KZ** corrections, const wchar_t* baseCode);

/// The overhead and profit norms of a job kind, in per cent; a missing one is 100. The server is told which
/// corrections pass `filter`, which may be null.
int GetJobKindIndirectNorms(const char* catalogue, int year, int jobKindId, BASE_FACTOR_KZ** norms,
                            const CORRECTION_FILTER* filter, const wchar_t* baseCode);

// Both modes of an index base's coefficients for a code.
int GetJobKindBaseTexts0(const char* code, const char* catalogue, int year, int month,
                         const wchar_t* baseCode, JOBKIND_TEXT_RECORD** texts);
int GetJobKindBaseTexts1(const char* code, const char* catalogue, int year, int month,
                         const wchar_t* baseCode, JOBKIND_TEXT_RECORD** texts);

} // namespace QVEXP
