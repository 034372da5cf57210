#include "ui/coefficients/factor_browser_model.h"

#include "common/numbers.h"
#include "common/text.h"
#include "ui/coefficients/factor_filter.h"

#include <algorithm>
#include <cwchar>
#include <map>

namespace {

/// The kinds of which a line holds one coefficient at most.
bool IsSingleInstanceKind(int type)
{
    switch (type) {
    case SI_OVERHEAD:
    case SI_PROFIT:
    case SI_WINTER:
    case SI_WINTER_MATERIAL:
    case SI_INDEXING:
        return true;
    default:
        return type >= SI_MACH_SALARY_OVERHEAD && type <= SI_MACH_SALARY_PROFIT_BASE;
    }
}

/// The kinds whose item shows the general multiplier alone.
bool ShowsGeneralValueOnly(int type)
{
    return type == SI_OVERHEAD || type == SI_PROFIT || type == SI_REGIONAL ||
           (type >= SI_MACH_SALARY_OVERHEAD && type <= SI_MACH_SALARY_PROFIT_BASE) ||
           (type >= SI_PROFIT_CORRECTION && type <= SI_PROFIT_BASE_CORRECTION);
}

std::string Value(double value)
{
    return FormatUserNumberTrimmed(value, 6);
}

std::string ValueLine(const EXPENSE_FACTOR& factor, const std::string& suffix)
{
    const std::string general = "К=" + Value(factor.dblDir) + (suffix.empty() ? "" : " " + suffix);
    // One value only for a record that holds one: 2 holds values per component with a definer, and 0xFF
    // leaves it to the flags, as the coefficients page reads it.
    if (factor.fSingle == 1 && factor.iType != SI_FAKE)
        return general;
    if (factor.iType == SI_FAKE)
        return {};
    if (ShowsGeneralValueOnly(factor.iType))
        return general;
    if (!(factor.dwFlags & LF_COMPONENT))
        return general;
    std::string line = "Кзп=" + Value(factor.dblSal) + "; " + "Кэмм=" + Value(factor.dblMach) + "; " +
                       "Кзпм=" + Value(factor.dblMachSal) + "; " + "Кмат=" + Value(factor.dblMat) + "; ";
    // Indexation and the external part's coefficient have no labour multipliers.
    if (factor.iType != SI_INDEXING && factor.iType != kExternalPartFactorType)
        line += "Ктзт=" + Value(factor.dblLC) + "; " + "Ктзтм=" + Value(factor.dblMachLC) + "; ";
    return line;
}

long LeadingNumber(const wchar_t (&code)[50])
{
    const std::wstring text(TextOf(code));
    return std::wcstol(text.c_str(), nullptr, 10);
}

} // namespace

CFactorBrowserModel::CFactorBrowserModel(const FACTOR_BROWSER_INPUT& input,
                                         const std::vector<EXPENSE_FACTOR>& fileRecords)
{
    if (input.applied)
        for (const EXPENSE_FACTOR& factor : *input.applied)
            m_appliedKinds.insert(factor.iType);
    if (input.excludedKinds)
        m_excluded = *input.excludedKinds;
    if (input.allowedKinds)
        m_allowed = *input.allowedKinds;
    for (const std::vector<EXPENSE_FACTOR>* list : input.readOnly)
        if (list)
            for (const EXPENSE_FACTOR& record : *list)
                m_entries.push_back({record, false, false, true});
    for (const EXPENSE_FACTOR& record : fileRecords)
        m_entries.push_back({record, false, true, true});
    PreMark();
}

void CFactorBrowserModel::PreMark()
{
    // The coefficient coded 21 is the one that is usually wanted, else the one coded 20, but only when
    // exactly one of them is there.
    std::map<long, std::vector<size_t>> byCode;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const long code = LeadingNumber(m_entries[i].record.wcCode);
        if (code == 20 || code == 21)
            byCode[code].push_back(i);
    }
    if (byCode[21].size() == 1 && byCode[20].empty())
        m_entries[byCode[21].front()].marked = true;
    else if (byCode[20].size() == 1 && byCode[21].empty())
        m_entries[byCode[20].front()].marked = true;
}

bool CFactorBrowserModel::IsEntryAllowed(size_t index) const
{
    const int type = m_entries.at(index).record.iType;
    if (!m_allowed.contains(type))
        return false;
    if (!IsSingleInstanceKind(type))
        return true;
    return !m_appliedKinds.contains(type) && !m_excluded.contains(type);
}

