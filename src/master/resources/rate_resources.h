#pragma once

// What the resource operations of rates share with their callers: the machinists' wage rate of a machine,
// the resource line that shows a machine of a rate, and the master's records of a rate's machines.

#include <cstdint>

class CExpenseMaster;
class CResourceRecord;
struct EXPENSE_MACHINE;
struct IExpenseMaster;
struct IFormLine;

/// The machinists' wage rate of a machine code at a period, from the reference databases; 0.0 when they
/// do not know it or cannot be asked.
double LookupMachinistWageRate(const wchar_t* code, int32_t month, int32_t year, const char* formText,
                               const char* caption);

/// A line after which no machine resource line belongs to the rate above: the next rate, or a material,
/// transport, machine, loading or unloading line. Text, coefficient and resource lines are passed over.
bool EndsMachineLineSearch(IExpenseMaster& model, IFormLine* line);

/// The record of the machine resource line below the rate that shows the machine: same non-empty code,
/// same name, unit and position, and nearly the same price and rate. None when no line shows it.
CResourceRecord FindMaterialLine(CExpenseMaster& master, int32_t rateId, const EXPENSE_MACHINE& machine);
/// The same search among the machine lines, from the line `startId` on.
CResourceRecord FindMachineLineByRecord(CExpenseMaster& master, int32_t startId,
                                        const EXPENSE_MACHINE& machine);
