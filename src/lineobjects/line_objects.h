#pragma once

// The objects through which the host reads the lines of a cost table: a rate, the materials, machines and
// labour of a rate, material, machine, transport and coefficient lines. Each reads its record at every call
// and holds counted references to what it reads, so that an object kept after its line or master left the
// table still answers, and answers E_FAIL once its record is gone.

#include "host/external_part.h"
#include "lineobjects/line_object_base.h"

class CExpenseMaster;

namespace lineobjects {

/// The object of a line by its kind; E_FAIL for a kind that has none.
HRESULT CreateLineObject(IExpenseMaster* model, IFormLine* line, IExpDataLine** object);

/// The rate line that a material or machine resource line follows, with the master's external-part
/// calculator bound to it, and the index of the resource's entry there; -1 when there is none.
int FindResourceInRate(IExpenseMaster* model, IFormLine* line, ComPtr<IFormLine>& rateLine,
                       ComPtr<IExternalPartCalculator>& calculator);

/// A returnable material of no base: the rate's quantity times its norm, with the rate's own coefficients on
/// materials when the master asks for them. E_POINTER for no output, E_FAIL for a missing argument.
HRESULT CalcReturnableMaterialQuantity(double* quantity, CQVKMaster* master, IFormLine* rateLine,
                                       const SINGLE_EXPENSE* rate, const EXPENSE_MATERIAL* material);

/// The enumerators over all lines of a master.
HRESULT CreateMaterialEnumerator(IExpenseMaster* model, IEnumExpMaterials** enumerator);
HRESULT CreateMachineEnumerator(IExpenseMaster* model, IEnumExpMachines** enumerator);
HRESULT CreateRateEnumerator(IExpenseMaster* model, IEnumExpenses** enumerator);
HRESULT CreateDataLineEnumerator(IExpenseMaster* model, IEnumExpDataLines** enumerator);

/// The master's flags for materials: enumerate all of them, apply the rate's material coefficient, and
/// count none as accounted.
struct MaterialFlags
{
    bool all = false;
    bool apply = false;
    bool neverAccounted = false;

    static MaterialFlags Of(IExpenseMaster* model);
};

/// Hands out the master's external-part calculator, attached to `rateLine` first: the master has one, which
/// each rate's objects attach to their rate as they are made, so it may stand on another rate by now.
inline HRESULT HandOutCalculator(const ComPtr<IExternalPartCalculator>& held, IFormLine* rateLine,
                                 IExternalPartCalculator** calculator)
{
    if (!calculator)
        return S_OK;
    if (held && rateLine)
        held->SetLine(rateLine);
    *calculator = ComPtr<IExternalPartCalculator>(held).Detach();
    return S_OK;
}

/// A rate line.
class CSingleExpense : public CExpDataCommonImpl<ISingleExpense, IExpDataCommon, IExpDataLine>
{
public:
    CSingleExpense(ComPtr<IExpenseMaster> model, ComPtr<IFormLine> line);

