#pragma once

// The expense master of the MTSN norms. Every rate line is followed by its result rows: the components of
// the rate (wages, machines, machinists' wages, materials), overhead and profit on workers' and on
// machinists' wages, the rate's labour and its total. Their values live in blocks of their own
// (mtsn_blocks.h), and the rate's coefficients are spread over them by group (IExpenseMasterMTSN). No
// registered class creates the master; the regional master derives from it.
//
// The operations stand below by subject, as the expense master's hooks group them: the object, storage,
// calculation, line set-up, coefficients, base change, pages and the test regime; each part names the file
// that holds it. A helper of a subject that neither the host calls nor a master class overrides is no member:
// it lives in the subject's file, a function that takes the master.

#include "host/expense_factor.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "master/recalc/keyed_totals.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/zevu/expense_master_pi.h"

#include <cstddef>
#include <vector>

class CLineKindTable;
class CMTSNLineCalc;

/// By key (definer, job kinds, type 45): the values since the last total line, and those it closed.
struct MTSN_KEYED_VALUES
{
    KeyedTotalValues openTotals;
    KeyedTotalValues closedTotals;
    /// Every value of the pass once, as the totals closed it and as the last left it open.
    KeyedTotalValues counted;
};

/// What one calculation of the table gathers: of the rate last met, its totals of its components, its
/// overhead and profit, and the direct total and the sum of overhead and profit that its total row takes;
/// of the lines that count, their values by key since the last total line and as of it.
struct MTSN_RATE_TOTALS
{
    /// Wages, machines, machinists' wages, materials.
    double components[4];
    double overhead;
    double profit;
    double reserved[5];
    /// The direct total of the rate: wages, machines and materials.
    double direct;
    /// Its overhead and profit.
    double indirect;
    /// The values by key of the lines that count, which the pass owns.
    MTSN_KEYED_VALUES* keyed;
    /// The key of the rate last met, and whether it counts in the totals.
    AMOUNT_KEY rateKey{};
    bool rateCounts = false;

    /// Forgets the values of the rate before; the keyed values stay.
    void StartRate();
};
static_assert(offsetof(MTSN_RATE_TOTALS, direct) == 88 && offsetof(MTSN_RATE_TOTALS, indirect) == 96);

/// The coefficients of a rate by kind, as its rows take them.
struct LINE_FACTOR_SET
{
    EXPENSE_FACTOR correction;
    EXPENSE_FACTOR index;
    EXPENSE_FACTOR winter;
    EXPENSE_FACTOR winterMaterials;
    EXPENSE_FACTOR overhead;
    EXPENSE_FACTOR profit;
    EXPENSE_FACTOR machinistsOverhead;
    EXPENSE_FACTOR machinistsProfit;
    EXPENSE_FACTOR otherCosts;
};

/// The catalogue and the price period that the coefficients of a rate are taken at.
struct FACTOR_SET_BASE
{
    const char* catalogue;
    int32_t year;
    int32_t month;
};

struct BASE_MACHINE;
struct BASE_MATERIAL;
struct EXPENSE_MACHINE;
struct IChangeNotice;
struct IQVExpObject;
struct LINE_CALC_ITEM;

class CExpenseMasterMTSNNew : public CExpenseMasterPI
{
public:
    static constexpr char kObjectName[] = "ExpenseMasterMTSN";

    explicit CExpenseMasterMTSNNew(const char* objectName = kObjectName);

    // ======== The object and its fixed answers. ========

