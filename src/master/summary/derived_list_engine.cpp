#include "master/summary/derived_list_engine.h"

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/text.h"
#include "host/host_line.h"
#include "host/line_kinds.h"
#include "master/expense/expense_master.h"

#include <combaseapi.h>
#include <cstring>

#include <cwchar>

std::wstring ItemCode(const _EXTENDED_DATA* data, int kind)
{
    if (!data)
        return {};
    if (kind == DerivedKind::Rate)
        return data->iType == RecordType::Expense
                   ? std::wstring(data->Expense.wcCode,
                                  wcsnlen(data->Expense.wcCode, std::size(data->Expense.wcCode)))
                   : std::wstring();
    if (kind == DerivedKind::Machine) {
        const auto* machine = static_cast<const EXP_MACHINE2*>(BlockRecordOf(data, sizeof(EXP_MACHINE2)));
        return machine ? std::wstring(machine->wcCode, wcsnlen(machine->wcCode, std::size(machine->wcCode)))
                       : std::wstring();
    }
    const auto* material = static_cast<const EXP_MATERIAL2*>(BlockRecordOf(data, sizeof(EXP_MATERIAL2)));
    return material ? std::wstring(material->wcCode, wcsnlen(material->wcCode, std::size(material->wcCode)))
                    : std::wstring();
}

double* ItemQuantity(_EXTENDED_DATA* data, int kind)
{
    if (!data)
        return nullptr;
    if (kind == DerivedKind::Rate)
        return data->iType == RecordType::Expense ? &data->Expense.dblQuantity : nullptr;
    if (kind == DerivedKind::Machine) {
        auto* machine = static_cast<EXP_MACHINE2*>(BlockRecordOf(data, sizeof(EXP_MACHINE2)));
        return machine ? &machine->dblQuantity : nullptr;
    }
    auto* material = static_cast<EXP_MATERIAL2*>(BlockRecordOf(data, sizeof(EXP_MATERIAL2)));
    return material ? &material->dblQuantity : nullptr;
}

wchar_t* ItemName(_EXTENDED_DATA* data, int kind, std::size_t* size)
{
    if (!data)
        return nullptr;
    if (kind == DerivedKind::Rate) {
        if (data->iType != RecordType::Expense)
            return nullptr;
        *size = std::size(data->Expense.wcName);
        return data->Expense.wcName;
    }
    if (kind == DerivedKind::Machine) {
        auto* machine = static_cast<EXP_MACHINE2*>(BlockRecordOf(data, sizeof(EXP_MACHINE2)));
        *size = std::size(EXPENSE_MACHINE{}.wcName);
        return machine ? machine->wcName : nullptr;
    }
    auto* material = static_cast<EXP_MATERIAL2*>(BlockRecordOf(data, sizeof(EXP_MATERIAL2)));
    *size = std::size(EXPENSE_MATERIAL{}.wcName);
    return material ? material->wcName : nullptr;
}

DERIVED_LIST_ITEM* CDerivedItems::Find(const DefectExpCodeAndNameCompare2& same)
{
    const auto found = m_buckets.find(Key(same.Kind(), same.Code()));
    if (found == m_buckets.end())
        return nullptr;
    for (const std::size_t index : found->second)
        if (!m_taken[index] && same(m_items[index]))
            return &m_items[index];
    return nullptr;
}

DERIVED_LIST_ITEM* CDerivedItems::FindByCode(int kind, const std::wstring& code)
{
    const auto found = m_buckets.find(Key(kind, code));
    if (found == m_buckets.end())
        return nullptr;
    for (const std::size_t index : found->second)
        if (!m_taken[index] && m_items[index].data)
            return &m_items[index];
    return nullptr;
}

DERIVED_LIST_ITEM& CDerivedItems::Add(DERIVED_LIST_ITEM item)
{
    m_buckets[Key(item.kind, ItemCode(item.data.get(), item.kind))].push_back(m_items.size());
    m_items.push_back(std::move(item));
    m_taken.push_back(false);
    return m_items.back();
}

