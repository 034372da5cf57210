#pragma once

// The expense master: the base master that knows the kinds of a cost table's lines, their records and
// their recalculation. It is a hub. It holds the state that its subjects share (below, each in a small
// class that one subject owns) and the operations that the host calls or that a master class overrides
// (grouped by subject in the hook classes it derives from). Every other operation lives in its subject's
// folder, as a free function taking the master or a method of the state it works on, and calls the
// overridable ones through the master.

#include "exchange/bim/bim_fill_hooks.h"
#include "exchange/xml/xml_exchange_hooks.h"
#include "master/basechange/base_change_hooks.h"
#include "master/basechange/conflict_hooks.h"
#include "master/basechange/job_kind_change_hooks.h"
#include "master/expense/com_parts.h"
#include "master/expense/constant_hooks.h"
#include "master/expense/engine_state.h"
#include "master/expense/expense_options.h"
#include "master/expense/institute_hooks.h"
#include "master/expense/line_creation_hooks.h"
#include "master/expense/line_init_hooks.h"
#include "master/expense/interface_hooks.h"
#include "master/expense/line_calc_hooks.h"
#include "master/expense/line_setup_hooks.h"
#include "master/expense/page_hooks.h"
#include "master/expense/recalc_state.h"
#include "master/expense/resource_hooks.h"
#include "master/expense/resource_state.h"
#include "master/expense/simple_expense_master.h"
#include "master/jobkinds/job_kind_hooks.h"
#include "master/jobkinds/job_kind_state.h"
#include "master/persist/line_storage_hooks.h"
#include "master/persist/price_cache.h"
#include "master/persist/settings_stream_hooks.h"
#include "master/summary/derived_list_hooks.h"
#include "master/transfer/transfer_hooks.h"

#include <string>

class CLineKindTable;

