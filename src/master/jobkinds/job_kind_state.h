#pragma once

// What the master keeps of job kinds: the pairs met in its estimate and the indirect-cost correction
// factors, those of the current and those of the base prices, with their caches by job kind.

#include "host/factor_kz.h"
#include "host/job_kind_info.h"
#include "master/jobkinds/job_kind_factors.h"

#include <cstdint>
#include <map>
#include <vector>

using FactorsKZ = std::vector<_FACTORKZCALC>;

struct CJobKindState
{
    /// The job kinds of the master's section, which apply to every line when the options choose them per
    /// section.
    JOBKIND_FACTORS indexing;
    JOBKIND_FACTORS indirect;
    /// Each pair of job kinds once, in the order the recalculation met them.
    std::vector<JOBKIND_INFO> jobKinds;
    /// The correction factors in use, at current and at base prices.
    FactorsKZ m_lstFactorsKZ;
    FactorsKZ m_lstBaseFactorsKZ;
    /// The correction factors of each indirect-cost job kind, as the reference database gave them.
    std::map<int32_t, FactorsKZ> m_mapFactorsJobKindCache;
    std::map<int32_t, FactorsKZ> m_mapBaseFactorsJobKindCache;
};
