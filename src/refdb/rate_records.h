#pragma once

#include "host/line_records.h"
#include "host/reference_objects.h"

#include <cstdint>
#include <memory>

/// Where fetched rates came from, index for index. The arrays and their texts are task memory; a text may
/// be null. Use it through CExpenseRefList, which frees them.
struct EXPENSE_REF_LIST
{
    wchar_t** ppwcBaseCodes = nullptr;
    wchar_t** ppwcTexts = nullptr;
    std::uint32_t uCount = 0;
    int* piValues = nullptr; ///< The rates' ids.

    /// Makes `count` empty entries. False for a count of 0, and for a list that still has entries.
    bool Allocate(std::uint32_t count, bool freeFirst);
    /// Copies the texts that are neither null nor empty. Answers 1 for the base code plus 2 for the text;
    /// an index out of range changes nothing.
    int SetItem(std::uint32_t index, const wchar_t* baseCode, const wchar_t* text, int value);
    /// Answers how many entries there were.
    std::uint32_t Free();
};
static_assert(sizeof(void*) != 4 || sizeof(EXPENSE_REF_LIST) == 16);

class CExpenseRefList : public EXPENSE_REF_LIST
{
public:
    CExpenseRefList() = default;
    CExpenseRefList(const CExpenseRefList&) = delete;
    CExpenseRefList& operator=(const CExpenseRefList&) = delete;
    ~CExpenseRefList() { Free(); }
};

struct ExpenseRecordDeleter
{
    void operator()(_EXTENDED_DATA* record) const;
};

/// Owns a record that the facade handed out, with its arrays.
using ExpenseRecordPtr = std::unique_ptr<_EXTENDED_DATA, ExpenseRecordDeleter>;

/// A new rate record with the rate's resources, numbered from 0 through materials, machines and labour.
/// The record is null after a failure.
HRESULT MakeExpenseRecord(IQVExpExpense* rate, _EXTENDED_DATA** record);

/// Writes the resource into `entry`, which the caller has zeroed. A resource of an unknown kind leaves the
/// entry as it is.
HRESULT MakeResourceEntryRecord(IQVExpResource* item, _EXTENDED_DATA* entry, std::int16_t position);
