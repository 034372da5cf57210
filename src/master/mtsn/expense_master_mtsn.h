#pragma once

// The expense master of the MTSN norms. Every rate line is followed by its result rows: the components of
// the rate (wages, machines, machinists' wages, materials), overhead and profit on workers' and on
// machinists' wages, the rate's labour and its total. Their values live in blocks of their own
// (mtsn_blocks.h), and the rate's coefficients are spread over them by group (IExpenseMasterMTSN). No
// registered class creates the master; the regional master derives from it.

#include "host/expense_factor.h"
#include "host/host_ids.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/zevu/expense_master_pi.h"

#include <vector>

class CLineKindTable;

class CExpenseMasterMTSNNew : public CExpenseMasterPI
{
public:
    static constexpr char kObjectName[] = "ExpenseMasterMTSN";

    explicit CExpenseMasterMTSNNew(const char* objectName = kObjectName);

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

    // The line objects of the master's lines (mtsn_line_model.cpp).
    /// The MTSN enumerator of materials, accounted resource lines included.
    HRESULT EnumMaterials(IExpenseMaster* model, IEnumExpMaterials** materials) override;
    /// The MTSN objects of rates, materials and material resources, the standard ones of other lines.
    HRESULT CreateExpDataLine(IExpenseMaster* model, IFormLine* line, IExpDataLine** object) override;

    // New lines (mtsn_result_rows.cpp): the rows of a rate as the host inserts them. Each answers false for
    // a null line or one with no rate above it, and takes the rate's definer.
    /// A rate from the base, then the block of rows that follows it (AddRateSpecialLines).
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

    /// The block of rows after a rate line (mtsn_rate_block.cpp), their coefficients seeded from the
    /// indexation records of the rate's code. True when the whole block was made.
    virtual bool AddRateSpecialLines(IFormLine* rateLine);
    /// The text of the document's index base (form property 308).
    std::string IndexBaseText() const { return FormPropertyText(FormProperty::IndexBase); }

    // The blocks of the lines (mtsn_blocks.h): pointers into the line's own data, null where it has none.
    virtual COMPONENT_DATA* GetComponentData(IFormLine* line) { return FindComponentData(line); }
    virtual COST_PROFIT_DATA* GetSpecialLineData(IFormLine* line) { return FindSpecialLineData(line); }
    virtual COMPONENT_DATA* GetComponentDataFirst(IFormLine* line) { return FindComponentDataFirst(line); }
    virtual COMPONENT_DATA* GetComponentDataSecond(IFormLine* line) { return FindComponentDataSecond(line); }
    virtual EXP_MATERIAL* GetExpMaterial(IFormLine* line) { return FindExpMaterial(line); }
    virtual EXP_MATERIAL* GetLineExpMaterial(IFormLine* line) { return FindExpMaterial(line); }
    virtual EXP_MATERIAL2* GetExpMaterial2(IFormLine* line) { return FindExpMaterial2(line); }

    // The arithmetic of the components.
    /// The component's total from its price and coefficients; nothing for a line without a component.
    virtual void RecalcComponentTotal(IFormLine* line);
    /// A resource line's component from its resource record (block 0) and its quantity; nothing unless the
    /// line has both blocks.
    virtual void UpdateComponentFromResource(IFormLine* line);

    // The coefficients of a rate spread over its rows (mtsn_factor_groups.cpp), for IExpenseMasterMTSN.
    /// Sorts the records into the six groups by name and writes the groups' multipliers into the rows of the
    /// rate. 1; 0 for a null list or line.
    virtual int32_t ApplyLineFactors(const std::vector<EXPENSE_FACTOR>* factors, IFormLine* rateLine);
    /// The six groups as the rows of the rate hold them. 1; 0 for a null line or list, or a line that is no
    /// rate.
    virtual int32_t GetLineFactors(IFormLine* rateLine, std::vector<EXPENSE_FACTOR>* factors);

    /// The steps that a row of the rate takes after its overhead or profit changed, and after the rate's
    /// total did: nothing here, for a master class.
    virtual bool AfterCostProfitLineChange(IFormLine*) { return true; }
    virtual bool AfterExpTotalLineChange(IFormLine*) { return true; }
    /// Takes a component's price from the rate it belongs to, and its total anew. True when read.
    virtual bool ReadComponentPriceFromRate(IFormLine* line);

    /// The materials under the rate take a winter rise of materials, and, `withFactors`, the recalculation
    /// value of materials.
    void ApplyWinterMaterials(IFormLine* rateLine, double winterRise, bool withFactors, double recalculation);
    /// Rounds to the master's money digits.
    double RoundMoney(double value);
    /// The bit of the calculation flags with which a resource's component is rounded step by step.
    static constexpr uint32_t kRoundedComponentsFlag = 0x80000000u;

    /// The text of the MTSN norms that the reference database is asked with.
    static constexpr char kNormsCode[] = "MTCH";
};

/// The MTSN master's table of line kinds, which the regional master starts from.
const CLineKindTable& MtsnLineKinds();
