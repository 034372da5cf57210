#include "lineobjects/mtsn/factor_wrappers.h"

#include "common/numbers.h"
#include "common/text.h"
#include "host/coefficient_interfaces.h"
#include "host/expense_factor.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "lineobjects/line_walk.h"
#include "master/expense/line_kinds.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/line_factor_components.h"
#include "master/mtsn/expense_master_mtsn.h"

#include <cstring>
#include <vector>

namespace lineobjects {

namespace {

constexpr int32_t kRateCapabilities = 1023;
constexpr int32_t kComponentCapabilities = 12;

bool SameText(const wchar_t* text, const wchar_t* other, size_t size)
{
    return std::wcsncmp(text, other, size) == 0;
}

/// Equal field for field, texts exactly, numbers without tolerance.
bool SameFactor(const EXPENSE_FACTOR& a, const EXPENSE_FACTOR& b)
{
    return SameText(a.wcCode, b.wcCode, std::size(a.wcCode)) &&
           SameText(a.wcName, b.wcName, std::size(a.wcName)) &&
           SameText(a.wcReason, b.wcReason, std::size(a.wcReason)) && a.cbSize == b.cbSize &&
           a.iDefiner == b.iDefiner && a.dblReserved == b.dblReserved && a.iType == b.iType &&
           a.dwFlags == b.dwFlags && a.dblMachLC == b.dblMachLC && a.dblDir == b.dblDir &&
           a.dblSal == b.dblSal && a.dblMach == b.dblMach && a.dblMat == b.dblMat && a.dblLC == b.dblLC &&
           a.dblMachSal == b.dblMachSal && a.dblMat2 == b.dblMat2 && a.fSingle == b.fSingle;
}

bool SameFactors(const std::vector<EXPENSE_FACTOR>& a, const std::vector<EXPENSE_FACTOR>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameFactor(a[i], b[i]))
            return false;
    return true;
}

ComPtr<IExpenseMaster> ModelOf(CExpenseMasterMTSNNew& master)
{
    return QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&master));
}

/// A fresh coefficient of a component multiplier: per component, every multiplier 1.0.
EXPENSE_FACTOR ComponentFactor(int type, const wchar_t* name)
{
    EXPENSE_FACTOR factor = MakeFactorReadDefaults();
    factor.iType = type;
    CopyText(factor.wcName, name);
    return factor;
}

/// What every wrapper shares: the master, the line, the notice and the operations that read a list alike.
class CFactorWrapperBase : public ComObject<ICoefficient, ErrorInfoFor<ICoefficient>>
{
public:
    HRESULT STDMETHODCALLTYPE ReadFactor(int32_t index, EXPENSE_FACTOR* factor) override
    {
        return GetFactor(index, factor);
    }
    HRESULT STDMETHODCALLTYPE GetFactorEx2(int32_t index, EXPENSE_FACTOR* factor) override
    {
        return GetFactor(index, factor);
    }
    HRESULT STDMETHODCALLTYPE GetFactorEx3(int32_t index, EXPENSE_FACTOR* factor) override
    {
        return GetFactor(index, factor);
    }

protected:
    /// Tells the document that the line's coefficients changed.
    void Notify() const { m_master->NotifyDocument(Notice::LineFactorsChanged, m_line.Get(), 0); }
    /// Throws EPointer while the wrapper is not bound.
    void CheckBound() const
    {
        if (!m_master || !m_line)
            throw EPointer();
    }

    CExpenseMasterMTSNNew* m_master = nullptr;
    ComPtr<IFormLine> m_line;
};

/// The coefficients of a rate, as the master builds them from its groups. The wrapper changes a copy and
/// hands it back to the master when it is let go, and only when it differs from what it read.
class CExpenseFactorWrapperMTSN final : public CFactorWrapperBase
{
public:
    HRESULT Init(CExpenseMasterMTSNNew* master, IFormLine* line)
    {
        if (!master || !line)
            return E_INVALIDARG;
        return ComBoundary([&] {
            m_master = master;
            m_line = line;
            if (const auto factors = QueryAs<IExpenseMasterMTSN>(static_cast<CQVKMaster*>(master)))
                factors->GetLineFactors(line, &m_loaded);
            m_working = m_loaded;
            m_lineIdentity = QueryAs<IUnknown>(line);
        });
    }

