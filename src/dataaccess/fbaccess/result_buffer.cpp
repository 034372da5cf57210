#include "dataaccess/fbaccess/result_buffer.h"

#include "dataaccess/fbaccess/errors.h"

namespace fbaccess_detail {

int32_t RB::Number(std::string_view bytes) const
{
    return bytes.empty() ? 0 : m_gds->Call().isc_vax_integer(bytes.data(), static_cast<short>(bytes.size()));
}

std::optional<Cluster> RB::TakeCluster(std::string_view& rest) const
{
    if (rest.size() < Cluster::kHeadSize || rest.front() == isc_info_end)
        return std::nullopt;
    const size_t length = static_cast<uint16_t>(Number(rest.substr(1, sizeof(uint16_t))));
    if (length > rest.size() - Cluster::kHeadSize)
        return std::nullopt;
    const Cluster cluster = {static_cast<uint8_t>(rest.front()), rest.substr(Cluster::kHeadSize, length)};
    rest.remove_prefix(Cluster::kHeadSize + length);
    return cluster;
}

std::optional<Cluster> RB::Find(std::string_view clusters, uint8_t item) const
{
    while (const std::optional<Cluster> cluster = TakeCluster(clusters)) {
        if (cluster->item == item)
            return cluster;
    }
    return std::nullopt;
}

std::optional<Cluster> RB::LocateToken(uint8_t item) const
{
    return Find(m_bytes, item);
}

std::optional<Cluster> RB::LocateToken(uint8_t item, uint8_t subItem) const
{
    const std::optional<Cluster> outer = LocateToken(item);
    return outer ? Find(outer->data, subItem) : std::nullopt;
}

std::string_view RB::DataOf(uint8_t item, const char* origin) const
{
    const std::optional<Cluster> cluster = LocateToken(item);
    Require(cluster, origin, "Token not found.");
    return cluster->data;
}

int32_t RB::GetValue(uint8_t item) const
{
    return Number(DataOf(item, "RB::GetValue"));
}

int32_t RB::GetValue(uint8_t item, uint8_t subItem) const
{
    const std::optional<Cluster> cluster = LocateToken(item, subItem);
    Require(cluster, "RB::GetValue", "Token/Subtoken not found.");
    return Number(cluster->data);
}

void RB::StoreValue(int32_t* output, uint8_t item) const
{
    if (output)
        *output = GetValue(item);
}

int32_t RB::GetCountValue(uint8_t item) const
{
    constexpr size_t kTableNumberSize = 2;
    constexpr size_t kCountSize = 4;
    constexpr size_t kEntrySize = kTableNumberSize + kCountSize;
    uint32_t sum = 0;
    std::string_view entries = DataOf(item, "RB::GetCountValue");
    for (; entries.size() >= kEntrySize; entries.remove_prefix(kEntrySize))
        sum += static_cast<uint32_t>(Number(entries.substr(kTableNumberSize, kCountSize)));
    return static_cast<int32_t>(sum);
}

bool RB::GetBool(uint8_t item) const
{
    return Number(DataOf(item, "RB::GetBool")) != 0;
}

int32_t RB::GetString(uint8_t item, std::string& text) const
{
    text = DataOf(item, "RB::GetString");
    return static_cast<int32_t>(text.size());
}

} // namespace fbaccess_detail
