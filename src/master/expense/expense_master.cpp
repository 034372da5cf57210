#include "master/expense/expense_master.h"

#include "master/expense/calc_versions.h"
#include "master/expense/copy_tune.h"
#include "master/expense/error_info.h"
#include "master/expense/trans_form.h"

namespace {

constexpr char kDefaultSettingsSection[] = "Corvant Settings";

/// The component category of interchangeable cost tables, to which every expense master belongs.
constexpr GUID kInterchangeableCostTables = {
    0xE8A3638E, 0xBF9A, 0x4967, {0x8F, 0x20, 0x81, 0x25, 0x4C, 0x3E, 0x4C, 0x70}};

} // namespace

CExpenseMaster::CExpenseMaster(const char* objectName)
{
    m_options.settingsSection = objectName && *objectName ? objectName : kDefaultSettingsSection;
    SetIdentity(GetTypeName(), m_options.settingsSection.c_str());
}

CExpenseMaster::~CExpenseMaster() = default;

void CExpenseMaster::AddInterfaces(ComRoot& identity)
{
    m_interfaces.Add<CMasterErrorInfo>(identity, *this);
    m_interfaces.Add<CTransForm>(identity, *this);
    m_interfaces.Add<CCopyTune>(identity, *this);
    m_interfaces.Add<CCalcVersions>(identity);
}

void CExpenseMaster::GetStorageInfo(GUID* info)
{
    if (info)
        *info = kInterchangeableCostTables;
}