DefectExpCodeAndNameCompare2 MakeItemPredicate(IFormLine& line, int kind, bool compareFactors, bool allTypes,
                                               bool exactNames)
{
    _EXTENDED_DATA* data = line.GetData();
    int32_t definer = 0;
    line.GetDefiner(&definer);
    JOBKIND_RECORD indexing;
    JOBKIND_RECORD indirect;
    ReadJobKinds(QueryAs<IJobKindData>(&line).Get(), indexing, indirect);
    if (kind == DerivedKind::Rate) {
        const SINGLE_EXPENSE rate =
            data && data->iType == RecordType::Expense ? data->Expense : SINGLE_EXPENSE{};
        return DefectExpCodeAndNameCompare2(rate, QueryCoefficientList(&line).Get(), definer, compareFactors,
                                            allTypes, indexing, indirect, kind, line.GetCalcFlags(),
                                            exactNames);
    }
    if (kind == DerivedKind::Machine) {
        const auto* machine = static_cast<const EXP_MACHINE2*>(BlockRecordOf(data, sizeof(EXP_MACHINE2)));
        return DefectExpCodeAndNameCompare2(machine ? *machine : EXP_MACHINE2{}, definer, indexing, indirect,
                                            kind, exactNames);
    }
    const auto* material = static_cast<const EXP_MATERIAL2*>(BlockRecordOf(data, sizeof(EXP_MATERIAL2)));
    return DefectExpCodeAndNameCompare2(material ? *material : EXP_MATERIAL2{}, definer, indexing, indirect,
                                        kind, exactNames);
}

DERIVED_LIST_ITEM MakeDerivedItem(IFormLine& line, int kind, std::wstring annotation, bool withFactors)
{
    int32_t definer = 0;
    line.GetDefiner(&definer);
    JOBKIND_RECORD indexing;
    JOBKIND_RECORD indirect;
    ReadJobKinds(QueryAs<IJobKindData>(&line).Get(), indexing, indirect);
    ComPtr<IHostText> workType;
    line.GetWorkTypeText(workType.Put());
    const wchar_t* workText = workType ? workType->GetTextW() : nullptr;
    return DERIVED_LIST_ITEM(&line, line.GetData(), std::move(annotation),
                             withFactors ? QueryCoefficientList(&line).Get() : nullptr, definer, indexing,
                             indirect, ToAnsi(WideView(workText ? workText : L"")), kind);
}

void AnnotateItems(std::vector<DERIVED_LIST_ITEM>& items)
{
    for (DERIVED_LIST_ITEM& item : items) {
        std::size_t size = 0;
        wchar_t* name =
            item.kind <= DerivedKind::Transport ? ItemName(item.data.get(), item.kind, &size) : nullptr;
        if (!name || item.annotation.empty())
            continue;
        // Composed in UTF-16, so that no character of the name or the row numbers is lost.
        const std::wstring annotated =
            std::wstring(name, wcsnlen(name, size)) + L" (" + item.annotation + L")";
        CopyText(std::span<wchar_t>(name, size), WideView(annotated));
    }
}

int OwnItemKindOf(IExpenseMaster& model, IFormLine& line)
{
    const int type = GetLineType(&line);
    if (model.IsExpenseLine(type))
        return DerivedKind::Rate;
    if (model.IsTransportLine(type))
        return DerivedKind::Transport;
    if (model.IsLoadingLine(&line))
        return DerivedKind::Loading;
    if (model.IsUnloadingLine(&line))
        return DerivedKind::Unloading;
    if (model.IsMaterialLine(type))
        return DerivedKind::Material;
    if (model.IsMachineLine(type))
        return DerivedKind::Machine;
    return -1;
}

std::size_t ItemRecordSize(int kind)
{
    return kind == DerivedKind::Machine ? sizeof(EXP_MACHINE2) : sizeof(EXP_MATERIAL2);
}

bool IsListLineKind(int32_t kind)
{
    switch (kind) {
    case LT_TABLE_HEADER:
    case LT_TABLE_SUBHEADER:
    case LT_EXPENSE:
    case LT_RESOURCE:
    case LT_TEXT:
    case LT_SECTION:
    case LT_RESOURCE_BACK:
        return true;
    default:
        return false;
    }
}

