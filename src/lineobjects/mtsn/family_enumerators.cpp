// The enumerators of the MO, 12MO and MTSN line objects. The master-wide ones walk the master's snapshot of
// its lines and read each record as they reach it; the per-rate ones hold the rate and an index into its
// arrays. In the MO family a rate's material or machine of resource mark 1 is never shown as part of the
// rate.

#include "lineobjects/line_walk.h"
#include "lineobjects/mtsn/mtsn_line_objects.h"
#include "lineobjects/mtsn/twelve_mo_objects.h"

#include "common/host_objects.h"
#include "common/host_values.h"
#include "host/host_ids.h"

namespace lineobjects {

namespace {

/// The materials of one 12MO rate but those marked 1; a material line yields itself once. They share the
/// sub-rows of the walk that made the rate, or of the enumeration.
using CEnumExpMaterials12MORes =
    CEnumRateMaterialsOf<CExpMaterial12MO, CExpMaterialLine, true, CMaterialSubRows>;

/// The machines of one 12MO rate but those marked 1, or a machine line.
using CEnumExpMachines12MORes = CEnumRateMachinesOf<CExpMachine12MO, CExpMachineLine12MO, true>;

/// The rates of one walk share the sub-rows of their materials.
using CEnumExpenses12MO = CEnumRatesOf<CSingleExpense12MO, CMaterialSubRows>;
/// The machines of each rate, and the machine lines unless only the rates' are asked for.
using CEnumExpMachines12MO = CEnumMachinesOf<CEnumExpMachines12MORes>;

/// Every material of an MO or MTSN master: those of each rate, the material lines and the material
/// resource lines. The MO walk passes over what is marked 1; the MTSN walk may leave out the accounted
/// materials of resource lines.
template <MaterialFamily Family>
class CEnumFamilyMaterials final : public ComObject<IEnumExpMaterials>
{
    using Material = std::conditional_t<Family == MaterialFamily::MO, CExpMaterialMO, CExpMaterialMTSN>;

public:
    CEnumFamilyMaterials(ComPtr<IExpenseMaster> model, bool skipAccounted)
        : m_model(std::move(model)), m_lines(m_model.Get()),
          m_calculator(ExternalPartCalculatorOf(m_model.Get())),
          m_withCoefficients(GetMasterPropertyInt(QueryAs<CQVKMaster>(m_model.Get(), IID_CQVKMaster).Get(),
                                                  Property::FactorOnUnusedMaterials) != 0),
          m_skipAccounted(skipAccounted)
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
            if (m_index != -1 && NextOfRate(material))
                return S_OK;
            if (m_ended)
                return E_FAIL;
            for (m_line = m_lines.Next(); m_line; m_line = m_lines.Next()) {
                if (NextOfLine(material))
                    return S_OK;
            }
            m_ended = true;
            *material = nullptr;
            return E_FAIL;
        });
    }