class CExpenseMaster : public CSimpleExpenseMaster,
                       public CLineCalcHooks,
                       public CLineSetupHooks,
                       public CLineCreationHooks,
                       public CLineInitHooks,
                       public CInstituteHooks,
                       public CLineStorageHooks,
                       public CSettingsStreamHooks,
                       public CJobKindHooks,
                       public CBaseChangeHooks,
                       public CJobKindChangeHooks,
                       public CConflictHooks,
                       public CPageHooks,
                       public CResourceHooks,
                       public CDerivedListHooks,
                       public CInterfaceHooks,
                       public CXmlExchangeHooks,
                       public CTransferHooks,
                       public CBimFillHooks,
                       public CConstantHooks
{
public:
    /// `objectName` names the registry section of the master's options ("Corvant Settings" when empty).
    explicit CExpenseMaster(const char* objectName);
    ~CExpenseMaster() override;

    // The host's protocol.
    void STDMETHODCALLTYPE GetStorageInfo(GUID* info) override;
    HRESULT STDMETHODCALLTYPE GetPropertyInfo(int32_t id, IHostText** name, int32_t* flags) override;
    HRESULT STDMETHODCALLTYPE GetProperty(int32_t id, IQVCellData** value) override;
    /// The master's pages, then those of the selected lines.
    HRESULT STDMETHODCALLTYPE FillPropertySheet(IHostPropertySheet* sheet, int32_t count,
                                                const int32_t* lineIds) override;
    /// The rate, resources and coefficients pages of one rate line; E_FAIL for a line that is no rate.
    HRESULT STDMETHODCALLTYPE AddLinePropPages(IHostPropertySheet* sheet, int32_t lineId,
                                               int32_t query) override;
    HRESULT STDMETHODCALLTYPE SetProperty(int32_t id, IQVCellData* value) override;
    int32_t STDMETHODCALLTYPE AddLine(int32_t beforeId, IFormLine* line, int32_t mode) override;
    void STDMETHODCALLTYPE DeleteLine(int32_t id) override;
    /// A rate with the data before `position` (-1: before the last total); its id, 0 when the place takes
    /// no rate, -1 when the line cannot be made or refuses the data.
    int32_t STDMETHODCALLTYPE InsertExpenseLine(int32_t position, _EXTENDED_DATA* data) override;
    /// The rules on neighbours keep the block under a rate in its order: workers' labour, machinists'
    /// labour, machines, materials; and other lines out of it.
    bool STDMETHODCALLTYPE CanInsertLine(const LINE_TYPE_KEY* key, int32_t position) override;
    /// Every line that stands in the table may stay there, wherever the rules would now place it.
    bool STDMETHODCALLTYPE IsLineTypeAllowed(int32_t) override { return true; }
    /// Without a table of its class before it on a form that the document continues: table header,
    /// section, sub-header, total and empty line; with one, the same without the header.
    HRESULT STDMETHODCALLTYPE GetEmptyLineTypes(LineTypeKeyArray* keys) override;
    /// The expense master takes no configuration from the host.
    void STDMETHODCALLTYPE Configure(int32_t) override {}
    /// The calculation context, then the initialiser of the line's kind; no recalculation runs meanwhile.
    /// False when the initialiser threw.
    bool STDMETHODCALLTYPE InitNewLine(IFormLine* line) override;
    bool STDMETHODCALLTYPE InitNewLineFromBase(IFormLine* line, const BASE_POSITION* position) override;
    /// Also the price date from the form (January 2000 without one).
    bool STDMETHODCALLTYPE InitNew() override;
    /// Material resource lines (type 6) have no factor amount: 0.0, and 1.
    int32_t STDMETHODCALLTYPE GetFactorAmount(int32_t type, int32_t definer, double* value) override;
    /// The caption of the master's section: the numbered title of form property 167 when the form asks for
    /// one, then the section's name, which the master follows to the section of its job kind where the
    /// options take one job kind per section.
    HRESULT STDMETHODCALLTYPE GetJobKindText(IHostText** full, IHostText** part) override;
    HRESULT STDMETHODCALLTYPE GetLineGroupIds(LineIdArray* groups) override;
    HRESULT STDMETHODCALLTYPE GetLineGroupName(int32_t group, IHostText** name) override;
    HRESULT STDMETHODCALLTYPE GetLineTypesOfGroup(int32_t group, LineTypeKeyArray* keys) override;
    HRESULT STDMETHODCALLTYPE GetGroupsOfLine(int32_t lineId, LineIdArray* groups) override;
    /// Recalculates the whole table with no change list.
    void STDMETHODCALLTYPE Recalculate() override;
    /// Switched on, the derived lists are rebuilt from their statements and the table recalculated.
    void STDMETHODCALLTYPE SetAutoRecalc(bool automatic) override;
    /// Reads the whole list, then runs each consequence once: the job kinds of the rates, and the
    /// recalculation of the lines the notices name or of the whole table.
    void STDMETHODCALLTYPE HandleChangeNotice(IChangeNoticeList* notices) override;
    /// True when `lineId` is a table header or sub-header and `otherId` a line of the table.
    bool STDMETHODCALLTYPE IsGroupMarkLine(int32_t lineId, int32_t otherId) override;
    /// The master's external-part calculator, with a reference.
    HRESULT STDMETHODCALLTYPE GetExternalPartCalculator(IExternalPartCalculator** calculator) override;
    /// Brings a line's dependent data up to date after the host changed it: one step per line kind. A step
    /// that throws leaves the line as it is.
    void STDMETHODCALLTYPE SyncLine(IFormLine* line, int32_t value) override;
    /// Puts a material template in place of every matching material of the table; S_FALSE for a template
    /// of another flavour of master.
    HRESULT STDMETHODCALLTYPE CopyFromMaster(IUnknown* source) override;
    /// The selected lines that the host copies, without resource lines whose rate was selected before them,
    /// and the hidden resources of the selected rates and resource lines into "HiddenResource" of
    /// `destination`. E_POINTER without a result, or without a destination when there is something to write.
    HRESULT STDMETHODCALLTYPE GetLinesToCopy(int32_t count, const int32_t* ids, LineIdArray* result,
                                             IStorage* destination) override;
    /// Makes lines that the host pasted lines of this master: job kinds by its options, copied identities
    /// cleared, resource lines released or unlinked, new ids, and the hidden resources of the transfer filed
    /// under the pasted rates. E_FAIL without a form.
    HRESULT STDMETHODCALLTYPE AttachPastedLines(int32_t position, IFormLine** lines, int32_t count,
                                                IStorage* source) override;
    /// Material resource, returnable material and material lines only; false, with nothing changed, when the
    /// facade declines the material (material_swap.cpp).
    bool STDMETHODCALLTYPE CompareLines(IFormLine* line, const BASE_POSITION* chosen, int32_t flags,
                                        IFormLine** copy) override;
    // The grid's cells of the table's lines (lineobjects/master_cells.cpp); the base master keeps 9, 10, 11.
    const COLUMN_INFO* GetColumnInfo(int32_t column) override;
    HRESULT GetLineColumns(IFormLine* line, std::vector<const COLUMN_INFO*>& columns) override;
    HRESULT STDMETHODCALLTYPE GetCellFlags(IFormLine* line, int32_t column, int32_t* flags) override;
    HRESULT STDMETHODCALLTYPE SetCellValue(IFormLine* line, int32_t column, IQVCellData* editor) override;
    HRESULT STDMETHODCALLTYPE GetCellValue(IFormLine* line, int32_t column, IQVCellData** editor) override;
    /// The job-kind columns open the chooser first; every other column is written as SetCellValue does.
    HRESULT STDMETHODCALLTYPE EditCell(IFormLine* line, int32_t column, IQVCellData* editor) override;
    /// The record of the machine resource line under the rate that shows `machine`; false, and `record`
    /// unchanged, when the rate's block holds none.
    virtual bool FindMachineResourceLine(int32_t rateLineId, const EXPENSE_MACHINE& machine,
                                         EXP_MACHINE2** record);
    /// Rounds a rate's component in place to `digits` when its stored formula text is a plain number and the
    /// options ask for it; the per-line loader calls it for texts that no formula hook took.
    virtual void RoundRateComponent(IFormLine* line, int32_t component, const char* text, int32_t mode,
                                    int32_t digits, uint32_t options);
    /// Six digits for "Number" while resources may be changed; the caller's default otherwise.
    int32_t GetDefaultDigits(const char* name, int32_t defaultValue) override;
    /// The conditions the host asks of a line: its kind, statuses, zero values, job kinds, items
    /// (lineobjects/line_conditions.cpp).
    HRESULT STDMETHODCALLTYPE FilterLineCommands(IFormLine* line, ILineCommandList* commands) override;
    /// The product of the line's correction coefficients of an indirect cost, with its formula and their
    /// reasons; either text may be null.
    virtual double GetCorrectionProduct(int32_t indirectType, ICoefficient* list, std::string* formula,
                                        std::string* reasons);

    // The base master's.
    /// The base streams, then the master's own in a fixed order; a stream that fails is posted and the
    /// others are still written. Only a failure of the hidden resources reaches the caller.
    void STDMETHODCALLTYPE Save(IStorage* storage) override;
    /// The base streams, then the master's own; a missing or damaged stream leaves its state as it was.
    void STDMETHODCALLTYPE Load(IStorage* storage, ICopyContext* registry) override;
    /// The cost table into the document storage; false after a failure, the elements written staying.
    bool STDMETHODCALLTYPE SaveToDocument(IStorage* storage) override;
    /// Appends the stored lines as new lines; false when "MasterData", "LineIDs" or "Lines" cannot be read.
    bool STDMETHODCALLTYPE LoadFromDocument(IStorage* storage, ICopyContext* copy) override;
    /// The correction factors of the base replace the stored ones, with the user's used flags.
    HRESULT STDMETHODCALLTYPE AfterLoad() override;
    bool SaveCompatibility36(IStorage* storage) override;
    bool SaveCompatibility40(IStorage* storage) override;
    /// A material resource line whose record became returnable, or stopped being, is made anew as the other
    /// kind in its place; the old line is emptied and handed to the form to remove.
    bool RetypeResourceLine(IFormLine* line) override;
    /// Every line of an expense table may carry factors.
    int32_t HasLineFactors(IFormLine*) override { return 1; }
    uint32_t GetDataVersion() override;
    bool IsCurrentVersion() override;
    /// The products of a rate's corrections of overhead and profit, its own or those of its job kind.
    int32_t GetLineIndexFactors(IFormLine* line, double* overhead, double* profit, double* baseOverhead,
                                double* baseProfit) override;
    int32_t GetLineIndirectJobKindID(IFormLine* line) override;

    /// Recalculates the table through the calculation engine. `changes` (may be null) is a task-memory
    /// block that the caller owns and frees afterwards; the engine may fill it, and then only the lines
    /// whose items it marked changed take their results. Exceptions of the steps pass to the caller, with
    /// the nesting counter and the block trace restored.
    virtual void Recalc(LineIdArray* changes);
    /// One Recalculate of this master, for a notice that asks every master to recalculate at once.
    virtual void InvokeRecalculate() { Recalculate(); }
    /// One Recalculate of this master, for a caller that holds it as an expense master.
    virtual void ForwardRecalculate() { Recalculate(); }
    /// The option word of the master's own job-kind module; the default word when the module does not
    /// answer.
    virtual uint32_t GetJobKindModuleValue();
    /// The job kind of indexation, resp. indirect costs, that the host's job-kind cache keeps for the
    /// document's catalogue and period (master_forwards.cpp).
    virtual HRESULT ApplyLineValue(JOBKIND_RECORD* value);
    virtual HRESULT ApplyLineValueEx(JOBKIND_RECORD* value);
    /// 0 here; nothing in the module calls it.
    virtual int32_t Reserved875() { return 0; }

    /// Adds the objects of the master's secondary interfaces; a master class adds its own after those of
    /// its base. Called once, by the COM object, when the whole master is built.
    virtual void AddInterfaces(ComRoot& identity);
    const CComParts& InterfaceParts() const { return m_interfaces; }
    /// Adds IDatabaseChange, which a master class that offers the change of normative base adds in its
    /// AddInterfaces; the registered class does not (master/basechange/database_change.h).
    virtual void AddDatabaseChange(ComRoot& identity);

    // What the subjects change of the base master's own fields.
    using CSimpleExpenseMaster::MutableCompatibilitySwitches;
    using CSimpleExpenseMaster::SetCompatibility36;
    using CSimpleExpenseMaster::SetCompatibility40;

    /// The line kind of a line-type id: the id less the master's line-type base.
    int32_t KindOf(int32_t typeId) const { return typeId - LineTypes().base; }
    /// The master class's table of line kinds (line_kind_table.h): what its operations do with a line of each
    /// kind.
    const CLineKindTable& LineKinds() const { return *m_lineKinds; }

    // The state the subjects share.
    CExpenseOptions& Options() { return m_options; }
    const CExpenseOptions& Options() const { return m_options; }
    CEngineState& EngineState() { return m_engine; }
    CRecalcState& RecalcState() { return m_recalc; }
    CResourceState& ResourceState() { return m_resources; }
    CJobKindState& JobKindState() { return m_jobKinds; }
    CPriceCache& PriceCache() { return m_priceCache; }
    CPriceCache& BasePriceCache() { return m_basePriceCache; }
    CDerivedListState& DerivedListState() { return m_derivedLists; }

protected:
    /// A master class installs its own table in its constructor; the table outlives every master.
    void SetLineKinds(const CLineKindTable& table) { m_lineKinds = &table; }
    /// A new external-part calculator of this master in place of the one it had, which is detached from it.
    void CreateExternalPartCalculator();
    /// The master goes without its calculator; one the host still holds is detached from it.
    void ReleaseExternalPartCalculator();

    CComParts m_interfaces;

private:
    /// The five kinds of estimate cost of property 124.
    void FillCostKindChoices();

    CExpenseOptions m_options;
    CEngineState m_engine;
    CRecalcState m_recalc;
    CResourceState m_resources;
    CJobKindState m_jobKinds;
    CPriceCache m_priceCache{false};
    CPriceCache m_basePriceCache{true};
    CDerivedListState m_derivedLists;
    const CLineKindTable* m_lineKinds;
};

/// The master behind one of its hook classes, for the bodies of overridable operations that live in their
/// subjects' files.
template <class Hooks>
CExpenseMaster& MasterOf(Hooks& hooks)
{
    return static_cast<CExpenseMaster&>(hooks);
}