    int32_t STDMETHODCALLTYPE GetCount() override { return static_cast<int32_t>(m_working.size()); }
    int32_t STDMETHODCALLTYPE GetCapabilities() override { return kRateCapabilities; }

    HRESULT STDMETHODCALLTYPE GetFactor(int32_t index, EXPENSE_FACTOR* factor) override
    {
        return ComBoundary([&] {
            CheckBound();
            Deref(factor) = m_working.at(Checked(index));
        });
    }
    HRESULT STDMETHODCALLTYPE SetFactor(int32_t index, const EXPENSE_FACTOR* factor) override
    {
        return ComBoundary([&] {
            CheckBound();
            const size_t at = Checked(index);
            if (!factor)
                throw EInvalidArg();
            m_working[at] = *factor;
            Notify();
        });
    }
    HRESULT STDMETHODCALLTYPE AddFactor(const EXPENSE_FACTOR* factor) override
    {
        if (!factor)
            return E_INVALIDARG;
        return ComBoundary([&] { m_working.push_back(*factor); });
    }
    HRESULT STDMETHODCALLTYPE DeleteFactor(int32_t index) override
    {
        return ComBoundary([&] {
            CheckBound();
            m_working.erase(m_working.begin() + static_cast<std::ptrdiff_t>(Checked(index)));
            Notify();
        });
    }
    HRESULT STDMETHODCALLTYPE ClearFactors() override
    {
        return ComBoundary([&] {
            CheckBound();
            m_working.clear();
            Notify();
        });
    }
    HRESULT STDMETHODCALLTYPE ResetFactor(int32_t index) override
    {
        return ComBoundary([&] {
            CheckBound();
            Fresh(m_working[Checked(index)]);
            Notify();
        });
    }
    HRESULT STDMETHODCALLTYPE ResetAllFactors() override
    {
        return ComBoundary([&] {
            CheckBound();
            for (EXPENSE_FACTOR& factor : m_working)
                Fresh(factor);
            Notify();
        });
    }
    HRESULT STDMETHODCALLTYPE CopyFrom(ICoefficient* source) override
    {
        if (!source)
            return E_INVALIDARG;
        return ComBoundary([&] {
            CheckBound();
            m_working = ReadLineFactors(*source);
            Notify();
        });
    }

private:
    /// The list goes back to the rate as it was left, when it changed; a refusal is not the caller's.
    void FinalRelease() noexcept override
    {
        if (!m_master || !m_line || SameFactors(m_working, m_loaded))
            return;
        if (const auto factors = QueryAs<IExpenseMasterMTSN>(static_cast<CQVKMaster*>(m_master)))
            factors->ApplyLineFactors(&m_working, m_line.Get());
    }

    size_t Checked(int32_t index) const
    {
        if (index < 0 || static_cast<size_t>(index) >= m_working.size())
            throw EInvalidArg();
        return static_cast<size_t>(index);
    }

    /// The fresh coefficient of the record's kind, as the coefficient toolbar makes it for the line.
    void Fresh(EXPENSE_FACTOR& factor) const
    {
        EXPENSE_FACTOR copy = factor;
        const auto toolbar = QueryOrThrow<IQVCoeffToolbarData>(static_cast<CQVKMaster*>(m_master));
        CheckResultWithErrorInfo(toolbar->GetNewFactorTemplate(m_line->GetLineID(), &copy), toolbar);
        factor = copy;
    }

    std::vector<EXPENSE_FACTOR> m_loaded;
    std::vector<EXPENSE_FACTOR> m_working;
    ComPtr<IUnknown> m_lineIdentity;
};

/// What the wrappers over a line's component share: the component, read from the line at every call, and
/// the copy from another list, record by record through the wrapper's own SetFactor.
class CComponentWrapperBase : public CFactorWrapperBase
{
public:
    int32_t STDMETHODCALLTYPE GetCapabilities() override { return kComponentCapabilities; }

