#include "master/recalc/calc_settings.h"

#include "common/host_values.h"
#include "common/text.h"
#include "host/external_part.h"
#include "host/host_document.h"
#include "host/host_ids.h"
#include "master/expense/expense_master.h"

#include <algorithm>

namespace {

/// Bits of the calculation flags that master properties decide.
struct ForcedFlag
{
    int property;
    uint32_t bit;
};
constexpr ForcedFlag kForcedFlags[] = {
    {Property::RoundUnitValues, 0x4},         {Property::SumUnusedMachines, CalcFlag::SumUnusedMachines},
    {Property::CountFactorLines, 0x40000},    {Property::MachLabourCost34, 0x80000},
    {Property::TotalWithIndirect, 0x200000},  {Property::UnitCostIndexed, 0x400000},
    {Property::RoundEachIteration, 0x800000}, {Property::ExplainQuantity, 0x2000000},
};
constexpr uint32_t kComputedColumnBits = 0x8200;

uint32_t CalcFlagsOf(CExpenseMaster& master)
{
    uint32_t flags = master.Options().calcFlags & ~kComputedColumnBits;
    switch (GetMasterPropertyInt(&master, Property::ComputedColumn)) {
    case 1:
        flags |= 0x8000;
        break;
    case 2:
        flags |= 0x200;
        break;
    default:
        break;
    }
    for (const ForcedFlag& forced : kForcedFlags) {
        if (GetMasterPropertyInt(&master, forced.property) != 0)
            flags |= forced.bit;
        else
            flags &= ~forced.bit;
    }
    return flags;
}

JOBKIND_FACTOR_CACHE_IMAGE ImageOf(const std::map<int32_t, FactorsKZ>& cache)
{
    JOBKIND_FACTOR_CACHE_IMAGE image;
    for (const auto& [jobKind, factors] : cache) {
        image.jobKindIds.push_back(jobKind);
        image.factors.push_back(factors);
    }
    return image;
}

void FillSettings(CExpenseMaster& master, CALC_SETTINGS& settings)
{
    int32_t numberDigits = 2;
    int32_t moneyDigits = 2;
    master.GetPrecision(&numberDigits, &moneyDigits);
    settings.iNumberDigits = numberDigits;
    settings.iMoneyDigits = moneyDigits;
    int32_t singleFirst = 0;
    int32_t singleSecond = 0;
    if (FAILED(master.GetSinglePrecision(&singleFirst, &singleSecond)))
        singleFirst = singleSecond = 0;
    settings.iSingleMoneyDigits = singleSecond;
    settings.iSingleNumberDigits = singleFirst;
    settings.iIndirectRateDigits = GetMasterPropertyInt(&master, Property::IndirectRateDigits);
    HoldInField(settings.pRounder, master.Rounder());
    settings.dwCalcFlags = CalcFlagsOf(master);
    settings.iCompatible36 = master.Compatibility36();
    settings.iCompatible40 = master.Compatibility40();
    const COMPAT_FLAGS& options = master.CompatibilitySwitches();
    settings.iOptionsInitialised = options.reserved;
    settings.iOptionsMask = static_cast<int32_t>(options.supported);
    settings.iOptionsValue = static_cast<int32_t>(options.enabled);
    const CDocumentLink& document = master.DocumentLink();
    settings.iDocumentFlags = document.Flags();
    settings.iJobKindOptions = static_cast<int32_t>(master.Options().jobKindOptions);
    const CJobKindState& jobKinds = master.JobKindState();
    settings.jobKinds = jobKinds.jobKinds;
    settings.iDocumentVariant = document.SecondValue();
    settings.factorsKZ = jobKinds.m_lstFactorsKZ;
    settings.baseFactorsKZ = jobKinds.m_lstBaseFactorsKZ;
    settings.jobKindFactors = ImageOf(jobKinds.m_mapFactorsJobKindCache);
    settings.baseJobKindFactors = ImageOf(jobKinds.m_mapBaseFactorsJobKindCache);
    HoldInField(settings.pExternalPart, master.EngineState().externalPart.Get());
}

/// At most `N - 1` characters of a form's text field, terminated.
template <std::size_t N>
void CopyFormText(wchar_t (&target)[N], IHostForm* form, int field, std::size_t most = N - 1)
{
    const std::wstring text = GetValueObjectText(GetFormProperty(form, field).Get());
    const std::size_t length = std::min({text.size(), most, N - 1});
    std::fill(std::begin(target), std::end(target), L'\0');
    std::copy_n(text.begin(), length, target);
}

void FillExtended(CExpenseMaster& master, const CALC_SETTINGS& settings, CALC_SETTINGS_EX& extended)
{
    extended.iFactorsOnResourceQuantity = GetMasterPropertyInt(&master, Property::FactorsOnResourceQuantity);
    extended.iProperty216 = GetMasterPropertyInt(&master, 216);
    extended.iProperty217 = GetMasterPropertyInt(&master, 217);
    extended.iRoundUnitValues = GetMasterPropertyInt(&master, Property::RoundUnitValues) != 0 ? 1 : 0;
    const double grade = master.Options().averageMachinistGrade;
    extended.dblAverageMachinistGrade = grade < 0 ? 6.0 : grade;
    extended.iProperty234 = master.Properties().Find(234) ? GetMasterPropertyInt(&master, 234) : 1;
    extended.iShowOverheadAndProfit = GetMasterPropertyInt(&master, Property::ShowOverheadAndProfit);
    extended.iCountFactorLines = GetMasterPropertyInt(&master, Property::CountFactorLines);
    extended.iAutoLabourPrice = GetMasterPropertyInt(&master, Property::AutoLabourPrice);
    extended.pLabourPrices = &master.PriceCache();
    extended.pLabourPrices2 = &master.BasePriceCache();
    extended.iYear = master.Year() > 0 ? master.Year() : 2005;
    extended.iMonth = master.Month() > 0 ? master.Month() : 3;
    IHostForm* form = master.GetFormA();
    CopyFormText(extended.wcCurrentPriceBase, form, FormProperty::CurrentPriceBase);
    extended.iReserved1 = 2000;
    extended.iReserved2 = 1;
    CopyFormText(extended.wcBasePriceBase, form, FormProperty::BasePriceBase);
    CopyFormText(extended.wcIndexCatalogue, form, FormProperty::IndexCatalogue, 6);
    extended.iMachinistSalaryByAverageGrade =
        GetMasterPropertyInt(&master, Property::MachinistSalaryByAverageGrade);
    extended.pSettings = &settings;
    extended.iReserved540 = master.Reserved540();
}

} // namespace

void DestroyCalcSettings(CALC_SETTINGS& settings)
{
    for (std::set<int32_t>& set : settings.reserved)
        set.clear();
    ReleaseField(settings.pExternalPart);
    settings.jobKindFactors = {};
    settings.baseJobKindFactors = {};
    settings.jobKinds.clear();
    settings.factorsKZ.clear();
    settings.baseFactorsKZ.clear();
    ReleaseField(settings.pRounder);
}

bool FillCalcSettings(CExpenseMaster& master, CALC_SETTINGS* settings, CALC_SETTINGS_EX* extended,
                      bool wantExtended)
{
    if (!settings || (wantExtended && !extended))
        return false;
    FillSettings(master, *settings);
    if (wantExtended)
        FillExtended(master, *settings, *extended);
    return true;
}
