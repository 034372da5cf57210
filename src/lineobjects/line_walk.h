#pragma once

// What the enumerators of every family of line objects share: the walk over a master's lines, and over the
// materials of one rate.

#include "host/expense_master.h"
#include "host/external_part.h"
#include "host/line_objects.h"
#include "host/line_records.h"
#include "host/master_protocol.h"
#include "lineobjects/line_object_base.h"
#include "lineobjects/line_objects.h"
#include "lineobjects/resource_marks.h"

#include <memory>
#include <type_traits>

namespace lineobjects {

inline ComPtr<IExternalPartCalculator> ExternalPartCalculatorOf(IExpenseMaster* model)
{
    ComPtr<IExternalPartCalculator> calculator;
    if (const auto master = QueryAs<CQVKMaster>(model, IID_CQVKMaster))
        master->GetExternalPartCalculator(calculator.Put());
    return calculator;
}

/// Statuses 0, 2, 3, 4 and 5: a material that the rate's cost leaves out.
inline bool IsUnaccountedStatus(int status)
{
    return status == UM_UNUSED || status == UM_UNUSED_BASE || status == UM_BACK || status == UM_EQUIPMENT ||
           status == UM_EQUIPMENT_BASE;
}

/// A rate without materials that has a materials cost and no other: it is shown as one material.
inline bool IsRateOfMaterialsOnly(const SINGLE_EXPENSE& rate)
{
    return rate.iMaterialCount == 0 && rate.dblMaterials != 0 && rate.dblSalary == 0 &&
           rate.dblMachines == 0 && rate.dblMachSalary == 0;
}

inline int LineTypeOf(IFormLine* line)
{
    LINE_TYPE_KEY key{};
    if (line)
        line->GetLineType(&key);
    return key.iTypeID;
}

/// The lines of a master, one after another from its snapshot, which the master keeps while its lines stay.
class LineWalk
{
public:
    explicit LineWalk(IExpenseMaster* model)
    {
        if (const auto master = QueryAs<CQVKMaster>(model, IID_CQVKMaster))
            master->GetLines(m_lines.Put());
    }

    bool HasLines() const { return static_cast<bool>(m_lines); }
    void Reset() { m_started = false; }

    /// The next line, or null when there are no more.
    ComPtr<IFormLine> Next()
    {
        ComPtr<IFormLine> line;
        if (!m_lines)
            return line;
        const HRESULT result = m_started ? m_lines->Next(m_position, line.Put(), &m_position)
                                         : m_lines->First(line.Put(), &m_position);
        m_started = true;
        return result == S_OK ? line : nullptr;
    }

private:
    ComPtr<IEnumLines> m_lines;
    LinePosition m_position = nullptr;
    bool m_started = false;
};

/// Where a walk over the materials of a rate stands: -1 outside, else the index of the current entry.
struct MaterialWalk
{
    /// Moves to the next material to show: every one with `all`, else the accounted ones; with `skipMarked`
    /// never one of resource mark 1. Answers true when the rate is to be shown as one material.
    static bool Advance(IFormLine* rateLine, bool all, int* index, bool skipMarked = false);

    static bool IsAccountedEntry(IFormLine* rateLine, int index);
};

/// The materials of one rate as `Material` objects, those of resource mark 1 left out with `SkipMarked`; a
/// rate of materials only is one material. A material line is one `MaterialLine` object; with `void`, it has
/// none. After the last one E_FAIL, then S_FALSE. A `Shared` state (made of the model) that the enumeration
/// is not given is made for it, and every `Material` of it is made with it.
template <class Material, class MaterialLine, bool SkipMarked, class Shared = void>
class CEnumRateMaterialsOf final : public ComObject<IEnumExpMaterials>
{
public:
    CEnumRateMaterialsOf(ComPtr<IExpenseMaster> model, ComPtr<IFormLine> line,
                         std::shared_ptr<Shared> shared = nullptr)
        : m_model(std::move(model)), m_calculator(ExternalPartCalculatorOf(m_model.Get())),
          m_flags(MaterialFlags::Of(m_model.Get())), m_shared(std::move(shared))
    {
        if constexpr (!std::is_void_v<Shared>)
            if (!m_shared)
                m_shared = std::make_shared<Shared>(m_model);
        const int type = LineTypeOf(line.Get());
        if (line && m_model && (m_model->IsExpenseLine(type) || m_model->IsMaterialLine(type))) {
            m_isRate = m_model->IsExpenseLine(type);
            m_line = std::move(line);
        }
    }

