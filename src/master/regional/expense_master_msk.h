#pragma once

// The expense master of the regional norms, over the MTSN master. Under every rate stand, besides the rows
// of the MTSN master, up to eight special lines that show one figure of the rate each: its wages and its
// machine operation with overhead and profit, the soil volume, debris mass and equipment mass that its
// materials carry, its other materials, other machines and other costs. Its rates have five variants.
//
// The operations stand below by subject, as the expense master's hooks group them: the object, storage,
// calculation, line set-up, coefficients, base change and pages; each section names the file that holds it.
//
// The class is abstract in the sense that no class id, line-type table, settings section or storage name is
// its own: a concrete class made from it gives them (and registers itself, if ever).

#include "master/mtsn/expense_master_mtsn.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CLineKindTable;
struct BASE_COST_PROFIT_SET;
struct BASE_INDEX_FACTOR;
struct JOBKIND_RECORD;
struct SpecialLineKind;
class CMskLineCalc;
struct CKeyedTotals;
struct ArrivedRate;
struct JOBKIND_SETUP_PARAMS;
struct IHostPropertySheet;
class CLineTree;
struct BASE_POSITION;
struct MAIN_LINE_KINDS;
struct _AutoCreateAnyLineData;

/// What GetSpecialLineFactorFormula reads and fills: the line's coefficients, the line, and the formula's
/// text and product.
struct FACTOR_FORMULA_REQUEST
{
    const std::vector<EXPENSE_FACTOR>* factors;
    IFormLine* line;
    std::string* text;
    double* product;
};

/// The classes of regional rates, by their variant and code (GetRateCollectionClass).
namespace RateClass {
constexpr int32_t Ordinary = 0;
/// Rates of variant 3 and of collection 16.
constexpr int32_t Collection16 = 1;
/// Rates of variant 4 and of collections 1, 2 and 15: the lines of their materials follow the rate's total.
constexpr int32_t MaterialsAfterTotal = 2;
} // namespace RateClass

/// The bit of a rate's state word (SetCalcFlags) that marks a rate of variant 4 and the rates of collections
/// 1 and 15.
constexpr uint32_t kMarkedRate = 0x4;

class CExpenseMasterMsk : public CExpenseMasterMTSNNew
{
public:
    explicit CExpenseMasterMsk(const char* objectName = kObjectName);
    ~CExpenseMasterMsk() override = default;

    void AddInterfaces(ComRoot& identity) override;

    // ======== The object, its fixed answers and the hooks that a concrete class fills. ========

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
    void ReapplyIndexingJobKinds(bool /*readSectionName*/) override {}
    void ReapplyIndirectJobKinds(bool /*readSectionName*/) override {}
    /// "Смена индексов" and "Смена косвенных затрат" do nothing here: S_OK.
    HRESULT ChangeIndices(DATABASE_CHANGE_PARAMS* /*params*/, ConflictList* /*conflicts*/,
                          CProgressWnd* /*progress*/, const ConflictList* /*earlier*/,
                          IJobKindReplacementCache* /*replacements*/,
                          IJobKindFactorCache* /*factors*/) override
    {
        return S_OK;
    }
    HRESULT ChangeIndirectCosts(DATABASE_CHANGE_PARAMS* /*params*/, ConflictList* /*conflicts*/,
                                CProgressWnd* /*progress*/, const ConflictList* /*earlier*/,
                                IJobKindReplacementCache* /*replacements*/,
                                IJobKindFactorCache* /*factors*/) override
    {
        return S_OK;
    }
    int32_t FactorsKZListReserved5() override { return 0; }
    /// The rates' coefficients stay in their lists: spreading them over the rows, and gathering them back,
    /// do nothing (1).
    int32_t ApplyLineFactors(const std::vector<EXPENSE_FACTOR>* /*factors*/, IFormLine* /*rateLine*/) override
    {
        return 1;
    }
    int32_t GetLineFactors(IFormLine* /*rateLine*/, std::vector<EXPENSE_FACTOR>* /*factors*/) override
    {
        return 1;
    }
    /// The machine line of this master is kind 13.
    bool IsMachineLineType(int32_t lineType) override { return KindOf(lineType) == LT_MACHINE_RESOURCE; }
    /// A rate of variant 4 made with its labour is marked (state bit 0x4), as rates of collections 1 and 15.
    bool InitNewExpenseLineWithLabour(IFormLine* line) override;
    /// The cost kind (property 124) of a form that keeps restoration works apart shows its first item as
    /// "реставрационных работ"; every other value as the expense master gives it. E_POINTER for no output.
    HRESULT STDMETHODCALLTYPE GetProperty(int32_t id, IQVCellData** value) override;
    // A new document (msk_new_document.cpp).
    /// The options of a new document from the settings section, and machines priced through the
    /// corrections of their rate.
    bool STDMETHODCALLTYPE InitNew() override;

