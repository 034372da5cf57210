#pragma once

// The expense master of the regional norms, over the MTSN master. Under every rate stand, besides the rows
// of the MTSN master, up to eight special lines that show one figure of the rate each: its wages and its
// machine operation with overhead and profit, the soil volume, debris mass and equipment mass that its
// materials carry, its other materials, other machines and other costs. Its rates have five variants.
//
// The class is abstract in the sense that no class id, line-type table, settings section or storage name is
// its own: a concrete class made from it gives them (and registers itself, if ever).

#include "master/mtsn/expense_master_mtsn.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CLineKindTable;
struct SpecialLineKind;
class CMskLineCalc;
struct CKeyedTotals;
struct ArrivedRate;

class CExpenseMasterMsk : public CExpenseMasterMTSNNew
{
public:
    explicit CExpenseMasterMsk(const char* objectName = kObjectName);
    ~CExpenseMasterMsk() override = default;

    void AddInterfaces(ComRoot& identity) override;

    // ---- The object and its fixed answers (expense_master_msk.cpp). ----
    void STDMETHODCALLTYPE GetStorageInfo(GUID* info) override;
    /// Both catalogues are the index catalogue: the form's property 218, not the MTSN norms' text.
    std::string GetFormPropertyText218() override { return CSimpleExpenseMaster::GetFormPropertyText218(); }
    std::string GetPriceCatalogueText() override { return GetIndexCatalogueText(); }
    /// The catalogue of extras: none.
    virtual std::string GetExtraCatalogueText() { return {}; }
    int32_t GetDefaultCapacity() override { return 0; }
    /// No job-kind columns (7 and 8); every other column as the expense master's.
    const COLUMN_INFO* GetColumnInfo(int32_t column) override;
    /// The expense master's empty rate, not the MTSN master's.
    bool InitNewEmptyExpenseLine(IFormLine* line) override;
    /// Job-kind coefficients are not applied again in this master.
    void ReapplyIndexingJobKinds(bool) override {}
    void ReapplyIndirectJobKinds(bool) override {}
    /// "Смена индексов" and "Смена косвенных затрат" do nothing here: S_OK.
    HRESULT ChangeIndices(DATABASE_CHANGE_PARAMS*, ConflictList*, CProgressWnd*, const ConflictList*,
                          IJobKindReplacementCache*, IJobKindFactorCache*) override
    {
        return S_OK;
    }
    HRESULT ChangeIndirectCosts(DATABASE_CHANGE_PARAMS*, ConflictList*, CProgressWnd*, const ConflictList*,
                                IJobKindReplacementCache*, IJobKindFactorCache*) override
    {
        return S_OK;
    }
    int32_t FactorsKZListReserved5() override { return 0; }
    /// The rates' coefficients stay in their lists: spreading them over the rows, and gathering them back,
    /// do nothing (1).
    int32_t ApplyLineFactors(const std::vector<EXPENSE_FACTOR>*, IFormLine*) override { return 1; }
    int32_t GetLineFactors(IFormLine*, std::vector<EXPENSE_FACTOR>*) override { return 1; }
    /// The machine line of this master is kind 13.
    bool IsMachineLineType(int32_t lineType) override { return KindOf(lineType) == LT_MACHINE_RESOURCE; }
    /// A rate of variant 4 made with its labour is marked (state bit 0x4), as rates of collections 1 and 15.
    bool InitNewExpenseLineWithLabour(IFormLine* line) override;

    // ---- Hooks that a concrete class may fill; here they answer 1 (true) and do nothing. ----
    virtual int32_t AfterRateReloaded(IFormLine*) { return 1; }
    virtual int32_t RateLineCalcHook(IFormLine*) { return 1; }
    virtual int32_t CostLineCalcHook(IFormLine*) { return 1; }
    virtual int32_t ProfitLineCalcHook(IFormLine*) { return 1; }
    virtual int32_t CostProfitLineCalcHook1(IFormLine*) { return 1; }
    virtual int32_t CostProfitLineCalcHook2(IFormLine*) { return 1; }
    virtual int32_t CostProfitLineCalcHook3(IFormLine*) { return 1; }
    virtual void AfterLoadFromKnownMaster() {}

