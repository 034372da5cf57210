#include "ui/coefficients/correction_choice.h"

#include "common/host_text.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/host_document.h"
#include "host/master_protocol.h"
#include "platform/task_memory.h"

namespace {

ComPtr<IFactorsKZList> CorrectionsOf(const ComPtr<IUnknown>& calculation)
{
    return QueryAs<IFactorsKZList>(calculation);
}

std::vector<_FACTORKZCALC> ReadCorrections(IFactorsKZList& list, int which)
{
    TaskArray<_FACTORKZCALC> held;
    if (FAILED(list.GetFactors(held.Put(), which)))
        return {};
    return held.ToVector();
}

void WriteCorrections(IFactorsKZList& list, const std::vector<_FACTORKZCALC>& factors, int which)
{
    const TaskArray<_FACTORKZCALC> handed{std::span<const _FACTORKZCALC>(factors)};
    list.SetFactors(&handed, which);
}

CORRECTION_ROW RowOf(const _FACTORKZCALC& factor)
{
    return {ToAnsi(TextOf(factor.wcCorrectFactor)),
            WithUserDecimalPoint(StrFormat("%.02lf", factor.dblOverhead)),
            WithUserDecimalPoint(StrFormat("%.02lf", factor.dblProfit)), factor.fUsed != 0};
}

std::string SectionNameOf(IUnknown* form, const ComPtr<IUnknown>& calculation)
{
    const auto hostForm = QueryAs<IHostForm>(form);
    const auto master = QueryAs<CQVKMaster>(calculation, IID_CQVKMaster);
    if (!hostForm || !master)
        return {};
    ComPtr<IHostSection> section;
    if (FAILED(hostForm->GetFormSection(master->GetSection(), section.Put())) || !section)
        return {};
    return ToAnsi(HostTextW(section.Get()));
}

constexpr int kCurrentList = 0;
constexpr int kBaseList = 1;

} // namespace

CCorrectionChoicePage::CCorrectionChoicePage(CCorrectionChoiceSheet& sheet, size_t index,
                                             const ComPtr<IUnknown>& calculation, std::string sectionName)
    : m_sheet(sheet), m_index(index), m_calculation(calculation), m_sectionName(std::move(sectionName))
{
}

void CCorrectionChoicePage::Initialise()
{
    m_currentChoice = m_sheet.Offered();
    m_baseChoice = m_currentChoice;
    m_showsBase = false;
    const ComPtr<IFactorsKZList> list = CorrectionsOf(m_calculation);
    if (!list)
        return;
    m_currentUsed = ReadCorrections(*list, kCurrentList);
    m_hasBaseList = m_sheet.WritesBaseList(*list);
    if (m_hasBaseList)
        m_baseUsed = ReadCorrections(*list, kBaseList);
}

void CCorrectionChoicePage::SelectTab(bool base, const std::vector<bool>& marks)
{
    TakeMarks(marks);
    m_showsBase = base && m_hasBaseList;
}

std::vector<CORRECTION_ROW> CCorrectionChoicePage::OfferedRows() const
{
    std::vector<CORRECTION_ROW> rows;
    for (const _FACTORKZCALC& factor : ShownChoice())
        rows.push_back(RowOf(factor));
    return rows;
}

std::vector<CORRECTION_ROW> CCorrectionChoicePage::UsedRows() const
{
    std::vector<CORRECTION_ROW> rows;
    for (const _FACTORKZCALC& factor : m_showsBase ? m_baseUsed : m_currentUsed)
        if (factor.fUsed)
            rows.push_back(RowOf(factor));
    return rows;
}

void CCorrectionChoicePage::TakeMarks(const std::vector<bool>& marks)
{
    std::vector<_FACTORKZCALC>& shown = ShownChoice();
    for (size_t i = 0; i < shown.size() && i < marks.size(); ++i)
        shown[i].fUsed = marks[i] ? 1 : 0;
}

void CCorrectionChoicePage::StoreChoices(const std::vector<bool>& marks)
{
    TakeMarks(marks);
    m_sheet.KeepChoice(m_index, m_currentChoice, m_baseChoice, m_applyToAll && IsApplyToAllAllowed());
}

bool CCorrectionChoicePage::IsApplyToAllAllowed() const
{
    return m_sheet.ApplyToAllAllowed();
}

int CCorrectionChoicePage::WizardButtons() const
{
    const size_t count = m_sheet.PageCount();
    if (count == 1 || (m_applyToAll && IsApplyToAllAllowed()))
        return WizardButton::Finish;
    if (m_index == 0)
        return WizardButton::Next;
    if (m_index + 1 == count)
        return WizardButton::Back | WizardButton::Finish;
    return WizardButton::Back | WizardButton::Next;
}

CCorrectionChoiceSheet::CCorrectionChoiceSheet(const std::vector<_FACTORKZCALC>* offered, IUnknown* form,
                                               const std::vector<ComPtr<IUnknown>>& calculations,
                                               bool applyToAllAllowed, bool baseLists)
    : m_calculations(calculations), m_pending(calculations.size()), m_applyToAllAllowed(applyToAllAllowed),
      m_baseLists(baseLists)
{
    if (offered)
        m_offered = *offered;
    m_pages.reserve(calculations.size());
    for (size_t i = 0; i < calculations.size(); ++i)
        m_pages.emplace_back(*this, i, calculations[i], SectionNameOf(form, calculations[i]));
}

bool CCorrectionChoiceSheet::WritesBaseList(IFactorsKZList& list) const
{
    return m_baseLists || list.Reserved5() == 0;
}

void CCorrectionChoiceSheet::KeepChoice(size_t page, const std::vector<_FACTORKZCALC>& current,
                                        const std::vector<_FACTORKZCALC>& base, bool all)
{
    for (size_t i = 0; i < m_calculations.size(); ++i) {
        if (!all && i != page)
            continue;
        const ComPtr<IFactorsKZList> list = CorrectionsOf(m_calculations[i]);
        if (!list)
            continue;
        m_pending[i].current = current;
        if (WritesBaseList(*list))
            m_pending[i].base = base;
    }
}

void CCorrectionChoiceSheet::Finish()
{
    for (size_t i = 0; i < m_calculations.size(); ++i) {
        const ComPtr<IFactorsKZList> list = CorrectionsOf(m_calculations[i]);
        if (!list)
            continue;
        if (m_pending[i].current)
            WriteCorrections(*list, *m_pending[i].current, kCurrentList);
        if (m_pending[i].base)
            WriteCorrections(*list, *m_pending[i].base, kBaseList);
    }
    m_pending.assign(m_calculations.size(), {});
}