    // The host's protocol.
    /// No class registers the master: the null class id.
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) override;
    /// Sixteen zero bytes.
    void STDMETHODCALLTYPE GetStorageInfo(GUID* info) override;
    /// No rate is inserted this way: -1.
    int32_t STDMETHODCALLTYPE InsertExpenseLine(int32_t, _EXTENDED_DATA*) override { return -1; }

    // The simple expense master's.
    int32_t MasterKind() override { return MasterKindCode::Mtsn; }
    /// Both catalogue texts of the MTSN norms read "MTCH".
    std::string GetFormPropertyText218() override { return kNormsCode; }
    std::string GetFormPropertyText224() override { return kNormsCode; }

    void AddInterfaces(ComRoot& identity) override;

    // The fixed answers of the master (mtsn_answers.cpp).
    /// The expense master's handling, then each notice of the form through OnChangeNoticeHook, and a change
    /// of the form's index catalogue through OnProperty218Changed; a recalculation when
    /// NeedsRecalcAfterProperty218 asks for one.
    void STDMETHODCALLTYPE HandleChangeNotice(IChangeNoticeList* notices) override;
    /// The master's page, then the pages of the lines; no page of job kinds.
    HRESULT STDMETHODCALLTYPE FillPropertySheet(IHostPropertySheet* sheet, int32_t count,
                                                const int32_t* lineIds) override;
    /// The master itself, which nothing here asks for.
    CExpenseMasterMTSNNew& Identity() { return *this; }

    // What a master class hears of the form's notices, and slots kept for it; nothing here.
    /// What a master class does with each notice of its own form after the expense master's handling, and
    /// when the index catalogue of the form (property 218) changed; nothing here, and no recalculation.
    virtual void OnChangeNoticeHook(IChangeNotice*) {}
    virtual void OnProperty218Changed() {}
    virtual bool NeedsRecalcAfterProperty218() { return false; }
    virtual int32_t ReservedA(int32_t, int32_t) { return 0; }
    virtual int32_t ReservedB(int32_t, int32_t) { return 0; }
    virtual int32_t ReservedC(int32_t, int32_t) { return 0; }

    // The line objects of the master's lines (mtsn_line_model.cpp).
    /// The MTSN enumerator of materials, accounted resource lines included.
    HRESULT EnumMaterials(IExpenseMaster* model, IEnumExpMaterials** materials) override;
    /// The MTSN objects of rates, materials and material resources, the standard ones of other lines.
    HRESULT CreateExpDataLine(IExpenseMaster* model, IFormLine* line, IExpDataLine** object) override;

    // The state of the master and its rounding (expense_master_mtsn.cpp).
    /// Rounds to the master's money digits.
    double RoundMoney(double value);
    /// The bit of the option byte with which a material under a rate takes the rate's factor of materials.
    static constexpr uint8_t kRateFactorOption = 0x2;
    uint8_t m_optionByte = 0;
    /// The bit of the first compatibility word with which a resource's component is rounded step by step.
    static constexpr uint32_t kRoundedComponentsFlag = 0x80000000u;
    /// The bits of the first compatibility word that a new master of the MTSN norms sets, and the one it
    /// clears.
    static constexpr uint32_t kCompatibility36Set = 0x80123000u;
    static constexpr uint32_t kCompatibility36Cleared = 0x100u;
    /// Whether the components are rounded after each factor.
    bool RoundsStepByStep() const
    {
        return (static_cast<uint32_t>(Compatibility36()) & kRoundedComponentsFlag) != 0;
    }
    /// The text of the MTSN norms that the reference database is asked with.
    static constexpr char kNormsCode[] = "MTCH";

    // ======== Storage. ========

    // The load of the table (mtsn_post_load_upgrade.cpp). A document older than 3.5.8 kept a component's
    // caption in the component: it moves into the component's material record, and the component takes its
    // price from its rate again.
    void STDMETHODCALLTYPE Load(IStorage* storage, ICopyContext* registry) override;

    // The streams of the rows of a rate and of the materials under it (mtsn_line_storage.cpp). A writer
    // answers false, with nothing written, for a line without the blocks it writes; a reader answers the new
    // line's id, or -1 when no line could be made or it lacks its blocks, and keeps the links the creation
    // gave the line.
    /// "Component": the variant, the material record and the component, the flags word.
    virtual bool SaveComponentLine(IStorage* storage, IFormLine* line, void* context);
    virtual int32_t LoadComponentLine(IStorage* storage, int32_t position, int32_t* number,
                                      ICopyContext* copy);
    /// "Cost", "Profit", "CostProfit": the variant, the 536 bytes of the row's block, the flags word; a
    /// reader takes only the coefficient, and a variant above 1 is noted and taken by its lowest bit.
    virtual bool SaveCostLine(IStorage* storage, IFormLine* line, void* context);
    virtual bool SaveProfitLine(IStorage* storage, IFormLine* line, void* context);
    virtual bool SaveCostProfitLine(IStorage* storage, IFormLine* line, void* context);
    virtual int32_t LoadCostLine(IStorage* storage, int32_t position, int32_t* number, ICopyContext* copy);
    virtual int32_t LoadProfitLine(IStorage* storage, int32_t position, int32_t* number, ICopyContext* copy);
    virtual int32_t LoadCostProfitLine(IStorage* storage, int32_t position, int32_t* number,
                                       ICopyContext* copy);
    /// "LabourCost": the three blocks and the flags word.
    virtual bool SaveLabourCostLine(IStorage* storage, IFormLine* line, void* context);
    virtual int32_t LoadLabourCostLine(IStorage* storage, int32_t position, int32_t* number,
                                       ICopyContext* copy);
    /// "ExpTotal": the definer, the 536 bytes of the block, the flags word.
    virtual bool SaveExpTotalLine(IStorage* storage, IFormLine* line, void* context);
    virtual int32_t LoadExpTotalLine(IStorage* storage, int32_t position, int32_t* number,
                                     ICopyContext* copy);
    /// "Resource" or "ResourceBack": the material record and the flags word; "Component": its 552 bytes.
    bool SaveResourceLine(IStorage* storage, IFormLine* line, void* context) override;
    bool SaveResourceBackLine(IStorage* storage, IFormLine* line, void* context) override;
    /// The institutes are read and dropped; the material is linked to the rate above it.
    int32_t LoadResourceLine(IStorage* storage, int32_t position, int32_t* number,
                             ICopyContext* copy) override;
    int32_t LoadResourceBackLine(IStorage* storage, int32_t position, int32_t* number,
                                 ICopyContext* copy) override;
    /// Without institutes, and not linked.
    int32_t LoadResourceLineNoInstitutes(IStorage* storage, int32_t position, int32_t* number,
                                         ICopyContext* copy) override;
    int32_t LoadResourceBackLineNoInstitutes(IStorage* storage, int32_t position, int32_t* number,
                                             ICopyContext* copy) override;
    /// The expense master's material and machine lines with their component (block 1) in "Component", its
    /// 552 bytes: the coefficients of the price base and of the winter stay with the line. A line stored
    /// without one comes back with a fresh component of its record's price; the stored price stands as it
    /// is, for the component keeps the multipliers that the expense master folds into it.
    bool SaveUnaccountedMaterialLine(IStorage* storage, IFormLine* line, void* filter) override;
    bool SaveUnaccountedMachineLine(IStorage* storage, IFormLine* line, void* filter) override;
    int32_t LoadUnaccountedMaterialLine(IStorage* storage, int32_t position, int32_t* number,
                                        ICopyContext* copy) override;
    int32_t LoadUnaccountedMachineLine(IStorage* storage, int32_t position, int32_t* number,
                                       ICopyContext* copy) override;
    /// What a returnable material reads between its record and its flags; nothing here.
    virtual void LoadResourceBackExtra(IStorage*, IFormLine*) {}

    // The hooks of the regional masters' special lines after a load; nothing here.
    virtual bool AfterLoadSalaryUniversalLine(IFormLine*) { return true; }
    virtual bool AfterLoadMachinesUniversalLine(IFormLine*) { return true; }
    virtual bool AfterLoadOtherMaterialsLine(IFormLine*) { return true; }
    virtual bool AfterLoadSoilVolumeLine(IFormLine*) { return true; }
    virtual bool AfterLoadDebrisMassLine(IFormLine*) { return true; }
    virtual bool AfterLoadOtherMachinesLine(IFormLine*) { return true; }
    virtual bool AfterLoadEquipmentMassLine(IFormLine*) { return true; }
    virtual bool AfterLoadOthersLine(IFormLine*) { return true; }
    virtual void AfterComponentNameMoved(IFormLine*) {}

    // Rates from outside the table (mtsn_import.cpp).
    /// The rows of a rate that an exchange file brought, from its coefficients: the index as the components'
    /// recalculation, the other coefficients as their correction, overhead and profit as the rows' rates; the
    /// list gains the index, overhead and profit it lacked. E_FAIL without the rate's record, or when a row
    /// cannot be made.
    HRESULT ReadXmlExpenseExtra(IFormLine* rateLine, IXMLDOMElement* position, ISyncIdMap* ids) override;
    /// A rate put in by its code gets its rows, unless it has them.
    bool FillExpenseLineFromCode(IFormLine* line, const wchar_t* code, int32_t loaderNumber, int32_t* status,
                                 bool loaderByte, const wchar_t* baseText, uint32_t flags) override;

    // The transfer storage (mtsn_exchange.cpp).
    /// The lines with the streams of their kinds, with no designs; a kind that no reader takes goes with no
    /// type code and no data. The header says that the lines come with their rows.
    void SaveExchangeLines(const CountedArray<int>& ids, IStorage* storage) override;
    /// One stored line at a position: every kind the rows read, plain lines, sections and texts; a rate gets
    /// a fresh block of rows. Throws for a kind it does not take.
    ComPtr<IFormLine> ReadExchangeLine(int32_t storedId, int32_t position, IStorage* storage) override;

    // ======== Calculation. ========

    // The texts of the calculation formulas that the priced lines hand the engine: none in this master.
    void PrepareExpenseCalcItem(IFormLine*, LINE_CALC_ITEM&) override {}
    void PrepareMaterialLineCalcItem(IFormLine*, LINE_CALC_ITEM&) override {}
    void PrepareTransportCalcItem(IFormLine*, LINE_CALC_ITEM&) override {}
    void PrepareLoadUnloadCalcItem(IFormLine*, LINE_CALC_ITEM&) override {}
    void PrepareMachineLineCalcItem(IFormLine*, LINE_CALC_ITEM&) override {}
    void PrepareTransport2CalcItem(IFormLine*, LINE_CALC_ITEM&) override {}
    void PrepareLoadUnload2CalcItem(IFormLine*, LINE_CALC_ITEM&) override {}

    // The recalculation (mtsn_recalc.cpp): the job kinds of the lines, the rows of every rate computed from
    // their blocks, then every line set up and numbered.
    /// Nothing while recalculation is suppressed; the change list is not read.
    void Recalc(LineIdArray* changes) override;
    /// The job kinds of every line; 1.
    virtual int32_t CollectAllJobKindInfo(uint32_t options);
    /// The pair of job kinds of a line that keeps its own, with the corrections of its indirect costs; 0
    /// for a null line, else 1.
    virtual int32_t CollectLineJobKindInfo(IFormLine* line, uint32_t options);
    /// Runs the calculation of each line, with the calculation object bound to the rate above it, then
    /// gives each pair of job kinds the values of its lines.
    virtual void CalcSpecialLines();
    /// Whether the rows take the coefficient records of their rate instead of its job kinds: no.
    virtual bool UsesLineFactorRecords() { return false; }
    /// Whether overhead and profit on machinists' wages are apart from those on workers' wages: yes.
    virtual bool UsesSeparateMachinistSalary() { return true; }
    virtual uint32_t FilterExternalPartFlag(uint32_t flag) { return flag; }
    /// True when all three are given and the object is bound.
    virtual bool CanCalcLine(IFormLine* line, CMTSNLineCalc* rate, MTSN_RATE_TOTALS* totals);

    // The calculation of each kind (RateRowCalcStep): 1 when it wrote. The rate and its rows are in
    // mtsn_recalc.cpp, the material, labour and returnable material under it in mtsn_line_steps.cpp.
    virtual int32_t CalcExpenseLine(IFormLine* line, CMTSNLineCalc* rate, MTSN_RATE_TOTALS* totals);
    /// A component row: the step of its variant.
    int32_t CalcComponentLine(IFormLine* line, CMTSNLineCalc* rate, MTSN_RATE_TOTALS* totals);
    virtual int32_t CalcSalaryComponentLine(IFormLine* line, CMTSNLineCalc* rate, MTSN_RATE_TOTALS* totals);
    virtual int32_t CalcMachinesComponentLine(IFormLine* line, CMTSNLineCalc* rate, MTSN_RATE_TOTALS* totals);
    virtual int32_t CalcMachinistSalaryComponentLine(IFormLine* line, CMTSNLineCalc* rate,
                                                     MTSN_RATE_TOTALS* totals);
    virtual int32_t CalcMaterialsComponentLine(IFormLine* line, CMTSNLineCalc* rate,
                                               MTSN_RATE_TOTALS* totals);
    virtual int32_t CalcMaterialResourceLine(IFormLine* line, CMTSNLineCalc* rate, MTSN_RATE_TOTALS* totals);
    virtual int32_t CalcCostLine(IFormLine* line, CMTSNLineCalc* rate, MTSN_RATE_TOTALS* totals);
    virtual int32_t CalcProfitLine(IFormLine* line, CMTSNLineCalc* rate, MTSN_RATE_TOTALS* totals);
    virtual int32_t CalcCostProfitLine(IFormLine* line, CMTSNLineCalc* rate, MTSN_RATE_TOTALS* totals);
    virtual int32_t CalcExpTotalLine(IFormLine* line, CMTSNLineCalc* rate, MTSN_RATE_TOTALS* totals);
    /// The workers' labour row of the rate: its hours of the rate's quantity, corrected.
    virtual int32_t CalcLabourCostLine(IFormLine* line, CMTSNLineCalc* rate, MTSN_RATE_TOTALS* totals);
    /// A returnable material under the rate: its quantity of the rate's, its total, counted as returnable.
    virtual int32_t CalcResourceBackLine(IFormLine* line, CMTSNLineCalc* rate, MTSN_RATE_TOTALS* totals);

    // The lines that stand on their own and those that close a part of the table (mtsn_line_steps.cpp).
    // Each prices the line and, while it counts, adds its values under its own key (its definer and job
    // kinds) and the amounts of its own type into the table's; 0 without the line's record.
    virtual int32_t CalcMaterialLine(IFormLine* line, CMTSNLineCalc* rate, MTSN_RATE_TOTALS* totals);
    virtual int32_t CalcMachineResourceLine(IFormLine* line, CMTSNLineCalc* rate, MTSN_RATE_TOTALS* totals);
    virtual int32_t CalcTransportLine(IFormLine* line, CMTSNLineCalc* rate, MTSN_RATE_TOTALS* totals);
    virtual int32_t CalcLoadUnloadLine(IFormLine* line, CMTSNLineCalc* rate, MTSN_RATE_TOTALS* totals);
    /// An additional sum counts the seven totals of its record as they stand.
    virtual int32_t CalcAdditionalSumLine(IFormLine* line, CMTSNLineCalc* rate, MTSN_RATE_TOTALS* totals);
    /// A coefficient line: its multiplier times the direct cost counted under its key so far.
    virtual int32_t CalcFactorLine(IFormLine* line, CMTSNLineCalc* rate, MTSN_RATE_TOTALS* totals);
    /// A total closes the values counted since the total before it (and what that one closed, when its
    /// block says so), keeps them by key and shows those of the estimate or of its definer.
    virtual int32_t CalcTotalLine(IFormLine* line, CMTSNLineCalc* rate, MTSN_RATE_TOTALS* totals);
    /// A returnable total keeps the returnable materials counted so far, by definer.
    virtual int32_t CalcBackTotalLine(IFormLine* line, CMTSNLineCalc* rate, MTSN_RATE_TOTALS* totals);
    /// The returnable materials counted so far, by definer (0: the whole estimate), become the line's block
    /// 0 (DEFINER_AMOUNT); false for a line without blocks or when the block cannot be made.
    virtual bool SumReturnableByDefiner(IFormLine* line);
    /// The cost factors of the overhead and profit steps.
    virtual double GetCostTotalQuantityFactor(MTSN_RATE_TOTALS*, double) { return 0.0; }
    virtual double GetCostSecondQuantityFactor(MTSN_RATE_TOTALS*, double) { return 0.0; }
    virtual double GetCostProfitOverheadFactor() { return 1.0; }
    virtual double GetCostProfitProfitFactor() { return 1.0; }

    // The amounts that the table reports (mtsn_amounts.cpp).
    /// The amounts of the corrections of indirect costs (types 30 to 33) are 0, and those of unaccounted
    /// materials (8) while they are a part of the direct cost.
    double STDMETHODCALLTYPE GetAmount(const AMOUNT_KEY* key) override;
    double STDMETHODCALLTYPE GetAmountOfType(int32_t type, int32_t definer) override;

    // The arithmetic of the components (expense_master_mtsn.cpp).
    /// The component's total from its price and coefficients; nothing for a line without a component.
    virtual void RecalcComponentTotal(IFormLine* line);
    /// A resource line's component from its resource record (block 0) and its quantity; nothing unless the
    /// line has both blocks.
    virtual void UpdateComponentFromResource(IFormLine* line);
    /// The steps of the regional masters' universal lines of wages, and of machines
    /// (mtsn_universal_lines.cpp).
    virtual void CalcUniversalSalaryCost(IFormLine* line);
    virtual void CalcUniversalMachinesCost(IFormLine* line);

    // ======== Line set-up: the lines of a rate and the rules that keep them under it. ========

    // New lines (mtsn_result_rows.cpp): the rows of a rate as the host inserts them. Each answers false for
    // a null line or one with no rate above it, and takes the rate's definer.
    /// A rate from the base, then the block of rows that follows it (AddRateSpecialLines); so for each of
    /// the rates picked at once, which go into lines made before this one.
    bool InitNewExpenseLine(IFormLine* line) override;
    bool FillExpenseLineFromBase(IFormLine* line, const BASE_POSITION* position) override;
    /// The component rows: wages, machines (this master's machine resource), machinists' wages, materials.
    virtual bool AddSalaryResultRow(IFormLine* line);
    bool InitNewMachineResourceLine(IFormLine* line) override;
    virtual bool AddIncludedSalaryResultRow(IFormLine* line);
    virtual bool AddMaterialsResultRow(IFormLine* line);
    /// Overhead and profit on workers' and on machinists' wages, and the rate's total.
    virtual bool AddWorkerOverheadResultRow(IFormLine* line);
    virtual bool AddMachinistOverheadResultRow(IFormLine* line);
    virtual bool AddWorkerProfitResultRow(IFormLine* line);
    virtual bool AddMachinistProfitResultRow(IFormLine* line);
    virtual bool AddRateTotalResultRow(IFormLine* line);
    /// The workers' labour of the rate above: its first labour entry but machinists', else a default one,
    /// which the rate then takes.
    bool InitNewLabourResourceLine(IFormLine* line) override;
    /// A material, resp. returnable material, under a rate, not yet linked to it.
    bool InitNewResourceLine(IFormLine* line) override;
    bool InitNewResourceBackLine(IFormLine* line) override;

    // The block of rows after a rate line (mtsn_rate_block.cpp).
    /// The block of rows after a rate line (mtsn_rate_block.cpp), their coefficients seeded from the
    /// indexation records of the rate's code. True when the whole block was made.
    virtual bool AddRateSpecialLines(IFormLine* rateLine);
    /// The resource lines of every rate brought up to date, then the rows that each rate lacks given to it,
    /// as a table that another master of the family stored without them needs. 1.
    virtual int32_t CompleteRateSpecialLines();
    /// The text of the document's index base (form property 308).
    std::string IndexBaseText() const { return FormPropertyText(FormProperty::IndexBase); }

    // Lines filled from the item the user picks in the price base (mtsn_base_fillers.cpp), each with the
    // component of its kind: a material under a rate a fresh one, a returnable material and a material line
    // one of the item's price. The request is completed with the form's price period and the norms' text.
    /// False, with the line as it was, without a rate above or an answer of the base.
    bool FillResourceLineFromBase(IFormLine* line, const BASE_POSITION* request) override;
    bool FillResourceBackLineFromBase(IFormLine* line, const BASE_POSITION* request) override;
    bool FillMaterialLineFromBase(IFormLine* line, const BASE_POSITION* request) override;

    // Lines from the records of the positions buffer (mtsn_record_lines.cpp).
    /// The expense master's material line, its component indexed by the index base.
    bool InsertMaterialLineFromRecord(int32_t beforeId, IQVExpObject* record) override;
    /// A machine line of this master's kind with its component; a machine of the base period in the norms'
    /// own base is marked so and indexed. False when the master has no such line type.
    bool InsertMachineLineFromRecord(int32_t beforeId, IQVExpObject* record) override;
    /// The expense master's transport line, without job kinds of its own.
    bool InsertTransportLineFromRecord(int32_t beforeId, IQVExpObject* record) override;
    /// An automatic rate (variant 1) becomes an ordinary one before it, whose rows and resources name it,
    /// with the old rate's data, cells, job kinds, coefficients and reason of correction; the form is told
    /// to drop the old one. Its hidden resources stay with the old id. -1 for any other line.
    int32_t CopyToNewExpenseLine(int32_t lineId) override;

    // The ordinary lines (mtsn_ordinary_lines.cpp): material and machine lines carry a component as block
    // 1, a total a second value and the count of its records.
    /// A rate of both labour entries and no coefficient; with labour, a neutral coefficient, the job kinds
    /// and the rows of the rate.
    bool InitNewEmptyExpenseLine(IFormLine* line) override;
    bool InitNewExpenseLineWithLabour(IFormLine* line) override;
    bool InitNewMaterialLine(IFormLine* line) override;
    bool InitNewMachineLine(IFormLine* line) override;
    bool InitNewTotalLine(IFormLine* line) override;
    /// E_INVALIDARG for a null line.
    HRESULT InitTotalLineData(IFormLine* line) override;
    /// E_FAIL for a null line.
    HRESULT InitMaterialLineData(IFormLine* line) override;
    HRESULT InitMachineLineData(IFormLine* line) override;
    /// A total read from a document of another table gets the keyed records it lacks, and the count of its
    /// records, its fifth block; true when it got the fifth block.
    bool EnsureTotalIntBlock(IFormLine* line) override;

    // The set-up hooks of the lines: nothing to set up in this master.
    bool SetupExpenseLine(IFormLine*) override { return true; }
    bool SetupMaterialResourceLine(IFormLine*) override { return true; }
    bool SetupReturnableMaterialResourceLine(IFormLine*) override { return true; }
    bool SetupLabourResourceLine(IFormLine*) override { return true; }
    bool SetupMaterialLine(IFormLine*) override { return true; }
    bool SetupTotalLine(IFormLine*) override { return true; }
    bool SetupBackTotalLine(IFormLine*) override { return true; }
    bool SetupFactorLine(IFormLine*) override { return true; }

    // The rules that keep the rows and resources of a rate under it (mtsn_line_rules.cpp).
    /// By the kinds of the neighbours, as the row of the kind says (InsertionRule).
    bool STDMETHODCALLTYPE CanInsertLine(const LINE_TYPE_KEY* key, int32_t position) override;
    /// A row of overhead or profit takes the matching coefficient of its rate with it, unless the lines are
    /// locked.
    void STDMETHODCALLTYPE DeleteLine(int32_t id) override;
    /// A total, an additional sum, a coefficient or a rate's total merges with any line.
    bool STDMETHODCALLTYPE AreLinesCompatible(int32_t lineId, int32_t otherId) override;
    /// Every row and resource line names the rate above it again; E_FAIL for a table without lines.
    HRESULT RenumberLines() override;

    // The kinds of the special lines: the rows of a rate at 20, 21, 22 and 24, the regional ones at 25 to 32.
    // The tests of the regional kinds and IsMachineOrLabourResourceType are in mtsn_kind_tests.cpp;
    // GetMainLineKinds is in mtsn_answers.cpp.
    bool IsLineKind25(int32_t kind) override { return kind == LT_COMPONENT; }
    bool IsLineKind26(int32_t kind) override { return kind == LT_COST; }
    bool IsLineKind27(int32_t kind) override { return kind == LT_PROFIT; }
    bool IsLineKind29(int32_t kind) override { return kind == LT_COST_PROFIT; }
    bool IsRegionalLineKind1(int32_t kind) override;
    bool IsRegionalLineKind2(int32_t kind) override;
    bool IsRegionalLineKind3(int32_t kind) override;
    bool IsRegionalLineKind4(int32_t kind) override;
    bool IsRegionalLineKind5(int32_t kind) override;
    bool IsRegionalLineKind6(int32_t kind) override;
    bool IsRegionalLineKind7(int32_t kind) override;
    bool IsRegionalLineKind8(int32_t kind) override;
    /// The labour of a rate and every row and special line after it: kinds 14 and 20 to 32.
    bool IsMachineOrLabourResourceType(int32_t lineType) override;
    bool CheckLoaderRateCode() override { return true; }
    /// The machine line of a request from outside is this master's (kind 13), and the flag says so.
    void GetMainLineKinds(MAIN_LINE_KINDS& kinds) override;
    /// No line is a machine line of the host's kind tests.
    bool IsMachineLineType(int32_t) override { return false; }

    // The write-back of edited lines into their rate (mtsn_line_rules.cpp).
    /// An edited component writes its price into the rate's unit value of its variant: wages, machines
    /// (this master's machine resource synchronisation), machinists' wages, materials. True.
    virtual bool WriteComponentPriceToRate(IFormLine* line, int32_t change);
    virtual bool WriteComponentPriceToSalary(IFormLine* line);
    bool SyncMachineResourceLine(IFormLine* line, int32_t change) override;
    virtual bool WriteComponentPriceToMachinistSalary(IFormLine* line);
    virtual bool WriteComponentPriceToMaterials(IFormLine* line);
    /// A row of overhead or profit keeps what the grid changed in it.
    virtual bool SyncCostProfitLine(IFormLine*) { return true; }
    /// An edited material under a rate writes its record into the rate's material, and its price into its
    /// component. True when the rate was found.
    bool SyncResourceLine(IFormLine* line, int32_t change) override;
    bool SyncResourceBackLine(IFormLine* line, int32_t change) override;
    /// The same for the material line of an id.
    void SyncResourceLineById(int32_t, int32_t, int32_t lineId) override;
    /// The labour row writes its record into the rate's workers' labour.
    bool SyncLabourResourceLine(IFormLine* line, int32_t change) override;
    // The rate, material and back-total records keep what the grid shows: nothing to take back.
    bool SyncExpenseLine(IFormLine*, int32_t) override { return true; }
    bool SyncExpenseLineV1(IFormLine*, int32_t) override { return true; }
    bool SyncExpenseLineV2(IFormLine*, int32_t) override { return true; }
    bool SyncMaterialLine(IFormLine* line, int32_t) override { return line != nullptr; }
    bool SyncMaterialLineV1(IFormLine*, int32_t) override { return true; }
    /// The steps that a row of the rate takes after its overhead or profit changed, and after the rate's
    /// total did: nothing here, for a master class.
    virtual bool AfterCostProfitLineChange(IFormLine*) { return true; }
    virtual bool AfterExpTotalLineChange(IFormLine*) { return true; }
    /// Takes a component's price from the rate it belongs to, and its total anew. True when read.
    virtual bool ReadComponentPriceFromRate(IFormLine* line);

    // The material resource lines of a rate (mtsn_resource_links.cpp); machines and labour get none.
    /// Links the new material lines under each rate to it, numbering them after its resources.
    void AttachResourceLines() override;
    void AddResourcesFromResourceLines(IFormLine* rateLine) override;
    /// Makes the lines of the rate's materials that have none, each in its place among the lines that the
    /// rate has.
    void CreateMissingResourceLines(IFormLine* rateLine) override;
    void InsertResourceLine(int32_t beforeId, const _EXTENDED_DATA* entry, int32_t rateId) override;
    /// A material or returnable material under a rate becomes a material line after the rows of the rate,
    /// with its component and the quantity the rate used, and leaves the rate. E_FAIL when the line shows no
    /// material of a rate or the material line cannot be made.
    HRESULT ExtractResourceAsMaterialLine(int32_t lineId) override;

    // The blocks of the lines (mtsn_blocks.h): pointers into the line's own data, null where it has none.
    virtual COMPONENT_DATA* GetComponentData(IFormLine* line) { return FindComponentData(line); }
    virtual COST_PROFIT_DATA* GetSpecialLineData(IFormLine* line) { return FindSpecialLineData(line); }
    virtual COMPONENT_DATA* GetComponentDataFirst(IFormLine* line) { return FindComponentDataFirst(line); }
    virtual COMPONENT_DATA* GetComponentDataSecond(IFormLine* line) { return FindComponentDataSecond(line); }
    virtual EXP_MATERIAL* GetExpMaterial(IFormLine* line) { return FindExpMaterial(line); }
    virtual EXP_MATERIAL* GetLineExpMaterial(IFormLine* line) { return FindExpMaterial(line); }
    virtual EXP_MATERIAL2* GetExpMaterial2(IFormLine* line) { return FindExpMaterial2(line); }

    // ======== Coefficients. ========

    // The coefficients as the price base gives them (mtsn_factor_sets.cpp).
    /// Fresh records of the three kinds that every rate has; overhead and profit with their multipliers 0
    /// when the low byte of `clear` is set. Null for a null record.
    virtual EXPENSE_FACTOR* InitIndexFactor(EXPENSE_FACTOR* record);
    virtual EXPENSE_FACTOR* InitOverheadFactor(EXPENSE_FACTOR* record, int32_t clear);
    virtual EXPENSE_FACTOR* InitProfitFactor(EXPENSE_FACTOR* record, int32_t clear);
    /// The eight multipliers 0, resp. 1.0.
    virtual EXPENSE_FACTOR* ClearFactorValues(EXPENSE_FACTOR* record);
    virtual EXPENSE_FACTOR* ResetFactorValues(EXPENSE_FACTOR* record);
    /// Overhead and profit, on workers' and on machinists' wages, with their multipliers 0.
    virtual void ClearCostProfitFactors(LINE_FACTOR_SET* set);
    /// Every record, in order, into the list.
    virtual void AppendFactorsToList(ICoefficient* coefficients, const std::vector<EXPENSE_FACTOR>* records);
    /// Gives a list that lacks an index, an overhead or a profit record the default one, and orders it: the
    /// others, the index, the overhead, the profit. Nothing for an object without a list.
    virtual void ApplyDefaultFactors(IUnknown* object, int32_t clear);
    /// The set from the indexation records of the code at the period (year, then month); 1, or 0 for a null
    /// set or code.
    virtual int32_t FillFactorSetDefaults(LINE_FACTOR_SET* set, const char* code, const char* catalogue,
                                          int32_t year, int32_t month);
    /// Appends to `sets` each record of `records` that no record there equals (AreFactorRecordsEqual), in
    /// order; the number appended.
    virtual int32_t BuildLineFactorSets(const std::vector<EXPENSE_FACTOR>& records,
                                        std::vector<EXPENSE_FACTOR>& sets);
    /// The coefficients of a rate as the price base sets them: the records of a fresh set, overhead and
    /// profit cleared, filled from the indexation records of the rate's code under the catalogue and
    /// period of `base`; then the indirect-cost coefficients of the rate's job kind and the rate's own
    /// records, appended to `factors`. False for a null argument or a line that holds no rate.
    virtual bool FillLineFactorSet(std::vector<EXPENSE_FACTOR>* factors, IFormLine* rateLine,
                                   const FACTOR_SET_BASE* base);
    /// Multiplies the component's winter rise and recalculation by the index factors of the resource at the
    /// master's period; 1, or 0 for a null argument or without the operation.
    virtual int32_t ApplyMaterialIndexFactors(const EXPENSE_MATERIAL* material, COMPONENT_DATA* component);
    virtual int32_t ApplyMachineIndexFactors(const EXPENSE_MACHINE* machine, COMPONENT_DATA* component);
    /// The period of a base's price level "...month.year"; 1, or 0 when it cannot be read.
    virtual int32_t GetBasePriceLevel(const wchar_t* baseCode, int32_t* first, int32_t* second);
    /// The component's total, written into the rate's unit value of its variant; false without them.
    virtual bool WriteComponentTotalToRate(IFormLine* line);
    /// A material under its rate: its quantity, price and total from the rate and its component.
    void UpdateResourceComponent(IFormLine* line) override;
    /// An unaccounted material, resp. machine, of the base's period is marked as priced in base prices.
    virtual void MarkMaterialInBasePeriod(IFormLine* line, EXPENSE_MATERIAL* material);
    virtual void MarkMachineInBasePeriod(IFormLine* line, EXP_MACHINE2* machine);

    // The coefficients of a rate spread over its rows (mtsn_factor_groups.cpp), for IExpenseMasterMTSN.
    /// Sorts the records into the six groups by name and writes the groups' multipliers into the rows of the
    /// rate. 1; 0 for a null list or line.
    virtual int32_t ApplyLineFactors(const std::vector<EXPENSE_FACTOR>* factors, IFormLine* rateLine);
    /// The six groups as the rows of the rate hold them. 1; 0 for a null line or list, or a line that is no
    /// rate.
    virtual int32_t GetLineFactors(IFormLine* rateLine, std::vector<EXPENSE_FACTOR>* factors);

    // ======== Base change. ========

    // A change of base (expense_master_mtsn.cpp): a material or machine that took a new price takes it into
    // its component, whose total follows.
    void OnMachineCostApplied(IFormLine* line, const BASE_MACHINE* cost) override;
    void OnMaterialCostApplied(IFormLine* line, const BASE_MATERIAL* cost) override;

    // ======== Pages. ========

    // The coefficient toolbar: no coefficients page; a technical-unit coefficient named as a correction is
    // none of the user's; the coefficients of a rate are those spread over its rows, those of a material its
    // component's; only rates have a list the toolbar edits, and the definer of a line of coefficients is
    // not the toolbar's.
    HRESULT ToolbarFactorsDialog() override { return E_NOTIMPL; }
    bool IsToolbarUserFactor(const EXPENSE_FACTOR& factor) override;
    HRESULT ToolbarFactorList(IFormLine* line, ICoefficient** list) override;
    bool HasToolbarDefiner(IFormLine* line) override;
    bool IsToolbarFactorListLine(IFormLine* line) override;
    /// The coefficient list editor of the first line, a rate or a line of coefficients (mtsn_pages.cpp);
    /// E_INVALIDARG without a sheet or a line, E_FAIL for a line of another kind.
    HRESULT EditToolbarLineFactors(IHostPropertySheet* sheet, UINT count, const int* lineIds,
                                   int value) override;

    // ======== The test regime. ========

    // The dumps of the test regime (mtsn_dumps.cpp): false without a test log or the block they show.
    virtual bool TraceComponentData(const COMPONENT_DATA* block);
    virtual bool TraceCostProfitData(const COST_PROFIT_DATA* block);
    /// The header "ID строки = ..." with the row's kind, after it with bit 0x2000 of the options the row's
    /// type, and with bit 0x40000 (components) or 0x20000 (overhead and profit) its blocks too.
    bool DumpComponentLine(IFormLine* line, int32_t options) override;
    bool DumpCostLine(IFormLine* line, int32_t options) override;
    bool DumpProfitLine(IFormLine* line, int32_t options) override;
    bool DumpCostProfitLine(IFormLine* line, int32_t options) override;
    bool DumpUniversalLine(IFormLine* line, int32_t options) override;
    bool DumpSpecialResourceLine(IFormLine* line, int32_t options) override;
    /// The component after the record of a material or machine line (block 1), of a material (its
    /// component), a returnable material (block 2) and a machine under a rate (block 1); the labour of a rate
    /// shows its component and then its overhead and profit block, and neither without both. Every block is
    /// known by its size.
    bool DumpMaterialLineDetails(IFormLine* line) override;
    bool DumpMachineLineDetails(IFormLine* line) override;
    bool DumpMaterialResourceDetails(IFormLine* line) override;
    bool DumpReturnMaterialResourceDetails(IFormLine* line) override;
    bool DumpMachineResourceDetails(IFormLine* line) override;
    bool DumpLabourResourceDetails(IFormLine* line) override;
};

/// The MTSN master's table of line kinds, which the regional master starts from.
const CLineKindTable& MtsnLineKinds();
