#include "master/sections/section_number.h"

#include "common/host_values.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "master/expense/expense_master.h"

#include <algorithm>
#include <span>

namespace {

/// Masters that answer this are expense masters that do not count as a section of their own.
constexpr IID kUnnumberedMaster = MakeGuid("C22B8A57-CDC2-4817-8624-B0136D5E9DAD");

} // namespace

int32_t GetSectionNumber(CExpenseMaster& master)
{
    IHostForm* form = master.GetForm();
    TaskArray<int32_t> ids;
    if (!form || FAILED(form->GetFormMasterIds(ids.Put())))
        return 0;
    int32_t number = 0;
    for (const int32_t id : ids) {
        ComPtr<IUnknown> other;
        if (FAILED(form->GetFormMaster(id, other.Put())) || !other || !QueryAs<IExpenseMaster>(other))
            continue;
        if (ComPtr<IUnknown> unnumbered;
            SUCCEEDED(other->QueryInterface(kUnnumberedMaster, unnumbered.PutVoid())))
            continue;
        ++number;
        if (id == master.GetMasterID())
            break;
    }
    return number;
}

bool GetPrecedingMasterCounter(CExpenseMaster& master, int32_t* counter)
{
    if (!counter)
        return false;
    IHostForm* form = master.GetForm();
    TaskArray<int32_t> ids;
    if (!form || FAILED(form->GetFormMasterIds(ids.Put())))
        return true;
    const std::span<const int32_t> all(ids.items, static_cast<size_t>(std::max(ids.count, 0)));
    const auto own = std::find(all.rbegin(), all.rend(), master.GetMasterID());
    for (auto id = own == all.rend() ? own : std::next(own); id != all.rend(); ++id) {
        ComPtr<IUnknown> other;
        if (FAILED(form->GetFormMaster(*id, other.Put())) || !other)
            continue;
        if (QueryAs<IExpenseMaster>(other)) {
            *counter = GetMasterPropertyInt(QueryAs<CQVKMaster>(other).Get(), Property::LastExpenseNumber);
            break;
        }
    }
    return true;
}
