#pragma once

// The steps by which a rate takes its two job kinds and their coefficients, which a master class may
// replace: the master's job-kind option word, the effective job kinds under it, their re-application to
// every rate, and the look-ups by a rate's code.

#include "host/base_position.h"
#include "host/jobkind_record.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct EXPENSE_FACTOR;
struct JobKindSources;
struct JOBKIND_SEARCH_PARAMS;
struct JOBKIND_SETUP_PARAMS;
struct PREVIOUS_JOBKINDS;

struct IFormLine;
struct IHostText;
struct IJobKindCellData;
struct IJobKindData;

struct JOBKIND_INFO;

class CJobKindHooks
{
public:
    /// Converts the option word of a document older than 4.0.0 to the current form, keeps and answers it.
    virtual uint32_t UnpackJobKindFlags();
    /// The option word in the older 8-bit form; the word itself stays.
    virtual uint32_t PackJobKindFlags();
    /// Makes the option word consistent: one indexation and one indirect-cost choice at least, and no
    /// options that the chosen ones exclude. Says in the host's log what it corrected.
    virtual void FixJobKindOptions();

    // The job kind that applies to a line under the option word: the line's own, the section's or none.
    // `used` (may be null) receives the job-kind data it came from, with a reference; null for none. The
    // recalculation reads both sides of each line at once through the reader these four share
    // (`ReadEffectiveJobKinds`): a master class that changes which job kind applies changes that reader.
    virtual int32_t GetEffectiveIndexingJobKindID(IFormLine* line, IJobKindData** used);
    /// The type of that job kind; only a choice per rate gives the line's own type.
    virtual int32_t GetEffectiveIndexingJobKindType(IFormLine* line);
    virtual int32_t GetEffectiveIndirectJobKindID(IFormLine* line, IJobKindData** used);
    virtual int32_t GetEffectiveIndirectJobKindType(IFormLine* line);

    // Putting job kinds on lines and on the master's section.
    /// Gives the line the job kind and, with `withFactors`, its coefficients: those of `source` (may be
    /// null), else those of the reference base. E_INVALIDARG for a line without job-kind data.
    virtual HRESULT AssignIndexingJobKind(IFormLine* line, JOBKIND_RECORD jobKind, IJobKindData* source,
                                          bool withFactors);
    virtual HRESULT AssignIndirectJobKind(IFormLine* line, JOBKIND_RECORD jobKind, IJobKindData* source,
                                          bool withFactors);
    /// Lets the user choose a job kind for a rate's cell; S_OK when the cell took another one, S_FALSE when
    /// nothing changed, E_POINTER without the reference base's window, a form or a cell. Throws ECOMError
    /// when the cell refuses a value.
    virtual HRESULT ChooseIndexingJobKind(IJobKindCellData* cell, IHostText* name, IHostText* code);
    virtual HRESULT ChooseIndirectJobKind(IJobKindCellData* cell, IHostText* name, IHostText* code);
    /// Appends both job kinds of one object, with their coefficients, to another's.
    virtual void CopyJobKindData(IUnknown* source, IUnknown* destination);
    /// Gives the option word to the other masters of the form that take it.
    virtual void PropagateJobKindOptions();
    /// Writes the section's job kinds into its name, the master moving to a section of that name.
    virtual void ShowJobKindsInSectionName();
    /// The id of the form's section of that name, which the form adds when it lacks one; 0 when none.
    virtual int32_t SetSectionName(const std::string& name);
    /// A free line takes its job kind of indexation, resp. indirect costs, from the priced line above it, the
    /// section or none, as the options choose.
    virtual void SelectLineIndexJobKind(IFormLine* line);
    virtual void SelectLineIndirectJobKind(IFormLine* line);
    /// Takes the section's job kinds from its name, "indexation; indirect costs", with their coefficients.
    virtual void ApplySectionNameAsJobKinds();

    /// Rebuilds a line's coefficient list from its job-kind data where the options use job-kind
    /// coefficients; false when they use none or the line lacks the lists.
    virtual bool UpdateLineUsedFactors(IFormLine* line);
    /// Brings every line in line with its indexation, resp. indirect-cost, job kind again after the option
    /// word or the section changed: a rate's coefficients from its own job kind, or every line's job kind
    /// from the section's. `readSectionName` first takes the section's job kinds from its name.
    virtual void ReapplyIndexingJobKinds(bool readSectionName);
    virtual void ReapplyIndirectJobKinds(bool readSectionName);
    /// The index multipliers of a pair of job kinds from the indexation coefficients of one source, its
    /// overhead and profit rates from the indirect-cost coefficients of the other. Nothing without both.
    virtual void GetLineIndexationFactors(IJobKindData* indexingSource, IJobKindData* indirectSource,
                                          JOBKIND_INFO* pair);

