#pragma once

// The facade's operations on rates. Call them through QVEXP::GetWrapper().
//
// A returned record goes into an ExpenseRecordPtr, a returned text into a TaskPtr. Texts and numbers that
// describe a found rate are optional, and are written only together with the record.

#include "host/base_position.h"
#include "refdb/rate_records.h"

/// The outcome of a search by code.
namespace RateSearchStatus {
enum : int
{
    NotFound = 0,
    Found = 1,
    Declined = 2, ///< The server answered S_FALSE.
    Ambiguous = 4,
};
} // namespace RateSearchStatus

namespace QVEXP {

/// The one search flag that the facade reads: it walks the bases itself instead of asking the server to.
inline constexpr int kSearchBaseByBase = 0x1;

/// Finds a rate in the bases listed with "," between their codes (empty: in the current rate base).
/// `baseCodes`, `status` and `matchCount` are required. The status is Found only with a record. Tells the
/// user when the current base holds no rates.
_EXTENDED_DATA* GetExpenseByCode(const wchar_t* code, int* variant, const wchar_t* baseCodes,
                                 wchar_t** foundBaseCode, int* status, int flags, int* matchCount,
                                 wchar_t** workType, int* rateId);

/// The same search, handing out the rate object.
int GetExpenseByCode2(const wchar_t* code, const wchar_t* baseCodes, wchar_t** foundBaseCode,
                      wchar_t** workType, int* status, int flags, int* matchCount, IQVExpExpense** rate);

/// Lets the user pick rates in the current rate base. Answers an array of `*count` records, null where a
/// rate could not be read: pass it to TakeExpenseRecords. Null after a failure.
_EXTENDED_DATA** GetExpenses(int, int month, int year, int* count, EXPENSE_REF_LIST* references);
_EXTENDED_DATA** SelectExpenses(int, int month, int year, int* count, wchar_t** firstBaseCode);

/// Runs the server's selection in the base with that code (empty: in the current one).
int ShowRateBase(IEnumUnknown** selection, int, const char* baseCode);

_EXTENDED_DATA* GetExpenseByID(const BASE_POSITION* position, int, wchar_t** baseCode, wchar_t** workType,
                               int* rateId);
int GetExpenseData(const BASE_POSITION* position, int, IQVExpExpense** rate);

int GetExpenseText(const BASE_POSITION* position, wchar_t** text);
int GetExpenseText2(int rateId, wchar_t** text, const wchar_t* baseCode);

/// Whether the current rate base holds the rate.
int FindExpenseInBase(const _EXTENDED_DATA* record, int, int, int, const char* workType, const int* rateId);

/// Whether the rate object's own base holds it.
int FindExpenseResources(IUnknown** rate, int, const char* baseCode);

/// Always 1.
int CheckExpenseInBase(void*, int*);

/// Frees the record (may be null) with all that it points to. Always 1.
int FreeExpense(_EXTENDED_DATA* record);

// Two further searches that have no entry in the table. `status` is optional.

/// With `baseByBase` the facade walks the bases; otherwise the server searches them.
_EXTENDED_DATA* LookupExpenseByCode(const wchar_t* code, int, int, int, int, const wchar_t* baseCodes,
                                    wchar_t** foundBaseCode, int* status, int baseByBase);

/// Searches one base, and then wherever the server looks when it is given none.
_EXTENDED_DATA* LookupExpenseByCodeWithFallback(const wchar_t* code, int, int, int, int,
                                                const wchar_t* baseCode, wchar_t** foundBaseCode,
                                                int* status);

} // namespace QVEXP
