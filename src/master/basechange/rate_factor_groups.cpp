#include "master/basechange/rate_factor_groups.h"

#include "host/host_line.h"
#include "master/jobkinds/factor_sets.h"
#include "master/jobkinds/job_kind_records.h"

#include <array>

void RegroupRateFactors(ICoefficient& list, FactorGroupOf groupOf, uint32_t options,
                        std::initializer_list<FactorListPart> parts)
{
    std::array<FactorList, kFactorGroups> groups;
    for (const EXPENSE_FACTOR& factor : ReadLineFactors(list)) {
        const int group = groupOf(factor.iType, options);
        if (group != kDroppedFactor)
            groups.at(static_cast<size_t>(group)).push_back(factor);
    }
    list.ClearFactors();
    for (const FactorListPart& part : parts) {
        if (part.records)
            WriteFactorsToLine(&list, *part.records);
        else if (part.group != kDroppedFactor)
            WriteFactorsToLine(&list, groups.at(static_cast<size_t>(part.group)));
    }
}
