#pragma once

#include "dataaccess/fbaccess/gds.h"

#include <optional>
#include <string>
#include <string_view>

namespace fbaccess_detail {

// One item of an engine answer: a tag byte, a two-byte length and the data.
struct Cluster
{
    static constexpr size_t kHeadSize = 3;

    uint8_t item;
    std::string_view data;
};

// The answer of an info call. Nothing is read beyond the buffer, whatever lengths the answer claims.
// The readers throw LogicException when their item is absent.
class RB
{
public:
    static constexpr int16_t kDefaultSize = 1024;

    explicit RB(GDS& gds) : RB(kDefaultSize, gds) {}
    RB(int16_t size, GDS& gds) : m_bytes(size, kFiller), m_gds(&gds) {}

    void Reset() { m_bytes.assign(m_bytes.size(), kFiller); }
    char* Data() { return m_bytes.data(); }
    int16_t Size() const { return static_cast<int16_t>(m_bytes.size()); }
    std::string_view Bytes() const { return m_bytes; }

    std::optional<Cluster> LocateToken(uint8_t item) const;
    std::optional<Cluster> LocateToken(uint8_t item, uint8_t subItem) const;
    int32_t GetValue(uint8_t item) const;
    int32_t GetValue(uint8_t item, uint8_t subItem) const;
    // GetValue for an output that the caller may leave out.
    void StoreValue(int32_t* output, uint8_t item) const;
    // The sum of the item's counts for each table.
    int32_t GetCountValue(uint8_t item) const;
    bool GetBool(uint8_t item) const;
    int32_t GetString(uint8_t item, std::string& text) const;

    // For answers of other shapes: the number that `bytes` hold, and the cluster that `rest` begins with,
    // which is taken off it. There is none at the end mark, or where the cluster is cut short.
    int32_t Number(std::string_view bytes) const;
    std::optional<Cluster> TakeCluster(std::string_view& rest) const;

private:
    static constexpr char kFiller = '\xFF';

    std::optional<Cluster> Find(std::string_view clusters, uint8_t item) const;
    std::string_view DataOf(uint8_t item, const char* origin) const;

    std::string m_bytes;
    GDS* m_gds;
};

} // namespace fbaccess_detail
