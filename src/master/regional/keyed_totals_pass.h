#pragma once

// What one pass over the special lines of the regional masters carries from line to line: the values of
// the rate last calculated and the keyed totals and amounts since and as of the last total line.

#include "master/recalc/keyed_totals.h"

#include <cstdint>

/// The values of the rate last calculated, which the lines under it read and update. The rate sets the wages
/// of a unit (three times over, for workers and machinists each) and its direct cost; its component lines
/// give them their multipliers, and every line of the rate adds what it raises the direct cost by.
struct RateValues
{
    /// The wages with every multiplier, on which the overhead and profit lines stand: a unit's, until the
    /// wages component line gives the rate's total.
    double wages;
    double machinistsWages;
    /// The same before the common multiplier, on which the base overhead and profit stand.
    double wagesBeforeCommon;
    double machinistsWagesBeforeCommon;
    /// The unit wages times the three multipliers of their component line.
    double unitWages;
    double machinistsUnitWages;
    /// The multipliers of the materials component line: correction, common and winter rise.
    double materialsCorrection;
    double materialsCommon;
    double materialsWinter;
    /// The direct cost of the rate, with every line under it: with all multipliers, and before the common
    /// one.
    double direct;
    double directBeforeCommon;
    /// What the lines add on the unit values: each component its total over its unit price, each material
    /// its price for a unit of the rate, each overhead and profit line its amount on the effective unit
    /// wages.
    double unitIncrease;
};

struct CKeyedTotals
{
    RateValues rateValues;
    /// Since the last total line, and as of it.
    KeyedTotalValues openTotals;
    KeyedTotalValues closedTotals;
    /// Type-45 amounts before the common multiplier, since and as of the last total line.
    KeyedAmounts openAmounts;
    KeyedAmounts closedAmounts;
    /// Value 255 of the form: material resource lines take their rate's materials correction.
    int32_t formValue255;
    /// The document's options: unaccounted materials and machines in the direct cost, rounding each step.
    bool unusedMaterialsInDirect;
    bool unusedMachinesInDirect;
    bool roundEachStep;
    /// Digits of the current and of the base overhead and profit coefficients.
    int32_t indirectDigits;
    int32_t baseIndirectDigits;

    CKeyedTotals() { Clear(); }
    /// Zeroes the rate values and the options and empties the four maps.
    void Clear();
};
