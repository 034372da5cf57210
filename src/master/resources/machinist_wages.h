#pragma once

// The machinists' wages of the rates' machines, and the grade of the machinists' labour. The master keeps a
// list of items for each rate by its id: each item names a machine by its number within the rate and its
// code (compared exactly), in the order they were added.

#include <cstdint>
#include <map>
#include <vector>

struct EXPRES_ITEM;
struct IExpenseLineData;
struct IFormLine;
class CExpenseMaster;
struct CResourceState;

using ExpResItems = std::vector<EXPRES_ITEM>;

/// The wage of the first item of the number and code of `item`, copied into it; false when there is none.
bool FindExpResItem(const ExpResItems& items, EXPRES_ITEM* item);
/// Replaces the wage of the item of that number and code; false for number 0, a null code or wage, or no
/// such item.
bool SetExpResItemValue(ExpResItems& items, int32_t position, const wchar_t* code, const double* wage);
/// Gives the first item of that number the code (cut to 19 characters) and the wage; false for number 0,
/// a null code or wage, or no such item.
bool SetExpResItemByPos(ExpResItems& items, int32_t position, const wchar_t* code, const double* wage);
/// Copies the first item of that number; false when there is none.
bool GetExpResItemByPos(const ExpResItems& items, int32_t position, EXPRES_ITEM* item);
/// Appends a copy unless an item of the same number and code has exactly the same wage; true when it did.
bool AddExpResItemIfNew(ExpResItems& items, const EXPRES_ITEM& item);
/// Removes the items of that number, or only the first one; 0 when it removed any, 1 when there was none.
int RemoveExpResItemsByPos(ExpResItems& items, int32_t position, bool all);
/// A machine line's record takes the wage that the rate's list under `key` keeps for its number and code;
/// the line is told when it changed. False when the line holds no machine record or the list no such item.
bool RefreshMachineWageFromList(CResourceState& state, IExpenseLineData* line, int32_t key);

/// A machine resource line takes the machinists' wage that loading left pending for its rate's machine of
/// its number and code, when its record holds the wage; the pending item is used once.
void SyncMachineAux(CExpenseMaster& master, IFormLine* line);
/// Keeps the wages a loaded rate brought until its machine lines take them; a rate that already has some
/// keeps those.
void StorePendingMachineEntries(CExpenseMaster& master, IFormLine* rateLine, const ExpResItems& items);

/// The wage list of a rate takes the numbers of the rate's machines, entry by entry.
void InitRateMachSalaries(CExpenseMaster& master, IFormLine* line);
/// The wage of the rate's machine of that number and code, when the rate keeps wages.
void SetRateMachSalary(CExpenseMaster& master, int32_t rateId, int32_t position, const wchar_t* code,
                       double wage);
/// The wage lists follow their rates to their new ids; lists of rates not in the map are dropped.
void RemapRateWageLists(CExpenseMaster& master, const std::map<int32_t, int32_t>& newIds);
/// Every rate's machinists' labour takes the grade; nothing for a negative grade.
void SetMachinistLabourGrade(CExpenseMaster& master, double grade, bool recalculate);
