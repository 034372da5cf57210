#pragma once

// The line objects of the MO and MTSN masters. A material object stands for a material line of its own or
// for one material of a rate; in the second case it reads the material's record from the resource line
// that shows it under the rate, when there is one, and takes the quantity and the identity from the rate.
// The MO and the MTSN object differ in a few answers: the resource mark, the total and the index factors of
// the resources that are not accounted.

#include "host/expense_factor.h"
#include "host/external_part.h"
#include "lineobjects/line_objects.h"
#include "lineobjects/line_walk.h"

#include <functional>

namespace lineobjects {

/// The product over a line's coefficient records of what `multiplier` takes of each (1.0 for a record it
/// passes over). Records are read into fresh coefficients, by GetFactor or with `secondRead` by the list's
/// second read, and only reads that succeed count. 1.0 for a null line or one without a coefficient list;
/// `hasList` tells which.
double FactorProduct(IFormLine* line, bool secondRead,
                     const std::function<double(const EXPENSE_FACTOR&)>& multiplier, bool* hasList = nullptr);

/// К of a coefficient that acts on the direct cost as a whole, else `component` of it.
double DirectOr(const EXPENSE_FACTOR& factor, double EXPENSE_FACTOR::*component);

/// What tells the MO and the MTSN material apart.
enum class MaterialFamily
{
    MO,
    MTSN,
};

/// A material line, or a material of a rate shown by the resource line under it.
template <MaterialFamily Family, class... Answered>
class CFamilyMaterialImpl : public CExpDataCommonImpl<IExpMaterial, Answered...>
{
    using Base = CExpDataCommonImpl<IExpMaterial, Answered...>;

public:
    /// `line` is a material line (with index -1 and no calculator) or a rate line with the index of one of
    /// its materials. The coefficient choice is accepted for the callers' sake and not used.
    CFamilyMaterialImpl(ComPtr<IFormLine> line, int index, bool withCoefficients,
                        ComPtr<IExpenseMaster> model, ComPtr<IExternalPartCalculator> calculator);

    int STDMETHODCALLTYPE GetLineID() override { return this->m_line ? this->m_line->GetLineID() : 0; }
    HRESULT STDMETHODCALLTYPE CreateSyncId(int kind) override;

    HRESULT STDMETHODCALLTYPE GetCode(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetDisplayCode(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetName(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetUnit(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetPrice(double* price) override;
    HRESULT STDMETHODCALLTYPE GetQuantity(double* quantity) override;
    HRESULT STDMETHODCALLTYPE GetTotal(double* total) override;

    int STDMETHODCALLTYPE GetRateLineID() override;
    HRESULT STDMETHODCALLTYPE GetRateCode(IHostText** code) override;
    int STDMETHODCALLTYPE Reserved26() override;
    HRESULT STDMETHODCALLTYPE MarkOldDBID(int mark) override;
    int STDMETHODCALLTYPE GetPos() override;
    double STDMETHODCALLTYPE GetRate() override;
    HRESULT STDMETHODCALLTYPE GetCalcQuantity(double* quantity) override;
    HRESULT STDMETHODCALLTYPE GetCalcPrice(double* price, double factor) override;
    HRESULT STDMETHODCALLTYPE GetCalcTotal(double* total, double factor) override;

    HRESULT STDMETHODCALLTYPE GetExternalPartCalculator(IExternalPartCalculator** calculator) override;
    HRESULT STDMETHODCALLTYPE GetRateLineObject(int* definer) override;
    double STDMETHODCALLTYPE GetTotalQuantity() override;
    double STDMETHODCALLTYPE GetQuantityFactor() override;
    int STDMETHODCALLTYPE IsAccounted() override;
    int STDMETHODCALLTYPE GetStatus() override;
    HRESULT STDMETHODCALLTYPE ApplyIndexFactors(double* value) override;
    int STDMETHODCALLTYPE Reserved40() override { return m_rateLine ? 0 : 1; }

protected:
    /// The material part of the record: the line's own, or the rate's entry when there is no line.
    EXPENSE_MATERIAL* Material() const;
    /// The line's own record, which alone carries quantity, total and identity.
    EXP_MATERIAL* LineMaterial() const;
    /// The rate's entry at the object's index.
    EXPENSE_MATERIAL* RateEntry() const;
    SINGLE_EXPENSE* Rate() const { return m_rateData ? m_rateData->GetExpense() : nullptr; }
    SyncIdentity Identity() override;

    ComPtr<IExpenseMaster> m_model;
    ComPtr<IFormLine> m_rateLine;
    ComPtr<IExpenseLineData> m_rateData;
    ComPtr<IExternalPartCalculator> m_calculator;
    int m_index;
};

/// The MO material, created by the MO master-wide enumerator. It reads and writes the resource mark.
class CExpMaterialMO final : public CFamilyMaterialImpl<MaterialFamily::MO, IExpDataCommon, IExpDataLine>
{
public:
    using CFamilyMaterialImpl::CFamilyMaterialImpl;
};

/// The MTSN material. It answers IExpResourceData only while it stands for a material of a rate.
class CExpMaterialMTSN final
    : public CFamilyMaterialImpl<MaterialFamily::MTSN, IExpResourceData, IExpDataCommon, IExpDataLine>
{
public:
    using CFamilyMaterialImpl::CFamilyMaterialImpl;

    IUnknown* FindInterface(REFIID iid) override;
};

/// The MTSN rate: its total leaves out the resources shown apart under it.
class CSingleExpenseMTSN final : public CSingleExpense
{
public:
    using CSingleExpense::CSingleExpense;

    HRESULT STDMETHODCALLTYPE GetTotal(double* total) override;
};

/// The object of a line of the MTSN master: its rates, materials and material resources have objects of
/// their own, every other kind the standard one. E_FAIL for a resource line whose rate is not found.
HRESULT CreateLineObjectMTSN(IExpenseMaster* model, IFormLine* line, IExpDataLine** object);

/// The materials of an MTSN master, in table order; `skipAccounted` leaves out the accounted materials of
/// the resource lines.
HRESULT CreateMaterialEnumeratorMTSN(IExpenseMaster* model, bool skipAccounted,
                                     IEnumExpMaterials** enumerator);

} // namespace lineobjects
