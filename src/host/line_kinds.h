#pragma once

/// The kind of a line: its line-type id less the master's line-type base (4900 in the registered class).
/// Only LT_EXPENSE (0, 1, 2), LT_MATERIAL (0, 1) and LT_FACTOR (0, 1) have variants; an LT_LOAD_UNLOAD
/// line loads with variant 0 and unloads with any other.
enum LineKind : int
{
    LT_TABLE_HEADER = 0,
    LT_TABLE_SUBHEADER = 1,
    LT_EXPENSE = 2, ///< A rate: 0 from the base, 1 an automatic rate, 2 an empty one.
    LT_TOTAL = 3,
    LT_ADDITIONAL_SUM = 4,
    LT_FACTOR = 5, ///< Variant 1 is the tightness coefficient.
    LT_RESOURCE = 6,
    LT_TEXT = 7,
    LT_EMPTY = 8,
    LT_SECTION = 9,
    LT_SPEC_RATES = 10,
    LT_MATERIAL = 11, ///< Variant 1 is a material by code.
    LT_OLD_GRADE = 12,
    LT_MACHINE_RESOURCE = 13,
    LT_LABOUR_RESOURCE = 14,
    LT_MACHINIST_LABOUR_RESOURCE = 15,
    LT_RESOURCE_BACK = 16,
    LT_BACK_TOTAL = 17,
    LT_TRANSPORT = 18,
    LT_LOAD_UNLOAD = 19,
    LT_MACHINE = 20,
    /// The numbers of transport and loading lines in a master that asks for the alternative numbering;
    /// elsewhere a line of these kinds is of no known kind.
    LT_TRANSPORT_ALTERNATIVE = 21,
    LT_LOAD_UNLOAD_ALTERNATIVE = 22,
    LT_SUBTOTAL = 38,
    LT_POSITIONS_BUFFER = 41, ///< Not a line: the records of the positions buffer are inserted through it.
};
