#pragma once

// The operations of the master's secondary interfaces that a master class answers in its own way. The
// object that implements an interface forwards these to the master; everything else of the interface it
// answers itself.

#include <windows.h>

#include <cstdint>

struct EXPENSE_FACTOR;
struct ICoefficient;
struct IFormLine;
struct IHostPropertySheet;
struct IExpenseMaster;
struct IEnumExpMaterials;
struct IExpDataLine;
struct CHILD_MASTER_REF;
template <class T>
struct CountedArray;

class CInterfaceHooks
{
public:
    /// ISupportErrorInfo.
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID) { return S_FALSE; }

    /// ITransForm: the formula field of a transformation kind.
    virtual HRESULT MapLineType(int32_t, int32_t*) { return E_NOTIMPL; }
    virtual HRESULT MapLineTypeEx(int32_t, int32_t*, int32_t, int32_t) { return E_NOTIMPL; }

    /// ICmltSpecificCalc: the number in the field of the line's category that the second mapping gives for
    /// `column`; -1 and the mapping's answer when there is none (specific_calc.cpp).
    virtual HRESULT GetMappedValueEx(double* value, IFormLine* line, int column);
    /// ICmltSpecificCalc: the number in the field of the line's category that the first mapping gives (a
    /// resource's quantity); -1 and the mapping's answer when there is none.
    virtual HRESULT GetMappedTypeValue(double* value, IFormLine* line);

    /// IExpenseMasterCopyTune: S_FALSE for the masters of kinds 2, 4 and 8.
    virtual HRESULT CopyTuneReserved3();
    virtual HRESULT CopyTuneReserved4() { return S_FALSE; }

    /// ICalcContextSetup: hands the context to every priced line; E_POINTER for none, E_FAIL for a table
    /// without lines.
    virtual HRESULT SetLinesCalcContext(IUnknown* context);

    /// IJobKindModule: the total of a pair of job kinds (each key points to a job-kind id) for an amount
    /// type; 0.0 when `skip` points to a non-zero value, E_FAIL for a type that has no such total.
    virtual HRESULT GetJobKindTotalByType(const int* indexingKey, const int* indirectKey, int type,
                                          double* total, const int* skip);

    /// IResumptiveExpenseMaster: gathers the lines of child estimates into the table; bit 0 of `flags` merges
    /// the positions of the listed children into its groups, else it sums the estimates grouped with its
    /// form (child_estimates.cpp).
    virtual HRESULT CollectChildData(int flags, const CountedArray<CHILD_MASTER_REF>* children);

    /// IExpMastersActCorrection: empties the formula of the field that shows each priced line's
    /// transformation formula (of every field of such a line when the master has no ITransForm); S_OK, E_FAIL
    /// when the master gives no enumerator of its lines.
    virtual HRESULT ClearFormulaFields();

    /// IExpenseMaster::RenumberLines: the lines under each rate name it again (master/persist/
    /// compatible_data.h).
    virtual HRESULT RenumberLines();
    /// IExpenseMaster::IsMachineLine: whether lines of the type id are the master's machine lines.
    virtual bool IsMachineLineType(int32_t type);
    /// IExpenseMaster::IsMachineResourceLine: whether lines of the type id show a machine of the rate above
    /// them.
    virtual bool IsMachineResourceLineType(int32_t type);

    /// IExpMasterExchangeSource::GetLineItemIds: the ids of the lines that belong to the rate line of the
    /// id, for an exchange between masters (exchange_source.cpp). E_POINTER without `ids`, E_INVALIDARG when
    /// the id names no rate.
    virtual HRESULT GetLineItemIds(int32_t lineId, CountedArray<int>* ids);

    /// ICmltSpecificCalc::GetComponentFactors: the correction, winter and common multipliers of a line's
    /// component; E_NOTIMPL here.
    virtual HRESULT GetComponentFactors(double*, double*, double*, IFormLine*) { return E_NOTIMPL; }

    /// IFactorsKZList::Reserved5: 0 in masters that round current and basic indirect-cost rates apart.
    virtual int32_t FactorsKZListReserved5() { return 1; }

    /// IExpenseMaster: the enumerator of the table's materials and the object of a line, made for `model`,
    /// the master's own line model (line_model.cpp).
    virtual HRESULT EnumMaterials(IExpenseMaster* model, IEnumExpMaterials** materials);
    virtual HRESULT CreateExpDataLine(IExpenseMaster* model, IFormLine* line, IExpDataLine** object);

    // IQVCoeffToolbarData: what the coefficient toolbar offers of a line (master/jobkinds/coeff_toolbar.cpp).
    /// OpenFactorsDialog: S_OK where the toolbar opens the coefficients page, else what it answers instead.
    virtual HRESULT ToolbarFactorsDialog() { return S_OK; }
    /// The master that the coefficients page of the toolbar works for in the mode of the MTSN norms: none.
    virtual IUnknown* FactorsPageMtsnMaster() { return nullptr; }
    /// IsUserFactorType: whether the user edits coefficients like the record on the toolbar: kinds 0, 7,
    /// 15 and 16.
    virtual bool IsToolbarUserFactor(const EXPENSE_FACTOR& factor);
    /// RemoveLineFactor: the list that the toolbar removes a coefficient of the line from: the line's own.
    /// E_NOINTERFACE for a line without one.
    virtual HRESULT ToolbarFactorList(IFormLine* line, ICoefficient** list);
    /// GetLineTag and SetLineTag: whether the toolbar reads and sets the definer of the line: rates, lines
    /// of coefficients and the lines priced by their own record.
    virtual bool HasToolbarDefiner(IFormLine* line);
    /// IsFactorListLine: whether the toolbar edits the coefficients of the line: rates and lines of
    /// coefficients.
    virtual bool IsToolbarFactorListLine(IFormLine* line);
    /// GetNewFactorTemplate: whether a new coefficient keeps the type, name and reason the caller gave it
    /// (a winter coefficient always does): no.
    virtual bool ToolbarTemplateKeepsTexts() { return false; }
    /// EditLineFactors: puts the page for the coefficients of the lines into the host's sheet; E_INVALIDARG
    /// without a sheet, a line or its id, E_FAIL for a first line without a list of coefficients.
    virtual HRESULT EditToolbarLineFactors(IHostPropertySheet* sheet, UINT count, const int* lineIds,
                                           int value);

protected:
    CInterfaceHooks() = default;
    ~CInterfaceHooks() = default;
};