    // ---- Hooks that a concrete class may fill; here they answer 1 (true) and do nothing. ----
    /// After a rate was read again from the base, with its record.
    virtual int32_t AfterRateReloaded(IFormLine* /*line*/, SINGLE_EXPENSE* /*rate*/) { return 1; }
    /// After a rate's values, with its machinists' wages.
    virtual int32_t RateLineCalcHook(IFormLine* /*line*/, double /*machinistsWages*/) { return 1; }
    /// The current and base coefficients of an overhead, resp. profit line (1.0 and 0.0 as they come).
    virtual int32_t CostLineCalcHook(IFormLine* /*line*/, double* /*current*/, double* /*base*/) { return 1; }
    virtual int32_t ProfitLineCalcHook(IFormLine* /*line*/, double* /*current*/, double* /*base*/)
    {
        return 1;
    }
    /// The current and base overhead and profit of an overhead-and-profit line (all 0.0 as they come), their
    /// sums, and the step after it.
    virtual int32_t CostProfitLineCalcHook1(IFormLine* /*line*/, double* /*overhead*/,
                                            double* /*baseOverhead*/, double* /*profit*/,
                                            double* /*baseProfit*/)
    {
        return 1;
    }
    virtual int32_t CostProfitLineCalcHook2(IFormLine* /*line*/, double* /*current*/, double* /*base*/)
    {
        return 1;
    }
    virtual int32_t CostProfitLineCalcHook3(IFormLine* /*line*/) { return 1; }
    virtual void AfterLoadFromKnownMaster() {}

    // ======== Storage: the table, its rates and special lines, transfers, lines copied with a rate. ========

    // ---- The storage of the table and of its rates (regional_storage.cpp). ----
    /// What every master of the family stores of a rate, its direct-cost index ("DirectIndex") and its
    /// variant ("TypeIndex"); false, with nothing written, without a storage or a line.
    bool SaveExpenseLine(IStorage* storage, IFormLine* line, void* filter) override;
    /// A rate of the stored variant, each stream on its own; a list that lacks the base overhead and profit
    /// coefficients gets them from the base. -1 without a storage or when no line could be made.
    int32_t LoadExpenseLine(IStorage* storage, int32_t position, int32_t* number,
                            ICopyContext* copy) override;
    /// The base overhead and profit coefficients that `stored` lacks, from the rate base at the document's
    /// base period, added to the rate's list.
    void CompleteBaseCostProfitFactors(IFormLine* line, const std::vector<EXPENSE_FACTOR>& stored);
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
    /// "LabourCost", as the MTSN master reads it; a line whose record names no labour of its rate is not
    /// kept, and the host hears of it.
    int32_t LoadLabourCostLine(IStorage* storage, int32_t position, int32_t* number,
                               ICopyContext* copy) override;
    /// "MO_Specific": the price and consumption of a returnable material, when the stream has them.
    void LoadResourceBackExtra(IStorage* storage, IFormLine* line) override;
    bool SaveSpecialLine(IStorage* storage, IFormLine* line, const SpecialLineKind& special);
    int32_t LoadSpecialLine(IStorage* storage, int32_t position, const SpecialLineKind& special,
                            bool (CExpenseMasterMTSNNew::*afterLoad)(IFormLine*));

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

    // ---- The lines that an exchange between masters names as a rate's (msk_copied_lines.cpp). ----
    /// Those after the rate that name it (its resources, labour, rows and special lines) up to the next
    /// priced line or line of coefficients. E_POINTER without `ids`, E_FAIL for a table without lines,
    /// E_INVALIDARG for an id that names no rate.
    HRESULT GetLineItemIds(int32_t lineId, CountedArray<int>* ids) override;
    /// No line of this master shows a machine of a rate: the machine line stands on its own.
    bool IsMachineResourceLineType(int32_t /*type*/) override { return false; }
    /// The lines chosen, each copied rate followed by the lines of its block that were not chosen
    /// (rateRow.copiedWithRate), each line once. E_FAIL for a table without lines.
    HRESULT STDMETHODCALLTYPE GetLinesToCopy(int32_t count, const int32_t* ids, LineIdArray* result,
                                             IStorage* destination) override;

    // ======== Calculation. ========

