#pragma once

// Copying and comparing job-kind records, reading the coefficient lists of a job kind and of a line, and
// the names of the corrections in use.

#include "host/expense_factor.h"
#include "host/factor_kz.h"
#include "host/jobkind_record.h"

#include <vector>

struct ICoefficient;
struct IJobKindData;
struct JobKindSide;

/// Id and type, and the name cut to 254 characters.
void CopyJobKindRecord(JOBKIND_RECORD& target, const JOBKIND_RECORD& source);
inline bool IsNone(const JOBKIND_RECORD& jobKind)
{
    return jobKind.iID == -1;
}
/// Equal id, type and name.
bool SameJobKind(const JOBKIND_RECORD& a, const JOBKIND_RECORD& b);

/// The coefficients of one side of an object's job kinds, in order; reads that fail are skipped.
std::vector<EXPENSE_FACTOR> ReadJobKindFactors(IJobKindData& data, const JobKindSide& side);
/// The coefficients of a line, in order; reads that fail are skipped.
std::vector<EXPENSE_FACTOR> ReadLineFactors(ICoefficient& list);
/// Replaces a line's list: cleared, then each record added in order.
void RewriteLineFactors(ICoefficient& list, const std::vector<EXPENSE_FACTOR>& factors);

/// The names of the corrections that are marked as used, in list order, as the reference base takes them.
class CJobKindUsedFactors : public tagCAFactorsKZ
{
public:
    explicit CJobKindUsedFactors(const std::vector<_FACTORKZCALC>& factors);
    CJobKindUsedFactors(const CJobKindUsedFactors&) = delete;
    CJobKindUsedFactors& operator=(const CJobKindUsedFactors&) = delete;
    virtual ~CJobKindUsedFactors();

    bool Empty() const { return uCount == 0; }
};
