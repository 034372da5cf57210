#include "master/jobkinds/job_kind_records.h"

#include "common/text.h"
#include "host/host_line.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/job_kind_sides.h"

#include <cstring>

void CopyJobKindRecord(JOBKIND_RECORD& target, const JOBKIND_RECORD& source)
{
    target.iID = source.iID;
    target.iType = source.iType;
    if (&target != &source)
        CopyText(target.wcName, WideView(TextOf(source.wcName)));
}

bool SameJobKind(const JOBKIND_RECORD& a, const JOBKIND_RECORD& b)
{
    return a.iID == b.iID && a.iType == b.iType && TextOf(a.wcName) == TextOf(b.wcName);
}

std::vector<EXPENSE_FACTOR> ReadJobKindFactors(IJobKindData& data, const JobKindSide& side)
{
    std::vector<EXPENSE_FACTOR> factors;
    int32_t count = 0;
    if (FAILED(side.Count(data, &count)))
        return factors;
    for (int32_t index = 0; index < count; ++index) {
        EXPENSE_FACTOR factor = MakeFactorReadDefaults();
        if (SUCCEEDED(side.Factor(data, index, &factor)))
            factors.push_back(factor);
    }
    return factors;
}

std::vector<EXPENSE_FACTOR> ReadLineFactors(ICoefficient& list)
{
    std::vector<EXPENSE_FACTOR> factors;
    for (int32_t index = 0; index < list.GetCount(); ++index) {
        EXPENSE_FACTOR factor = MakeFactorReadDefaults();
        if (SUCCEEDED(list.GetFactor(index, &factor)))
            factors.push_back(factor);
    }
    return factors;
}

void RewriteLineFactors(ICoefficient& list, const std::vector<EXPENSE_FACTOR>& factors)
{
    list.ClearFactors();
    for (const EXPENSE_FACTOR& factor : factors)
        list.AddFactor(&factor);
}

CJobKindUsedFactors::CJobKindUsedFactors(const std::vector<_FACTORKZCALC>& factors) : tagCAFactorsKZ{}
{
    for (const _FACTORKZCALC& factor : factors)
        uCount += factor.fUsed != 0;
    if (uCount == 0)
        return;
    ppwcNames = new wchar_t*[uCount];
    std::uint32_t next = 0;
    for (const _FACTORKZCALC& factor : factors)
        if (factor.fUsed) {
            wchar_t* name = new wchar_t[255];
            std::span<wchar_t> field(name, 255);
            CopyText(field, WideView(TextOf(factor.wcCorrectFactor)));
            ppwcNames[next++] = name;
        }
}

CJobKindUsedFactors::~CJobKindUsedFactors()
{
    for (std::uint32_t index = 0; index < uCount; ++index)
        delete[] ppwcNames[index];
    delete[] ppwcNames;
}
