#include "master/sections/position_numberer.h"

#include "common/host_values.h"
#include "host/host_ids.h"
#include "master/expense/expense_master.h"
#include "master/sections/section_number.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace {

constexpr wchar_t kReturnableSuffix[] = L"В";

} // namespace

/// The text of a number, built in a buffer of its own: the C library's formatted printing, or a string grown
/// piece by piece, would cost more than the rest of numbering a line.
class CNumberText
{
public:
    void AppendDecimal(int32_t value)
    {
        char digits[16];
        const char* first = std::begin(digits);
        const char* last = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
        for (; first != last; ++first)
            m_text[m_size++] = static_cast<wchar_t>(*first);
    }
    void Append(wchar_t character) { m_text[m_size++] = character; }
    void Append(const wchar_t* text)
    {
        for (; *text; ++text)
            m_text[m_size++] = *text;
    }

    std::wstring_view View() const { return {m_text, m_size}; }
    const wchar_t* Terminated()
    {
        m_text[m_size] = L'\0';
        return m_text;
    }

private:
    // Two numbers of ten digits and a sign each, the point between them and the suffix, with room to spare.
    wchar_t m_text[32];
    std::size_t m_size = 0;
};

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
    CNumberText text;
    text.AppendDecimal(++m_position);
    if (returnable)
        text.Append(kReturnableSuffix);
    Write(text);
    return m_position;
}

std::wstring CPositionNumberer::FormatNumber(bool returnable)
{
    if (Skips() || !m_resourcesApart)
        return {};
    CNumberText text;
    text.AppendDecimal(m_position);
    text.Append(L'.');
    text.AppendDecimal(++m_resource);
    if (returnable)
        text.Append(kReturnableSuffix);
    Write(text);
    return std::wstring(text.View());
}

void CPositionNumberer::Write(CNumberText& text)
{
    if (LinePropertyTextIs(m_line, LineField::Caption, text.View()))
        m_shown.emplace(text.View());
    else
        SetLinePropertyText(m_line, LineField::Caption, text.Terminated());
}
