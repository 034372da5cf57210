// The enumerators of the line objects: over the resources of one rate, and over all lines of a master. They
// walk a snapshot of the master's lines taken when they were made, and hold it and the master counted.

#include "common/host_values.h"
#include "common/text.h"
#include "host/master_protocol.h"
#include "lineobjects/line_objects.h"
#include "lineobjects/line_walk.h"

namespace lineobjects {

bool MaterialWalk::Advance(IFormLine* rateLine, bool all, int* index, bool skipMarked)
{
    const SINGLE_EXPENSE* rate = GetLineExpenseRecord(rateLine);
    if (!rate) {
        *index = -1;
        return false;
    }
    if (*index == -1 && IsRateOfMaterialsOnly(*rate))
        return true;
    for (++*index; *index < rate->iMaterialCount && rate->pMaterials; ++*index) {
        const EXPENSE_MATERIAL& entry = rate->pMaterials[*index].Material;
        if (skipMarked && ResourceMarkOf(entry.iOldDBID) == 1)
            continue;
        if (all || !IsUnaccountedStatus(entry.fUsed))
            return false;
    }
    *index = -1;
    return false;
}

bool MaterialWalk::IsAccountedEntry(IFormLine* rateLine, int index)
{
    const SINGLE_EXPENSE* rate = GetLineExpenseRecord(rateLine);
    return rate && rate->pMaterials && index >= 0 && index < rate->iMaterialCount &&
           !IsUnaccountedStatus(rate->pMaterials[index].Material.fUsed);
}

namespace {

/// The materials of one rate.
using CEnumExpMaterials2 = CEnumRateMaterialsOf<CExpMaterial, void, false>;

/// The machines of one rate, or a machine line.
using CEnumExpMachines2 = CEnumRateMachinesOf<CExpMachine, CExpMachineLine, false>;

/// The labour of one rate, but for the entries of codes "nr" and "sp".
class CEnumExpLabours final : public ComObject<IEnumExpLabourCosts>
{
public:
    CEnumExpLabours(ComPtr<IExpenseMaster> model, ComPtr<IFormLine> rateLine)
        : m_model(std::move(model)), m_rateLine(std::move(rateLine))
    {
    }

    HRESULT STDMETHODCALLTYPE Reset() override
    {
        m_index = -1;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Next(IExpLabourCost** labour) override
    {
        if (!labour)
            return E_POINTER;
        if (!m_model || !m_rateLine || !QueryAs<IExpenseLineData>(m_rateLine))
            return E_INVALIDARG;
        const SINGLE_EXPENSE* rate = GetLineExpenseRecord(m_rateLine.Get());
        if (!rate)
            return E_FAIL;
        return ComBoundary([&]() -> HRESULT {
            for (++m_index; m_index < rate->iLabourCount && rate->pLabourCosts; ++m_index) {
                const LabourCost& entry = rate->pLabourCosts[m_index].Labour;
                const std::wstring_view code = TextOf(entry.wcCode);
                if (EqualsNoCase(code, L"nr") || EqualsNoCase(code, L"sp"))
                    continue;
                *labour = MakeCom<CExpLabourCost>(m_model, m_rateLine, entry).Detach();
                return S_OK;
            }
            m_index = std::max(m_index, rate->iLabourCount);
            return S_FALSE;
        });
    }

private:
    ComPtr<IExpenseMaster> m_model;
    ComPtr<IFormLine> m_rateLine;
    int m_index = -1;
};

/// Every material the host is to see: those of each rate, rates of materials only, and material lines.
class CEnumExpMaterials final : public ComObject<IEnumExpMaterials>
{
public:
    explicit CEnumExpMaterials(ComPtr<IExpenseMaster> model)
        : m_model(std::move(model)), m_lines(m_model.Get()),
          m_calculator(ExternalPartCalculatorOf(m_model.Get())), m_flags(MaterialFlags::Of(m_model.Get()))
    {
    }

