#pragma once

// The small tests of records of the MTSN master (mtsn_answers.cpp): two that nothing here calls, and the
// equality by which its coefficient sets tell records apart (mtsn_factor_sets.cpp).

struct EXPENSE_FACTOR;
struct LINE_TYPE_KEY;
struct SINGLE_EXPENSE;

namespace MtsnRecords {

/// Whether no labour entry of the rate is the workers' (code "1"), also when it has none; false for a null
/// rate.
bool HasNoWorkersLabour(const SINGLE_EXPENSE* rate);
/// Whether two line-type keys name the same type and variant (their first and third words).
bool IsSameTypeAndVariant(const LINE_TYPE_KEY& first, const LINE_TYPE_KEY& second);
/// Whether two coefficients agree in code, name and reason, size, definer, value, flags and the eight
/// multipliers; the kind is not compared.
bool AreFactorRecordsEqual(const EXPENSE_FACTOR& first, const EXPENSE_FACTOR& second);

} // namespace MtsnRecords
