#pragma once

// Whether two lines carry the same data, as the merging of masters and lines asks.

struct IFactorsKZList;

/// True when the correction factors of indirect costs of the two lists differ: in count, or, taken in the
/// order of their names, in name, overhead, profit, id or (when `compareUsed`) in being used. A missing list
/// differs from anything. `baseLists` compares the lists for base prices.
bool CompareLineFactorsKZ(IFactorsKZList* a, IFactorsKZList* b, bool compareUsed, bool baseLists);
