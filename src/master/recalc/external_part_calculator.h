#pragma once

// The external-part calculators that a master lends out: attached to one rate line of the master, they
// apply the rate's external-part coefficients to a cost value and round as the master does.

#include "host/external_part.h"
#include "host/host_line.h"
#include "platform/com_object.h"

class CExpenseMaster;

/// The plain calculator. It holds no reference on its master: the master owns it, and detaches it from
/// itself when it goes, after which every operation answers E_FAIL. Only a master makes one (see `CBIEPC`),
/// so that none can outlive its master still pointing at it.
class CCommonExternalPartCalculator : public ComObject<IExternalPartCalculator>
{
public:
    HRESULT STDMETHODCALLTYPE SetLine(IFormLine* line) override;
    HRESULT STDMETHODCALLTYPE ApplyFactors(double* value, int component) override;
    HRESULT STDMETHODCALLTYPE Reserved5(void*, void*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ApplyFactors2(double* value, int component) override
    {
        return ApplyFactors(value, component);
    }
    HRESULT STDMETHODCALLTYPE Reserved7(void*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ApplyFactorsUnrounded(double* value, int component) override;
    HRESULT STDMETHODCALLTYPE RoundMoney(double* value) override;
    HRESULT STDMETHODCALLTYPE RoundNumber(double* value) override;
    HRESULT STDMETHODCALLTYPE Reserved11(int) override { return 1; }

    /// Lets the attached line go; answers E_FAIL.
    virtual HRESULT Detach();
    /// The master is going: the calculator forgets it and its line.
    void DetachFromMaster();

protected:
    explicit CCommonExternalPartCalculator(CExpenseMaster& master) : m_master(&master) {}

    CExpenseMaster* Master() const { return m_master; }
    IFormLine* Line() const { return m_line.Get(); }
    /// The product of the type-38 coefficients for a component, rounded to the unit money digits after each
    /// when asked: 0 when one applied, 1 when none did.
    HRESULT Apply(double* value, int component, bool roundEachStep);
    /// Whether master property 260 ("IterationRound") is 1.
    bool IsIterationRound() const;
    HRESULT RoundToUnitDigits(double* value);

private:
    CExpenseMaster* m_master;
    ComPtr<IUnknown> m_held;
    ComPtr<IFormLine> m_line;
};

/// The calculator that the master creates at construction and hands out. It caches, per attached rate,
/// whether the rate's unit values are rounded once and whether the master rounds after each step.
class CBIEPC final : public CCommonExternalPartCalculator
{
public:
    /// What only a master can give: it makes its calculator and detaches it from itself when it goes.
    class MasterKey
    {
        friend class CExpenseMaster;
        explicit MasterKey() = default;
    };

    CBIEPC(CExpenseMaster& master, MasterKey) : CCommonExternalPartCalculator(master) {}

    HRESULT STDMETHODCALLTYPE SetLine(IFormLine* line) override;
    HRESULT STDMETHODCALLTYPE ApplyFactors(double* value, int component) override;
    HRESULT STDMETHODCALLTYPE RoundMoney(double* value) override;
    HRESULT Detach() override;

    /// Whether the attached rate's unit values need one rounding: when any of its coefficients or of its
    /// external-part products differs from 1, or property MachLabourCost34 is set, as the "RoundUpSingle"
    /// option says.
    bool IsSingleRoundingNeeded();

private:
    bool m_singleRounding = false;
    bool m_iterationRound = false;
};
