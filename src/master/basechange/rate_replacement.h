#pragma once

// The replacement of the rates of listed lines by the rates of the same codes in another normative base,
// keeping what the user attached to each rate, with one report line per line.

#include "platform/task_memory.h"

#include <windows.h>

#include <string>

class CExpenseMaster;
struct IRateReplacementLog;

/// The search pattern of a rate code: without the capitals that name its collection, and marked with "~"
/// when it then starts with a digit; empty for a code of capitals only.
std::wstring MakeRateCodePattern(const wchar_t* code);

/// Reloads the rate of every listed line whose base is not in `skippedBases` from the first base of
/// `targetBase`. E_ABORT when the user stops; the lines done so far keep their new rates.
HRESULT ReplaceRatesFromBase(CExpenseMaster& master, const CountedArray<int>* lineIds,
                             const CountedArray<LPCWSTR>* skippedBases,
                             const CountedArray<LPCWSTR>* targetBase, IRateReplacementLog* log);
