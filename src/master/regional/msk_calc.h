#pragma once

// What the steps of the regional calculation share: the key of a rate's amounts and the pricing of one
// amount with the master's rounding.

#include "host/amount_types.h"
#include "host/line_records.h"
#include "host/master_protocol.h"

#include <cstdint>

class CExpenseMasterMsk;
class CMskLineCalc;

namespace MskCalc {

// The switches of the calculation in the master's two compatibility words and its option word.
/// COMPATIBLE_36: materials, machines and transport round their totals; unaccounted ones count before the
/// common multiplier.
constexpr uint32_t kRounded36 = 0x80000000u;
/// COMPATIBLE_36: the lines that stand on their own key no job kinds.
constexpr int32_t kJobKindKeysOff36 = 0x400;
/// COMPATIBLE_36: an unaccounted machine still counts its machinists' labour.
constexpr int32_t kMachinistsLabour36 = 0x100;
/// COMPATIBLE_40: material and machine lines may round before the common multiplier.
constexpr int32_t kRoundEachStep40 = 0x2;
/// COMPATIBLE_40: unaccounted materials and equipment are counted without the common multiplier.
constexpr int32_t kUnusedWithoutCommon40 = 0x400000;
/// The option word: loading and unloading lines count no machinists' wages.
constexpr uint32_t kLadingWithoutWages = 0x100000;
/// The job-kind part of a key that stands for every job kind, and for none.
constexpr int32_t kAllJobKinds = -2;
constexpr int32_t kNoJobKind = -1;
/// The rate line's property that multiplies the direct cost a rate keeps of its own.
constexpr int32_t kOwnDirectFactorProperty = 99;

/// An amount before the last (common) multiplier and the line's total after it, both rounded.
struct Priced
{
    double beforeCommon;
    double total;
};

/// The key of the rate of the context: its definer and job kinds, and the amount type.
AMOUNT_KEY ContextKey(const CMskLineCalc& rate, int32_t type);
/// The amount times the common multiplier: rounded before it is multiplied when `roundEachStep`, else
/// rounded once; the amount before it rounded too.
Priced Price(CExpenseMasterMsk& master, double amount, double common, bool roundEachStep);

} // namespace MskCalc

/// Whether all seven values are nearly 0.
bool IsTotalValueZero(const TOTAL_VALUE& value);