    HRESULT STDMETHODCALLTYPE CopyFrom(ICoefficient* source) override
    {
        if (!source)
            return E_INVALIDARG;
        return ComBoundary([&] {
            CheckResultWithErrorInfo(ClearFactors(), static_cast<ICoefficient*>(this));
            for (int32_t i = 0; i < source->GetCount(); ++i) {
                EXPENSE_FACTOR factor = MakeFactorReadDefaults();
                if (SUCCEEDED(source->GetFactor(i, &factor)))
                    SetFactor(i, &factor);
            }
        });
    }

protected:
    /// Throws EPointer while unbound or when the line has no component.
    COMPONENT_DATA& Component() const
    {
        CheckBound();
        COMPONENT_DATA* component = m_master->GetComponentData(m_line.Get());
        if (!component)
            throw EPointer();
        return *component;
    }
};

/// The three multipliers of a line's component: correction, winter rise and recalculation.
class CResourceFactorWrapperMTSN final : public CComponentWrapperBase
{
public:
    HRESULT Init(CExpenseMasterMTSNNew* master, IFormLine* line, bool winterMaterials)
    {
        if (!master || !line)
            return E_INVALIDARG;
        m_master = master;
        m_line = line;
        m_winterMaterials = winterMaterials;
        return S_OK;
    }

    int32_t STDMETHODCALLTYPE GetCount() override { return 3; }

    HRESULT STDMETHODCALLTYPE GetFactor(int32_t index, EXPENSE_FACTOR* factor) override
    {
        return ComBoundary([&] {
            const COMPONENT_DATA& component = Component();
            EXPENSE_FACTOR& target = Deref(factor);
            double value = 0;
            switch (index) {
            case 0:
                target = ComponentFactor(SI_TECH_UNIT, L"Поправочные коэффициенты");
                value = component.dblCorrection;
                break;
            case 1:
                target = m_winterMaterials ? ComponentFactor(SI_WINTER_MATERIAL,
                                                             L"Коэффициенты зимних удорожаний материалов")
                                           : ComponentFactor(SI_WINTER, L"Коэффициенты зимних удорожаний");
                value = component.dblWinterRise;
                break;
            case 2:
                target = ComponentFactor(SI_INDEXING, L"Коэффициенты пересчета");
                value = component.dblCommon;
                break;
            default:
                throw EInvalidArg();
            }
            (IsComponentLine() ? target.dblMach : target.dblMat) = value;
        });
    }
    HRESULT STDMETHODCALLTYPE SetFactor(int32_t, const EXPENSE_FACTOR* factor) override
    {
        return ComBoundary([&] {
            if (!factor)
                throw EInvalidArg();
            COMPONENT_DATA& component = Component();
            double* multiplier = MultiplierOf(component, factor->iType);
            if (!multiplier)
                throw EInvalidArg();
            const double value = (factor->dwFlags & LF_COMPONENT)
                                     ? (IsComponentLine() ? factor->dblMach : factor->dblMat)
                                     : factor->dblDir;
            if (IsNearlyEqual(*multiplier, value))
                return;
            *multiplier = value;
            Notify();
        });
    }
    HRESULT STDMETHODCALLTYPE AddFactor(const EXPENSE_FACTOR* factor) override
    {
        if (!factor || IndexOf(factor->iType) < 0)
            return E_INVALIDARG;
        return ComBoundary([&] {
            CheckResultWithErrorInfo(SetFactor(IndexOf(factor->iType), factor),
                                     static_cast<ICoefficient*>(this));
        });
    }
    HRESULT STDMETHODCALLTYPE ResetFactor(int32_t index) override
    {
        return ComBoundary([&] {
            COMPONENT_DATA& component = Component();
            double* multipliers[] = {&component.dblCorrection, &component.dblWinterRise,
                                     &component.dblCommon};
            if (index < 0 || index >= 3)
                throw EInvalidArg();
            *multipliers[index] = 1.0;
            Notify();
        });
    }
    HRESULT STDMETHODCALLTYPE DeleteFactor(int32_t index) override { return ResetFactor(index); }
    HRESULT STDMETHODCALLTYPE ResetAllFactors() override
    {
        return ComBoundary([&] {
            COMPONENT_DATA& component = Component();
            component.dblCorrection = component.dblWinterRise = component.dblCommon = 1.0;
            Notify();
        });
    }
    HRESULT STDMETHODCALLTYPE ClearFactors() override { return ResetAllFactors(); }

private:
    /// A component line shows its multipliers as machines' multipliers, the others as materials'.
    bool IsComponentLine() const { return LineKindOf(*m_master, m_line.Get()) == LT_COMPONENT; }

