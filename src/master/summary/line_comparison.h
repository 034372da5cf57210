#pragma once

// Whether two lines carry the same data, as the merging of masters and lines asks.

#include "host/factor_kz.h"

#include <vector>

class CResumptiveData;
struct IFactorsKZList;
struct IJobKindData;

/// Whether the two lines' indexation job kinds have the same name, and their indirect-cost job kinds too;
/// data that gives no job kind counts as "no job kind" (ReadJobKinds).
bool SameJobKindNames(IJobKindData* a, IJobKindData* b);

/// The same position: equal kinds, and by kind equal codes, names and units, definers and job-kind names;
/// for rates also byte-equal coefficient lists, for loading, unloading and transport also equal calculation
/// flags, for materials and machines nearly equal prices (and for machines the machinists' values and the
/// status). Quantities in different units never count as one position.
bool IsSameResumptiveData(const CResumptiveData& a, const CResumptiveData& b);

/// True when the correction factors of indirect costs of the two lists differ: in count, or, taken in the
/// order of their names, in name, overhead, profit, id or (when `compareUsed`) in being used. A missing list
/// differs from anything. `baseLists` compares the lists for base prices.
bool CompareLineFactorsKZ(IFactorsKZList* a, IFactorsKZList* b, bool compareUsed, bool baseLists);

/// Whether the used factors of the two lists are the same set: as many of them, and, in the order of their
/// names, each with the same name and nearly the same overhead and profit. Ids do not count.
bool UsedFactorListsEqual(const std::vector<_FACTORKZCALC>& a, const std::vector<_FACTORKZCALC>& b);
inline bool UsedFactorListsDiffer(const std::vector<_FACTORKZCALC>& a, const std::vector<_FACTORKZCALC>& b)
{
    return !UsedFactorListsEqual(a, b);
}