    HRESULT STDMETHODCALLTYPE Reset() override
    {
        m_lines.Reset();
        m_ended = false;
        m_index = -1;
        m_line = nullptr;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Next(IExpMaterial** material) override
    {
        if (!material)
            return E_POINTER;
        if (!m_model || !m_lines.HasLines())
            return E_FAIL;
        return ComBoundary([&]() -> HRESULT {
            if (m_index != -1) {
                MaterialWalk::Advance(m_line.Get(), m_flags.all, &m_index);
                if (m_index != -1)
                    return HandOutEntry(material);
            }
            if (m_ended)
                return E_FAIL;
            for (m_line = m_lines.Next(); m_line; m_line = m_lines.Next()) {
                const int type = LineTypeOf(m_line.Get());
                if (m_model->IsExpenseLine(type)) {
                    if (m_calculator)
                        m_calculator->SetLine(m_line.Get());
                    m_index = -1;
                    if (MaterialWalk::Advance(m_line.Get(), m_flags.all, &m_index)) {
                        *material = MakeCom<CExpMaterialSingle>(m_model, m_line, m_calculator).Detach();
                        return S_OK;
                    }
                    if (m_index != -1)
                        return HandOutEntry(material);
                } else if (m_model->IsMaterialLine(type)) {
                    *material = MakeCom<CExpMaterialLine>(m_model, m_line, m_flags.neverAccounted).Detach();
                    return S_OK;
                }
            }
            m_ended = true;
            *material = nullptr;
            return E_FAIL;
        });
    }

private:
    HRESULT HandOutEntry(IExpMaterial** material)
    {
        const bool apply = MaterialWalk::IsAccountedEntry(m_line.Get(), m_index) || m_flags.apply;
        *material =
            MakeCom<CExpMaterial>(m_line, m_index, apply, m_flags.neverAccounted, m_model, m_calculator)
                .Detach();
        return S_OK;
    }

    ComPtr<IExpenseMaster> m_model;
    LineWalk m_lines;
    ComPtr<IExternalPartCalculator> m_calculator;
    MaterialFlags m_flags;
    ComPtr<IFormLine> m_line;
    int m_index = -1;
    bool m_ended = false;
};

using CEnumExpMachines = CEnumMachinesOf<CEnumExpMachines2>;
using CEnumExpenses = CEnumRatesOf<CSingleExpense>;

/// One object for every line that has one.
class CEnumExpDataLines final : public ComObject<IEnumExpDataLines>
{
public:
    explicit CEnumExpDataLines(ComPtr<IExpenseMaster> model)
        : m_model(std::move(model)), m_lines(m_model.Get())
    {
    }

    HRESULT STDMETHODCALLTYPE Reset() override
    {
        m_lines.Reset();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Next(IExpDataLine** object) override
    {
        if (!object)
            return E_INVALIDARG;
        if (!m_lines.HasLines() || !m_model)
            return E_FAIL;
        return ComBoundary([&]() -> HRESULT {
            for (ComPtr<IFormLine> line = m_lines.Next(); line; line = m_lines.Next()) {
                ComPtr<IExpDataLine> made;
                if (m_model->CreateExpDataLine(line.Get(), made.Put()) == S_OK && made) {
                    *object = made.Detach();
                    return S_OK;
                }
            }
            return E_FAIL;
        });
    }

private:
    ComPtr<IExpenseMaster> m_model;
    LineWalk m_lines;
};

} // namespace

HRESULT CSingleExpense::EnumMaterials(IEnumExpMaterials** materials)
{
    return HandOut<CEnumExpMaterials2>(materials, m_model, m_line);
}

HRESULT CSingleExpense::EnumMachines(IEnumExpMachines** machines)
{
    return HandOut<CEnumExpMachines2>(machines, m_model, m_line, true);
}

HRESULT CSingleExpense::EnumLabourCosts(IEnumExpLabourCosts** labour)
{
    return HandOut<CEnumExpLabours>(labour, m_model, m_line);
}

HRESULT CreateMaterialEnumerator(IExpenseMaster* model, IEnumExpMaterials** enumerator)
{
    return HandOut<CEnumExpMaterials>(enumerator, ComPtr<IExpenseMaster>(model));
}

HRESULT CreateMachineEnumerator(IExpenseMaster* model, IEnumExpMachines** enumerator)
{
    return HandOut<CEnumExpMachines>(enumerator, ComPtr<IExpenseMaster>(model), false);
}

HRESULT CreateRateEnumerator(IExpenseMaster* model, IEnumExpenses** enumerator)
{
    return HandOut<CEnumExpenses>(enumerator, ComPtr<IExpenseMaster>(model));
}

HRESULT CreateDataLineEnumerator(IExpenseMaster* model, IEnumExpDataLines** enumerator)
{
    return HandOut<CEnumExpDataLines>(enumerator, ComPtr<IExpenseMaster>(model));
}

} // namespace lineobjects
