// Applying the job kinds' coefficients to every line again, after the option word or the section changed.

#include "common/host_records.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/host_services.h"
#include "host/job_kind_data.h"
#include "host/jobkind_interfaces.h"
#include "host/line_kinds.h"
#include "master/expense/line_kinds.h"
#include "master/jobkinds/correction_factors.h"
#include "master/jobkinds/factor_sets.h"
#include "master/jobkinds/job_kind_assignment.h"
#include "master/jobkinds/job_kind_lines.h"
#include "master/jobkinds/job_kind_loaders.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/job_kind_sides.h"

namespace {

/// Per section or none: every priced line takes the section's job kind (or none) with its list, and a
/// rate's coefficient list loses what a job kind of this side supplied.
void ApplySectionJobKind(CExpenseMaster& master, const JobKindSide& side, bool readSectionName)
{
    JOBKIND_RECORD jobKind = NoJobKind();
    FactorList factors;
    if (master.Options().jobKindOptions & side.selectSection) {
        if (readSectionName)
            master.ApplySectionNameAsJobKinds();
        const JOBKIND_FACTORS& own = master.JobKindState().*side.section;
        jobKind = own.jobKind;
        if (jobKind.iID != -1)
            factors = own.factors;
        if (&side == &kIndirectSide)
            if (const ComPtr<IJobKindGroups> form = QueryAs<IJobKindGroups>(master.GetFormA()))
                form->SetIndirectJobKind(jobKind.iID);
    }
    for (const LineEntry& entry : master.Lines()) {
        IFormLine* line = entry.line.Get();
        const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line);
        const LineKindRow& row = LineKindRowOf(master, line);
        if (!data || !CarriesJobKinds(row))
            continue;
        side.Set(*data.Get(), &jobKind);
        side.Clear(*data.Get());
        // A rate keeps the job kinds' coefficients in its own list as well.
        if (IsRateKind(row.kind)) {
            const ComPtr<ICoefficient> list = QueryAs<ICoefficient>(line);
            if (!list)
                continue;
            FactorList kept;
            for (const EXPENSE_FACTOR& factor : ReadLineFactors(*list.Get()))
                if (!(factor.dwFlags & side.factorFlag))
                    kept.push_back(factor);
            RewriteLineFactors(*list.Get(), kept);
        }
        for (const EXPENSE_FACTOR& factor : factors)
            side.Add(*data.Get(), &factor);
    }
}

/// The corrections of a rate's indirect-cost job kind for the corrections the document uses.
FactorList JobKindCorrections(CExpenseMaster& master, IJobKindData& data)
{
    JOBKIND_RECORD jobKind = NoJobKind();
    data.GetIndirectJobKind(&jobKind);
    return LoadUsedJobKindCorrections(master, JobKindSourcesOf(master), jobKind);
}

} // namespace

void CJobKindHooks::ReapplyIndexingJobKinds(bool readSectionName)
{
    CExpenseMaster& master = MasterOf(*this);
    const uint32_t options = master.Options().jobKindOptions;
    if (!(options & SELECT_EXPENSE_INDICIAL)) {
        ApplySectionJobKind(master, kIndexingSide, readSectionName);
        return;
    }
    const bool use = (options & USE_INDICIAL) != 0;
    ForEachRate(master, [&](IFormLine&, IJobKindData& data, ICoefficient& list) {
        INDEXING_FACTOR_SET set;
        LINE_FACTOR_GROUPS groups;
        ReadJobKindIndexingFactors(&data, &set);
        SplitLineFactorsForIndexing(&list, &groups, &set);
        if (use) {
            MarkFactors(set.jobKind, LF_JOBKIND_INDICIAL);
            AppendFactors(groups.others, set.jobKind);
        }
        if (set.jobKind.empty() || !use)
            AppendFactors(groups.others, set.own);
        for (const FactorList& norms : groups.norms)
            AppendFactors(groups.others, norms);
        AppendFactors(groups.others, groups.corrections);
        list.ClearFactors();
        WriteFactorsToLine(&list, groups.others);
    });
}

void CJobKindHooks::ReapplyIndirectJobKinds(bool readSectionName)
{
    CExpenseMaster& master = MasterOf(*this);
    const uint32_t options = master.Options().jobKindOptions;
    if (!(options & SELECT_EXPENSE_INDIRECT)) {
        ApplySectionJobKind(master, kIndirectSide, readSectionName);
        return;
    }
    const bool use = (options & USE_JOBKIND_INDIRECT) != 0;
    ForEachRate(master, [&](IFormLine& line, IJobKindData& data, ICoefficient& list) {
        INDIRECT_FACTOR_SETS sets;
        ReadJobKindIndirectFactors(&data, &sets);
        if (use) {
            if (line.GetCalcFlags() & LineFlag::OwnCorrections) {
                for (const EXPENSE_FACTOR& factor : ReadLineFactors(list))
                    if (IsCorrectionType(factor.iType))
                        sets.corrections.push_back(factor);
            } else
                sets.corrections = JobKindCorrections(master, data);
        }
        LINE_FACTOR_GROUPS groups;
        SplitLineFactorsForIndirect(&list, &groups, &sets);
        AppendFactors(groups.others, groups.indexing);
        for (size_t norm = 0; norm < kNormTypes.size(); ++norm) {
            if (use) {
                MarkFactors(sets.jobKind[norm], LF_JOBKIND_INDIRECT);
                AppendFactors(groups.others, sets.jobKind[norm]);
            }
            if (sets.jobKind[norm].empty() || !use)
                AppendFactors(groups.others, sets.own[norm]);
        }
        if (use) {
            MarkFactors(sets.corrections, LF_JOBKIND_INDIRECT);
            AppendFactors(groups.others, sets.corrections);
        } else {
            // Options that keep the job kind's corrections out of the list take only those out: the
            // line's own stay, and all of them where the line keeps its own.
            const bool ownCorrections = (line.GetCalcFlags() & LineFlag::OwnCorrections) != 0;
            for (const EXPENSE_FACTOR& factor : ReadLineFactors(list))
                if (IsCorrectionType(factor.iType) &&
                    (ownCorrections || !(factor.dwFlags & LF_JOBKIND_INDIRECT)))
                    groups.others.push_back(factor);
        }
        list.ClearFactors();
        WriteFactorsToLine(&list, groups.others);
    });
}
