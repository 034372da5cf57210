#pragma once

// What the regional master takes of the MTSN master's coefficients from the price base
// (mtsn_factor_sets.cpp).

#include <cstdint>
#include <string>
#include <vector>

class CExpenseMasterMTSNNew;
struct BASE_INDEX_FACTOR;

/// The indexation records of a code at a period, from the document's index base; none when the reference
/// database lacks the operation.
std::vector<BASE_INDEX_FACTOR> IndexRecords(const CExpenseMasterMTSNNew& master, const std::string& code,
                                            const char* catalogue, int32_t year, int32_t month);
