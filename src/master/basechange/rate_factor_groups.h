#pragma once

// When a change gives a rate new job-kind coefficients, the rate's coefficient list is split by type into
// groups, the job kind's old records dropped, and written again with the new records among the groups.
// What goes where is the family's (job_kind_families.cpp); this is the one way it is done.

#include "host/expense_factor.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

struct ICoefficient;

using FactorList = std::vector<EXPENSE_FACTOR>;

/// The group of a record of the type under the option word; kDroppedFactor drops it.
using FactorGroupOf = int (*)(int type, uint32_t options);
inline constexpr int kDroppedFactor = -1;
/// How many groups a list splits into at most.
inline constexpr int kFactorGroups = 3;

/// One part of the rewritten list: a group of the old list, or records given.
struct FactorListPart
{
    int group = kDroppedFactor;
    const FactorList* records = nullptr;
};

/// Reads every record of the list, splits them into groups, clears the list and writes the parts in
/// order. A part of records that is null adds nothing.
void RegroupRateFactors(ICoefficient& list, FactorGroupOf groupOf, uint32_t options,
                        std::initializer_list<FactorListPart> parts);