    static int IndexOf(int type)
    {
        switch (type) {
        case SI_TECH_UNIT:
            return 0;
        case SI_WINTER:
        case SI_WINTER_MATERIAL:
            return 1;
        case SI_INDEXING:
            return 2;
        default:
            return -1;
        }
    }
    static double* MultiplierOf(COMPONENT_DATA& component, int type)
    {
        switch (IndexOf(type)) {
        case 0:
            return &component.dblCorrection;
        case 1:
            return &component.dblWinterRise;
        case 2:
            return &component.dblCommon;
        default:
            return nullptr;
        }
    }

    bool m_winterMaterials = false;
};

/// The recalculation multiplier of the rate's other costs, kept by the others line and by the rate's
/// coefficient of that kind.
class COthersFactorWrapperMTSN final : public CComponentWrapperBase
{
public:
    HRESULT Init(CExpenseMasterMTSNNew* master, IFormLine* line)
    {
        if (!master || !line)
            return E_INVALIDARG;
        m_master = master;
        m_line = line;
        return S_OK;
    }

    int32_t STDMETHODCALLTYPE GetCount() override { return 1; }

    HRESULT STDMETHODCALLTYPE GetFactor(int32_t index, EXPENSE_FACTOR* factor) override
    {
        return ComBoundary([&] {
            const COMPONENT_DATA& component = Component();
            EXPENSE_FACTOR& target = Deref(factor);
            if (index != 0)
                throw EInvalidArg();
            target = ComponentFactor(SI_OTHERS, L"Коэффициенты пересчета прочих затрат");
            target.dblMat = component.dblCommon;
        });
    }
    HRESULT STDMETHODCALLTYPE SetFactor(int32_t, const EXPENSE_FACTOR* factor) override
    {
        return ComBoundary([&] {
            if (!factor || factor->iType != SI_OTHERS)
                throw EInvalidArg();
            COMPONENT_DATA& component = Component();
            const bool perComponent = (factor->dwFlags & LF_COMPONENT) != 0;
            const double value = perComponent ? factor->dblMat : factor->dblDir;
            const bool changed = !IsNearlyEqual(component.dblCommon, value);
            component.dblCommon = value;
            if (perComponent)
                SetLineFactorMaterial(*m_master, RateLineId(), SI_OTHERS, value);
            else
                SetLineFactorDirect(*m_master, RateLineId(), SI_OTHERS, value);
            if (changed)
                Notify();
        });
    }
    HRESULT STDMETHODCALLTYPE AddFactor(const EXPENSE_FACTOR* factor) override
    {
        if (!factor || factor->iType != SI_OTHERS)
            return E_INVALIDARG;
        return SetFactor(0, factor);
    }
    HRESULT STDMETHODCALLTYPE ResetFactor(int32_t index) override
    {
        return ComBoundary([&] {
            COMPONENT_DATA& component = Component();
            if (index != 0)
                throw EInvalidArg();
            component.dblCommon = 1.0;
            SetLineFactorMaterial(*m_master, RateLineId(), SI_OTHERS, 1.0);
            Notify();
        });
    }
    HRESULT STDMETHODCALLTYPE DeleteFactor(int32_t index) override { return ResetFactor(index); }
    HRESULT STDMETHODCALLTYPE ResetAllFactors() override
    {
        return ComBoundary([&] {
            COMPONENT_DATA& component = Component();
            component.dblCorrection = component.dblWinterRise = component.dblCommon = 1.0;
            SetLineFactorMaterial(*m_master, RateLineId(), SI_OTHERS, 1.0);
            Notify();
        });
    }
    HRESULT STDMETHODCALLTYPE ClearFactors() override { return ResetAllFactors(); }

private:
    /// The rate that owns the line, named by its material block.
    int32_t RateLineId() const
    {
        const EXP_MATERIAL* own = m_master->GetExpMaterial(m_line.Get());
        return own ? own->liExpenceLineID : -1;
    }
};

