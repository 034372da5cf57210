#pragma once

// Labour costs looked up in the reference database, kept so that a recalculation asks for each once.

#include <cstdint>
#include <map>
#include <string>
#include <utility>

class CPriceCache
{
public:
    /// A labour cost is known by its code and its grade in tenths (the grade x 10, rounded down).
    using Key = std::pair<std::wstring, int32_t>;

    /// `basePrices`: the cache of base prices, else of current ones.
    explicit CPriceCache(bool basePrices) : m_basePrices(basePrices) {}

    bool IsBasePrices() const { return m_basePrices; }
    std::map<Key, double>& Prices() { return m_prices; }
    const std::map<Key, double>& Prices() const { return m_prices; }
    void Clear() { m_prices.clear(); }

private:
    bool m_basePrices;
    std::map<Key, double> m_prices;
};