    HRESULT STDMETHODCALLTYPE GetCode(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetDisplayCode(IHostText** text) override { return GetCode(text); }
    HRESULT STDMETHODCALLTYPE GetName(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetUnit(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetPrice(double* price) override;
    HRESULT STDMETHODCALLTYPE GetQuantity(double* quantity) override;
    HRESULT STDMETHODCALLTYPE GetTotal(double* total) override;

    int STDMETHODCALLTYPE GetRateLineID() override { return GetLineID(); }
    int STDMETHODCALLTYPE GetMaterialCount() override;
    int STDMETHODCALLTYPE GetMachineCount() override;
    int STDMETHODCALLTYPE GetLabourCount() override;
    HRESULT STDMETHODCALLTYPE GetText(IHostText** text) override;
    double STDMETHODCALLTYPE GetSalary() override;
    double STDMETHODCALLTYPE GetMachines() override;
    HRESULT STDMETHODCALLTYPE GetExternalPartCalculator(IExternalPartCalculator** calculator) override;
    double STDMETHODCALLTYPE GetMachSalary() override;
    double STDMETHODCALLTYPE GetMaterials() override;
    HRESULT STDMETHODCALLTYPE EnumMaterials(IEnumExpMaterials** materials) override;
    HRESULT STDMETHODCALLTYPE EnumMachines(IEnumExpMachines** machines) override;
    HRESULT STDMETHODCALLTYPE EnumLabourCosts(IEnumExpLabourCosts** labour) override;
    double STDMETHODCALLTYPE GetComponentFactor(int component) override;
    HRESULT STDMETHODCALLTYPE GetTotals(double* salary, double* machines, double* materials) override;

protected:
    SINGLE_EXPENSE* Rate() const { return m_lineData ? m_lineData->GetExpense() : nullptr; }
    SyncIdentity Identity() override { return SyncIdentity::Of(Rate()); }
    bool NarrowLineText() override { return true; }
    /// A unit value as the master's price-index mode shows it.
    virtual double UnitValue(double SINGLE_EXPENSE::*field);

    ComPtr<IExpenseMaster> m_model;
    ComPtr<IExternalPartCalculator> m_calculator;
};

/// One labour entry of a rate, from a copy of its record taken when the object was made.
class CExpLabourCost : public CExpDataCommonImpl<IExpLabourCost, IExpDataCommon, IExpDataLine>
{
public:
    /// For a labour or machinists' labour resource line.
    CExpLabourCost(ComPtr<IExpenseMaster> model, ComPtr<IFormLine> line);
    /// For an entry of a rate's labour array; it wraps no line.
    CExpLabourCost(ComPtr<IExpenseMaster> model, ComPtr<IFormLine> rateLine, const LabourCost& entry);

    HRESULT STDMETHODCALLTYPE GetCode(IHostText** text) override { return TextOut(m_copy.wcCode, text); }
    HRESULT STDMETHODCALLTYPE GetDisplayCode(IHostText** text) override { return GetCode(text); }
    HRESULT STDMETHODCALLTYPE GetName(IHostText** text) override { return TextOut(m_copy.wcName, text); }
    HRESULT STDMETHODCALLTYPE GetUnit(IHostText** text) override { return TextOut(m_copy.wcUnit, text); }
    HRESULT STDMETHODCALLTYPE GetPrice(double* price) override;
    HRESULT STDMETHODCALLTYPE GetQuantity(double* quantity) override;
    HRESULT STDMETHODCALLTYPE GetTotal(double* total) override;

    int STDMETHODCALLTYPE GetPos() override { return m_copy.iPos; }
    double STDMETHODCALLTYPE GetCost() override { return m_copy.dblCost; }
    double STDMETHODCALLTYPE GetAverageGrade() override { return m_copy.dblAverageGrade; }

protected:
    SyncIdentity Identity() override { return SyncIdentity::Of(GetLineExpenseRecord(m_rateLine.Get())); }
    bool NarrowLineText() override { return true; }

    LabourCost m_copy{};
    ComPtr<IExpenseMaster> m_model;
    ComPtr<IFormLine> m_rateLine;
};

/// What the objects of a rate's materials and machines share: the rate line and the entry's index.
template <class Top, class... Answered>
class CRateEntryImpl : public CExpResourceDataImpl<Top, Answered...>
{
public:
    CRateEntryImpl(ComPtr<IFormLine> wrapped, ComPtr<IFormLine> rateLine, int index,
                   ComPtr<IExpenseMaster> model, ComPtr<IExternalPartCalculator> calculator)
        : CExpResourceDataImpl<Top, Answered...>(std::move(wrapped)), m_rateLine(std::move(rateLine)),
          m_index(index), m_model(std::move(model)), m_calculator(std::move(calculator))
    {
    }

    int STDMETHODCALLTYPE GetRateLineID() override { return m_rateLine ? m_rateLine->GetLineID() : -1; }
    HRESULT STDMETHODCALLTYPE GetRateCode(IHostText** text) override
    {
        if (!text)
            return E_POINTER;
        const SINGLE_EXPENSE* rate = GetLineExpenseRecord(m_rateLine.Get());
        return rate ? TextOut(rate->wcCode, text) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE GetQuantity(double* quantity) override
    {
        if (!quantity)
            return E_POINTER;
        const SINGLE_EXPENSE* rate = GetLineExpenseRecord(m_rateLine.Get());
        return rate ? ValueOut(rate->dblQuantity, quantity) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE GetTotal(double*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetExternalPartCalculator(IExternalPartCalculator** calculator) override
    {
        return HandOutCalculator(m_calculator, m_rateLine.Get(), calculator);
    }
    HRESULT STDMETHODCALLTYPE GetRateLineObject(int* value) override
    {
        return m_rateLine ? m_rateLine->GetDefiner(reinterpret_cast<int32_t*>(value)) : E_FAIL;
    }

protected:
    SyncIdentity Identity() override { return SyncIdentity::Of(GetLineExpenseRecord(m_rateLine.Get())); }
    bool NarrowLineText() override { return true; }

    ComPtr<IFormLine> m_rateLine;
    int m_index;
    ComPtr<IExpenseMaster> m_model;
    ComPtr<IExternalPartCalculator> m_calculator;
};

/// One material entry of a rate, shown by the material resource line that follows the rate, if any.
class CExpMaterial : public CRateEntryImpl<IExpMaterial, IExpResourceData, IExpDataCommon, IExpDataLine>
{
public:
    CExpMaterial(ComPtr<IFormLine> rateLine, int index, bool apply, bool neverAccounted,
                 ComPtr<IExpenseMaster> model, ComPtr<IExternalPartCalculator> calculator);

    HRESULT STDMETHODCALLTYPE GetCode(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetDisplayCode(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetName(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetUnit(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetPrice(double* price) override;

    HRESULT STDMETHODCALLTYPE MarkOldDBID(int flag) override;
    int STDMETHODCALLTYPE GetPos() override;
    double STDMETHODCALLTYPE GetRate() override;
    HRESULT STDMETHODCALLTYPE GetCalcQuantity(double* quantity) override;
    HRESULT STDMETHODCALLTYPE GetCalcPrice(double* price, double factor) override;
    HRESULT STDMETHODCALLTYPE GetCalcTotal(double* total, double factor) override;

    double STDMETHODCALLTYPE GetTotalQuantity() override;
    double STDMETHODCALLTYPE GetQuantityFactor() override;
    int STDMETHODCALLTYPE IsAccounted() override;
    int STDMETHODCALLTYPE GetStatus() override;
    HRESULT STDMETHODCALLTYPE ApplyIndexFactors(double* value) override;
    int STDMETHODCALLTYPE Reserved40() override { return 0; }

protected:
    EXPENSE_MATERIAL* Entry() const;
    IFormLine* TextLine() override { return m_line.Get(); }

    bool m_apply;
    bool m_neverAccounted;
};

/// A rate that the host is to see as one material: a rate of material cost only.
class CExpMaterialSingle : public CExpResourceDataImpl<IExpMaterial, IExpDataCommon, IExpDataLine>
{
public:
    CExpMaterialSingle(ComPtr<IExpenseMaster> model, ComPtr<IFormLine> rateLine,
                       ComPtr<IExternalPartCalculator> calculator);

    HRESULT STDMETHODCALLTYPE GetCode(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetDisplayCode(IHostText** text) override { return GetCode(text); }
    HRESULT STDMETHODCALLTYPE GetName(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetUnit(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetPrice(double* price) override;
    HRESULT STDMETHODCALLTYPE GetQuantity(double* quantity) override;
    HRESULT STDMETHODCALLTYPE GetTotal(double* total) override;

    int STDMETHODCALLTYPE GetRateLineID() override { return GetLineID(); }
    HRESULT STDMETHODCALLTYPE GetRateCode(IHostText** text) override { return GetCode(text); }

    HRESULT STDMETHODCALLTYPE GetExternalPartCalculator(IExternalPartCalculator** calculator) override;
    HRESULT STDMETHODCALLTYPE GetRateLineObject(int* value) override;
    double STDMETHODCALLTYPE GetTotalQuantity() override;
    double STDMETHODCALLTYPE GetQuantityFactor() override;
    int STDMETHODCALLTYPE IsAccounted() override { return 0; }
    int STDMETHODCALLTYPE GetStatus() override { return 0; }
    HRESULT STDMETHODCALLTYPE ApplyIndexFactors(double*) override { return S_FALSE; }
    int STDMETHODCALLTYPE Reserved40() override { return 1; }

protected:
    SINGLE_EXPENSE* Rate() const { return m_lineData ? m_lineData->GetExpense() : nullptr; }
    /// The identity of the rate's own record: the rate line holds no material record.
    SyncIdentity Identity() override { return SyncIdentity::Of(Rate()); }
    bool NarrowLineText() override { return true; }

    ComPtr<IExpenseMaster> m_model;
    ComPtr<IExternalPartCalculator> m_calculator;
};

/// A material line.
class CExpMaterialLine : public CExpResourceDataImpl<IExpMaterial, IExpDataCommon, IExpDataLine>
{
public:
    CExpMaterialLine(ComPtr<IExpenseMaster> model, ComPtr<IFormLine> line, bool neverAccounted);

    HRESULT STDMETHODCALLTYPE GetCode(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetDisplayCode(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetName(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetUnit(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetPrice(double* price) override;
    HRESULT STDMETHODCALLTYPE GetQuantity(double* quantity) override;
    HRESULT STDMETHODCALLTYPE GetTotal(double* total) override;

    int STDMETHODCALLTYPE GetRateLineID() override { return GetLineID(); }
    HRESULT STDMETHODCALLTYPE GetRateCode(IHostText** text) override;

    HRESULT STDMETHODCALLTYPE GetExternalPartCalculator(IExternalPartCalculator** calculator) override;
    HRESULT STDMETHODCALLTYPE GetRateLineObject(int* value) override;
    double STDMETHODCALLTYPE GetTotalQuantity() override;
    double STDMETHODCALLTYPE GetQuantityFactor() override;
    int STDMETHODCALLTYPE IsAccounted() override;
    int STDMETHODCALLTYPE GetStatus() override;
    HRESULT STDMETHODCALLTYPE ApplyIndexFactors(double*) override { return S_FALSE; }
    int STDMETHODCALLTYPE Reserved40() override { return 1; }

protected:
    CHeldRecord<EXP_MATERIAL2> Record() const { return LineRecord<EXP_MATERIAL2>(); }
    SyncIdentity Identity() override { return SyncIdentity::Of(Record().Through(&EXP_MATERIAL2::guidID)); }

    ComPtr<IExpenseMaster> m_model;
    bool m_neverAccounted;
};

/// One machine entry of a rate, shown by the machine resource line that follows the rate, if any.
class CExpMachine : public CRateEntryImpl<IExpMachine, IExpResourceData, IExpDataCommon, IExpDataLine>
{
public:
    CExpMachine(ComPtr<IFormLine> rateLine, int index, ComPtr<IExpenseMaster> model,
                ComPtr<IExternalPartCalculator> calculator);

    HRESULT STDMETHODCALLTYPE GetCode(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetDisplayCode(IHostText** text) override { return GetCode(text); }
    HRESULT STDMETHODCALLTYPE GetName(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetUnit(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetPrice(double* price) override;

    int STDMETHODCALLTYPE GetPos() override;
    double STDMETHODCALLTYPE GetRate() override;
    HRESULT STDMETHODCALLTYPE GetCalcQuantity(double* quantity) override;
    HRESULT STDMETHODCALLTYPE GetCalcPrice(double* price, double factor) override;
    HRESULT STDMETHODCALLTYPE GetCalcTotal(double* total, double factor) override;

    int STDMETHODCALLTYPE GetOldDBID() override;
    double STDMETHODCALLTYPE GetTotalQuantity() override;
    int STDMETHODCALLTYPE Reserved37() override { return 1; }
    int STDMETHODCALLTYPE Reserved38() override { return 1; }
    HRESULT STDMETHODCALLTYPE ApplyIndexFactors(double* value) override;
    int STDMETHODCALLTYPE Reserved40() override { return 0; }
    HRESULT STDMETHODCALLTYPE GetMachSalary(double* salary) override;
    HRESULT STDMETHODCALLTYPE GetCalcValue7(double* value) override;
    HRESULT STDMETHODCALLTYPE SetMachSalary(double salary) override;

protected:
    EXPENSE_MACHINE* Entry() const;
    /// Reads or writes the machinists' wage in the master's wage lists.
    virtual HRESULT CallMachSalary(bool write, double* value);
    IFormLine* TextLine() override { return m_line ? m_line.Get() : m_rateLine.Get(); }
};

/// A machine line.
class CExpMachineLine : public CExpResourceDataImpl<IExpMachine, IExpDataCommon, IExpDataLine>
{
public:
    CExpMachineLine(ComPtr<IExpenseMaster> model, ComPtr<IFormLine> line);

    HRESULT STDMETHODCALLTYPE GetCode(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetDisplayCode(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetName(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetUnit(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetPrice(double* price) override;
    HRESULT STDMETHODCALLTYPE GetQuantity(double* quantity) override;
    HRESULT STDMETHODCALLTYPE GetTotal(double* total) override;

    HRESULT STDMETHODCALLTYPE GetRateCode(IHostText** text) override { return GetCode(text); }

    int STDMETHODCALLTYPE GetOldDBID() override;
    HRESULT STDMETHODCALLTYPE GetExternalPartCalculator(IExternalPartCalculator** calculator) override;
    HRESULT STDMETHODCALLTYPE GetRateLineObject(int* value) override;
    double STDMETHODCALLTYPE GetTotalQuantity() override;
    int STDMETHODCALLTYPE Reserved37() override;
    int STDMETHODCALLTYPE Reserved38() override;
    HRESULT STDMETHODCALLTYPE ApplyIndexFactors(double*) override { return S_FALSE; }
    int STDMETHODCALLTYPE Reserved40() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetMachSalary(double* salary) override;
    HRESULT STDMETHODCALLTYPE GetCalcValue7(double* value) override;
    HRESULT STDMETHODCALLTYPE SetMachSalary(double salary) override;

protected:
    CHeldRecord<EXP_MACHINE2> Record() const { return LineRecord<EXP_MACHINE2>(); }
    SyncIdentity Identity() override { return SyncIdentity::Of(Record().Through(&EXP_MACHINE2::guidID)); }

    ComPtr<IExpenseMaster> m_model;
};

/// A transport, loading or unloading line.
class CExpTransportLoadUnLoadLine
    : public CExpDataCommonImpl<IExpTransportLoadUnLoad, IExpDataCommon, IExpDataLine>
{
public:
    CExpTransportLoadUnLoadLine(ComPtr<IExpenseMaster> model, ComPtr<IFormLine> line);

    HRESULT STDMETHODCALLTYPE GetCode(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetDisplayCode(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetName(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetUnit(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetPrice(double* price) override;
    HRESULT STDMETHODCALLTYPE GetQuantity(double* quantity) override;
    HRESULT STDMETHODCALLTYPE GetTotal(double* total) override;

    int STDMETHODCALLTYPE GetStatus() override;
    HRESULT STDMETHODCALLTYPE GetRate(double* rate) override;
    HRESULT STDMETHODCALLTYPE GetRateTotal(double* total) override;
    HRESULT STDMETHODCALLTYPE SetRate(double rate) override;

protected:
    CHeldRecord<EXP_MATERIAL2> Record() const { return LineRecord<EXP_MATERIAL2>(); }
    SyncIdentity Identity() override { return SyncIdentity::Of(Record().Through(&EXP_MATERIAL2::guidID)); }

    ComPtr<IExpenseMaster> m_model;
};

/// A line of coefficients.
class CExpFactorLine : public CExpDataLineImpl<IExpFactor, IExpDataLine>
{
public:
    explicit CExpFactorLine(ComPtr<IFormLine> line) : CExpDataLineImpl(std::move(line)) {}

    HRESULT STDMETHODCALLTYPE GetValue(double* value, int unused) override;
};

} // namespace lineobjects
