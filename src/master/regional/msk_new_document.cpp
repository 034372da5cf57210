// A new regional document: three calculation options from the user's settings, and the machine operation of
// its components priced through the rate's corrections.

#include "common/host_values.h"
#include "common/registry_key.h"
#include "host/host_ids.h"
#include "master/regional/expense_master_msk.h"

namespace {

/// The options a new document takes from the settings section, each 1 unless the section says otherwise.
struct NewDocumentOption
{
    const char* name;
    int32_t property;
};
constexpr NewDocumentOption kNewDocumentOptions[] = {
    {"DirectWithUnusedMat", Property::SumUnusedMaterials},
    {"DirectWithUnusedMachine", Property::SumUnusedMachines},
    {"MatWithCoeff", Property::FactorOnUnusedMaterials},
};
constexpr uint32_t kOptionDefault = 1;

} // namespace

bool CExpenseMasterMsk::InitNew()
{
    {
        const CUniRegistryKey section(MakeRegSectionPath(GetSettingsSection()), KeyMode::Write);
        for (const NewDocumentOption& option : kNewDocumentOptions)
            SetMasterPropertyInt(this, option.property,
                                 static_cast<int32_t>(section.IsClosed()
                                                          ? kOptionDefault
                                                          : section.GetDword(option.name, kOptionDefault)));
    }
    SetMasterPropertyInt(this, Property::CommonLabourCost, 1);
    return CExpenseMasterMTSNNew::InitNew();
}