    HRESULT STDMETHODCALLTYPE Reset() override
    {
        m_position = 0;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Next(IExpMaterial** material) override
    {
        if (!material || !m_line)
            return E_POINTER;
        if (m_position == -1)
            return S_FALSE;
        return ComBoundary([&]() -> HRESULT {
            if constexpr (!std::is_void_v<MaterialLine>) {
                if (!m_isRate) {
                    // A material line is one material: after it the enumeration ends.
                    m_position = -1;
                    *material = MakeCom<MaterialLine>(m_model, m_line, m_flags.neverAccounted).Detach();
                    return S_OK;
                }
            }
            if (m_calculator)
                m_calculator->SetLine(m_line.Get());
            int index = m_position - 1;
            if (MaterialWalk::Advance(m_line.Get(), m_flags.all, &index, SkipMarked)) {
                m_position = -1;
                *material = MakeCom<CExpMaterialSingle>(m_model, m_line, m_calculator).Detach();
                return S_OK;
            }
            m_position = index == -1 ? -1 : index + 1;
            if (m_position == -1)
                return E_FAIL;
            const bool apply = MaterialWalk::IsAccountedEntry(m_line.Get(), index) || m_flags.apply;
            if constexpr (std::is_void_v<Shared>)
                *material =
                    MakeCom<Material>(m_line, index, apply, m_flags.neverAccounted, m_model, m_calculator)
                        .Detach();
            else
                *material = MakeCom<Material>(m_line, index, apply, m_flags.neverAccounted, m_model,
                                              m_calculator, m_shared)
                                .Detach();
            return S_OK;
        });
    }

private:
    ComPtr<IExpenseMaster> m_model;
    ComPtr<IExternalPartCalculator> m_calculator;
    MaterialFlags m_flags;
    std::shared_ptr<Shared> m_shared;
    ComPtr<IFormLine> m_line;
    bool m_isRate = false;
    /// 0 before the first entry, n after entry n-1, -1 when done.
    int m_position = 0;
};

/// The rates of a master, each handed out as a `Rate` object. A `Shared` state (made of the model) is made
/// for each walk over the rates, anew at Reset, and every `Rate` of the walk is made with it.
template <class Rate, class Shared = void>
class CEnumRatesOf final : public ComObject<IEnumExpenses>
{
public:
    explicit CEnumRatesOf(ComPtr<IExpenseMaster> model) : m_model(std::move(model)), m_lines(m_model.Get())
    {
        StartWalk();
    }

    HRESULT STDMETHODCALLTYPE Reset() override
    {
        m_lines.Reset();
        m_ended = false;
        StartWalk();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Next(ISingleExpense** rate) override
    {
        if (!rate)
            return E_POINTER;
        if (!m_model || !m_lines.HasLines() || m_ended)
            return E_FAIL;
        return ComBoundary([&]() -> HRESULT {
            for (ComPtr<IFormLine> line = m_lines.Next(); line; line = m_lines.Next()) {
                if (m_model->IsExpenseLine(LineTypeOf(line.Get()))) {
                    if constexpr (std::is_void_v<Shared>)
                        *rate = MakeCom<Rate>(m_model, line).Detach();
                    else
                        *rate = MakeCom<Rate>(m_model, line, m_shared).Detach();
                    return S_OK;
                }
            }
            m_ended = true;
            *rate = nullptr;
            return E_FAIL;
        });
    }

private:
    void StartWalk()
    {
        if constexpr (!std::is_void_v<Shared>)
            m_shared = std::make_shared<Shared>(m_model);
    }

    ComPtr<IExpenseMaster> m_model;
    LineWalk m_lines;
    bool m_ended = false;
    std::shared_ptr<Shared> m_shared;
};

/// The machines of one rate as `Machine` objects, those of resource mark 1 left out with `SkipMarked`, or a
/// machine line as one `MachineLine` object; after the last one E_FAIL, then S_FALSE.
template <class Machine, class MachineLine, bool SkipMarked>
class CEnumRateMachinesOf final : public ComObject<IEnumExpMachines>
{
public:
    CEnumRateMachinesOf(ComPtr<IExpenseMaster> model, ComPtr<IFormLine> line, bool machinesOnly)
        : m_model(std::move(model)), m_calculator(ExternalPartCalculatorOf(m_model.Get()))
    {
        if (!line || !m_model)
            return;
        const int type = LineTypeOf(line.Get());
        m_isRate = m_model->IsExpenseLine(type);
        if (m_isRate || (!machinesOnly && m_model->IsMachineLine(type))) {
            m_line = std::move(line);
            m_position = 0;
        }
    }

