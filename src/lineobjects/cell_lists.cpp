// The entries of the grid's combo cells, and the fillers that put them into a cell's editor.

#include "lineobjects/cell_lists.h"

#include "common/host_text.h"
#include "host/host_ids.h"
#include "host/host_values.h"
#include "host/line_records.h"
#include "lineobjects/cell_rules.h"
#include "platform/com_ptr.h"

#include <span>

namespace {

/// The entries of a combo list: its code and caption.
struct ListEntry
{
    int32_t code;
    const wchar_t* caption;
};

constexpr ListEntry kMaterialLineStatuses[] = {
    {UM_UNUSED, L"Неучтенный"},
    {UM_UNUSED_BASE, L"Неучтенный в базисных ценах"},
    {UM_EQUIPMENT, L"Оборудование (Неучтенное)"},
    {UM_EQUIPMENT_BASE, L"Оборудование (Неучтенное в базисных ценах)"},
    {cells::StatusListCode::ReturnableRestoration, L"Возвратный (Реставрационный)"},
    {cells::StatusListCode::ReturnableCommon, L"Возвратный (Общестроительный)"},
};
constexpr ListEntry kResourceMaterialStatuses[] = {
    {UM_USED, L"Учтенный"},
    {UM_UNUSED, L"Неучтенный"},
    {UM_UNUSED_BASE, L"Неучтенный в базисных ценах"},
    {UM_EQUIPMENT, L"Оборудование (Неучтенное)"},
    {UM_EQUIPMENT_BASE, L"Оборудование (Неучтенное в базисных ценах)"},
    {cells::StatusListCode::ReturnableRestoration, L"Возвратный (Реставрационный)"},
    {cells::StatusListCode::ReturnableCommon, L"Возвратный (Общестроительный)"},
};
constexpr ListEntry kMachineStatuses[] = {{UM_UNUSED, L"Неучтенная"},
                                          {UM_UNUSED_BASE, L"Неучтенная в базисных ценах"}};
constexpr ListEntry kTransportTargets[] = {
    {LineFlag::TransportToMaterials, L"Материалы"},
    {LineFlag::TransportToUnusedMaterials, L"Итого по неучтенным материалам"},
    {LineFlag::TransportToMachines, L"Машины и механизмы"},
    {LineFlag::TransportToUnusedMachines, L"Итого по неучтенным машинам и механизмам"},
    {LineFlag::TransportTotal, L"Итого по перевозке грузов"},
};
constexpr ListEntry kLoadingTargets[] = {
    {LineFlag::LoadToMaterials, L"Материалы"},
    {LineFlag::LoadToUnusedMaterials, L"Итого по неучтенным материалам"},
    {LineFlag::LoadToMachines, L"Машины и механизмы"},
    {LineFlag::LoadToUnusedMachines, L"Итого по неучтенным машинам и механизмам"},
    {LineFlag::LoadingTotal, L"Итого по погрузке"},
    {LineFlag::LoadToSalary, L"Основная зарплата"},
};
constexpr ListEntry kUnloadingTargets[] = {
    {LineFlag::LoadToMaterials, L"Материалы"},
    {LineFlag::LoadToUnusedMaterials, L"Итого по неучтенным материалам"},
    {LineFlag::LoadToMachines, L"Машины и механизмы"},
    {LineFlag::LoadToUnusedMachines, L"Итого по неучтенным машинам и механизмам"},
    {LineFlag::UnloadingTotal, L"Итого по разгрузке"},
    {LineFlag::LoadToSalary, L"Основная зарплата"},
};

HRESULT FillList(IQVCellData* editor, std::span<const ListEntry> entries)
{
    const auto list = QueryAs<IQVEnumCellAssociation>(editor);
    if (!list)
        return E_FAIL;
    list->Clear();
    for (const ListEntry& entry : entries)
        list->AddItem(entry.code, MakeHostText(entry.caption).Get(), 0);
    return S_OK;
}

} // namespace

HRESULT FillMaterialLineStatusList(IQVCellData* editor)
{
    return FillList(editor, kMaterialLineStatuses);
}

HRESULT FillResMaterialStatusList(IQVCellData* editor)
{
    return FillList(editor, kResourceMaterialStatuses);
}

HRESULT FillMachineStatusList(IQVCellData* editor)
{
    return FillList(editor, kMachineStatuses);
}

HRESULT FillTransportIncludeList(IQVCellData* editor)
{
    return FillList(editor, kTransportTargets);
}

HRESULT FillLoadingIncludeList(IQVCellData* editor)
{
    return FillList(editor, kLoadingTargets);
}

HRESULT FillUnloadingIncludeList(IQVCellData* editor)
{
    return FillList(editor, kUnloadingTargets);
}
