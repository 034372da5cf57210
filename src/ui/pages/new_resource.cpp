#include "ui/pages/new_resource.h"

#include "common/text.h"
#include "host/line_records.h"
#include "ui/number_field.h"
#include "ui/resource_ids.h"

#include <utility>

std::string RateCodeOf(IFormLine* line)
{
    const _EXTENDED_DATA* data = line ? line->GetData() : nullptr;
    if (!data || data->iType != RecordType::Expense)
        return {};
    return Trim(ToAnsi(TextOf(data->Expense.wcCode)));
}

std::string ResourceDialogCaption(const char* action, const std::string& rateCode)
{
    return rateCode.empty() ? action : StrFormat("%s — расценка %s", action, rateCode);
}

CNewResource::CNewResource(UINT templateId, CQVKMaster* master, IFormLine* rateLine, HWND parent)
    : CDialogHelp(templateId, parent), m_master(master), m_rateLine(rateLine)
{
}

bool CNewResource::OnInitDialog()
{
    const bool defaultFocus = CDialogHelp::OnInitDialog();
    SetText(Caption());
    const std::pair<int, const std::wstring*> wideTexts[] = {
        {IDC_RESOURCE_CODE, &m_wideCode}, {IDC_RESOURCE_NAME, &m_wideName}, {IDC_RESOURCE_UNIT, &m_wideUnit}};
    for (const auto& [id, text] : wideTexts)
        // Only where the dialog shows the record's text.
        if (Item(id).Text() == ToAnsi(*text))
            ShowWideText(Item(id), *text);
    return defaultFocus;
}

void CNewResource::DoDataExchange(CDataExchange& exchange)
{
    DDX_Text(exchange, IDC_RESOURCE_CODE, m_strCode, ResourceTextLimit::Code);
    DDX_Text(exchange, IDC_RESOURCE_NAME, m_strName, ResourceTextLimit::Name);
    DDX_Text(exchange, IDC_RESOURCE_UNIT, m_strUnit, ResourceTextLimit::Unit);
    DDX_TextLocaleDouble(exchange, IDC_RESOURCE_RATE, m_dblRate);
    DDX_TextLocaleDouble(exchange, IDC_RESOURCE_PRICE, m_dblPrice);
    DDX_Text(exchange, IDC_RESOURCE_BASE_CODE, m_strBaseCode, ResourceTextLimit::BaseCode);
    DDX_Text(exchange, IDC_RESOURCE_BASE_NAME, m_strBaseName, ResourceTextLimit::BaseName);
}
