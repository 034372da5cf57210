#include "master/summary/resumptive_master.h"
#include "master/expense/expense_master.h"

#include "common/host_text.h"
#include "common/host_values.h"
#include "common/registry_key.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/stored_versions.h"
#include "exchange/arps/arps_load.h"
#include "exchange/arps/dez_load.h"
#include "exchange/bim/bim_import.h"
#include "exchange/arps/arps_save.h"
#include "exchange/xml/pelit_exchange.h"
#include "master/recalc/act_correction.h"
#include "master/recalc/calc_context.h"
#include "master/expense/calc_versions.h"
#include "master/recalc/external_part_calculator.h"
#include "master/recalc/calculator_classes.h"
#include "master/expense/copy_tune.h"
#include "master/expense/error_info.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_model.h"
#include "master/expense/master_property_table.h"
#include "master/resources/resource_access.h"
#include "master/expense/setup_compatible.h"
#include "master/recalc/specific_calc.h"
#include "master/materials/template_fit.h"
#include "master/expense/trans_form.h"
#include "master/lines/zero_quantity_lines.h"
#include "master/jobkinds/coeff_toolbar.h"
#include "master/jobkinds/correction_factors.h"
#include "master/jobkinds/expense_coefficients.h"
#include "master/jobkinds/job_kind_module.h"
#include "master/jobkinds/job_kind_setup.h"
#include "master/jobkinds/line_shares.h"
#include "master/jobkinds/master_job_kind_data.h"
#include "master/priceupdate/recalc_price.h"

namespace {

constexpr char kDefaultSettingsSection[] = "Corvant Settings";

/// The component category of interchangeable cost tables, to which every expense master belongs.
constexpr GUID kInterchangeableCostTables = {
    0xE8A3638E, 0xBF9A, 0x4967, {0x8F, 0x20, 0x81, 0x25, 0x4C, 0x3E, 0x4C, 0x70}};

/// Text, empty and section-name lines each form a group of their own; every other line another one.
constexpr COMPATIBILITY_ENTRY kCompatibleGroups[] = {
    {LT_TEXT, 1, 1}, {LT_EMPTY, 2, 1}, {LT_SECTION, 3, 1}, {0, 4, 0}, {-1, 0, 0}};

constexpr int32_t kCompatibility36Bits = 0x7FE58C3F;
constexpr uint32_t kCalcOptionMask = 0xFF;
constexpr uint32_t kCalcOptions = 0x1 | 0x2 | 0x4 | 0x10 | 0x40 | 0x80;

/// The options that the user's settings section keeps for properties, in the order they are read.
struct PropertyOption
{
    const char* name;
    DWORD fallback;
    int32_t property;
};
constexpr PropertyOption kPropertyOptions[] = {
    {"ChooseMaterials", 1, Property::ChooseMaterial},
    {"ChooseMachines", 1, Property::ChooseMachine},
    {"ChooseTransport", 1, Property::ChooseTransport},
    {"ChooseLoadUnload", 1, Property::ChooseLoadUnload},
    {"ComputeColumn", 0, Property::ComputedColumn},
    {"RoundUpSingle", 1, Property::RoundUnitValues},
    {"ConciderIndirect", 0, Property::TotalWithIndirect},
    {"DirectWithUnusedMat", 0, Property::SumUnusedMaterials},
    {"DirectWithUnusedMachine", 0, Property::SumUnusedMachines},
    // One check box of the master page sets both.
    {"MatWithCoeff", 0, Property::FactorOnUnusedMaterials},
    {"MatWithCoeff", 0, Property::MaterialFactorInMaterialLine},
    {"IterationRound", 1, Property::RoundEachIteration},
    {"Factors4Totals", 1, Property::CountFactorLines},
    {"AutoRenum", 1, Property::AutoNumbering},
    {"SeparateResourceNum", 0, Property::NumberResourcesApart},
};

} // namespace

CExpenseMaster::CExpenseMaster(const char* objectName) : m_lineKinds(&ExpenseLineKinds())
{
    m_options.settingsSection = objectName && *objectName ? objectName : kDefaultSettingsSection;
    SetIdentity(GetTypeName(), m_options.settingsSection.c_str());
    SetDataVersion(StoredVersion::V401);
    MutableLineTypes().compatibility = kCompatibleGroups;
    MutableProperties().SetFirst(ExpenseMasterPropertyTable());
    InitProperties();
    SetCompatibility36(Compatibility36() | kCompatibility36Bits);
    SetCompatibility40(Compatibility40() | Compatibility40Flag::NewExpenseMaster);
    COMPAT_FLAGS& calcOptions = MutableCompatibilitySwitches();
    if (!calcOptions.reserved) {
        calcOptions.reserved = 1;
        calcOptions.supported = kCalcOptionMask;
    }
    calcOptions.Enable(kCalcOptions);

    const CUniRegistryKey section(MakeRegSectionPath(m_options.settingsSection));
    if (!section.IsClosed()) {
        m_options.addResources = section.GetDword("AddRes", 1) != 0;
        m_options.transportDefault =
            static_cast<int32_t>(section.GetDword("TransportDefault", LineFlag::TransportTotal));
        m_options.loadUnloadDefault =
            static_cast<int32_t>(section.GetDword("LoadUnloadDefault", LineFlag::LoadingTotal));
        m_options.jobKindOptions = section.GetDword("JobKindType", JobKindOption::Default);
        FixJobKindOptions();
    }
    FillCostKindChoices();
    if (!section.IsClosed()) {
        for (const PropertyOption& option : kPropertyOptions)
            SetMasterPropertyInt(this, option.property,
                                 static_cast<int32_t>(section.GetDword(option.name, option.fallback)));
    }

    CreateExternalPartCalculator();
    m_engine.engineClass = CLSID_ExpenseCalcEngine;
    LoadCalculatorClassList(*this);
    SetMasterPropertyInt(this, Property::Calculator, RegisterGuidKey(*this, m_engine.engineClass));
    m_options.statusByte = false;
    m_recalc.testLog = nullptr;
}

