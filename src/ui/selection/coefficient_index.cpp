#include "ui/selection/coefficient_index.h"

#include <algorithm>

const std::vector<size_t>& CCoeffIndex::Candidates(const CCoeffView& view) const
{
    static const std::vector<size_t> none;
    const auto found = m_buckets.find(KeyOf(view));
    return found == m_buckets.end() ? none : found->second;
}

const CCoeffView& CCoeffViews::Of(IQVExpCoeff& object)
{
    const auto found = m_views.find(&object);
    if (found != m_views.end())
        return found->second.view;
    return m_views.emplace(&object, Entry{ComPtr<IQVExpCoeff>(&object), ViewOf(object)}).first->second.view;
}

CCoeffListIndex::CCoeffListIndex(const CoeffList& list, CCoeffViews& views) : m_list(list), m_views(views)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i])
            m_index.Add(i, views.Of(*list[i]));
}

IQVExpCoeff* CCoeffListIndex::FirstEqual(const CCoeffView& view, bool mtsn) const
{
    for (const size_t i : m_index.Candidates(view))
        if (IsSameCoefficient(m_views.Of(*m_list[i]), view, mtsn))
            return m_list[i].Get();
    return nullptr;
}

std::vector<size_t> CCoeffListIndex::PositionsOf(const CCoeffView& view, bool mtsn) const
{
    std::vector<size_t> found;
    for (const size_t i : m_index.Candidates(view))
        if (IsSameCoefficient(m_views.Of(*m_list[i]), view, mtsn))
            found.push_back(i);
    return found;
}

std::vector<IQVExpCoeff*> CCoeffListIndex::AllEqual(const CCoeffView& view, bool mtsn) const
{
    std::vector<IQVExpCoeff*> found;
    for (const size_t i : PositionsOf(view, mtsn))
        found.push_back(m_list[i].Get());
    return found;
}

void CRecordList::Assign(const std::vector<EXPENSE_FACTOR>& records)
{
    m_records.clear();
    m_views.clear();
    m_index.Clear();
    m_records.reserve(records.size());
    m_views.reserve(records.size());
    for (const EXPENSE_FACTOR& record : records)
        Append(record);
}

void CRecordList::Append(const EXPENSE_FACTOR& record)
{
    m_records.push_back(record);
    m_views.push_back(ViewOf(record));
    m_index.Add(m_records.size() - 1, m_views.back());
}

std::optional<size_t> CRecordList::FirstEqual(const CCoeffView& view, bool mtsn) const
{
    for (const size_t position : m_index.Candidates(view))
        if (IsSameCoefficient(view, m_views[position], mtsn))
            return position;
    return std::nullopt;
}

void CMarkedList::Refresh()
{
    m_views.clear();
    m_index.Clear();
    m_data = nullptr;
    if (!m_list)
        return;
    m_views.reserve(m_list->size());
    for (const MARKED_FACTOR& entry : *m_list) {
        m_views.push_back(ViewOf(entry.factor));
        m_index.Add(m_views.size() - 1, m_views.back());
    }
    m_data = m_list->data();
}

const CCoeffView& CMarkedList::View(size_t position)
{
    if (m_list && (m_views.size() != m_list->size() || m_data != m_list->data()))
        Refresh();
    return m_views.at(position);
}

MARKED_FACTOR* CMarkedList::FirstEqual(const CCoeffView& view, bool mtsn, std::optional<int> mark)
{
    if (!m_list)
        return nullptr;
    if (m_views.size() != m_list->size() || m_data != m_list->data())
        Refresh();
    for (const size_t position : m_index.Candidates(view)) {
        MARKED_FACTOR& entry = (*m_list)[position];
        if ((!mark || entry.mark == *mark) && IsSameCoefficient(view, m_views[position], mtsn))
            return &entry;
    }
    return nullptr;
}

void CMarkedList::Append(const MARKED_FACTOR& entry)
{
    if (!m_list)
        return;
    if (m_views.size() != m_list->size() || m_data != m_list->data())
        Refresh();
    m_list->push_back(entry);
    m_views.push_back(ViewOf(entry.factor));
    m_index.Add(m_views.size() - 1, m_views.back());
    m_data = m_list->data();
}

void CMarkedList::AddUnlessPresent(const EXPENSE_FACTOR& record, int mark, bool mtsn)
{
    if (m_list && !FirstEqual(ViewOf(record), mtsn))
        Append({record, mark});
}

std::vector<size_t> CMarkedList::CandidatesFor(const CRecordList& records)
{
    std::vector<size_t> found;
    if (!m_list)
        return found;
    if (m_views.size() != m_list->size() || m_data != m_list->data())
        Refresh();
    for (size_t i = 0; i < records.Size(); ++i)
        for (const size_t position : m_index.Candidates(records.View(i)))
            found.push_back(position);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}
