#pragma once

// IQVCoeffToolbarData: the host's coefficient toolbar, on one line of the table at a time.

#include "host/coefficient_interfaces.h"
#include "master/expense/expense_master.h"

class CCoeffToolbar final : public ComPart<IQVCoeffToolbarData>
{
public:
    CCoeffToolbar(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    HRESULT STDMETHODCALLTYPE HasLineFactors(int lineId) override;
    HRESULT STDMETHODCALLTYPE CanLineHaveFactors(int lineId) override;
    HRESULT STDMETHODCALLTYPE GetLineUserFactor(int lineId, EXPENSE_FACTOR* factor) override;
    HRESULT STDMETHODCALLTYPE SetLineUserFactor(int lineId, const EXPENSE_FACTOR* factor) override;
    HRESULT STDMETHODCALLTYPE GetLineTag(int lineId, int* tag) override;
    HRESULT STDMETHODCALLTYPE SetLineTag(int lineId, int tag) override;
    HRESULT STDMETHODCALLTYPE IsFactorListLine(int lineId) override;
    HRESULT STDMETHODCALLTYPE EditLineFactors(IHostPropertySheet* sheet, UINT count, const int* lineIds,
                                              int value) override;
    HRESULT STDMETHODCALLTYPE OpenFactorsDialog(
        IHostPropertySheet* sheet, UINT providerCount, IUnknown** providers, UINT factorCount,
        const EXPENSE_FACTOR* factors, UINT count1, const EXPENSE_FACTOR* group1, UINT count2,
        const EXPENSE_FACTOR* group2, UINT count3, const EXPENSE_FACTOR* group3, UINT count4,
        const EXPENSE_FACTOR* group4, int value14, LPCWSTR text1, int value16, int value17, LPCWSTR text2,
        int value19, LPCWSTR text3, const CountedArray<_FACTORKZCALC>* currentFactorsKZ,
        const CountedArray<_FACTORKZCALC>* baseFactorsKZ, int quickApply, void* owner) override;
    HRESULT STDMETHODCALLTYPE GetNewFactorTemplate(int lineId, EXPENSE_FACTOR* factor) override;
    HRESULT STDMETHODCALLTYPE GetLineFactorList(int lineId, ICoefficient** list) override;
    int STDMETHODCALLTYPE GetLineFactorCount(int lineId) override;
    int STDMETHODCALLTYPE IsAvailable() override { return 1; }
    /// 0 when the coefficient was inserted, -1 when it was not.
    int STDMETHODCALLTYPE InsertLineFactor(int lineId, int position, const EXPENSE_FACTOR* factor,
                                           int unused) override;
    int STDMETHODCALLTYPE RemoveLineFactor(int lineId, int index) override;
    HRESULT STDMETHODCALLTYPE GetLineFactor(int lineId, int index, EXPENSE_FACTOR* factor,
                                            int* foundIndex) override;
    HRESULT STDMETHODCALLTYPE ReplaceLineFactor(int lineId, int index, const EXPENSE_FACTOR* factor) override;
    HRESULT STDMETHODCALLTYPE GetLineMasterID(int lineId, int* masterId) override;
    HRESULT STDMETHODCALLTYPE IsUserFactorType(const EXPENSE_FACTOR* factor) override;

private:
    ComPtr<IFormLine> Line(int lineId) const;
    /// Rates and lines of coefficients.
    bool HasFactorList(IFormLine* line) const;
    /// The coefficient list of a line that has one (HasFactorList); null for any other line, or a null one.
    ComPtr<ICoefficient> FactorListOf(IFormLine* line) const;
    /// Those and the free material, machine, transport and loading lines.
    bool IsPriced(IFormLine* line) const;
    /// The derived lists of the form own the coefficients.
    bool IsLocked() const;

    CExpenseMaster& m_master;
};