    // The job kinds of a rate put into a line.
    /// Looks the job kinds of the rate's code up in the reference bases, lets the user choose where the
    /// options ask for it, and writes them and their coefficients into the line.
    virtual void SetupLineJobKinds(IFormLine* line, const wchar_t* code, int32_t value);
    /// Finds both job kinds of a rate and the coefficients the user chose; false without what it needs.
    /// `value` is the item id of the base position the rate came from, else 0: the rate's own
    /// coefficients are then those of that position.
    virtual bool AssignJobKindsFromRate(JOBKIND_SETUP_PARAMS* params, int32_t value);
    /// The base position of that item id: the reference base finds a rate's coefficients by item id only
    /// within the base that holds it, and the set-up of a rate's job kinds is handed the item id alone. The
    /// base is known while the rate of that position is put into a line (CRatePositionScope), else 0.
    BASE_POSITION RatePositionOf(int32_t itemId) const;
    /// Picks the job kinds of a resource among its candidates as the options and the parameters' take
    /// flags allow, asking the user for what stays open; false without the parameters or the window.
    virtual bool FindRateJobKinds(JOBKIND_SEARCH_PARAMS* params, int32_t selector);
    /// Finds the job kinds of a rate for the host without writing a line, preferring those it had before
    /// where the parameters say so; false without what it needs, or when the user cancelled and a cancel
    /// is not tolerated.
    virtual bool ChooseRateJobKinds(JOBKIND_SETUP_PARAMS* params, int32_t selector,
                                    const PREVIOUS_JOBKINDS* previous);
    /// The indexation job kind of a rate among those of a job-kind group.
    virtual bool FindRateIndexJobKindInGroup(int32_t groupId, const wchar_t* rateCode,
                                             const wchar_t* resourceName, const wchar_t* catalogue,
                                             int32_t year, int32_t month, bool takeSingleMatch,
                                             bool listGroup, uint32_t options, JOBKIND_RECORD* result);
    /// The job kind that the host's job-kind cache keeps for a catalogue text and period, the cache being
    /// filled from the reference base when it has none. E_FAIL when neither has one.
    virtual HRESULT LookupIndexJobKinds(const std::wstring& text, int32_t month, int32_t year,
                                        JOBKIND_RECORD* value);
    virtual HRESULT LookupIndirectJobKinds(const std::wstring& text, int32_t year, JOBKIND_RECORD* value);
    /// The rate's own coefficients go to its job-kind data, the chosen ones to its coefficient list.
    virtual void SetLineJobKindFactors(IFormLine* line, const std::vector<EXPENSE_FACTOR>* rateFactors,
                                       const std::vector<EXPENSE_FACTOR>* chosenFactors);
    /// Writes both job kinds into the line with the coefficients they bring under the option word, taken
    /// from the catalogues, price level and bases given.
    virtual void SetLineJobKinds(IFormLine* line, const JOBKIND_RECORD* indexing,
                                 const uint8_t* indexingByComponent, const JOBKIND_RECORD* indirect,
                                 const uint8_t* indirectByComponent, const JobKindSources& sources);

    /// Lets the user design a new line of coefficients; false when the user cancelled it (a total line given
    /// hears of it). True for other lines, and while no coefficients page can be had.
    virtual bool OpenFactorLineDesigner(IFormLine* line, IFormLine* totalLine);
    /// After the toolbar changed a line's coefficients.
    virtual int32_t OnLineFactorsChanged(IFormLine*) { return 1; }

    /// The products of the multipliers that act on each cost component of the line, in one short text;
    /// empty without coefficients.
    virtual std::string FormatFactorText(IFormLine* line);

    // A job kind chosen in a rate's cell, and the upgrade of lines stored by older versions.
    /// Gives the line the job kind of the cell's value with its coefficients. S_OK; E_FAIL for a null line
    /// or value; the failure of the value.
    virtual HRESULT UpdateLineIndexingFactors(IFormLine* line, IJobKindCellData* value);
    virtual HRESULT UpdateLineIndirectFactors(IFormLine* line, IJobKindCellData* value);
    /// The indirect-cost job kind becomes the indexation one; with `move` the overhead and profit of the
    /// indexation list go to the indirect one. 0 for a line without job-kind data.
    virtual int32_t MigrateLineJobKinds(IFormLine* line, bool move);
    /// Overhead and profit records flagged as the indexation job kind's become the indirect one's.
    virtual int32_t MigrateLineFactorFlags(IFormLine* line);
    virtual void MigrateMasterJobKinds();

protected:
    CJobKindHooks() = default;
    ~CJobKindHooks() = default;

private:
    friend class CRatePositionScope;
    /// The position whose rate a line is taking; zero while none is.
    BASE_POSITION m_ratePosition{};
};

/// Keeps, for its lifetime, the base position whose rate a line is taking.
class CRatePositionScope
{
public:
    CRatePositionScope(CJobKindHooks& hooks, const BASE_POSITION& position) : m_hooks(hooks)
    {
        m_hooks.m_ratePosition = position;
    }
    ~CRatePositionScope() { m_hooks.m_ratePosition = BASE_POSITION{}; }
    CRatePositionScope(const CRatePositionScope&) = delete;
    CRatePositionScope& operator=(const CRatePositionScope&) = delete;

private:
    CJobKindHooks& m_hooks;
};