    // ---- The calculation (msk_calc_steps.cpp): one pass over the lines (CMskCalcPass), each by the step of
    // its kind (rateRow.keyedCalc), with the context of the rate above it and the keyed totals of the pass.
    // Each step hands its line to the pass; every step answers 1 when it ran, 0 for a missing argument or
    // block or, where it needs one, an unbound context. ----
    void CalcSpecialLines() override;
    /// A rate: binds the context, gives the rate its direct cost and its values to the lines under it.
    virtual int32_t CalcExpenseLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals);
    /// The components of the rate: its wages, machines, machinists' wages and materials with their
    /// multipliers, and what they add over the rate's base price.
    virtual int32_t CalcSalaryComponentLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals);
    virtual int32_t CalcMachinesComponentLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals);
    virtual int32_t CalcMachinistSalaryComponentLineMsk(IFormLine* line, CMskLineCalc* rate,
                                                        CKeyedTotals* totals);
    virtual int32_t CalcMaterialsComponentLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals);
    /// A component line: the step of its variant.
    int32_t CalcComponentLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals);
    /// Wages, resp. machine operation with overhead and profit: the line as a component of the rate.
    virtual int32_t CalcSalaryUniversalLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals);
    virtual int32_t CalcMachinesUniversalLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals);
    /// The rate's other costs: the norm of its material of the line's code, for the rate's quantity.
    virtual int32_t CalcOthersLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals);
    /// A material, resp. returnable material, under the rate: its quantity and total, and by its usage what
    /// it adds to the rate or to the table's amounts.
    virtual int32_t CalcMaterialResourceLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals);
    virtual int32_t CalcResourceBackLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals);
    /// The workers' labour of the rate.
    virtual int32_t CalcLabourCostLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals);
    /// Overhead, resp. profit, on the wages of its variant; and both on the machinists' wages.
    virtual int32_t CalcCostLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals);
    virtual int32_t CalcProfitLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals);
    virtual int32_t CalcCostProfitLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals);
    /// The rate's total: its direct cost with everything the lines under it added.
    virtual int32_t CalcExpTotalLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals);
    // The lines that stand on their own, keyed by themselves; and the lines that close a group.
    virtual int32_t CalcMaterialLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals);
    virtual int32_t CalcMachineResourceLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals);
    virtual int32_t CalcTransportLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals);
    virtual int32_t CalcLoadUnloadLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals);
    virtual int32_t CalcAdditionalSumLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals);
    virtual int32_t CalcFactorLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals);
    /// Closes the open totals of the pass (with those closed before, when the total says so) into the
    /// line's keyed records and its value.
    virtual int32_t CalcTotalLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals);
    /// The returned materials of the table so far, packed into the line.
    virtual int32_t CalcBackTotalLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals);
    // The same values from the context and the rate alone, with the multipliers of the rate's sets, for no
    // line: they write the rate's totals, the rate values and the keyed amounts, but no block.
    virtual int32_t ComputeSalaryUniversalValues(CMskLineCalc* rate, CKeyedTotals* totals);
    virtual int32_t ComputeMachinesUniversalValues(CMskLineCalc* rate, CKeyedTotals* totals);
    virtual int32_t ComputeSalaryComponentValues(CMskLineCalc* rate, CKeyedTotals* totals);
    virtual int32_t ComputeMachinesComponentValues(CMskLineCalc* rate, CKeyedTotals* totals);
    virtual int32_t ComputeMachinistSalaryComponentValues(CMskLineCalc* rate, CKeyedTotals* totals);
    virtual int32_t ComputeMaterialsComponentValues(CMskLineCalc* rate, CKeyedTotals* totals);
    virtual int32_t ComputeLabourCostLineValues(CMskLineCalc* rate, CKeyedTotals* totals);
    /// With the overhead, resp. profit, norms that the rate's coefficients sum to, on the workers' wages.
    virtual int32_t ComputeCostLineValues(CMskLineCalc* rate, CKeyedTotals* totals);
    virtual int32_t ComputeProfitLineValues(CMskLineCalc* rate, CKeyedTotals* totals);
    /// With the norms on machinists' wages that the rate's coefficients sum to.
    virtual int32_t ComputeCostProfitLineValues(CMskLineCalc* rate, CKeyedTotals* totals);
    /// The component's total without its common multiplier, and its share before it; false without the block
    /// or an output.
    virtual bool ComputeComponentTotalWithoutCommon(const COMPONENT_DATA* component, double quantity,
                                                    double* share, double* total, bool roundFirst);

    // ---- What the table reports of its calculation (msk_amounts.cpp). ----
    /// The amounts of the job kinds of building and assembly are 0, and those of unaccounted materials while
    /// they are a part of the direct cost; the others as the table gathered them, overhead and profit too.
    double STDMETHODCALLTYPE GetAmount(const AMOUNT_KEY* key) override;
    double STDMETHODCALLTYPE GetAmountOfType(int32_t type, int32_t definer) override;
    bool IsAmountReportedAsNothing(int32_t type);
    /// Each priced line loses the formula of the field that the formula mapping names for its kind, with
    /// the lines' synchronisation left on; E_FAIL when the table gives no enumerator of its lines.
    HRESULT ClearFormulaFields() override;
    /// The quantity of a resource under its rate: the rate's quantity times the norm, times the component's
    /// correction when the calculation option 0x8 is on, else as a returnable material of no base.
    /// E_POINTER for no output or a line without line data, E_FAIL without the record, rate or component.
    HRESULT GetMappedTypeValue(double* quantity, IFormLine* line) override;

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

    // ======== Line set-up: new lines, the lines of a rate's block, where lines may go. ========

    // ---- New lines filled otherwise than the MTSN master fills them (msk_new_lines.cpp). ----
    /// A line of coefficients on the direct cost, used once; the tightness variant with a second record and
    /// a total after it.
    bool InitNewFactorLine(IFormLine* line) override;
    /// The copy keeps the factor of the direct cost that the rate keeps of its own (line property 99).
    int32_t CopyToNewExpenseLine(int32_t lineId) override;
    /// A transport line from the item the user picks in the price base: the transport usage and the
    /// master's default bits, no job kinds. False, the line unchanged, for a null line or request, an item
    /// id of 0 or no answer of the base.
    bool FillTransportLineFromBase(IFormLine* line, const BASE_POSITION* request) override;
    /// The MTSN master's, after which the component takes the material's price with the index factors of
    /// its code; false when the line lacks either.
    bool FillResourceLineFromBase(IFormLine* line, const BASE_POSITION* request) override;
    bool FillResourceBackLineFromBase(IFormLine* line, const BASE_POSITION* request) override;
    bool PriceComponentAsMaterial(IFormLine* line);
    /// The expense master's, after which the component takes the machine's price when the request gives
    /// one; false without the line's record.
    bool FillResourceLineFromRecord(MAIN_LINE_KINDS* kinds, IFormLine* line,
                                    _AutoCreateAnyLineData* request) override;

    // ---- New lines of the kinds that show one resource (msk_line_setup.cpp). Each is priced for the
    // base-price period in the base-price base where the two bases of the form are one, and a material or
    // machine keeps a component with the winter and index factors of its code; none chooses job kinds. ----
    /// A new material line: the material the user picks (option 140), or none; variant 1 stays empty.
    bool InitNewMaterialLine(IFormLine* line) override;
    /// A new machine line: the machine the user picks (option 198), or none.
    bool InitNewMachineLine(IFormLine* line) override;
    /// A new transport, resp. loading or unloading, line at base prices (options 160, 161).
    bool InitNewTransportLine(IFormLine* line) override;
    bool InitNewLoadUnloadLine(IFormLine* line) override;
    /// The material, resp. machine, that the user picks for the request; false, the line unchanged, for a
    /// null line or request, without the base's operation or when nothing is picked.
    bool FillMaterialLineFromBase(IFormLine* line, const BASE_POSITION* request) override;
    bool FillMachineLineFromBase(IFormLine* line, const BASE_POSITION* request) override;
    /// A material typed by code, at base prices for every usage but the unaccounted and equipment ones, its
    /// component's winter and index factors taken again. False when the line holds no record or the code
    /// could not be put in.
    bool FillMaterialLineFromText(IFormLine* line, const wchar_t* code) override;
    /// The formula of the coefficients that a special line's multiplier takes: true with the text and the
    /// product, false (both untouched) for a missing part of the request, a line of no such multiplier or
    /// an empty list.
    virtual bool GetSpecialLineFactorFormula(const FACTOR_FORMULA_REQUEST* request);

    // ---- New rate lines (regional_insertion.cpp). ----
    /// Every rate the user picks in a line of its own before the given one, which takes the last, each with
    /// the rows of its block and its own hidden resources; the lines whose rate or rows could not be made are
    /// named to the form. False, with "Не вставлена расценка" to the host's log, when no rate came.
    bool InitNewExpenseLine(IFormLine* line) override;
    /// The form's bases of base and of current prices are one.
    bool HasSamePriceBases() override;

    // ---- The records of rates, and rates filled by code (msk_rate_by_code.cpp). ----
    /// The expense master's, then the mark of collections 1 and 15 (state bit 0x4) set or cleared.
    bool SetExpenseLineData(IFormLine* line, const _EXTENDED_DATA* data, int32_t definer,
                            int32_t value) override;
    /// A code typed into an automatic rate fills it from the rate base.
    bool SyncExpenseLineV1(IFormLine* line, int32_t field) override;
    /// The rate of the code with its base code and work type, the mark of collections 1 and 15, the lines
    /// this rate had before taken out (those of other rates left alone) and the block of its rows made anew.
    /// False when nothing was filled or the rows could not be made.
    bool FillExpenseLineFromCode(IFormLine* line, const wchar_t* code, int32_t loaderNumber, int32_t* status,
                                 bool loaderByte, const wchar_t* baseText, uint32_t flags) override;
    /// Hands the lines of the rate after it that name it over for removal, their data emptied.
    void TakeOutRateLines(IFormLine* rateLine);
    /// The rate a line of a rate's block names (rateRow.link); -1 for none.
    int32_t OwnerOfLine(IFormLine* line);
    /// Whether the line's rate code begins with "1." or "15.".
    virtual bool IsCollection1Or15Line(IFormLine* line);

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

    // ---- The resource lines of a rate (msk_resource_lines.cpp). ----
    /// A line for a resource of the rate that needs one, unless a line after the rate shows it: a material
    /// after the materials component of the rate (classes 0 and 1) or after its total (class 2), else before
    /// `beforeId`; a machine; a labour. The search ends at the next priced line or total.
    void InsertResourceLine(int32_t beforeId, const _EXTENDED_DATA* entry, int32_t rateId) override;
    /// Whether the line shows that resource of the rate.
    bool ShowsResource(IFormLine* line, const _EXTENDED_DATA& entry, int32_t rateId);
    /// The line of the resource before `position`, with the base names the rate's hidden entry of its number
    /// keeps.
    void MakeResourceLine(int32_t position, const _EXTENDED_DATA& entry, int32_t rateId);
    /// A material's component takes the material's price, with the index factors of its code.
    void OnResourceLineInserted(int32_t anchor, const _EXTENDED_DATA* entry, int32_t rateId,
                                IFormLine* line) override;
    /// Each new material resource line made a resource of the rate above it, after the resource whose line
    /// stands before it, and the rates' hidden entries numbered by the resources of their code.
    void AttachResourceLines() override;

    // ---- The lines of a rate's block kept with it (msk_rate_lines.cpp). ----
    /// Over the whole table: each line of a rate's block refreshed from its rate, or emptied and handed to
    /// the form for removal when its rate is gone or no longer has what it shows; the hidden entries of each
    /// rate numbered by its resources; a material that needs no line folded into the rate above; and the
    /// materials right under a rate moved to where the rest of its block begins.
    void SyncResourceLines() override;
    /// The same over the block of one rate, whose lines show that rate's resources whatever they name; its
    /// hidden entries stay as they are.
    void RefreshExpenseResourceLines(IFormLine* rateLine) override;
    /// Told of each rate whose block the walk begins, with the table's lines; true.
    virtual bool ResourceLineHook(int32_t /*rateId*/, const CLineTree& /*lines*/) { return true; }
    /// Whether the rate line has what a special line of the kind shows, so that the upkeep of the rate's
    /// lines keeps the line; true for the kinds that show no resource of their rate.
    bool RateShowsSpecialLine(int32_t kind, IFormLine* rateLine);

    // ---- Rate classes and resource checks (msk_rate_classes.cpp). ----
    /// The class of a rate by its variant, then its code: 1 for variant 3 and collection 16, 2 for variant 4
    /// and collections 1, 2 and 15, 0 for the others and for a line that is no rate.
    virtual int32_t GetRateCollectionClassById(int32_t lineId);
    virtual int32_t GetRateCollectionClass(IFormLine* line);
    /// Whether a rate of the code takes the lookup: overhead and profit not for collections 1, 2, 15 and 16,
    /// those on machinists' wages not for 1, 15 and 16, winter rises as overhead, indexation for every code.
    /// False for a null or empty code.
    virtual bool UsesProfitNorm(const wchar_t* code, int32_t unused);
    virtual bool UsesOverheadNorm(const wchar_t* code, int32_t unused);
    virtual bool UsesMachSalaryProfitNorm(const wchar_t* code, int32_t unused);
    virtual bool UsesMachSalaryOverheadNorm(const wchar_t* code, int32_t unused);
    virtual bool UsesIndexing(const wchar_t* code, int32_t unused);
    virtual bool UsesWinterRise(const wchar_t* code, int32_t unused);
    virtual bool UsesWinterRiseOfMaterials(const wchar_t* code, int32_t unused);
    /// Whether the rate of a rate line has the marker resource: the material of other materials, of soil,
    /// of debris, of equipment mass, of other costs, the machine of other machines. False for other lines.
    virtual bool HasZeroCodeMaterial(IFormLine* line);
    virtual bool HasMaterialOfStatus13(IFormLine* line);
    virtual bool HasDebrisMassMaterial(IFormLine* line);
    virtual bool HasMaterialOfStatus11(IFormLine* line);
    virtual bool HasZeroCodeMachine(IFormLine* line);
    virtual bool HasZeroCodeMaterial2(IFormLine* line);

    // ---- Where lines may go (msk_line_rules.cpp). ----
    /// Whether a line of the kind may not go before a line of `atKind` for breaking up a rate's block: an
    /// empty line or a returnable total before a line of the block.
    virtual bool IsSpecialLineType(int32_t kind, int32_t atKind);
    /// As the rows of the kinds say (rateRow.insertion), after the test of the block of a rate.
    bool STDMETHODCALLTYPE CanInsertLine(const LINE_TYPE_KEY* key, int32_t position) override;
    /// False for the rows and special lines of a rate; true for every other line, and for an id no line has.
    bool STDMETHODCALLTYPE IsLineTypeAllowed(int32_t lineId) override;
    /// Group 0: the positions buffer, when the master has one; the next group the rates of all five variants
    /// (those of its row of rates); the other groups as the MTSN master's, whose last group holds the rate
    /// variants past the MTSN master's three.
    HRESULT STDMETHODCALLTYPE GetLineTypesOfGroup(int32_t group, LineTypeKeyArray* keys) override;

    // ======== Coefficients. ========

    // ---- Coefficient sets (msk_factor_sets.cpp). ----
    /// The nine records of a rate's set replaced by the named records of their roles.
    void ClearCostProfitFactors(LINE_FACTOR_SET* set) override;
    /// The set from the indexation records of the code in the index base at the period: overhead and profit
    /// with their parts on machinists' wages, winter rises, indexation and other costs. 1; 0 for a null set
    /// or code.
    int32_t FillFactorSetDefaults(LINE_FACTOR_SET* set, const char* code, const char* catalogue, int32_t year,
                                  int32_t month) override;
    /// The four base norms replaced by their named records.
    virtual void InitBaseCostProfitFactors(BASE_COST_PROFIT_SET* set);
    /// The base norms of the code from the base that the form's text 317 names, in the index catalogue: the
    /// caller's `catalogue` is not read. 1; 0 for a null set or code.
    virtual int32_t LoadCostProfitFactorsFromBase(BASE_COST_PROFIT_SET* set, const wchar_t* code,
                                                  const wchar_t* catalogue, int32_t year, int32_t month);
    /// Gives the line the job kind and empties the coefficients that came with the one before; nothing for
    /// a line without job kinds.
    virtual void SetLineIndexingJobKind(IFormLine* line, const JOBKIND_RECORD* jobKind);
    virtual void SetLineIndirectJobKind(IFormLine* line, const JOBKIND_RECORD* jobKind);
    /// The indexation records of a code at a period from the base that a form text names.
    std::vector<BASE_INDEX_FACTOR> IndexingRecordsOf(const char* code, const char* catalogue, int32_t year,
                                                     int32_t month, int32_t baseText);
    /// The multipliers of the line's component that the caller asks for by a value other than 0. E_POINTER
    /// for a null output, E_FAIL for a line without a component.
    HRESULT GetComponentFactors(double* correction, double* winter, double* common, IFormLine* line) override;
    /// Machine operation after the corrections of the list (types 0, 9, 14, 15, 16) to it and to the
    /// machinists' wages: a coefficient of the machinists' wages alone adds their increase to the machines,
    /// which `added` receives. A null list leaves it as it is.
    virtual double ApplyMachineFactors(double machines, double machinistsWages, ICoefficient* coefficients,
                                       double* added);

    // ---- Rates read again from the base (msk_rate_reload.cpp). ----
    /// Every rate from the base of the form's rate base, keeping its quantity and the price and usage of
    /// each material the base still lists by name, code and unit; with `rebuildTechPart` its technical-part
    /// coefficients taken anew from the base. E_FAIL, nothing changed, without the base's operations or
    /// lines.
    virtual HRESULT ReloadRatesFromBase(int32_t rebuildTechPart);
    void ReloadRateFactors(IFormLine* line, bool rebuildTechPart);
    /// The rate's coefficients in its base and, where the document asks for them, its technical parts as
    /// the user picks them; false without a code, name or rate base, and when no technical parts are asked.
    bool AssignJobKindsFromRate(JOBKIND_SETUP_PARAMS* params, int32_t value) override;

    // ======== Base change. ========

    // ---- The replacement of a rate in a change of normative base (regional_replacement.cpp). ----
    /// State bit 4 of a reloaded rate: set for collections 1 and 15, cleared for any other. A rate that the
    /// change leaves alone keeps its bit.
    void MarkReloadedRate(IFormLine* line) override;
    /// A rate found no time (2), resp. several times (3), loaded again: the rate the user picks, resp. one
    /// of the old code; the line takes it as the change step would, never keeping its old name, the conflict
    /// the rate as its solution, and the two coefficient lookups of the new rate report after the loader.
    /// E_ABORT, the line unchanged, when no rate came.
    HRESULT RetryRateConflictType2(const ConflictCall& call, IFormLine* line) override;
    HRESULT RetryRateConflictType3(const ConflictCall& call, IFormLine* line) override;
    /// The same with the rate of the user's solution.
    HRESULT ApplyRateSolution(const ConflictCall& call, IFormLine* line) override;
    /// The rate of the line replaced again: a retry looks it up with the progress sink of `call` (by the old
    /// code with `byCode`), a solution takes the one that the solution of `call` holds.
    void ReplaceRateAgain(const ConflictCall& call, Settling step, IFormLine* line, bool byCode);

    // ---- The selections of a change of base for rates (regional_rate_lookup.cpp). ----
    /// The base coefficients of overhead and profit, resp. the indices and norms, of the rate's code in the
    /// chosen base: each selected coefficient reported found (27, 29) or missing (28, 30), and what was found
    /// (or, where the user asks, the neutral record) put in place of the rate's coefficients of its kind.
    /// Nothing for a rate that the change could not replace. E_INVALIDARG for a missing argument, rate or
    /// coefficient list; E_NOTIMPL without the base's operation.
    HRESULT SelectBaseIndirectFactorsOfExpenseLine(const BaseChangeCall& call, IFormLine* line) override;
    HRESULT SelectIndicesAndNormsOfExpenseLine(const BaseChangeCall& call, IFormLine* line) override;
    /// The two lookups again for a rate just replaced, in the base of the code: every coefficient selected,
    /// no other option. The conflicts are appended to `conflicts`.
    virtual HRESULT ReportRateLookupA(IFormLine* line, const std::wstring& baseCode, ConflictList* conflicts);
    virtual HRESULT ReportRateLookupB(IFormLine* line, const std::wstring& baseCode, ConflictList* conflicts);
    enum class RateLookup
    {
        Base,
        Index
    };
    /// The options of one lookup: `first` and `second` select the coefficients of workers' and of
    /// machinists' wages, and the index lookup has the indices and winter rises besides.
    struct RateLookupSwitches
    {
        bool first = false;
        bool second = false;
        bool onlyWhere = false;
        bool keepFlags = false;
        bool defaultWhereMissing = false;
        bool index = false;
        bool indexOnlyWhereNeutral = false;
        bool indexKeepFlags = false;
        bool indexDefaultWhereMissing = false;
        bool winter = false;
        bool winterDefaultWhereMissing = false;
    };
    HRESULT SelectRateFactors(RateLookup lookup, const RateLookupSwitches& switches,
                              const std::string& baseCode, IFormLine* line, CProgressWnd* progress,
                              const ConflictList* earlier, ConflictList& conflicts);
    HRESULT LookUpRateFactors(RateLookup lookup, const RateLookupSwitches& switches,
                              const std::string& baseCode, IFormLine* line, ConflictList& conflicts);

    // ---- The selection of indices and norms for resources (regional_change.cpp). ----
    /// A material or returnable material under a rate, a free material, a free machine: the component's
    /// indexation and winter rise from the chosen index base, one report each (conflicts 29 and 30).
    /// E_INVALIDARG for a missing argument, line data, record, component or rate; E_NOTIMPL without the
    /// base's operation.
    HRESULT SelectIndicesAndNormsOfResourceLine(const BaseChangeCall& call, IFormLine* line) override;
    HRESULT SelectIndicesAndNormsOfResourceBackLine(const BaseChangeCall& call, IFormLine* line) override;
    HRESULT SelectIndicesAndNormsOfUnusedMaterialLine(const BaseChangeCall& call, IFormLine* line) override;
    HRESULT SelectIndicesAndNormsOfUnusedMachineLine(const BaseChangeCall& call, IFormLine* line) override;
    enum ResourceFactorKind
    {
        RateResourceFactors,
        FreeMaterialFactors,
        FreeMachineFactors
    };
    HRESULT LookUpResourceFactors(const BaseChangeCall& call, IFormLine* line, ResourceFactorKind kind);
    /// The three base coefficients of indirect costs of a resource line: nothing to select, S_OK (with the
    /// price-index mode off meanwhile); E_INVALIDARG for a missing argument.
    HRESULT SelectBaseIndirectFactorsOfResourceLine(const BaseChangeCall& call, IFormLine* line) override;
    HRESULT SelectBaseIndirectFactorsOfResourceBackLine(const BaseChangeCall& call, IFormLine* line) override;
    HRESULT SelectBaseIndirectFactorsOfUnusedMaterialLine(const BaseChangeCall& call,
                                                          IFormLine* line) override;
    HRESULT SelectNoBaseIndirectFactors(const BaseChangeCall& call, IFormLine* line);

    // ---- The coefficient conflicts of resource lines (regional_factor_conflicts.cpp). ----
    /// A winter rise or indexation that a change did not find for a resource line (a labour, machine or
    /// material line of the family; the conflict's number is the coefficient type): the retry asks the user
    /// for it in the manual coefficient dialog, the solution gives the value it holds under that type. The
    /// value goes into the line's component, the solution into the conflict, and the line is told it
    /// changed. E_INVALIDARG for a missing conflict, solution or line, or a line without a component;
    /// E_ABORT when the user cancels or the solution holds no value of the type; E_UNEXPECTED for a type
    /// other than the family's winter type (9 for labour and machines, 14 for materials) and indexation (17).
    HRESULT RetryLabourConflict28(const ConflictCall& call, SINGLE_EXPENSE* rate, LabourCost* record,
                                  IFormLine* line, int kind30) override;
    HRESULT ApplyLabourConflict28Solution(const ConflictCall& call, SINGLE_EXPENSE* rate, LabourCost* record,
                                          IFormLine* line, int kind30) override;
    HRESULT RetryMachineConflict28(const ConflictCall& call, SINGLE_EXPENSE* rate, EXP_MACHINE2* record,
                                   IFormLine* line, int kind30) override;
    HRESULT ApplyMachineConflict28Solution(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                           EXP_MACHINE2* record, IFormLine* line, int kind30) override;
    HRESULT RetryMaterialConflict28(const ConflictCall& call, SINGLE_EXPENSE* rate, EXPENSE_MATERIAL* record,
                                    IFormLine* line, int kind30) override;
    HRESULT ApplyMaterialConflict28Solution(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                            EXPENSE_MATERIAL* record, IFormLine* line, int kind30) override;
    /// The value typed for the coefficient of `type`, resp. the value of the solution, into the line's
    /// component and the conflict; the family's winter type is `winterType`.
    HRESULT RetryResourceFactor(int32_t winterType, IConflictInfo* conflict, IFormLine* line);
    HRESULT ApplyResourceFactorSolution(int32_t winterType, IConflictInfo* conflict,
                                        IConflictSolution* solution, IFormLine* line);
    /// The job kinds of free resources are not chosen again in this master: E_NOTIMPL.
    HRESULT ApplyIndexJobKindSolutionToMachine(const ConflictCall& call, void* record,
                                               IFormLine* line) override;
    HRESULT ApplyIndexJobKindSolution(const ConflictCall& call, void* record, IFormLine* line) override;
    HRESULT RetryIndexJobKindOfMachine(const ConflictCall& call, void* record, IFormLine* line) override;
    HRESULT RetryIndexJobKind(const ConflictCall& call, void* record, IFormLine* line) override;
    HRESULT ApplyIndirectJobKindSolutionToMachine(const ConflictCall& call, void* record,
                                                  IFormLine* line) override;
    HRESULT ApplyIndirectJobKindSolution(const ConflictCall& call, void* record, IFormLine* line) override;
    HRESULT RetryIndirectJobKindOfMachine(const ConflictCall& call, void* record, IFormLine* line) override;
    HRESULT RetryIndirectJobKind(const ConflictCall& call, void* record, IFormLine* line) override;

    // ======== Pages. ========

    // ---- The pages of the selected lines (msk_line_pages.cpp). ----
    /// By the kind of the first, under the resources of the page library.
    void AddLinePropertyPages(IHostPropertySheet* sheet, int32_t count, const int32_t* lineIds) override;
    // The coefficient toolbar: the coefficients page of the MTSN norms, for this master itself.
    HRESULT ToolbarFactorsDialog() override { return S_OK; }
    IUnknown* FactorsPageMtsnMaster() override { return static_cast<CQVKMaster*>(this); }
    /// The coefficient toolbar edits the coefficients of rates alone here: E_FAIL for any other line.
    HRESULT EditToolbarLineFactors(IHostPropertySheet* sheet, UINT count, const int* lineIds,
                                   int value) override;
    /// A new coefficient keeps the type, name and reason the caller gave it.
    bool ToolbarTemplateKeepsTexts() override { return true; }
};

/// The pages of the regional master's lines where they differ from the expense master's (msk_line_pages.cpp).
namespace RegionalPages {
/// Material resources, returnable materials and material lines: the material's page, then the
/// coefficients page.
void Material(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids);
/// The machine line: its page, then the coefficients page.
void Machine(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids);
} // namespace RegionalPages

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
/// The regional master's steps of the upkeep of the lines of its rates (RateRowSteps::upkeep).
void SetRegionalUpkeepSteps(CLineKindTable& kinds);

/// The regional master's table of line kinds.
const CLineKindTable& RegionalLineKinds();
