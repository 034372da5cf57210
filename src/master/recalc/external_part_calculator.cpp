#include "master/recalc/external_part_calculator.h"

#include "common/expense_factors.h"
#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/numbers.h"
#include "host/expense_factor.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/line_records.h"
#include "master/expense/expense_master.h"

#include <cstring>

namespace {

/// The multiplier of a component, or null for a component the calculators do not know.
double* MultiplierOf(EXPENSE_FACTOR& factor, int component)
{
    if (!(factor.dwFlags & LF_COMPONENT))
        return &factor.dblDir;
    switch (component) {
    case SI_SALARY:
        return &factor.dblSal;
    case SI_MACHINE:
        return &factor.dblMach;
    case SI_MATERIAL:
        return &factor.dblMat;
    case SI_MACH_SALARY:
        return &factor.dblMachSal;
    default:
        return nullptr;
    }
}

bool IsKnownComponent(int component)
{
    return component == SI_SALARY || component == SI_MACHINE || component == SI_MATERIAL ||
           component == SI_MACH_SALARY;
}

/// A buffer for one coefficient read: size, all multipliers 1.0, flags 1.
EXPENSE_FACTOR FreshFactor()
{
    EXPENSE_FACTOR factor;
    std::memset(&factor, 0, sizeof(factor));
    factor.cbSize = sizeof(EXPENSE_FACTOR);
    factor.dwFlags = 1;
    SetFactorMultipliersToOne(&factor);
    return factor;
}

int32_t UnitMoneyDigits(CExpenseMaster& master)
{
    int32_t numberDigits = 2;
    int32_t moneyDigits = 2;
    if (FAILED(master.GetSinglePrecision(&numberDigits, &moneyDigits)))
        moneyDigits = 2;
    return moneyDigits;
}

} // namespace

HRESULT CCommonExternalPartCalculator::SetLine(IFormLine* line)
{
    if (line && line == m_line.Get())
        return 1;
    const _EXTENDED_DATA* data = line ? line->GetData() : nullptr;
    if (!m_master || !data || data->iType != RecordType::Expense)
        return Detach();
    ComPtr<IFormLine> own;
    if (FAILED(m_master->GetLine(line->GetLineID(), own.Put())) || own.Get() != line)
        return Detach();
    if (const auto kinds = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(m_master)))
        if (!kinds->IsExpenseLine(GetLineType(line)))
            return Detach();
    m_line = line;
    return S_OK;
}

HRESULT CCommonExternalPartCalculator::Detach()
{
    m_line = nullptr;
    m_held = nullptr;
    return E_FAIL;
}

void CCommonExternalPartCalculator::DetachFromMaster()
{
    Detach();
    m_master = nullptr;
}

bool CCommonExternalPartCalculator::IsIterationRound() const
{
    return m_master && GetMasterPropertyInt(m_master, Property::RoundEachIteration) == 1;
}

HRESULT CCommonExternalPartCalculator::Apply(double* value, int component, bool roundEachStep)
{
    if (!value || !m_line || !m_master || !IsKnownComponent(component))
        return E_FAIL;
    const auto coefficients = QueryCoefficientList(m_line.Get());
    if (!coefficients)
        return E_FAIL;
    const int32_t digits = UnitMoneyDigits(*m_master);
    double v = *value;
    bool applied = false;
    const int32_t count = coefficients->GetCount();
    for (int32_t i = 0; i < count; ++i) {
        EXPENSE_FACTOR factor = FreshFactor();
        if (FAILED(coefficients->GetFactor(i, &factor)) || factor.iType != kExternalPartFactorType)
            continue;
        v *= *MultiplierOf(factor, component);
        if (roundEachStep)
            v = RoundByMaster(m_master, v, digits);
        applied = true;
    }
    *value = v;
    return applied ? S_OK : 1;
}

HRESULT CCommonExternalPartCalculator::ApplyFactors(double* value, int component)
{
    return Apply(value, component, IsIterationRound());
}

HRESULT CCommonExternalPartCalculator::ApplyFactorsUnrounded(double* value, int component)
{
    return Apply(value, component, false);
}

HRESULT CCommonExternalPartCalculator::RoundToUnitDigits(double* value)
{
    if (!value || !m_master)
        return E_FAIL;
    *value = RoundByMaster(m_master, *value, UnitMoneyDigits(*m_master));
    return S_OK;
}

HRESULT CCommonExternalPartCalculator::RoundMoney(double* value)
{
    if (!value || !m_master)
        return E_FAIL;
    return IsIterationRound() ? 1 : RoundToUnitDigits(value);
}

HRESULT CCommonExternalPartCalculator::RoundNumber(double* value)
{
    if (!value || !m_master)
        return E_FAIL;
    int32_t numberDigits = 2;
    int32_t moneyDigits = 2;
    m_master->GetPrecision(&numberDigits, &moneyDigits);
    *value = RoundByMaster(m_master, *value, moneyDigits);
    return S_OK;
}

HRESULT CBIEPC::SetLine(IFormLine* line)
{
    const HRESULT attached = CCommonExternalPartCalculator::SetLine(line);
    if (FAILED(attached)) {
        Detach();
        return attached;
    }
    // Attached anew or again: the rounding options may have changed since the last time.
    m_singleRounding = IsSingleRoundingNeeded();
    m_iterationRound = GetMasterPropertyInt(Master(), Property::RoundEachIteration) != 0;
    return S_OK;
}

HRESULT CBIEPC::ApplyFactors(double* value, int component)
{
    return Apply(value, component, m_singleRounding && m_iterationRound);
}

HRESULT CBIEPC::RoundMoney(double* value)
{
    if (!value || !Master())
        return E_FAIL;
    if (!m_singleRounding || m_iterationRound)
        return 1;
    return RoundToUnitDigits(value);
}

HRESULT CBIEPC::Detach()
{
    CCommonExternalPartCalculator::Detach();
    m_singleRounding = false;
    m_iterationRound = false;
    return E_FAIL;
}

bool CBIEPC::IsSingleRoundingNeeded()
{
    IFormLine* line = Line();
    CExpenseMaster* master = Master();
    if (!line || !master)
        return false;
    bool allOne = GetMasterPropertyInt(master, Property::MachLabourCost34) == 0;
    for (const int component : {SI_SALARY, SI_MACHINE, SI_MACH_SALARY, SI_MATERIAL}) {
        double product = 1.0;
        ApplyFactorsUnrounded(&product, component);
        allOne = allOne && IsNearlyEqual(product, 1.0);
    }
    for (const int type :
         {SI_DIRECT, SI_SALARY, SI_MATERIAL, SI_MACHINE, SI_MACH_SALARY, SI_MACH_LABOUR_COST, SI_LABOUR_COST})
        allOne = allOne && IsNearlyEqual(line->GetFactor(type), 1.0);
    return !allOne && GetMasterPropertyInt(master, Property::RoundUnitValues) != 0;
}
