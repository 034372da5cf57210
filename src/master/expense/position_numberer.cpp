#include "master/expense/position_numberer.h"

#include "common/host_values.h"
#include "host/host_ids.h"
#include "master/expense/expense_master.h"
#include "master/expense/section_number.h"

namespace {

constexpr wchar_t kReturnableSuffix[] = L"В";

} // namespace

CPositionNumberer::CPositionNumberer(CExpenseMaster& master)
    : m_automatic(GetMasterPropertyInt(&master, Property::AutoNumbering) != 0),
      m_resourcesApart(GetMasterPropertyInt(&master, Property::NumberResourcesApart) != 0),
      m_skipUnprinted(GetMasterPropertyInt(&master, Property::SkipUnprintedInNumbering) != 0)
{
    IHostDocument* document = master.Document();
    if (document && document->GetDocumentOption(DocumentOption::ContinuedNumbering) != 0)
        GetPrecedingMasterCounter(master, &m_position);
}

void CPositionNumberer::SetSection(IFormLine* line)
{
    m_line = line;
}

bool CPositionNumberer::Skips() const
{
    return !m_automatic || !m_line || (m_skipUnprinted && !GetLinePrintFlag(m_line));
}

int32_t CPositionNumberer::NumberLine(bool returnable)
{
    if (Skips())
        return 0;
    m_resource = 0;
    Write(std::to_wstring(++m_position) + (returnable ? kReturnableSuffix : L""));
    return m_position;
}

std::wstring CPositionNumberer::FormatNumber(bool returnable)
{
    if (Skips() || !m_resourcesApart)
        return {};
    std::wstring text = std::to_wstring(m_position) + L"." + std::to_wstring(++m_resource);
    if (returnable)
        text += kReturnableSuffix;
    Write(text);
    return text;
}

void CPositionNumberer::Write(const std::wstring& text)
{
    if (GetLinePropertyText(m_line, LineField::Caption) != text)
        SetLinePropertyTextW(m_line, LineField::Caption, text);
}
