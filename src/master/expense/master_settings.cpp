// The expense master's answers about its own properties and data version.

#include "common/host_text.h"
#include "common/host_values.h"
#include "host/calc_engine.h"
#include "host/host_ids.h"
#include "host/stored_versions.h"
#include "master/expense/expense_master.h"

namespace {

constexpr int32_t kLeastIndirectRateDigits = 2;

namespace DescriptorFlag {
constexpr int32_t First = 0x1;
constexpr int32_t Second = 0x2;
} // namespace DescriptorFlag

void SetFlag(uint32_t& word, uint32_t bit, bool on)
{
    word = on ? word | bit : word & ~bit;
}

} // namespace

HRESULT CExpenseMaster::GetPropertyInfo(int32_t id, IHostText** name, int32_t* flags)
{
    return ComBoundary([&] {
        ComPtr<IHostText> caption;
        int32_t bits = 0;
        const HRESULT result = CSimpleExpenseMaster::GetPropertyInfo(id, caption.Put(), &bits);
        if (FAILED(result))
            return result;
        if (!FactorsKZListReserved5()) {
            if (id == Property::IndirectRateDigits)
                caption = MakeHostText(L"Округление ставок косвенных затрат (текущие)");
            else if (id == Property::BaseIndirectRateDigits)
                bits |= DescriptorFlag::First;
        }
        const bool autoNumbering = GetMasterPropertyInt(this, Property::AutoNumbering) != 0;
        if (id == Property::NumberResourcesApart)
            bits = autoNumbering ? (bits & ~DescriptorFlag::Second) | DescriptorFlag::First
                                 : bits | DescriptorFlag::Second | DescriptorFlag::First;
        else if (id == Property::SkipUnprintedInNumbering && !autoNumbering)
            bits |= DescriptorFlag::Second;
        if (name)
            *name = caption.Detach();
        if (flags)
            *flags = bits;
        return S_OK;
    });
}

HRESULT CExpenseMaster::GetProperty(int32_t id, IQVCellData** value)
{
    return ComBoundary([&] {
        const HRESULT result = CSimpleExpenseMaster::GetProperty(id, value);
        if (!value || !*value)
            return result;
        // These live in the master's own fields; the value object only shows them.
        switch (id) {
        case Property::AddWithUnusedMaterials:
            (*value)->SetInt(m_options.addResources ? 1 : 0);
            break;
        case Property::SumUnusedMaterials:
            (*value)->SetInt(m_options.calcFlags & CalcFlag::SumUnusedMaterials ? 1 : 0);
            break;
        case Property::FactorOnUnusedMaterials:
            (*value)->SetInt(m_options.calcFlags & CalcFlag::FactorOnUnusedMaterials ? 1 : 0);
            break;
        case Property::LabourPriceApply:
            (*value)->SetInt(m_options.labourPriceApply);
            break;
        default:
            break;
        }
        return result;
    });
}

HRESULT CExpenseMaster::SetProperty(int32_t id, IQVCellData* value)
{
    return ComBoundary([&] {
        m_recalc.singlePrecision.digits.reset();
        // Where the form asks for it, the rates of indirect costs keep at least two digits.
        ComPtr<IQVCellData> limited;
        if ((id == Property::IndirectRateDigits || id == Property::BaseIndirectRateDigits) && value &&
            value->GetInt() < kLeastIndirectRateDigits) {
            IHostForm* form = FormProxy().Form();
            if (form && form->LimitsIndirectRateDigits() && SUCCEEDED(value->Clone(limited.Put())) &&
                limited) {
                limited->SetInt(kLeastIndirectRateDigits);
                value = limited.Get();
            }
        }
        const HRESULT result = CSimpleExpenseMaster::SetProperty(id, value);
        if (result != S_OK || !value)
            return result;
        switch (id) {
        case Property::BaseDate:
        case Property::PriceDate:
            if (GetMasterPropertyInt(this, Property::ResourceMethod) && m_engine.engine)
                if (const auto machineAux = QueryAs<ICalcEngineMachineAux>(m_engine.engine))
                    machineAux->NotifyPriceDatesChanged();
            break;
        case Property::AddWithUnusedMaterials:
            m_options.addResources = value->GetInt() != 0;
            break;
        case Property::SumUnusedMaterials:
            SetFlag(m_options.calcFlags, CalcFlag::SumUnusedMaterials, value->GetInt() != 0);
            break;
        case Property::LabourPriceApply: {
            const int32_t apply = value->GetInt();
            m_options.labourPriceApply = apply >= 0 && apply <= 2 ? apply : 0;
            break;
        }
        case Property::FactorOnUnusedMaterials: {
            const int32_t on = value->GetInt();
            SetFlag(m_options.calcFlags, CalcFlag::FactorOnUnusedMaterials, on != 0);
            SetMasterPropertyInt(this, Property::MaterialFactorInMaterialLine, on);
            break;
        }
        default:
            break;
        }
        return S_OK;
    });
}

uint32_t CExpenseMaster::GetDataVersion()
{
    uint32_t version = 0;
    if (IHostDocument* document = Document()) {
        version = static_cast<uint32_t>(document->GetVersion());
        int32_t target = 0;
        if (SUCCEEDED(document->GetTargetVersion(&target)))
            version = static_cast<uint32_t>(target);
    }
    if (version < StoredVersion::V400)
        return StoredVersion::WrittenBefore400;
    if (version <= StoredVersion::V401)
        return StoredVersion::V400;
    return CSimpleExpenseMaster::GetDataVersion();
}

bool CExpenseMaster::IsCurrentVersion()
{
    const uint32_t loaded = LoadedVersion();
    return !(loaded > CSimpleExpenseMaster::GetDataVersion() && loaded >= StoredVersion::V402);
}

int32_t CExpenseMaster::GetFactorAmount(int32_t type, int32_t definer, double* value)
{
    // The plain number, not the line-type base plus the kind.
    constexpr int32_t kMaterialResourceType = 6;
    if (type != kMaterialResourceType)
        return CSimpleExpenseMaster::GetFactorAmount(type, definer, value);
    if (value)
        *value = 0.0;
    return 1;
}
