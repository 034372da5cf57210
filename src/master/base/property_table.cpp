#include "master/base/property_table.h"

#include <cwchar>
#include <set>

namespace {

const PROPERTY_DESCRIPTOR* FindIn(CPropertyTable::Table table, int32_t id)
{
    for (const PROPERTY_DESCRIPTOR& descriptor : table) {
        if (descriptor.iID == id)
            return &descriptor;
    }
    return nullptr;
}

bool TextsAlike(const wchar_t* a, const wchar_t* b)
{
    return (!a && !b) || (a && b && _wcsicmp(a, b) == 0);
}

} // namespace

const PROPERTY_DESCRIPTOR* CPropertyTable::Find(int32_t id) const
{
    const PROPERTY_DESCRIPTOR* found = FindIn(m_second, id);
    return found ? found : FindIn(m_first, id);
}

const PROPERTY_DESCRIPTOR* CPropertyTable::FindInFirst(int32_t id) const
{
    return FindIn(m_first, id);
}

std::vector<int32_t> CPropertyTable::Ids() const
{
    std::set<int32_t> ids;
    for (const Table table : {m_first, m_second}) {
        for (const PROPERTY_DESCRIPTOR& descriptor : table)
            ids.insert(descriptor.iID);
    }
    return {ids.begin(), ids.end()};
}

IQVCellData* CPropertyTable::Value(int32_t id) const
{
    const auto found = m_values.find(id);
    return found == m_values.end() ? nullptr : found->second.Get();
}

bool DescribeAlike(const PROPERTY_DESCRIPTOR& a, const PROPERTY_DESCRIPTOR& b)
{
    const bool sameClass = (!a.pClass && !b.pClass) || (a.pClass && b.pClass && *a.pClass == *b.pClass);
    return sameClass && a.iFlags == b.iFlags && TextsAlike(a.pName, b.pName) &&
           TextsAlike(a.pDefault, b.pDefault);
}
