#pragma once

// The streams that the expense master adds to its own storage, after the base master's: each group read
// and written by an operation that a master class may replace. Save operations answer 1 when they ran
// and 0 for a null storage; load operations answer 1 also when their stream is missing.

#include "host/job_kind_info.h"

#include <objidl.h>

struct LabourCost;
struct ICopyContext;
struct IFormLine;

#include <cstdint>
#include <string>

/// An entry of the job-kind list as documents before 4.0.0 keep it: one work type for the pair.
struct OLD_JOBKIND_INFO
{
    /// Its id is the pair's combined work-type id, its name the work type's display name.
    JOBKIND_RECORD jkWorkType;
    double dblTotals[7] = {};
    /// Workers' wages, machine operation, materials.
    double dblIndices[3] = {1.0, 1.0, 1.0};
    double dblProfit = 0.0;
    double dblOverhead = 0.0;
    std::string strIndexText;

    OLD_JOBKIND_INFO();
};

class CSettingsStreamHooks
{
public:
    // The settings of the master itself.

    /// "Master Data" (AddRes), "DERivedirivo" (the calculator's class), "Master Data 2" (calculation
    /// flags) and "Master Data 3" (property 133).
    virtual int SaveMasterData(IStorage* storage);
    virtual int LoadMasterData(IStorage* storage);
    /// The section's job kinds: for a version before 4.0.0 one work type for the pair, else both.
    virtual int SaveWorkTypeData(uint32_t version, IStorage* storage);
    virtual int LoadWorkTypeData(IStorage* storage);
    /// The job-kind option word, in the 8-bit form before 4.0.0.
    virtual int SaveWorkTypeOptions(uint32_t version, IStorage* storage);
    virtual int LoadWorkTypeOptions(IStorage* storage);
    /// The machinists' wages of the rates' machines; neither written nor read while AddRes is set (0).
    virtual int SaveMachineAux(IStorage* storage);
    virtual int LoadMachineAux(IStorage* storage);
    /// The save and load sequences without the hidden resources, which nothing in the module calls.
    virtual void SaveLegacy(IStorage* storage);
    /// The test regime's settings, each in a stream of its name, first after the base master's streams. A
    /// stream that is missing or short on loading leaves its setting as it was.
    virtual void SaveTestSettings(IStorage* storage);
    virtual void LoadTestSettings(IStorage* storage);
    /// Whether a document older than 4.0.0 is recalculated once it is loaded.
    virtual bool IsOldDocumentRecalcAllowed() { return true; }
    virtual void LoadLegacy(IStorage* storage, IUnknown* guidRegistry);

    // The job-kind list, "Master Data 4" to "Master Data 4.4".

    /// The entry's overhead and profit rates with the corrections of its indirect-cost job kind.
    virtual int GetJobKindFactorPair(double* overhead, double* profit, const JOBKIND_INFO* entry);
    virtual int MakeJobKindListEntry(OLD_JOBKIND_INFO* old, const JOBKIND_INFO* entry);
    /// Writes nothing, and answers 0, for a version below 4.0.0.
    virtual int SaveMasterData44(IStorage* storage, uint32_t version);
    virtual int SaveMasterData43(IStorage* storage);
    /// Each replaces the list when its stream exists; a later form read wins.
    virtual int LoadMasterData4(IStorage* storage);
    virtual int LoadMasterData41(IStorage* storage);
    virtual int LoadMasterData42(IStorage* storage);
    virtual int LoadMasterData43(IStorage* storage);
    virtual int LoadMasterData44(IStorage* storage);

    // The summary totals: S_OK, E_INVALIDARG for a null storage, or the failure, already posted.
    virtual HRESULT SaveResTotal(IStorage* storage);
    virtual HRESULT LoadResTotal(IStorage* storage);
    virtual HRESULT SaveTotalsByDefinerAndWorkType(IStorage* storage);

    // The labour-cost caches.
    virtual void SavePriceCaches(IStorage* storage);
    /// A cache that cannot be loaded switches the priced look-ups off (property 152).
    virtual void LoadPriceCaches(IStorage* storage);
    /// While property 152 is set, gives the record its price at current or at base prices: from the
    /// cache, else from the reference base at the form's price period (January 1984 without one), which the
    /// cache then keeps. Nothing for a null record.
    virtual void FindCurrentLabourCost(LabourCost* record);
    virtual void FindBaseLabourCost(LabourCost* record);

    // The upgrade of masters stored by older versions, run by Load in this order after the settings
    // streams; each does nothing for data that is already current (post_load_upgrade.cpp).

    /// With a registry: the identities of the lines that it already holds become new ones.
    virtual void EnsureUniqueLineGuids(ICopyContext* registry);
    /// For documents of 3.6.0 and older: the current-price cache learns the labour of the rates.
    virtual void ConvertOldLines();
    virtual void ConvertOldLine(IFormLine*) {}
    /// Properties 227, 228 and 233 by the stored and the document version.
    virtual void ApplyVersionDefaults();
    /// Upgrades every line by its kind and counts, for documents before 3.5.8, what the rates hold of job
    /// kinds (`counters`: without, with an indexation job kind, its records, rates with flagged indirect
    /// records). Returns 0.
    virtual int32_t UpgradeLoadedLines(int32_t counters[4]);
    /// What the host keeps of a line besides its record, from a line to the line that replaces it: its state
    /// flags, print flag, definer, work type, coefficients, job kinds, additional data and design.
    virtual void CopyLineState(IFormLine* from, IFormLine* to);
    /// Property 210 of documents of 3.5.3 and older.
    virtual void FixComputeColumnOption();
    /// The job-kind option word of documents before 3.5.8, from what their rates hold.
    virtual void DeriveJobKindOptions(const int32_t counters[4]);
    /// A walk that changes nothing in a well-formed table.
    virtual void CheckLineLayout();
    /// Properties 289 and 290 where older versions did not store them.
    virtual void FixCalcOptionDefaults();
    /// Whether a material resource's record is cleared on loading; never in this module.
    virtual bool IsResourceRecordReset() { return false; }

protected:
    CSettingsStreamHooks() = default;
    ~CSettingsStreamHooks() = default;
};