CExpenseMaster::~CExpenseMaster()
{
    // The host may hold the calculator longer than the master lives.
    ReleaseExternalPartCalculator();
    m_recalc.testLog = nullptr;
    m_recalc.changedLines.clear();
}

void CExpenseMaster::CreateExternalPartCalculator()
{
    ComPtr<IExternalPartCalculator> made = MakeCom<CBIEPC>(*this, CBIEPC::MasterKey());
    ReleaseExternalPartCalculator();
    m_engine.externalPart = std::move(made);
}

void CExpenseMaster::ReleaseExternalPartCalculator()
{
    if (auto* calculator = static_cast<CBIEPC*>(m_engine.externalPart.Get()))
        calculator->DetachFromMaster();
    m_engine.externalPart = nullptr;
}

void CExpenseMaster::FillCostKindChoices()
{
    const auto choices = QueryAs<IQVEnumCellAssociation>(Properties().Value(Property::CostKind));
    if (!choices)
        return;
    for (const COST_KIND_CHOICE& choice : kCostKindChoices)
        choices->AddItem(choice.iKey, MakeHostText(choice.pCaption).Get(), 0);
}

void CExpenseMaster::AddInterfaces(ComRoot& identity)
{
    m_interfaces.Add<CExpenseLineModel>(identity, *this);
    m_interfaces.Add<CMasterErrorInfo>(identity, *this);
    m_interfaces.Add<CJobKindModule>(identity, *this);
    m_interfaces.Add<CMasterJobKindData>(identity, *this);
    m_interfaces.Add<CFactorsKZList>(identity, *this);
    m_interfaces.Add<CJobKindSetup>(identity, *this);
    m_interfaces.Add<CCoeffToolbar>(identity, *this);
    m_interfaces.Add<CExpenseCoefficients>(identity, *this);
    m_interfaces.Add<CJobCharacters>(identity, *this);
    m_interfaces.Add<CRecalcPrice>(identity, *this);
    m_interfaces.Add<CSubContractors>(identity, *this);
    m_interfaces.Add<CZeroQuantityLines>(identity, *this);
    m_interfaces.Add<CCalcContextSetup>(identity, *this);
    m_interfaces.Add<CActCorrection>(identity, *this);
    m_interfaces.Add<CSectionLineInfo>(identity, *this);
    m_interfaces.Add<CTransForm>(identity, *this);
    m_interfaces.Add<CCopyTune>(identity, *this);
    m_interfaces.Add<CSetupCompatible>(identity, *this);
    m_interfaces.Add<CCalcVersions>(identity);
    m_interfaces.Add<CArpsSave>(identity, *this);
    m_interfaces.Add<CArpsLoad>(identity, *this);
    m_interfaces.Add<CAvsLoad2>(identity, *this);
    m_interfaces.Add<CPelitExchange>(identity, *this);
    m_interfaces.Add<CBimImportMaster>(identity, *this);
    m_interfaces.Add<CResumptiveExpenseMaster>(identity, *this);
    m_interfaces.Add<CResourceAccess>(identity, *this);
    m_interfaces.Add<CSpecificCalc>(identity, *this);
    m_interfaces.Add<CTemplateFit>(identity, *this);
}

void CExpenseMaster::GetStorageInfo(GUID* info)
{
    if (info)
        *info = kInterchangeableCostTables;
}

HRESULT CInterfaceHooks::CopyTuneReserved3()
{
    const int32_t kind = MasterOf(*this).MasterKind();
    return kind == 2 || kind == 4 || kind == 8 ? S_FALSE : S_OK;
}

HRESULT CExpenseMaster::GetExternalPartCalculator(IExternalPartCalculator** calculator)
{
    // Whoever asks without a place for it, or of a master that has none, is answered alike.
    if (calculator)
        *calculator = ComPtr<IExternalPartCalculator>(m_engine.externalPart).Detach();
    return S_OK;
}
