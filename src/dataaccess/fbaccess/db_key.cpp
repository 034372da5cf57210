#include "dataaccess/fbaccess/errors.h"

#include <cstdio>
#include <cstring>

namespace FbAccess {
namespace {

using fbaccess_detail::Require;

struct KeyGroup
{
    uint32_t table;
    uint32_t record;
};

} // namespace

void DBKey::Clear()
{
    m_key.clear();
    m_printable.clear();
}

void DBKey::SetKey(const void* key, int32_t size)
{
    constexpr char kOrigin[] = "FbAccess::DBKey::SetKey";
    Require(key, kOrigin, "Null DBKey reference detected.");
    Require(size > 0 && size % sizeof(KeyGroup) == 0, kOrigin, "Invalid DBKey size.");
    m_key.assign(static_cast<const char*>(key), size);
    m_printable.clear();
}

void DBKey::GetKey(void* key, int32_t size) const
{
    constexpr char kOrigin[] = "FbAccess::DBKey::GetKey";
    Require(!m_key.empty(), kOrigin, "DBKey not assigned.");
    Require(key, kOrigin, "Null DBKey reference detected.");
    Require(size == std::ssize(m_key), kOrigin, "Incompatible DBKey size detected.");
    std::memcpy(key, m_key.data(), m_key.size());
}

const char* DBKey::GetString() const
{
    Require(!m_key.empty(), "FbAccess::DBKey::GetString", "DBKey not assigned.");
    if (m_printable.empty()) {
        for (size_t at = 0; at < m_key.size(); at += sizeof(KeyGroup)) {
            KeyGroup group;
            std::memcpy(&group, m_key.data() + at, sizeof group);
            char text[sizeof "-FFFFFFFF:FFFFFFFF"];
            std::snprintf(text, sizeof text, "%s%4X:%8X", at == 0 ? "" : "-", group.table, group.record);
            m_printable += text;
        }
    }
    return m_printable.c_str();
}

} // namespace FbAccess