LINE_TYPE_KEY ItemLineKey(CExpenseMaster& master, int kind, bool alternative)
{
    const int32_t base = master.LineTypes().base;
    switch (kind) {
    case DerivedKind::Material:
        return {base + LT_MATERIAL, 0, 0};
    case DerivedKind::Machine:
        return {base + LT_MACHINE, 0, 0};
    case DerivedKind::Loading:
    case DerivedKind::Unloading:
        return {base + (alternative ? LT_LOAD_UNLOAD_ALTERNATIVE : LT_LOAD_UNLOAD), 0,
                kind == DerivedKind::Unloading ? 1 : 0};
    case DerivedKind::Transport:
        return {base + (alternative ? LT_TRANSPORT_ALTERNATIVE : LT_TRANSPORT), 0, 0};
    default:
        return {base + LT_EXPENSE, 0, 0};
    }
}

void GiveItemJobKinds(CExpenseMaster& master, IFormLine& line, const DERIVED_LIST_ITEM& item)
{
    const auto source = QueryAs<IJobKindData>(item.line.Get());
    master.AssignIndexingJobKind(&line, item.indexing, source.Get(), true);
    master.AssignIndirectJobKind(&line, item.indirect, source.Get(), true);
}

void CopyItemFactors(IFormLine& line, const DERIVED_LIST_ITEM& item, bool allTypes)
{
    const auto own = QueryCoefficientList(&line);
    if (own && item.coefficients &&
        !AreFactorListsEqualIgnoringTypes(item.coefficients.Get(), own.Get(), allTypes))
        CopyLineFactors(item.coefficients.Get(), own.Get(), allTypes);
    line.SetDefiner(item.definer);
}

void WriteResourcesBack(const SINGLE_EXPENSE& from, SINGLE_EXPENSE& to)
{
    const auto copy = [](int count, const _EXTENDED_DATA* entries, int& targetCount,
                         _EXTENDED_DATA*& target) {
        const std::size_t bytes = sizeof(_EXTENDED_DATA) * static_cast<std::size_t>(count > 0 ? count : 0);
        if (count == targetCount && entries && target) {
            std::memcpy(target, entries, bytes);
            return;
        }
        CoTaskMemFree(target);
        target = nullptr;
        targetCount = 0;
        if (bytes == 0 || !entries)
            return;
        target = static_cast<_EXTENDED_DATA*>(CoTaskMemAlloc(bytes));
        if (!target)
            return;
        std::memcpy(target, entries, bytes);
        targetCount = count;
    };
    copy(from.iMaterialCount, from.pMaterials, to.iMaterialCount, to.pMaterials);
    copy(from.iMachineCount, from.pMachines, to.iMachineCount, to.pMachines);
    copy(from.iLabourCount, from.pLabourCosts, to.iLabourCount, to.pLabourCosts);
}

uint32_t LoadingLineFlags(CExpenseMaster& master, int kind)
{
    constexpr int32_t kLoading = 128;
    constexpr int32_t kUnloading = 256;
    const int32_t configured = master.Options().loadUnloadDefault;
    if (kind == DerivedKind::Loading)
        return static_cast<uint32_t>(configured == kUnloading ? kLoading : configured);
    return static_cast<uint32_t>(configured == kLoading ? kUnloading : configured);
}

void SetupItemLine(CExpenseMaster& master, IFormLine& line, int kind, bool alternative)
{
    switch (kind) {
    case DerivedKind::Rate:
        master.SetupExpenseLine(&line);
        break;
    case DerivedKind::Material:
        master.SetupMaterialLine(&line);
        break;
    case DerivedKind::Machine:
        master.SetupMachineLine(&line);
        break;
    case DerivedKind::Transport:
        alternative ? master.SetupTransportLine2(&line) : master.SetupTransportLine(&line);
        break;
    default:
        master.SetupLoadingLine(&line);
        break;
    }
}

void NotifyMissingJobKinds(CExpenseMaster& master, IFormLine& line, const DERIVED_LIST_ITEM& item)
{
    constexpr int32_t kNoIndexingJobKind = 25;
    constexpr int32_t kNoIndirectJobKind = 37;
    if (item.indexing.iID == -1)
        master.NotifyDocument(kNoIndexingJobKind, &line, -1);
    if (item.indirect.iID == -1)
        master.NotifyDocument(kNoIndirectJobKind, &line, -1);
}
