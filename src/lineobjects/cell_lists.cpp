// The entries of the grid's combo cells, and the fillers that put them into a cell's editor.

#include "lineobjects/cell_lists.h"

#include "common/host_text.h"
#include "host/host_values.h"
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
    {0, L"Неучтенный"},
    {2, L"Неучтенный в базисных ценах"},
    {4, L"Оборудование (Неучтенное)"},
    {5, L"Оборудование (Неучтенное в базисных ценах)"},
    {14, L"Возвратный (Реставрационный)"},
    {15, L"Возвратный (Общестроительный)"},
};
constexpr ListEntry kResourceMaterialStatuses[] = {
    {1, L"Учтенный"},
    {0, L"Неучтенный"},
    {2, L"Неучтенный в базисных ценах"},
    {4, L"Оборудование (Неучтенное)"},
    {5, L"Оборудование (Неучтенное в базисных ценах)"},
    {14, L"Возвратный (Реставрационный)"},
    {15, L"Возвратный (Общестроительный)"},
};
constexpr ListEntry kMachineStatuses[] = {{0, L"Неучтенная"}, {2, L"Неучтенная в базисных ценах"}};
constexpr ListEntry kTransportTargets[] = {
    {0x8, L"Материалы"},
    {0x10, L"Итого по неучтенным материалам"},
    {0x1000, L"Машины и механизмы"},
    {0x800, L"Итого по неучтенным машинам и механизмам"},
    {0x10000, L"Итого по перевозке грузов"},
};
constexpr ListEntry kLoadingTargets[] = {
    {0x20, L"Материалы"},
    {0x40, L"Итого по неучтенным материалам"},
    {0x4000, L"Машины и механизмы"},
    {0x2000, L"Итого по неучтенным машинам и механизмам"},
    {0x80, L"Итого по погрузке"},
    {0x20000, L"Основная зарплата"},
};
constexpr ListEntry kUnloadingTargets[] = {
    {0x20, L"Материалы"},
    {0x40, L"Итого по неучтенным материалам"},
    {0x4000, L"Машины и механизмы"},
    {0x2000, L"Итого по неучтенным машинам и механизмам"},
    {0x100, L"Итого по разгрузке"},
    {0x20000, L"Основная зарплата"},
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
