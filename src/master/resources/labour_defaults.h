#pragma once

// What a new labour entry of a rate takes besides its code: the names, the unit and the grades that the
// master gives the workers' and the machinists' labour.

inline constexpr wchar_t kWorkersLabourName[] = L"Трудозатраты рабочих";
inline constexpr wchar_t kMachinistsLabourName[] = L"Трудозатраты машинистов";
inline constexpr wchar_t kLabourHoursUnit[] = L"чел.-ч.";
inline constexpr double kWorkersDefaultGrade = 1.0;
/// A new machinists' entry of a rate may take the average grade of the master's options instead.
inline constexpr double kMachinistsDefaultGrade = 6.0;

struct _EXTENDED_DATA;

/// A labour entry of a rate (type 3) with its code, name and grade, in hours; everything else 0.
void LabourEntry(_EXTENDED_DATA& entry, const wchar_t* code, const wchar_t* name, double grade);
