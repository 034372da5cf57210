#include "master/expense/cost_lookups_by_code.h"

#include "host/reference_server.h"
#include "refdb/facade.h"

namespace {

/// The facade's flags of a material typed by its code, and of the other two look-ups.
constexpr int kTypedCodeFlags = CostFlag::LetUserSelect | CostFlag::AskUnit;
constexpr int kSecondFlags = CostFlag::SendUnit;

} // namespace

int FindMaterialRecordByCode(BASE_MATERIAL* material)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!material || !facade.FindMaterialCostEx)
        return 0;
    int count = 0;
    return facade.FindMaterialCostEx(material, kTypedCodeFlags, &count, nullptr);
}

int FindMaterialRecordByCodeEx(BASE_MATERIAL* material)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!material || !facade.FindMaterialCostEx)
        return 0;
    int count = 0;
    return facade.FindMaterialCostEx(material, kSecondFlags, &count, nullptr);
}

int FindMachineRecordByCodeEx(BASE_MACHINE* machine)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!machine || !facade.FindMachineCostEx)
        return 0;
    int count = 0;
    return facade.FindMachineCostEx(machine, kSecondFlags, &count, nullptr);
}