    HRESULT STDMETHODCALLTYPE Reset() override
    {
        m_position = 0;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Next(IExpMachine** machine) override
    {
        if (!machine || !m_line)
            return E_POINTER;
        if (m_position == -1)
            return S_FALSE;
        return ComBoundary([&]() -> HRESULT {
            if (!m_isRate) {
                m_position = -1;
                *machine = MakeCom<MachineLine>(m_model, m_line).Detach();
                return S_OK;
            }
            if (m_calculator)
                m_calculator->SetLine(m_line.Get());
            const SINGLE_EXPENSE* rate = GetLineExpenseRecord(m_line.Get());
            const int count = rate ? rate->iMachineCount : 0;
            ++m_position;
            if constexpr (SkipMarked) {
                while (rate && rate->pMachines && m_position <= count &&
                       ResourceMarkOf(rate->pMachines[m_position - 1].Machine.iOldDBID) == 1)
                    ++m_position;
            }
            if (!rate || count < m_position)
                m_position = -1;
            if (m_position == -1)
                return E_FAIL;
            *machine = MakeCom<Machine>(m_line, m_position - 1, m_model, m_calculator).Detach();
            return S_OK;
        });
    }

private:
    ComPtr<IExpenseMaster> m_model;
    ComPtr<IExternalPartCalculator> m_calculator;
    ComPtr<IFormLine> m_line;
    bool m_isRate = false;
    /// 0 before the first machine, n after machine n-1, -1 when done.
    int m_position = -1;
};

/// The machines of each rate, and the machine lines unless `machinesOnly`, each line's from a `PerLine`
/// enumerator (model, line, machinesOnly).
template <class PerLine>
class CEnumMachinesOf final : public ComObject<IEnumExpMachines>
{
public:
    CEnumMachinesOf(ComPtr<IExpenseMaster> model, bool machinesOnly)
        : m_model(std::move(model)), m_lines(m_model.Get()), m_machinesOnly(machinesOnly)
    {
    }

    HRESULT STDMETHODCALLTYPE Reset() override
    {
        m_lines.Reset();
        m_inner = nullptr;
        m_ended = false;
        return S_OK;
    }

    /// E_INVALIDARG for an output that is null or holds an object.
    HRESULT STDMETHODCALLTYPE Next(IExpMachine** machine) override
    {
        if (!machine || *machine)
            return E_INVALIDARG;
        if (!m_model || !m_lines.HasLines())
            return E_FAIL;
        return ComBoundary([&]() -> HRESULT {
            if (m_inner) {
                if (m_inner->Next(machine) == S_OK)
                    return S_OK;
                m_inner = nullptr;
            }
            if (m_ended)
                return E_FAIL;
            for (ComPtr<IFormLine> line = m_lines.Next(); line; line = m_lines.Next()) {
                const int type = LineTypeOf(line.Get());
                if (!m_model->IsExpenseLine(type) && (m_machinesOnly || !m_model->IsMachineLine(type)))
                    continue;
                m_inner = MakeCom<PerLine>(m_model, line, m_machinesOnly);
                if (m_inner->Next(machine) == S_OK)
                    return S_OK;
                m_inner = nullptr;
            }
            m_ended = true;
            *machine = nullptr;
            return E_FAIL;
        });
    }

private:
    ComPtr<IExpenseMaster> m_model;
    LineWalk m_lines;
    bool m_machinesOnly;
    ComPtr<IEnumExpMachines> m_inner;
    bool m_ended = false;
};

/// A new enumerator made of the arguments, handed out with one reference; E_POINTER for a null output.
template <class Enumerator, class Interface, class... Arguments>
HRESULT HandOut(Interface** result, Arguments&&... arguments)
{
    if (!result)
        return E_POINTER;
    return ComBoundary(
        [&] { *result = MakeCom<Enumerator>(std::forward<Arguments>(arguments)...).Detach(); });
}

} // namespace lineobjects
