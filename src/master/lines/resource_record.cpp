#include "master/lines/resource_record.h"

#include <algorithm>
#include <cstring>

CResourceRecord::CResourceRecord(IExpenseLineData* line)
{
    void* data = line ? line->GetRecord() : nullptr;
    const int32_t size = data ? line->GetRecordSize() : 0;
    if (size > 0) {
        m_data = data;
        m_size = static_cast<size_t>(size);
    }
}

bool CResourceRecord::Differs(const void* other, size_t size) const
{
    return m_data && std::memcmp(m_data, other, std::min(size, m_size)) != 0;
}

void CResourceRecord::Assign(const void* other, size_t size) const
{
    if (m_data)
        std::memmove(m_data, other, std::min(size, m_size));
}
