#pragma once

// Owners for what the facade hands out. See also CFacadeRequest, CExpenseRefList and ExpenseRecordPtr.

#include "platform/task_memory.h"
#include "refdb/base_records.h"
#include "refdb/rate_records.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The records of an operation that answers their count:
///
///     const auto factors = FetchRecords<BASE_FACTOR>(
///         [&](BASE_FACTOR** out) { return facade.GetFactorsByCode(code, baseCode, out); });
template <class Record, class Operation>
std::vector<Record> FetchRecords(Operation&& operation)
{
    TaskPtr<Record> block;
    const int count = operation(block.Put());
    return CountedArray<Record>{count, block.Get()}.ToVector();
}

/// Takes over the array of GetExpenses (may be null) with its records.
std::vector<ExpenseRecordPtr> TakeExpenseRecords(_EXTENDED_DATA** records, int count);

/// The groups that GetBaseModels gives for a BaseModelType, with their entries.
class CBaseModelGroups
{
public:
    explicit CBaseModelGroups(int type);
    ~CBaseModelGroups();

    std::span<const BASE_MODEL_GROUP> Groups() const { return m_groups.Span(); }

private:
    TaskArray<BASE_MODEL_GROUP> m_groups;
};

/// The name that GetBaseInfo gives for a base code; nothing when it knows no such base.
std::optional<std::wstring> FindBaseName(const std::wstring& code);
/// The name of a base in the text of a conflict of a base change: "<Отсутствует>" without a code, the code
/// itself when the reference database knows no such base.
std::string ReportedBaseName(std::wstring_view code);

/// The code of the current base of a BaseKind; empty when there is none.
std::wstring FindCurrentBaseCode(int kind);
