#pragma once

// Labour costs looked up in the reference database, kept so that a recalculation asks for each once, and
// stored with the master's settings.

#include <objidl.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

struct LabourCost;

class CPriceCache
{
public:
    /// A labour cost is known by its code and its grade key. Codes compare unit by unit, case-sensitively.
    using Key = std::pair<std::wstring, int32_t>;

    /// Grade-only prices, without a labour code.
    static constexpr wchar_t kSpecialCode[] = L"special";
    /// The workers' table of caches stored in the legacy form.
    static constexpr wchar_t kLegacyWorkersCode[] = L"1";

    /// `isBase`: the cache of base prices, else of current ones; it chooses the stream names.
    explicit CPriceCache(bool isBase) : isBase(isBase) {}

    /// floor(grade x 10): 3.75 is 37, -0.05 is -1.
    static int32_t GradeKey(double grade);

    bool IsBasePrices() const { return isBase; }
    /// Set once the cache came from the legacy stream, whose prices stand for every code.
    bool IsLegacyFallback() const { return legacyFallback; }
    std::map<Key, double>& Prices() { return m_prices; }
    const std::map<Key, double>& Prices() const { return m_prices; }
    void Clear() { m_prices.clear(); }

    /// The stream of the current form, with the entries in key order. E_INVALIDARG for a null storage; a
    /// storage failure is posted by the storage helpers and answered.
    HRESULT Save(IStorage* storage) const;
    /// Replaces the entries. A current-form stream that is missing or cut short falls back to the legacy
    /// stream (keeping what was read); the answer is that of the last stream tried.
    HRESULT Load(IStorage* storage);

    /// The price of the record's code and grade; a legacy cache answers its workers' price for any code and
    /// keeps it under the record's own code. False for a null record or an unknown key.
    bool FindCost(const LabourCost* record, double* price);
    /// Machinists: exactly ("2", grade). Workers: the first entry in key order of another code with that
    /// grade, a "special" one included.
    bool FindGradeCost(double grade, double* price, bool machinist) const;
    bool FindSpecialCost(double grade, double* price) const;
    /// Keeps the record's `dblPrice`; a later price replaces an earlier one. Nothing for a null record.
    void StoreCost(const LabourCost* record);
    void StoreSpecialCost(double grade, double price);
    /// `keepMachinists` true drops every workers' price (all codes but "2"); false drops the machinists'.
    void RemoveCode2Entries(bool keepMachinists);
    void RemoveSpecialEntries();

    /// Asks the price base `baseCode` for the labour cost of the record's grade at the period, with the
    /// form's text of the price zone, and keeps what it answers. 0.0, and nothing kept, when the base has
    /// none or the record is null.
    double FetchCost(const LabourCost* record, int month, int year, const char* formText,
                     const char* baseCode);

private:
    const wchar_t* StreamName() const;
    const wchar_t* LegacyStreamName() const;
    void LoadCurrent(IStorage* storage);
    void LoadLegacy(IStorage* storage);
    bool Find(const Key& key, double* price) const;

    bool isBase;
    bool legacyFallback = false;
    std::map<Key, double> m_prices;
};

class CExpenseMaster;

/// The price of a labour record from the reference base at the form's price period of `periodProperty`
/// (January 1984 without one), with the price zone and the price base of `priceBaseProperty`; the cache
/// keeps what it finds. 0 when the base knows none.
double FetchLabourCost(CExpenseMaster& master, CPriceCache& cache, const LabourCost& record,
                       int periodProperty, int priceBaseProperty);
