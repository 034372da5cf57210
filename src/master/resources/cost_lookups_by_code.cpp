#include "master/resources/cost_lookups_by_code.h"

#include "host/reference_server.h"
#include "refdb/facade.h"

namespace {

/// The facade's flags of a material typed by its code, and of the other two look-ups.
constexpr int kTypedCodeFlags = CostFlag::LetUserSelect | CostFlag::AskUnit;
constexpr int kSecondFlags = CostFlag::SendUnit;

/// The answer of the facade's look-up, with both of its outputs set to 0; 0 without a record or when the
/// facade lacks the look-up.
template <class Record>
int AskFacade(int (*lookup)(Record*, int, int*, void*), Record* record, int flags)
{
    if (!record || !lookup)
        return 0;
    int count = 0;
    return lookup(record, flags, &count, nullptr);
}

} // namespace

int FindMaterialRecordByCode(BASE_MATERIAL* material)
{
    return AskFacade(QVEXP::GetWrapper()->FindMaterialCostEx, material, kTypedCodeFlags);
}

int FindMaterialRecordByCodeEx(BASE_MATERIAL* material)
{
    return AskFacade(QVEXP::GetWrapper()->FindMaterialCostEx, material, kSecondFlags);
}

int FindMachineRecordByCodeEx(BASE_MACHINE* machine)
{
    return AskFacade(QVEXP::GetWrapper()->FindMachineCostEx, machine, kSecondFlags);
}
