#pragma once

// What the resource operations of rates share with their callers: the machinists' wage rate of a machine,
// the resource line that shows a machine of a rate, and the master's records of a rate's machines.

#include <cstdint>

class CExpenseMaster;
class CResourceRecord;
struct EXPENSE_MACHINE;
struct RESOURCE_ENTRY;

/// The machinists' wage rate of a machine code at a period, from the reference databases; 0.0 when they
/// do not know it or cannot be asked.
double LookupMachinistWageRate(const wchar_t* code, int32_t month, int32_t year, const char* formText,
                               const char* caption);

/// The record of the machine resource line below the rate that shows the machine: same non-empty code,
/// same name, unit and position, and nearly the same price and rate. None when no line shows it.
CResourceRecord FindMaterialLine(CExpenseMaster& master, int32_t rateId, const EXPENSE_MACHINE& machine);
/// The same search among the machine lines, from the line `startId` on.
CResourceRecord FindMachineLineByRecord(CExpenseMaster& master, int32_t startId,
                                        const EXPENSE_MACHINE& machine);

/// Stores the wage into the rate's machinists' wage item of that position and code (`code` is ANSI);
/// nothing when the rate has no items or none matches.
void SetMachineAuxValue(CExpenseMaster& master, int32_t rateId, int32_t position, const char* code,
                        double wage);
/// Copies the rate's hidden-resource entry of that resource number into `entry`; false when there is none.
bool UpdateHiddenResource(CExpenseMaster& master, int32_t rateId, int32_t position, RESOURCE_ENTRY* entry);