private:
    /// From the current index on, the next accounted material of the current rate that is shown.
    bool NextOfRate(IExpMaterial** material)
    {
        const SINGLE_EXPENSE* rate = GetLineExpenseRecord(m_line.Get());
        for (; rate && rate->pMaterials && m_index < rate->iMaterialCount; ++m_index) {
            const EXPENSE_MATERIAL& entry = rate->pMaterials[m_index].Material;
            if (entry.fUsed != UM_USED ||
                (Family == MaterialFamily::MO && ResourceMarkOf(entry.iOldDBID) == 1))
                continue;
            *material =
                MakeCom<Material>(m_line, m_index, m_withCoefficients, m_model, m_calculator).Detach();
            ++m_index;
            return true;
        }
        m_index = -1;
        return false;
    }

    bool NextOfLine(IExpMaterial** material)
    {
        IFormLine* line = m_line.Get();
        const int type = LineTypeOf(line);
        if (m_model->IsExpenseLine(type)) {
            if (m_calculator)
                m_calculator->SetLine(line);
            m_index = 0;
            return NextOfRate(material);
        }
        const bool resource =
            m_model->IsMaterialResourceLine(type) || m_model->IsReturnableMaterialResourceLine(type);
        if (Family == MaterialFamily::MO && m_model->IsMaterialLine(type))
            return MakeOfLine(material);
        if (resource && TakesResourceLine(line))
            return MakeOfResourceLine(material);
        if (Family == MaterialFamily::MTSN && m_model->IsMaterialLine(type))
            return MakeOfLine(material);
        return false;
    }

    bool TakesResourceLine(IFormLine* line) const
    {
        const auto data = QueryExpenseLine(line);
        const CHeldRecord<EXPENSE_MATERIAL> record(data ? data->GetRecord() : nullptr,
                                                   data ? data->GetRecordSize() : 0);
        const EXPENSE_MATERIAL* own = record.Through(&EXPENSE_MATERIAL::fUsed);
        if (!own)
            return false;
        if constexpr (Family == MaterialFamily::MO)
            return ResourceMarkOf(own->iOldDBID) != 1;
        return !(m_skipAccounted && own->fUsed == UM_USED);
    }

    bool MakeOfLine(IExpMaterial** material)
    {
        *material = MakeCom<Material>(m_line, -1, m_withCoefficients, m_model, nullptr).Detach();
        return true;
    }

    bool MakeOfResourceLine(IExpMaterial** material)
    {
        ComPtr<IFormLine> rateLine;
        ComPtr<IExternalPartCalculator> calculator;
        const int index = FindResourceInRate(m_model.Get(), m_line.Get(), rateLine, calculator);
        // A resource line whose rate is gone has nothing to show.
        if (!rateLine)
            return false;
        m_calculator = calculator;
        *material = MakeCom<Material>(rateLine, index, m_withCoefficients, m_model, m_calculator).Detach();
        return true;
    }

    ComPtr<IExpenseMaster> m_model;
    LineWalk m_lines;
    ComPtr<IExternalPartCalculator> m_calculator;
    bool m_withCoefficients;
    bool m_skipAccounted;
    ComPtr<IFormLine> m_line;
    /// The next entry of the current rate to look at; -1 when not inside a rate.
    int m_index = -1;
    bool m_ended = false;
};

/// The materials of an MO master, and of an MTSN master.
using CEnumExpMaterials12MO = CEnumFamilyMaterials<MaterialFamily::MO>;
using CEnumExpMaterialsMTSN = CEnumFamilyMaterials<MaterialFamily::MTSN>;

} // namespace

HRESULT CSingleExpense12MO::EnumMaterials(IEnumExpMaterials** materials)
{
    return HandOut<CEnumExpMaterials12MORes>(materials, m_model, m_line, m_subRows);
}

HRESULT CSingleExpense12MO::EnumMachines(IEnumExpMachines** machines)
{
    return HandOut<CEnumExpMachines12MORes>(machines, m_model, m_line, true);
}

HRESULT CreateRateEnumerator12MO(IExpenseMaster* model, IEnumExpenses** enumerator)
{
    return HandOut<CEnumExpenses12MO>(enumerator, ComPtr<IExpenseMaster>(model));
}

HRESULT CreateMaterialEnumerator12MO(IExpenseMaster* model, IEnumExpMaterials** enumerator)
{
    return HandOut<CEnumExpMaterials12MO>(enumerator, ComPtr<IExpenseMaster>(model), false);
}

HRESULT CreateMachineEnumerator12MO(IExpenseMaster* model, bool ratesOnly, IEnumExpMachines** enumerator)
{
    return HandOut<CEnumExpMachines12MO>(enumerator, ComPtr<IExpenseMaster>(model), ratesOnly);
}

HRESULT CreateMaterialEnumeratorMTSN(IExpenseMaster* model, bool skipAccounted,
                                     IEnumExpMaterials** enumerator)
{
    return HandOut<CEnumExpMaterialsMTSN>(enumerator, ComPtr<IExpenseMaster>(model), skipAccounted);
}

} // namespace lineobjects
