#pragma once

// One call of a step of a job-kind change (the setup, a rate's or a free resource's): what it looks up in,
// and the conflicts it records until it hands them over with the line's keys. The steps of both families
// are written over it and the family trait (job_kind_change.h).

#include "master/basechange/job_kind_change.h"
#include "master/jobkinds/job_kind_assignment.h"

#include <optional>
#include <set>
#include <string>

struct IJobKindData;

/// The sentences of the look-up of one job kind by the code of a rate or of a free resource.
struct CodeTexts
{
    const char* found;
    const char* notFound;
    const char* several;
    const char* noDefault;
};
extern const CodeTexts kRateTexts;
extern const CodeTexts kFreeTexts;

/// A job-kind record as the facade handed it, its name cut and terminated.
JOBKIND_RECORD Terminated(JOBKIND_RECORD record);
/// The name of the job kind, as conflicts quote it.
std::string NameOf(const JOBKIND_RECORD& jobKind);
/// Keeps the replacement for the rest of the run; a step called without a replacement cache keeps none.
void Remember(const JobKindChangeRun& run, const JOBKIND_RECORD& old, const JOBKIND_RECORD& replacement);

class CJobKindChangeStep
{
public:
    /// Throws without a form: a table that stands on no form has nothing to change.
    CJobKindChangeStep(CExpenseMaster& master, const JobKindChange& family, const JobKindChangeRun& run);

    /// The selected base's name as conflicts quote it, asked once a run.
    const std::string& BaseName() const;

    /// The family's coefficients of the job kind: from the run's cache, else from the base, once.
    FactorList Fetch(const JOBKIND_RECORD& jobKind) const;
    /// The corrections of an indirect-cost job kind for the correction factors in use: from the run's
    /// cache, else from the base, once; none for a family without them.
    FactorList FetchCorrections(const JOBKIND_RECORD& jobKind) const;

    /// Whether the earlier walks found the price of the free line in doubt: its cost conflicts, those of
    /// labour only where each rate's own grade counts.
    bool HasEarlierCostConflict(int lineId) const;
    /// The last conflict of the earlier walks of this master and form for the line, of one of the kinds.
    ComPtr<IConflictInfo> EarlierConflict(int lineId, const std::set<int>& kinds) const;

    /// The family's present coefficients of the job-kind data, kept with a job kind that had no analogue.
    FactorList Kept(IJobKindData& data) const;
    /// Replaces the family's coefficients of the job-kind data; each new one takes the flags of the old
    /// one of its type when `keepFlags` is set.
    void WriteJobKindFactors(IJobKindData& data, FactorList factors, bool keepFlags) const;
    /// Whether the parameters keep the flags of the family's coefficients.
    bool KeepsFlags() const;

    /// The conflict, solved with the job kind as its solution.
    ComPtr<IConflictInfo> Solved(ComPtr<IConflictInfo> conflict, const JOBKIND_RECORD& jobKind) const;

    /// Looks the code of a rate or free resource up, and records the outcome for the line's data: the job
    /// kind taken, or none.
    std::optional<JOBKIND_RECORD> LookUpByCode(const std::wstring& code, const std::wstring& name,
                                               const _EXTENDED_DATA& lineData, const CodeTexts& texts);

    ConflictList& Local() { return m_local; }
    /// Appends a copy of every conflict recorded, stamped with the title and the keys.
    void HandOver(const std::string& title, int lineId) const;

    CExpenseMaster& Master() const { return m_master; }
    const JobKindChange& Family() const { return m_family; }
    const JobKindChangeRun& Run() const { return m_run; }
    const DATABASE_CHANGE_PARAMS& Params() const { return m_params; }
    int MasterId() const { return m_masterId; }
    int FormId() const { return m_formId; }

private:
    CExpenseMaster& m_master;
    const JobKindChange& m_family;
    const JobKindChangeRun& m_run;
    const DATABASE_CHANGE_PARAMS& m_params;
    const std::wstring m_baseCode;
    const JobKindSources m_sources;
    const int m_masterId;
    const int m_formId;
    ConflictList m_local;
};

// The steps of either family, which the master's named operations run.
/// The setup: the correction factors reloaded where the family has them, then the table's own job kind
/// moved, or those of the lines mapped by name.
void PrepareJobKindChange(CExpenseMaster& master, const JobKindChange& family, const JobKindChangeRun& run);
/// A rate picks its job kind anew by its code.
void ChangeJobKindOfRate(CExpenseMaster& master, const JobKindChange& family, const JobKindChangeRun& run,
                         IFormLine* line);
/// Reloads the master's correction factors of indirect costs from the selected base, keeping which are in
/// use, and records how that went.
void ReloadCorrectionFactors(CJobKindChangeStep& step);
/// Rewrites a rate's coefficient list when only its corrections are taken anew: its own, its indices and
/// its norms stay, the corrections (may be null: none) follow.
void RegroupCorrectionsOnly(ICoefficient& list, uint32_t options, const FactorList* corrections);