std::vector<size_t> CFactorBrowserModel::ListedEntries(const std::string& filter, bool markedOnly,
                                                       const EntryText& text) const
{
    const CFactorFilter test(filter);
    std::vector<size_t> listed;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const FACTOR_BROWSER_ENTRY& entry = m_entries[i];
        if (!entry.present || (markedOnly && !entry.marked) || !IsEntryAllowed(i))
            continue;
        // The filter reads what the item shows, and nothing that it does not.
        if (test.Matches(text ? text(i) : FormatFactorInfo(i)))
            listed.push_back(i);
    }
    return listed;
}

std::string CFactorBrowserModel::FormatFactorInfo(size_t index, const std::string& suffix) const
{
    const EXPENSE_FACTOR& factor = m_entries.at(index).record;
    const std::string name = ToAnsi(TextOf(factor.wcName));
    std::string text = name.empty() ? kNoFactorName : name;
    const std::string values = ValueLine(factor, suffix);
    if (!values.empty())
        text += "\n" + values;
    const std::string reason = ToAnsi(TextOf(factor.wcReason));
    if (!reason.empty())
        text += "\n" + reason;
    return text;
}

bool CFactorBrowserModel::AnyMarked() const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [](const auto& entry) { return entry.marked; });
}

bool CFactorBrowserModel::CanDelete(size_t index) const
{
    const FACTOR_BROWSER_ENTRY& entry = m_entries.at(index);
    return entry.deletable && entry.present;
}

bool CFactorBrowserModel::Delete(size_t index)
{
    if (!CanDelete(index))
        return false;
    FACTOR_BROWSER_ENTRY& entry = m_entries[index];
    entry.present = false;
    entry.marked = false;
    m_baseChanged = true;
    return true;
}

std::vector<EXPENSE_FACTOR> CFactorBrowserModel::MarkedRecords() const
{
    std::vector<EXPENSE_FACTOR> records;
    for (const FACTOR_BROWSER_ENTRY& entry : m_entries)
        if (entry.marked && entry.present)
            records.push_back(entry.record);
    return records;
}

std::vector<EXPENSE_FACTOR> CFactorBrowserModel::UserRecords() const
{
    std::vector<EXPENSE_FACTOR> records;
    for (const FACTOR_BROWSER_ENTRY& entry : m_entries)
        if (entry.deletable && entry.present)
            records.push_back(entry.record);
    return records;
}

int GetFactorImageIndex(int type)
{
    static const std::map<int, int> images = {
        {SI_NONE, 0},
        {SI_OVERHEAD, 1},
        {SI_PROFIT, 2},
        {SI_USER_DEFINED, 3},
        {SI_TECH_UNIT, 4},
        {SI_INDEXING, 5},
        {SI_REGIONAL, 6},
        {SI_OVERHEAD_BASE, 7},
        {SI_PROFIT_BASE, 8},
        {SI_PROFIT_CORRECTION, 9},
        {SI_OVERHEAD_CORRECTION, 10},
        {SI_PROFIT_BASE_CORRECTION, 11},
        {SI_OVERHEAD_BASE_CORRECTION, 12},
        {SI_WINTER, 13},
        {SI_WINTER_MATERIAL, 14},
        {SI_MACH_SALARY_OVERHEAD, 15},
        {SI_MACH_SALARY_PROFIT, 16},
        {SI_MACH_SALARY_OVERHEAD_BASE, 17},
        {SI_MACH_SALARY_PROFIT_BASE, 18},
        {SI_TIGHTNESS, 19},
    };
    const auto found = images.find(type);
    return found == images.end() ? -1 : found->second;
}

CFilterHistory::CFilterHistory(std::vector<std::string> items) : m_items(std::move(items))
{
    if (m_items.size() > kFilterHistorySize)
        m_items.resize(kFilterHistorySize);
}

void CFilterHistory::Add(const std::string& filter)
{
    if (filter.empty())
        return;
    std::erase_if(m_items, [&](const std::string& item) { return EqualsNoCase(item, filter); });
    m_items.insert(m_items.begin(), filter);
    if (m_items.size() > kFilterHistorySize)
        m_items.resize(kFilterHistorySize);
}
