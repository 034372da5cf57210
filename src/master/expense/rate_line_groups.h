#pragma once

// Small services over groups of lines and the per-rate side data: the resource lines of a rate, and the
// machinists' wages and grade of the rates.

#include "host/expense_master.h"
#include "master/expense/expense_master.h"

#include <map>
#include <utility>
#include <vector>

/// While the table's lines come from a derived list that takes the statement's coefficients, its lines are
/// kept out of the coefficient commands and groups.
bool AreLinesLockedByDerivedLists(CExpenseMaster& master);

/// The (kind, variant) of the line types of each group that a master declares after the positions buffer's.
using LineGroupKinds = std::vector<std::vector<std::pair<int32_t, int32_t>>>;

/// The line types of a group: the positions buffer's first where the master has it, then the groups of
/// `kinds`, then every other line type of the master. E_POINTER for a null out, E_FAIL for no such group.
HRESULT LineTypesOfGroup(CExpenseMaster& master, const LineGroupKinds& kinds, int32_t group,
                         LineTypeKeyArray* keys);

/// The ids of the resource lines under the rate, up to the next line of a priced kind.
std::vector<int32_t> GetRateResourceLineIds(CExpenseMaster& master, int32_t rateId);

/// The wage list of a rate takes the numbers of the rate's machines, entry by entry.
void InitRateMachSalaries(CExpenseMaster& master, IFormLine* line);
/// The wage of the rate's machine of that number and code, when the rate keeps wages.
void SetRateMachSalary(CExpenseMaster& master, int32_t rateId, int32_t position, const wchar_t* code,
                       double wage);
/// The wage lists follow their rates to their new ids; lists of rates not in the map are dropped.
void RemapRateWageLists(CExpenseMaster& master, const std::map<int32_t, int32_t>& newIds);
/// Every rate's machinists' labour takes the grade; nothing for a negative grade.
void SetMachinistLabourGrade(CExpenseMaster& master, double grade, bool recalculate);
