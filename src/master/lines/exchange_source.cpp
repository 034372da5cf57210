#include "master/lines/exchange_source.h"

#include "common/host_objects.h"
#include "host/line_objects.h"
#include "platform/task_memory.h"

#include <vector>

namespace {

/// Adds the line ids of what `enumerator` hands out, until it has no more.
template <class Enumerator, class Item>
void CollectLineIds(Enumerator& enumerator, std::vector<int>& ids)
{
    for (;;) {
        ComPtr<Item> item;
        if (enumerator.Next(item.Put()) != S_OK || !item)
            return;
        if (const int id = item->GetLineID(); id != -1)
            ids.push_back(id);
    }
}

} // namespace

HRESULT CMasterExchangeSource::GetLineItemIds(int lineId, CountedArray<int>* ids)
{
    return m_master.GetLineItemIds(lineId, ids);
}

HRESULT CInterfaceHooks::GetLineItemIds(int32_t lineId, CountedArray<int>* ids)
{
    if (!ids)
        return E_POINTER;
    TaskArray<int>::Adopt(*ids).Reset();
    CExpenseMaster& master = MasterOf(*this);
    return ComBoundary([&]() -> HRESULT {
        ComPtr<IFormLine> line;
        const auto model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&master));
        ComPtr<IExpDataLine> object;
        if (!model || FAILED(master.GetLine(lineId, line.Put())) || !line ||
            FAILED(model->CreateExpDataLine(line.Get(), object.Put())) || !object)
            return E_INVALIDARG;
        const auto rate = QueryAs<ISingleExpense>(object);
        if (!rate)
            return E_INVALIDARG;

        ComPtr<IEnumExpMaterials> materials;
        ComPtr<IEnumExpMachines> machines;
        ComPtr<IEnumExpLabourCosts> labour;
        rate->EnumMaterials(materials.Put());
        rate->EnumMachines(machines.Put());
        rate->EnumLabourCosts(labour.Put());
        if (!materials && !machines && !labour)
            return E_NOTIMPL;
        std::vector<int> found;
        if (materials)
            CollectLineIds<IEnumExpMaterials, IExpMaterial>(*materials.Get(), found);
        if (machines)
            CollectLineIds<IEnumExpMachines, IExpMachine>(*machines.Get(), found);
        if (labour)
            CollectLineIds<IEnumExpLabourCosts, IExpLabourCost>(*labour.Get(), found);
        *ids = TaskArray<int>(found).Detach();
        return S_OK;
    });
}
