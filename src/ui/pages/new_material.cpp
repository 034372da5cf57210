#include "ui/pages/new_material.h"

#include "common/text.h"
#include "host/line_records.h"
#include "ui/number_field.h"
#include "ui/resource_ids.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kGeneralConstructionBit = 0x1;

constexpr MaterialStatusChoice kStatusChoices[] = {
    {"Учтенный", UM_USED, false},
    {"Неучтенный", UM_UNUSED, false},
    {"Неучтенный в базисных ценах", UM_UNUSED_BASE, false},
    {"Оборудование (Неучтенное)", UM_EQUIPMENT, false},
    {"Оборудование (Неучтенное в базисных ценах)", UM_EQUIPMENT_BASE, false},
    {"Возвратный (Реставрационный)", UM_BACK, false},
    {"Возвратный (Общестроительный)", UM_BACK, true},
};

} // namespace

std::span<const MaterialStatusChoice> MaterialStatusChoices()
{
    return kStatusChoices;
}

int FindMaterialStatusChoice(std::uint8_t status, int oldDbId)
{
    const bool general = (oldDbId & kGeneralConstructionBit) != 0;
    const auto found = std::ranges::find_if(kStatusChoices, [&](const MaterialStatusChoice& choice) {
        return choice.status == status && (status != UM_BACK || choice.generalConstruction == general);
    });
    return found == std::end(kStatusChoices) ? -1 : static_cast<int>(found - std::begin(kStatusChoices));
}

void ApplyMaterialStatusChoice(const MaterialStatusChoice& choice, std::uint8_t& status, int& oldDbId)
{
    status = choice.status;
    if (choice.status == UM_BACK)
        oldDbId = choice.generalConstruction ? oldDbId | kGeneralConstructionBit
                                             : oldDbId & ~kGeneralConstructionBit;
}

CNewMaterial::CNewMaterial(CQVKMaster* master, int mode, IFormLine* rateLine,
                           IMaterialTemplate* materialTemplate, HWND parent)
    : CNewResource(IDD_NEW_MATERIAL, master, rateLine, parent), m_mode(mode), m_template(materialTemplate)
{
}

std::string CNewMaterial::Caption() const
{
    return ResourceDialogCaption(m_mode == kEditMode ? "Изменение материала" : "Новый материал",
                                 RateCodeOf(RateLine()));
}

bool CNewMaterial::OnInitDialog()
{
    if (m_mode != kEditMode)
        m_bRestrictStatus = false;
    FillStatusList();
    const bool defaultFocus = CNewResource::OnInitDialog();
    if (m_mode != kEditMode) {
        DropCarryOver();
        // A new material starts without a purchase price: one typed here would not be kept.
        Item(IDC_MATERIAL_BUY_PRICE).Send(EM_SETREADONLY, TRUE);
    }
    return defaultFocus;
}

void CNewMaterial::FillStatusList()
{
    const CWindowRef list = Item(IDC_MATERIAL_STATUS);
    for (const MaterialStatusChoice& choice : kStatusChoices)
        list.Send(CB_ADDSTRING, 0, choice.caption);
    // A status that the list does not offer is kept as it is unless the user picks another.
    if (FindMaterialStatusChoice(m_fUsed, m_iOldDBID) < 0)
        list.Send(CB_ADDSTRING, 0, StrFormat("Прочий (%d)", int{m_fUsed}).c_str());
}

void CNewMaterial::DropCarryOver()
{
    // The controls of carrying the edit over are the last ones; the buttons move up into their place.
    const RECT first = Item(IDC_MATERIAL_REPLACE_ALL).Bounds();
    const RECT buttons = Item(IDOK).Bounds();
    const LONG shift = buttons.top - first.top;
    for (const int id : {IDC_MATERIAL_REPLACE_ALL, IDC_MATERIAL_COMPONENT_LABEL, IDC_MATERIAL_COMPONENT})
        Item(id).Show(false);
    for (const int id : {IDOK, IDCANCEL}) {
        const RECT at = Item(id).Bounds();
        Item(id).SetBounds(at.left, at.top - shift, at.right - at.left, at.bottom - at.top);
    }
    const SIZE size = ClientSize();
    SetClientSize({size.cx, size.cy - shift});
}

void CNewMaterial::ExchangeStatus(CDataExchange& exchange)
{
    const int known = FindMaterialStatusChoice(m_fUsed, m_iOldDBID);
    int index = known < 0 ? static_cast<int>(std::size(kStatusChoices)) : known;
    DDX_Selection(exchange, IDC_MATERIAL_STATUS, index);
    if (exchange.IsSaving() && index >= 0 && index < static_cast<int>(std::size(kStatusChoices)))
        ApplyMaterialStatusChoice(kStatusChoices[index], m_fUsed, m_iOldDBID);
}

void CNewMaterial::DoDataExchange(CDataExchange& exchange)
{
    CNewResource::DoDataExchange(exchange);
    DDX_TextLocaleDouble(exchange, IDC_MATERIAL_BUY_PRICE, m_dblBuyPrice);
    ExchangeStatus(exchange);
    if (m_mode == kEditMode) {
        DDX_TextLocaleDouble(exchange, IDC_MATERIAL_COMPONENT, m_dblComponent);
        DDX_Check(exchange, IDC_MATERIAL_REPLACE_ALL, m_bRestrictStatus);
    }
}
