#pragma once

// The price-index layer of the expense master: the PI mode, the optional texts of lines, and the guards
// under which line creation and bulk work run with the PI mode off and the recalculation suppressed.

#include "master/expense/expense_master_ex.h"
#include "master/zevu/price_index_state.h"

#include <string>

struct SINGLE_EXPENSE;

class CExpenseMasterPI : public CExpenseMasterEx
{
public:
    /// Reads the PI mode from the master's settings section.
    explicit CExpenseMasterPI(const char* objectName);

    // The host's protocol.
    /// Nothing while recalculation is suppressed.
    void STDMETHODCALLTYPE Recalculate() override;
    /// Forgets the line's optional texts unless the lines are locked.
    void STDMETHODCALLTYPE DeleteLine(int32_t id) override;
    /// The caption of the master's section: the numbered title of form property 167 when the form asks
    /// for one, then the section's name, read as its job kinds where the options take them per section.
    HRESULT STDMETHODCALLTYPE GetJobKindText(IHostText** full, IHostText** part) override;
    bool STDMETHODCALLTYPE InitNewLine(IFormLine* line) override;
    bool STDMETHODCALLTYPE InitNewLineFromBase(IFormLine* line, const BASE_POSITION* position) override;

    // The base master's.
    bool RetypeResourceLine(IFormLine* line) override;
    /// The expense master's streams, then "ExpenseMasterPI", the PI mode.
    void STDMETHODCALLTYPE Save(IStorage* storage) override;
    /// The PI mode first; the expense master's streams with it off; then, for a document older than 4.0.0,
    /// the rates set up again and the table recalculated.
    void STDMETHODCALLTYPE Load(IStorage* storage, ICopyContext* registry) override;

    // The document storage (price_index_storage.cpp).
    /// "MachAvg", the average machinist grade, and "RoundFormulaCell", the PI mode.
    bool SaveDocumentValues(IStorage* storage) override;
    bool LoadDocumentValues(IStorage* storage) override;
    void LoadDocumentMachineAux(IStorage* storage) override;
    /// With the PI mode off and recalculation suppressed, under an outer scope.
    void RunLineLoad(const std::function<void()>& readLines) override;

    // The expense master's.
    /// Nothing while recalculation is suppressed: the change list stays as it was handed in.
    void Recalc(LineIdArray* changes) override;
    /// Two recalculations.
    void InvokeRecalculate() override;
    /// 1 in the price-index layer; nothing in the module calls it.
    int32_t Reserved875() override { return 1; }
    // Run with the PI mode off and no recalculation meanwhile.
    void UpdateDefectList() override;
    void RebuildMaterialsList() override;
    HRESULT CollectChildData(int flags, const CountedArray<CHILD_MASTER_REF>* children) override;
    bool FillExpenseLineFromCode(IFormLine* line, const wchar_t* code, int32_t loaderNumber, int32_t* status,
                                 bool loaderByte, const wchar_t* baseText, uint32_t flags) override;
    void InsertResourceLine(int32_t beforeId, const _EXTENDED_DATA* entry, int32_t rateId) override;
    /// The copy also takes the texts of every field of the copied line (pi_rate_resources.cpp).
    int32_t CopyToNewExpenseLine(int32_t lineId) override;

    // The resources of a rate (pi_rate_resources.cpp). Where the base asks and recalculates (`ask`), the
    // rate then sets its cells up again, with the PI mode off and no recalculation meanwhile.
    int32_t AddExpenseMaterial(int32_t rateId, const EXPENSE_MATERIAL* material, int32_t index, bool ask,
                               void* reserved) override;
    bool DeleteExpenseMaterial(int32_t rateId, int32_t position, bool ask) override;
    void DeleteAllExpenseMaterials(int32_t rateId, bool ask) override;
    bool ChangeExpenseMaterial(int32_t rateId, EXPENSE_MATERIAL* material, const EXPENSE_MATERIAL* source,
                               bool ask, bool force, void* reserved) override;
    bool ChangeExpenseMaterialByIndex(int32_t rateId, EXPENSE_MATERIAL* material, bool ask, bool force,
                                      void* reserved) override;
    int32_t AddExpenseMachine(int32_t rateId, const EXPENSE_MACHINE* machine, int32_t index, bool ask,
                              void* reserved) override;
    bool DeleteExpenseMachine(int32_t rateId, int32_t position, bool ask) override;
    void DeleteAllExpenseMachines(int32_t rateId, bool ask) override;
    bool ChangeExpenseMachine(int32_t rateId, const EXP_MACHINE2* machine, bool ask) override;
    int32_t AddExpenseLabour(int32_t rateId, const LabourCost* labour, int32_t index, bool ask,
                             void* reserved) override;
    bool DeleteExpenseLabour(int32_t rateId, int32_t position, bool ask) override;
    void DeleteAllExpenseLabour(int32_t rateId, bool ask) override;
    bool ChangeExpenseLabour(int32_t rateId, const LabourCost* labour, bool ask) override;
    /// A stored unit price of a rate that the writer kept as a plain number, which the host does not take
    /// for a calculation, is rounded again to the writer's digits.
    bool ApplySourceInstituteText(IFormLine* line, int32_t key, std::string text, int32_t mode,
                                  int32_t digits, int32_t flags) override;
    /// A section-name line shows the section's caption.
    bool SetupExpenseLineData(IFormLine* line) override;

    void AddInterfaces(ComRoot& identity) override;

    // Secondary interfaces.
    HRESULT SetLinesCalcContext(IUnknown* context) override;
    /// With line synchronisation held back, so that the emptied fields are not taken back into the records.
    HRESULT ClearFormulaFields() override;
    /// Lines arrive with the PI mode off and no recalculation.
    HRESULT LoadExchangeData(int32_t position, IStorage* storage, int32_t checkOnly,
                             IUnknown* identities) override;

    /// IExpenseMasterPI.
    bool PIMode() const { return m_priceIndex.m_bRoundFormulaCell; }
    /// Any value but 0 is on; a change recalculates the table.
    void SetPIMode(int32_t mode);
    /// The rate's four unit prices; where the document asks for it (COMPATIBLE_40 bit 0x10000), as the
    /// rate's calculation item shows them under the mode of the outermost open PI scope. E_FAIL for a line
    /// that holds no rate.
    HRESULT GetLineValues(IFormLine* line, SINGLE_EXPENSE* values);

    /// IOptionalDataInfo: the refresh of optional data that every recalculation runs first. This layer has
    /// nothing to refresh.
    HRESULT RefreshOptionalData() { return S_OK; }

    /// The hook through which a master class could turn a field's text into a note: here the text is emptied
    /// and the answer is false.
    virtual bool AppendNote(IFormLine*, int32_t, std::string& text)
    {
        text.clear();
        return false;
    }

    CPriceIndexState& PriceIndexState() { return m_priceIndex; }

private:
    /// The set-up of a rate after its resources changed, when the base asked.
    void SetUpRateAgain(int32_t rateId, bool ask);

    CPriceIndexState m_priceIndex;
};