HRESULT CheckFactoryArguments(CExpenseMasterMTSNNew* master, IFormLine* line, ICoefficient** factors)
{
    if (!factors)
        return E_POINTER;
    *factors = nullptr;
    return master && line ? S_OK : E_INVALIDARG;
}

/// The line's own list.
HRESULT OwnListOf(IFormLine* line, ICoefficient** factors)
{
    ComPtr<ICoefficient> own = QueryAs<ICoefficient>(line);
    if (!own)
        return E_NOINTERFACE;
    *factors = own.Detach();
    return S_OK;
}

/// A new wrapper, bound by `bind`; a failing binding is the answer, with its error information.
template <class Wrapper, class Bind>
HRESULT MakeWrapper(ICoefficient** factors, Bind&& bind)
{
    return ComBoundary([&] {
        const ComPtr<Wrapper> wrapper = MakeCom<Wrapper>();
        CheckResultWithErrorInfo(bind(*wrapper.Get()), static_cast<ICoefficient*>(wrapper.Get()));
        *factors = ComPtr<ICoefficient>(wrapper).Detach();
    });
}

} // namespace

HRESULT CreateResourceFactorWrapper(CExpenseMasterMTSNNew* master, IFormLine* line, ICoefficient** factors)
{
    if (const HRESULT checked = CheckFactoryArguments(master, line, factors); FAILED(checked))
        return checked;
    const auto model = ModelOf(*master);
    const int type = LineTypeOf(line);
    if (model->IsExpenseLine(type) || model->IsFactorLine(type))
        return OwnListOf(line, factors);
    const bool material = model->IsMaterialLine(type) || model->IsMaterialResourceLine(type) ||
                          model->IsReturnableMaterialResourceLine(type);
    // Besides materials, only a component line carries multipliers of its own: the master's machine-line
    // check answers false for every line of this family, so the component is told by its kind.
    if (!material && LineKindOf(*master, line) != LT_COMPONENT)
        return E_NOTIMPL;
    return MakeWrapper<CResourceFactorWrapperMTSN>(
        factors, [&](CResourceFactorWrapperMTSN& wrapper) { return wrapper.Init(master, line, material); });
}

HRESULT CreateExpenseFactorWrapper(CExpenseMasterMTSNNew* master, IFormLine* line, ICoefficient** factors)
{
    if (const HRESULT checked = CheckFactoryArguments(master, line, factors); FAILED(checked))
        return checked;
    const auto model = ModelOf(*master);
    const int type = LineTypeOf(line);
    if (model->IsFactorLine(type))
        return OwnListOf(line, factors);
    if (!model->IsExpenseLine(type))
        return E_NOTIMPL;
    return MakeWrapper<CExpenseFactorWrapperMTSN>(
        factors, [&](CExpenseFactorWrapperMTSN& wrapper) { return wrapper.Init(master, line); });
}

HRESULT CreateOthersFactorWrapper(CExpenseMasterMTSNNew* master, IFormLine* line, ICoefficient** factors)
{
    if (const HRESULT checked = CheckFactoryArguments(master, line, factors); FAILED(checked))
        return checked;
    // The others line is the one kind whose recalculation this wrapper writes back, so it alone is offered.
    if (!master->IsRegionalLineKind8(LineKindOf(*master, line)))
        return E_NOTIMPL;
    return MakeWrapper<COthersFactorWrapperMTSN>(
        factors, [&](COthersFactorWrapperMTSN& wrapper) { return wrapper.Init(master, line); });
}

} // namespace lineobjects
