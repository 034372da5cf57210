#include "master/expense/line_field_services.h"

#include "common/text.h"
#include "refdb/facade.h"

namespace {

/// The facade's flags of a material typed by its code, and of the other two look-ups.
constexpr int kTypedCodeFlags = 12;
constexpr int kSecondFlags = 16;

} // namespace

bool TextDiffersFromAnsi(const std::wstring& wide, const std::string& narrow)
{
    return ToAnsi(wide) != narrow;
}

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