    // ---- The special lines (msk_special_lines.cpp). ----
    /// Fill a new special line from the rate above it: its caption, the rate's id and the resource of the
    /// rate it stands for (or the rate's unit wages, resp. machine operation, as its component). False for a
    /// null line, or when no rate with a record stands above it.
    virtual bool AddSalaryWithOverheadRow(IFormLine* line);
    virtual bool AddMachinesWithOverheadRow(IFormLine* line);
    virtual bool AddOtherMaterialsRow(IFormLine* line);
    virtual bool AddSoilVolumeRow(IFormLine* line);
    virtual bool AddDebrisMassRow(IFormLine* line);
    virtual bool AddOtherMachinesRow(IFormLine* line);
    virtual bool AddEquipmentMassRow(IFormLine* line);
    virtual bool AddOthersRow(IFormLine* line);
    /// What the eight share: the line's blocks as `special` says, and its rate's definer.
    bool FillSpecialLine(IFormLine* line, const SpecialLineKind& special);
    /// A soil-volume, debris-mass, other-machines or equipment-mass line under the rate of the context: the
    /// consumption, unit and name of the rate's material of its number, the rate's quantity and their
    /// total. 1, or 0 without a bound context or the line's material record. The keyed totals are not
    /// touched.
    virtual int32_t CalcMassOrVolumeLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals);

    // The streams of the special lines (msk_special_line_storage.cpp). A reader makes the line at the
    // position, which fills it from the rate above, lays each stored block that was read whole over it and
    // keeps the rate that the creation gave; -1 when no line with the kind's blocks was made. A writer
    // answers false, writing nothing, for a line without its blocks.
    virtual int32_t LoadOthersLine(IStorage* storage, int32_t position, int32_t* number, ICopyContext* copy);
    virtual int32_t LoadOtherMaterialsLine(IStorage* storage, int32_t position, int32_t* number,
                                           ICopyContext* copy);
    virtual int32_t LoadOtherMachinesLine(IStorage* storage, int32_t position, int32_t* number,
                                          ICopyContext* copy);
    virtual int32_t LoadSoilVolumeLine(IStorage* storage, int32_t position, int32_t* number,
                                       ICopyContext* copy);
    virtual int32_t LoadDebrisMassLine(IStorage* storage, int32_t position, int32_t* number,
                                       ICopyContext* copy);
    virtual int32_t LoadEquipmentMassLine(IStorage* storage, int32_t position, int32_t* number,
                                          ICopyContext* copy);
    virtual int32_t LoadSalaryUniversalLine(IStorage* storage, int32_t position, int32_t* number,
                                            ICopyContext* copy);
    virtual int32_t LoadMachinesUniversalLine(IStorage* storage, int32_t position, int32_t* number,
                                              ICopyContext* copy);
    virtual bool SaveOthersLine(IStorage* storage, IFormLine* line, void* context);
    virtual bool SaveOtherMaterialsLine(IStorage* storage, IFormLine* line, void* context);
    virtual bool SaveOtherMachinesLine(IStorage* storage, IFormLine* line, void* context);
    virtual bool SaveSoilVolumeLine(IStorage* storage, IFormLine* line, void* context);
    virtual bool SaveDebrisMassLine(IStorage* storage, IFormLine* line, void* context);
    virtual bool SaveEquipmentMassLine(IStorage* storage, IFormLine* line, void* context);
    virtual bool SaveSalaryUniversalLine(IStorage* storage, IFormLine* line, void* context);
    virtual bool SaveMachinesUniversalLine(IStorage* storage, IFormLine* line, void* context);
    /// "CostProfit": any stored variant is taken as it is, and only the coefficient of the stored block.
    int32_t LoadCostProfitLine(IStorage* storage, int32_t position, int32_t* number,
                               ICopyContext* copy) override;
    /// "MO_Specific": the price and consumption of a returnable material, when the stream has them.
    void LoadResourceBackExtra(IStorage* storage, IFormLine* line) override;
    bool SaveSpecialLine(IStorage* storage, IFormLine* line, const SpecialLineKind& special);
    int32_t LoadSpecialLine(IStorage* storage, int32_t position, const SpecialLineKind& special,
                            bool (CExpenseMasterMTSNNew::*afterLoad)(IFormLine*));

    // The tuning of the lines (ITuneExpenseMsk, msk_tuning.cpp).
    /// Every rate, material, machine and transport line; S_OK.
    virtual HRESULT TuneAllLines();
    /// The line of the id; E_FAIL when no line has it.
    virtual HRESULT TuneLine(int32_t lineId);
    /// The steps of the kinds (rateRow.tune): the quantity of the line's record 0, then its set-up; false
    /// when the line lacks the record.
    bool TuneExpenseLine(IFormLine* line);
    bool TuneMaterialLine(IFormLine* line);
    bool TuneMachineLine(IFormLine* line);
    bool TuneTransportLine(IFormLine* line);
    bool TuneLoadingLine(IFormLine* line);

    // ---- The storage of the table and of its rates (regional_storage.cpp). ----
    /// What every master of the family stores of a rate, its direct-cost index ("DirectIndex") and its
    /// variant ("TypeIndex"); false, with nothing written, without a storage or a line.
    bool SaveExpenseLine(IStorage* storage, IFormLine* line, void* filter) override;
    /// A rate of the stored variant, each stream on its own; a list that lacks the base overhead and profit
    /// coefficients gets them from the base. -1 without a storage or when no line could be made.
    int32_t LoadExpenseLine(IStorage* storage, int32_t position, int32_t* number,
                            ICopyContext* copy) override;
    /// The whole table: false when an element cannot be written, what was written before staying.
    bool STDMETHODCALLTYPE SaveToDocument(IStorage* storage) override;
    /// The lines under new ids after the lines of the table, each rate with the hidden resources stored for
    /// it; a table that another master class wrote has its rates' coefficients regrouped, one written without
    /// the rows of its rates gets them. False when the header, the line list or the lines cannot be read.
    bool STDMETHODCALLTYPE LoadFromDocument(IStorage* storage, ICopyContext* copy) override;
    /// Every rate's coefficients gathered from its rows and spread over them again, before a save.
    virtual void RefreshAllRateFactors();
    /// Every rate's coefficients spread over its rows, after a load of another master class's table.
    virtual void RegroupRateCoefficients();

    // ---- Lines from a transfer storage, and pasted lines (regional_exchange.cpp). ----
    /// Every stored line at the position; the overhead and profit rows stay with the rate's own block. With
    /// `checkOnly` only whether the first stored line may go there.
    HRESULT LoadExchangeData(int32_t position, IStorage* storage, int32_t checkOnly,
                             IUnknown* identities) override;
    /// One stored line of any kind that a reader or this master makes; throws for another.
    ComPtr<IFormLine> ReadExchangeLine(int32_t storedId, int32_t position, IStorage* storage) override;
    /// The pasted lines tied to the form and to the pasted rate above them, each pasted rate with the hidden
    /// resources stored for it; those of rates whose resources came without them go to the rate above the
    /// anchor. E_FAIL without a form.
    HRESULT STDMETHODCALLTYPE AttachPastedLines(int32_t anchor, IFormLine** lines, int32_t count,
                                                IStorage* source) override;
    /// Enters each arrived rate with the id it had, and gives it a copy of the hidden resources stored under
    /// that id, unless it holds some.
    void FileStoredRates(const HiddenResourceMap& stored, const std::vector<ArrivedRate>& rates);
    /// The stored hidden resources of `orphans`, unnumbered, appended to those of the first rate above the
    /// anchor; nothing when there is none.
    void GiveOrphansToRateAbove(int32_t anchor, const HiddenResourceMap& stored,
                                const std::set<int32_t>& orphans);
};

struct PASTED_LINE;

/// The steps with which pasted lines join the rate above them (regional_exchange.cpp).
namespace RegionalPaste {
/// Its copied identity cleared; the lines after it belong to it.
int32_t Rate(CExpenseMaster& master, PASTED_LINE& pasted);
/// A material or returnable material, a component or a special line names the rate above it; one above
/// every rate loses its number too.
int32_t MaterialResource(CExpenseMaster& master, PASTED_LINE& pasted);
int32_t SpecialLine(CExpenseMaster& master, PASTED_LINE& pasted);
/// A material, transport or loading line: its copied identity cleared.
int32_t FreeMaterialLine(CExpenseMaster& master, PASTED_LINE& pasted);
/// The labour row, and the rows of overhead, profit and total, name the rate above them.
int32_t LabourRow(CExpenseMaster& master, PASTED_LINE& pasted);
int32_t RateRow(CExpenseMaster& master, PASTED_LINE& pasted);
} // namespace RegionalPaste

/// The regional master's steps of pasted lines and the numbers its stored lines take back.
void SetRegionalTransferSteps(CLineKindTable& kinds);

/// The regional master's table of line kinds.
const CLineKindTable& RegionalLineKinds();
