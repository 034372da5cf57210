#pragma once

// What the regional master's steps of a change of base read of the change's parameters, and the kinds of
// the conflicts that they alone record.

#include "platform/com_ptr.h"

#include <cstdint>
#include <string>

struct DATABASE_CHANGE_PARAMS;
struct EXPENSE_FACTOR;
struct IConflictSolution;
struct IHostForm;

/// The conflicts of the regional lookups: the conflict's number is the coefficient type, its main text the
/// report line. A base coefficient of overhead or profit found, resp. missing, in the chosen base; an index,
/// winter, current overhead and profit or other-costs coefficient found, resp. missing.
inline constexpr int CONFLICT_BASE_FACTOR_FOUND = 27;
inline constexpr int CONFLICT_BASE_FACTOR_MISSING = 28;
inline constexpr int CONFLICT_FACTOR_FOUND = 29;
inline constexpr int CONFLICT_FACTOR_MISSING = 30;

/// The options of the two selections as the parameters hold them: the switches of the base coefficients
/// of indirect costs after that walk's own switch, and those of indices and norms, in pairs, after its.
struct RegionalChangeOptions
{
    explicit RegionalChangeOptions(const DATABASE_CHANGE_PARAMS& params);

    /// The codes of the bases chosen for the base coefficients, and for the indices and norms.
    std::string factorBaseCode;
    std::string indexBaseCode;
    bool selectBaseIndirect;
    bool selectBaseMachIndirect;
    bool baseOnlyWhereZero;
    bool baseKeepFlags;
    bool baseDefaultWhereMissing;
    bool selectIndirect;
    bool selectMachIndirect;
    bool indirectOnlyWhereZero;
    bool indirectKeepFlags;
    bool indirectDefaultWhereMissing;
    bool selectIndex;
    bool indexOnlyWhereNeutral;
    bool indexKeepFlags;
    bool indexDefaultWhereMissing;
    bool selectWinter;
    bool winterDefaultWhereMissing;
};

/// A solution that holds the coefficient record under the key.
ComPtr<IConflictSolution> MakeFactorSolution(int32_t key, const EXPENSE_FACTOR& factor);
/// A solution that holds the price, with its text, under the key.
ComPtr<IConflictSolution> MakePriceSolution(int32_t key, double price, const std::wstring& text);
ComPtr<IConflictSolution> MakePriceSolution(int32_t key, double price, const char* text);
/// The text of the form's property as its value shows it; empty without the form or the value.
std::wstring GetFormPropertyValueText(IHostForm* form, int32_t id);
