#pragma once

// The changes of indices and of indirect costs move the job kinds of an estimate, each of one family, to a
// newly selected base. The two are one algorithm over a family trait: the trait names the family's side of
// the job-kind data, its switches among the change's parameters, its conflict kinds and its look-ups
// (job_kind_families.cpp); the steps (job_kind_change_setup.cpp, job_kind_line_steps.cpp) read nothing of a
// family but through it.

#include "host/conflicts.h"
#include "host/host_line.h"
#include "host/expense_factor.h"
#include "host/jobkind_record.h"
#include "master/basechange/base_change_call.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CConflictIndex;
class CExpenseMaster;
class CProgressWnd;
struct ICoefficient;
struct DATABASE_CHANGE_PARAMS;
class RecordText;
struct JobKindSide;
struct JobKindSources;

/// What a walk of a job-kind change hands every step: the call of every walk of a change, the caches of the
/// operation, the master's job-kind option word, read once, and the name of the selected base, asked once.
struct JobKindChangeRun
{
    BaseChangeCall call;
    uint32_t options = 0;
    IJobKindReplacementCache* replacements = nullptr;
    /// The coefficients (indexation) or the norms (indirect costs) of each job kind.
    IJobKindFactorCache* factors = nullptr;
    /// The corrections of each indirect-cost job kind, for one run of the operation.
    IJobKindFactorCache* corrections = nullptr;
    /// The rate step of the indirect costs loads no corrections when it is not 0.
    int reserved = 0;
    /// The base's name as conflicts quote it, once known.
    mutable std::optional<std::string> baseName;
    /// The earlier conflicts by line, once a step searched them.
    mutable std::shared_ptr<CConflictIndex> earlierIndex;
    /// In a walk, the nearest rate line above the line being changed (null: none), which the walk keeps as it
    /// passes the rates; without a walk, a free line searches the table back for it.
    mutable std::optional<ComPtr<IFormLine>> rateAbove;

    CConflictIndex& EarlierIndex() const;
};

/// One family of job kinds as a change moves it.
struct JobKindChange
{
    const JobKindSide& side;
    /// The progress title of the operation.
    const char* title;

    // The family's fields of the change's parameters.
    RecordText DATABASE_CHANGE_PARAMS::*base;
    int DATABASE_CHANGE_PARAMS::*enabled;
    int DATABASE_CHANGE_PARAMS::*byRate;
    int DATABASE_CHANGE_PARAMS::*onlyWithoutJobKind;
    int DATABASE_CHANGE_PARAMS::*useDefault;
    int DATABASE_CHANGE_PARAMS::*fromPreviousRate;
    int DATABASE_CHANGE_PARAMS::*keepNotFound;
    int DATABASE_CHANGE_PARAMS::*keepFlags;

    // Its conflicts: a job kind found, found no time, found several times.
    int found;
    int notFound;
    int several;
    /// The side a solution records the job kind for: 1 indexation, 0 indirect costs.
    int solutionSide;
    /// Sets the multipliers of a coefficient that stays with a job kind kept for want of an analogue.
    EXPENSE_FACTOR* (*keep)(EXPENSE_FACTOR* factor);
    /// Whether records of the type are the coefficients that the family's job kind supplies.
    bool (*supplies)(int type);

    /// The job kinds of that name in the base.
    std::vector<JOBKIND_RECORD> (*findByName)(const std::string& name, const std::wstring& base);
    /// The job kinds that the base proposes for a rate or resource code, and the id of the one it prefers
    /// (-1 for none).
    std::vector<JOBKIND_RECORD> (*findByCode)(const std::string& code, const std::wstring& base,
                                              int* preferredId);
    /// Brings every line in line with the table's job kind of the family again.
    void (*reapply)(CExpenseMaster& master);
    /// Rewrites a rate's coefficient list with the family's new coefficients and their corrections in
    /// their place.
    void (*rewrite)(ICoefficient& list, uint32_t options, const FactorList& factors,
                    const FactorList& corrections);

    // What the indirect costs have of their own; zero or null for the indexation.
    /// The job kinds come with corrections of the indirect-cost correction factors in use.
    bool withCorrections;
    /// The option bit by which transport, loading and unloading lines pick their job kind by their own code.
    uint32_t carriageByOwnCode;
    /// With the previous-rate rule, those lines still pick by their code (and `carriageByOwnCode`).
    int DATABASE_CHANGE_PARAMS::*carriageByCode;
    /// Only the correction-factor lists are reloaded; the job kinds stay.
    int DATABASE_CHANGE_PARAMS::*correctionsOnly;
    /// The state bits of a rate that the rate step clears.
    uint32_t clearedRateState;

    // The choice of a job kind for one rate while its conflicts are settled.
    /// The job kinds that the base proposes for a rate code, after "no job kind", and the id of the one it
    /// prefers (-1 for none).
    void (*proposals)(const JobKindSources& sources, const std::wstring& code, const std::wstring& base,
                      std::vector<JOBKIND_RECORD>& found, int* preferredId);
    /// Rewrites a rate's coefficient list for the job kind chosen for it: the family's records go, and
    /// `chosen` (may be null: none) takes their place.
    void (*regroupForChoice)(ICoefficient& list, uint32_t options, const FactorList* chosen);
    /// Sets how a coefficient of a job kind chosen for a conflict applies: `mode` non-zero per cost
    /// component (indexation), resp. to the wage fund (indirect costs), else to the direct cost.
    void (*flagChosen)(EXPENSE_FACTOR& factor, int mode);
};

extern const JobKindChange kIndexChange;
extern const JobKindChange kIndirectChange;

// The type codes of the records of transport, loading and unloading lines in a change's conflicts.
inline constexpr int32_t kTransportRecordType = 6;
inline constexpr int32_t kLadingRecordType = 7;
inline constexpr int32_t kUnloadingRecordType = 8;

/// The record of a free line as the conflicts of a change carry it: its kind's type code and the
/// resource record (a machine's or a material's) copied in; type 0 for a line of a kind without one, or
/// without a record.
_EXTENDED_DATA FreeLineConflictData(CExpenseMaster& master, IFormLine* line);

/// How a free line picks its job kind: in the change's walk, or while the conflicts are settled, where it
/// shows no progress, does not wait for its price and a carriage takes the previous-rate rule too.
struct FreeResourceRules
{
    bool showsProgress;
    bool waitsForPrice;
    bool carriageByCode;
};
inline constexpr FreeResourceRules kChangeRules{true, true, true};
inline constexpr FreeResourceRules kSelectionRules{false, false, false};

/// A free line of the family picks its job kind anew: that of the rate above it, or by its code.
void ChangeJobKindOfFreeResource(CExpenseMaster& master, const JobKindChange& family,
                                 const JobKindChangeRun& run, IFormLine* line, const std::wstring& code,
                                 const std::wstring& name, const _EXTENDED_DATA& lineData,
                                 const FreeResourceRules& rules);

/// Appends every conflict of the list, in order, as a child of the conflict (may be null).
void AddChildConflicts(IConflictInfo* conflict, const ConflictList& list);

/// The record of a line in a conflict, without the arrays of the rate's resources that stay the line's.
_EXTENDED_DATA DetachedLineData(const _EXTENDED_DATA& data);

/// The step that the rows of the table of line kinds name for a job-kind change (BaseChangeSteps): the
/// master's named operation, given the run.
template <auto Step>
HRESULT RunJobKindLineStep(CExpenseMaster& master, const JobKindChangeRun& run, IFormLine* line)
{
    return (master.*Step)(run, line);
}
