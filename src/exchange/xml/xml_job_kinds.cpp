#include "exchange/xml/xml_job_kinds.h"

#include "common/form_dates.h"
#include "common/host_log.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "host/host_ids.h"
#include "master/expense/expense_master.h"
#include "master/jobkinds/base_lookups.h"
#include "refdb/facade.h"

namespace {

/// Without a price period of its own the form stands at January 2000.

/// The lookups of the document import that runs on this thread.
thread_local CXmlJobKindLookup* g_currentLookup = nullptr;

/// What the export writes as the work type of a pair of job kinds that are both unset.
constexpr char kNoWorkTypeName[] = "Нет вида работ";

/// The words by which a document says "no job kind" (what the export writes for it), and an empty name: no
/// base is asked for them, and nothing is posted.
bool NamesNoJobKind(const std::string& name)
{
    static const std::string cleared = ToAnsi(TextOf(NoJobKind().wcName));
    return name.empty() || name == kNoWorkTypeName || name == cleared;
}

} // namespace

JOBKIND_RECORD CXmlJobKindLookup::Indexing(const std::string& name)
{
    if (NamesNoJobKind(name))
        return NoJobKind();
    auto found = m_answers.find({false, name});
    if (found == m_answers.end())
        found = m_answers.emplace(std::pair{false, name}, AskIndexing(name)).first;
    return Take(found->second, name);
}

JOBKIND_RECORD CXmlJobKindLookup::Indirect(const std::string& name)
{
    if (NamesNoJobKind(name))
        return NoJobKind();
    auto found = m_answers.find({true, name});
    if (found == m_answers.end())
        found = m_answers.emplace(std::pair{true, name}, AskIndirect(name)).first;
    return Take(found->second, name);
}

JOBKIND_RECORD CXmlJobKindLookup::Take(const Answer& answer, const std::string& name)
{
    if (answer.known)
        return answer.record;
    if (answer.asked)
        ReportToHostLogA(StrFormat("В базе не определен вид работ \"%s\"", name.c_str()), 0);
    return NoJobKind();
}

CXmlJobKindLookup::Answer CXmlJobKindLookup::AskIndexing(const std::string& name)
{
    Answer answer{NoJobKind(), false, false};
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!facade.FindJobKindByName)
        return answer;
    const auto [month, year] =
        GetFormPropertyMonthYearOr(m_master.GetForm(), Property::PriceDate, kDefaultPriceDate);
    const std::string zone = m_master.GetFormPropertyText224();
    const std::wstring base = ToWide(GetFormPropertyText(m_master.GetForm(), FormProperty::IndexBase));
    answer.asked = true;
    answer.known =
        facade.FindJobKindByName(zone.c_str(), year, month, name.c_str(), base.c_str(), &answer.record) != 0;
    if (!answer.known)
        answer.record = NoJobKind();
    TerminateText(answer.record.wcName);
    return answer;
}

CXmlJobKindLookup::Answer CXmlJobKindLookup::AskIndirect(const std::string& name)
{
    Answer answer{NoJobKind(), false, true};
    const std::string base = GetFormPropertyText(m_master.GetForm(), FormProperty::IndirectCostBase);
    answer.known = FindJobKindByName(ToWide(name), ToWide(m_master.GetFormPropertyText269()),
                                     m_master.GetDefaultCapacity(), answer.record, base, false);
    if (!answer.known)
        answer.record = NoJobKind();
    TerminateText(answer.record.wcName);
    return answer;
}

CXmlImportLookupScope::CXmlImportLookupScope(CXmlJobKindLookup& lookup) : m_previous(g_currentLookup)
{
    g_currentLookup = &lookup;
}

CXmlImportLookupScope::~CXmlImportLookupScope()
{
    g_currentLookup = m_previous;
}

CXmlJobKindLookup* CXmlImportLookupScope::Current(CExpenseMaster& master)
{
    return g_currentLookup && &g_currentLookup->Master() == &master ? g_currentLookup : nullptr;
}
