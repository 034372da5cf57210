#include "master/jobkinds/job_kind_updates.h"

#include "common/host_records.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "host/line_kinds.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "master/jobkinds/factor_sets.h"
#include "master/jobkinds/job_kind_assignment.h"
#include "master/jobkinds/job_kind_lines.h"
#include "master/jobkinds/job_kind_loaders.h"
#include "master/jobkinds/job_kind_records.h"

#include <map>
#include <optional>

namespace {

/// What the reference base gives the job kinds of one run, each asked for once.
class JobKindFactorCache
{
public:
    explicit JobKindFactorCache(CExpenseMaster& master)
        : m_master(master), m_sources(JobKindSourcesOf(master))
    {
    }

    /// The norms; nothing when they cannot be loaded.
    const std::optional<FactorList>& Norms(const JOBKIND_RECORD& jobKind)
    {
        const auto found = m_norms.find(jobKind.iID);
        if (found != m_norms.end())
            return found->second;
        FactorList norms;
        std::optional<FactorList> loaded;
        if (LoadJobKindIndirectNorms(m_sources.normSet, m_sources.normYear, jobKind, norms,
                                     m_sources.basePrices, m_sources.indirectBase))
            loaded = std::move(norms);
        return m_norms.emplace(jobKind.iID, std::move(loaded)).first->second;
    }

    const FactorList& Corrections(const JOBKIND_RECORD& jobKind)
    {
        const auto found = m_corrections.find(jobKind.iID);
        if (found != m_corrections.end())
            return found->second;
        return m_corrections.emplace(jobKind.iID, LoadUsedJobKindCorrections(m_master, m_sources, jobKind))
            .first->second;
    }

private:
    CExpenseMaster& m_master;
    JobKindSources m_sources;
    std::map<int32_t, std::optional<FactorList>> m_norms;
    std::map<int32_t, FactorList> m_corrections;
};

/// The rates with the indirect-cost job kind each carries.
template <class Visit>
void ForEachRateJobKind(CExpenseMaster& master, Visit&& visit)
{
    ForEachRate(master, [&](IFormLine& line, IJobKindData& data, ICoefficient& list) {
        JOBKIND_RECORD jobKind = NoJobKind();
        data.GetIndirectJobKind(&jobKind);
        visit(line, data, list, jobKind);
    });
}

bool IsNorm(int type)
{
    return NormIndex(type) >= 0;
}

/// The corrections that no job kind gave: the user's own, which a rebuild that brings none keeps.
FactorList UnflaggedOf(const FactorList& corrections)
{
    FactorList own;
    for (const EXPENSE_FACTOR& factor : corrections)
        if (!(factor.dwFlags & LF_JOBKIND_INDIRECT))
            own.push_back(factor);
    return own;
}

} // namespace

void UpdateAllJobKindFactors(CExpenseMaster& master)
{
    const uint32_t options = master.Options().jobKindOptions;
    const bool use = (options & USE_JOBKIND_INDIRECT) != 0;
    JobKindFactorCache cache(master);
    ForEachRateJobKind(
        master, [&](IFormLine& line, IJobKindData& data, ICoefficient& list, const JOBKIND_RECORD& jobKind) {
            FactorList result;
            FactorList keptCorrections;
            for (const EXPENSE_FACTOR& factor : ReadLineFactors(list))
                if (IsCorrectionType(factor.iType))
                    keptCorrections.push_back(factor);
                else if (!(factor.dwFlags & LF_JOBKIND_INDIRECT))
                    result.push_back(factor);
            const bool ownCorrections = (line.GetCalcFlags() & LineFlag::OwnCorrections) != 0;
            const std::optional<FactorList>& norms = cache.Norms(jobKind);
            if (!norms) {
                // Without its job kind's norms a rate keeps its own corrections, all of them where it
                // keeps its own.
                AppendFactors(result, ownCorrections ? keptCorrections : UnflaggedOf(keptCorrections));
                RewriteLineFactors(list, result);
                return;
            }
            FactorList corrections = cache.Corrections(jobKind);
            data.ClearIndirectFactors();
            for (EXPENSE_FACTOR norm : *norms) {
                if (!IsNorm(norm.iType))
                    continue;
                data.AddIndirectFactor(&norm);
                if (use) {
                    norm.dwFlags |= LF_JOBKIND_INDIRECT;
                    result.push_back(norm);
                }
            }
            if (ownCorrections)
                AppendFactors(result, keptCorrections);
            else if (use) {
                MarkFactors(corrections, LF_JOBKIND_INDIRECT);
                AppendFactors(result, corrections);
            } else {
                // Options that leave out the job kind's corrections take only those out.
                AppendFactors(result, UnflaggedOf(keptCorrections));
            }
            RewriteLineFactors(list, result);
        });
}

void UpdateAllIndirectJobKindFactors(CExpenseMaster& master)
{
    const uint32_t options = master.Options().jobKindOptions;
    JobKindFactorCache cache(master);
    ForEachRateJobKind(
        master, [&](IFormLine& line, IJobKindData&, ICoefficient& list, const JOBKIND_RECORD& jobKind) {
            // A rate that keeps its own corrections keeps them here too.
            if (line.GetCalcFlags() & LineFlag::OwnCorrections)
                return;
            FactorList kept;
            FactorList present;
            for (const EXPENSE_FACTOR& factor : ReadLineFactors(list))
                (IsCorrectionType(factor.iType) ? present : kept).push_back(factor);
            if (options & (SELECT_EXPENSE_INDIRECT | USE_JOBKIND_INDIRECT)) {
                FactorList corrections = cache.Corrections(jobKind);
                MarkFactors(corrections, LF_JOBKIND_INDIRECT);
                AppendFactors(kept, corrections);
            } else {
                // Options that leave out the job kind's corrections take only those out.
                AppendFactors(kept, UnflaggedOf(present));
            }
            RewriteLineFactors(list, kept);
        });
}
