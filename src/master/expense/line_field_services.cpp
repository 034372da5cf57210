#include "master/expense/line_field_services.h"

#include "common/text.h"
#include "host/host_line.h"
#include "host/host_values.h"
#include "platform/task_memory.h"
#include "refdb/facade.h"

namespace {

/// The facade's flags of a material typed by its code, and of the other two look-ups.
constexpr int kTypedCodeFlags = 12;
constexpr int kSecondFlags = 16;

} // namespace

void CopyLineProperties(IFormLine* source, IFormLine* destination)
{
    if (!source || !destination)
        return;
    TaskArray<int32_t> ids;
    CountedArray<int32_t>* out = ids.Put();
    if (FAILED(source->GetPropertyIds(&out->items, &out->count)))
        return;
    for (const int32_t id : ids) {
        ComPtr<IQVCellData> from;
        ComPtr<IQVCellData> to;
        if (FAILED(source->GetProperty(id, from.Put())) || !from ||
            FAILED(destination->GetProperty(id, to.Put())) || !to)
            continue;
        ComPtr<IUnknown> held;
        if (const ComPtr<ICalcContextReceiver> holder = QueryAs<ICalcContextReceiver>(from))
            holder->GetCalcContext(held.Put());
        const ComPtr<ICalcContextReceiver> target = QueryAs<ICalcContextReceiver>(to);
        if (held && target)
            target->SetCalcContext(held.Get());
        else
            to->Assign(from.Get());
    }
}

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
