#include "master/expense/position_numberer.h"

#include "common/host_values.h"
#include "host/host_ids.h"
#include "master/expense/expense_master.h"
#include "master/expense/section_number.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace {

constexpr wchar_t kReturnableSuffix[] = L"В";

/// The decimal digits of a number, appended; the C library's formatted printing would cost more than the
/// rest of numbering a line.
void AppendDecimal(std::wstring& text, int32_t value)
{
    char digits[16];
    const char* first = std::begin(digits);
    const char* last = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    // Widened in place and appended at once: a range of narrow characters would be built into a wide string
    // of its own first.
    wchar_t wide[std::size(digits)];
    const auto count = static_cast<std::size_t>(last - first);
    std::copy(first, last, wide);
    text.append(wide, count);
}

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
    m_shown.reset();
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
    std::wstring text;
    AppendDecimal(text, ++m_position);
    if (returnable)
        text += kReturnableSuffix;
    Write(text);
    return m_position;
}

std::wstring CPositionNumberer::FormatNumber(bool returnable)
{
    if (Skips() || !m_resourcesApart)
        return {};
    std::wstring text;
    AppendDecimal(text, m_position);
    text += L'.';
    AppendDecimal(text, ++m_resource);
    if (returnable)
        text += kReturnableSuffix;
    Write(text);
    return text;
}

void CPositionNumberer::Write(const std::wstring& text)
{
    if (LinePropertyTextIs(m_line, LineField::Caption, text))
        m_shown = text;
    else
        SetLinePropertyTextW(m_line, LineField::Caption, text);
}
