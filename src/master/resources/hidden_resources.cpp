#include "master/resources/hidden_resources.h"

#include "common/category_enumerator.h"
#include "common/text.h"
#include "host/host_line.h"
#include "host/machine_aux.h"
#include "host/resource_entry.h"
#include "master/resources/machinist_wages.h"
#include "master/expense/resource_state.h"
#include "refdb/facade_results.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

template <class Item, class Matches>
Item* FindFirst(std::vector<Item>& items, Matches matches)
{
    for (Item& item : items) {
        if (matches(item))
            return &item;
    }
    return nullptr;
}

} // namespace

bool AppendUnique(std::vector<RESOURCE_ENTRY>& entries, const RESOURCE_ENTRY& entry)
{
    if (FindFirst(entries, [&](const RESOURCE_ENTRY& held) { return held.iID == entry.iID; }))
        return false;
    entries.push_back(entry);
    return true;
}

void SetHiddenResource(CResourceState& state, int32_t rateId, const RESOURCE_ENTRY& entry)
{
    std::vector<RESOURCE_ENTRY>& entries = state.m_mapHiddenResources[rateId];
    RESOURCE_ENTRY* held = FindFirst(entries, [&](const RESOURCE_ENTRY& e) { return e.iID == entry.iID; });
    if (!held) {
        AppendUnique(entries, entry);
        return;
    }
    held->iKind = entry.iKind;
    CopyText(held->wcCode, TextOf(entry.wcCode));
    CopyText(held->wcBaseCode, TextOf(entry.wcBaseCode));
    CopyText(held->wcBaseName, TextOf(entry.wcBaseName));
}

void SetHiddenResourceBaseCode(CResourceState& state, int32_t rateId, int32_t position,
                               std::wstring_view baseCode)
{
    const auto found = state.m_mapHiddenResources.find(rateId);
    if (found == state.m_mapHiddenResources.end())
        return;
    RESOURCE_ENTRY* held =
        FindFirst(found->second, [&](const RESOURCE_ENTRY& entry) { return entry.iID == position; });
    if (!held || TextOf(held->wcBaseCode) == baseCode)
        return;
    CopyText(held->wcBaseCode, baseCode);
    // The name goes with the code, as a line's does: a line made anew from the entry shows both.
    const std::optional<std::wstring> name =
        baseCode.empty() ? std::nullopt : FindBaseName(std::wstring(baseCode));
    CopyText(held->wcBaseName, name ? std::wstring_view(*name) : std::wstring_view());
}

bool RemoveLineFromMaps(IFormLine* line, CResourceState* state)
{
    if (!line || !state)
        return false;
    const int32_t id = line->GetLineID();
    state->m_mapHiddenResources.erase(id);
    state->m_lstExpRes.erase(id);
    state->m_mapRateSourceIds.erase(id);
    state->m_mapStoredLineIds.erase(id);
    return true;
}

void RemoveHiddenResource(CResourceState& state, int32_t rateId, int32_t position)
{
    const auto found = state.m_mapHiddenResources.find(rateId);
    if (found == state.m_mapHiddenResources.end())
        return;
    std::vector<RESOURCE_ENTRY>& entries = found->second;
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        if (entry->iID == position) {
            entries.erase(entry);
            break;
        }
    }
    if (entries.empty())
        state.m_mapHiddenResources.erase(found);
}

bool FindHiddenResource(const std::vector<RESOURCE_ENTRY>& entries, int32_t position, RESOURCE_ENTRY* entry)
{
    if (!entry)
        return false;
    for (const RESOURCE_ENTRY& stored : entries) {
        if (stored.iID != position)
            continue;
        entry->iID = stored.iID;
        entry->iKind = stored.iKind;
        CopyText(entry->wcCode, TextOf(stored.wcCode));
        CopyText(entry->wcBaseCode, TextOf(stored.wcBaseCode));
        CopyText(entry->wcBaseName, TextOf(stored.wcBaseName));
        return true;
    }
    return false;
}

bool UpdateHiddenResource(const CResourceState& state, int32_t rateId, int32_t position,
                          RESOURCE_ENTRY* entry)
{
    const auto found = state.m_mapHiddenResources.find(rateId);
    return entry && found != state.m_mapHiddenResources.end() &&
           FindHiddenResource(found->second, position, entry);
}

void SetHiddenResourceValue(CResourceState& state, int32_t rateId, const EXPRES_ITEM& item)
{
    std::vector<EXPRES_ITEM>& items = state.m_lstExpRes[rateId];
    EXPRES_ITEM* held = FindFirst(items, [&](const EXPRES_ITEM& e) { return e.iPos == item.iPos; });
    if (!held) {
        AddExpResItemIfNew(items, item);
        return;
    }
    CopyText(held->wcCode, TextOf(item.wcCode));
    held->dblMachSalary = item.dblMachSalary;
}

void RemoveHiddenResourceValue(CResourceState& state, int32_t rateId, int32_t position)
{
    const auto found = state.m_lstExpRes.find(rateId);
    if (found == state.m_lstExpRes.end())
        return;
    std::vector<EXPRES_ITEM>& items = found->second;
    for (auto item = items.begin(); item != items.end(); ++item) {
        if (item->iPos == position) {
            items.erase(item);
            break;
        }
    }
    if (items.empty())
        state.m_lstExpRes.erase(found);
}

void SetMachineAuxValue(CResourceState& state, int32_t rateId, int32_t position, const char* code,
                        double wage)
{
    const auto found = state.m_lstExpRes.find(rateId);
    if (found == state.m_lstExpRes.end())
        return;
    const std::wstring wide = ToWide(code ? code : "");
    if (EXPRES_ITEM* held = FindFirst(found->second, [&](const EXPRES_ITEM& item) {
            return item.iPos == position && TextOf(item.wcCode) == wide;
        }))
        held->dblMachSalary = wage;
}

void CollectCategoryClasses(const GUID& category, std::vector<CLSID>& classIds)
{
    classIds.clear();
    const HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    CCategoryEnumerator classes(category, true, true);
    GUID id;
    while (classes.Next(id))
        classIds.push_back(id);
    SetCursor(previous);
}

void FileArrivedHiddenResources(CResourceState& state, const HiddenResourceMap& from,
                                const std::vector<ArrivedRate>& rates)
{
    for (const ArrivedRate& rate : rates) {
        state.m_mapRateSourceIds.try_emplace(rate.newId, rate.sourceId);
        if (const auto found = from.find(rate.sourceId); found != from.end())
            state.m_mapHiddenResources.try_emplace(rate.newId, found->second);
    }
}

void TakeArrivedHiddenResources(CResourceState& state, HiddenResourceMap& from,
                                const std::vector<ArrivedRate>& rates)
{
    std::unordered_map<int32_t, std::size_t> lastFrom;
    lastFrom.reserve(rates.size());
    for (std::size_t i = 0; i < rates.size(); ++i)
        lastFrom[rates[i].sourceId] = i;
    for (std::size_t i = 0; i < rates.size(); ++i) {
        const ArrivedRate& rate = rates[i];
        state.m_mapRateSourceIds.try_emplace(rate.newId, rate.sourceId);
        const auto found = from.find(rate.sourceId);
        if (found == from.end())
            continue;
        // A rate that holds a list already leaves the source's list where it is.
        if (lastFrom.at(rate.sourceId) == i)
            state.m_mapHiddenResources.try_emplace(rate.newId, std::move(found->second));
        else
            state.m_mapHiddenResources.try_emplace(rate.newId, found->second);
    }
}
