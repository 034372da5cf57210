#include "master/persist/price_cache.h"

#include "common/stream_reader.h"
#include "common/stream_writer.h"
#include "common/text.h"
#include "host/line_records.h"
#include "host/line_records.h"
#include "master/persist/entry_count.h"
#include "refdb/cost_records.h"
#include "refdb/facade.h"

#include <cmath>
#include <memory>

namespace {

// Older documents spell them this way, so the names stay.
constexpr wchar_t kCurrentPricesStream[] = L"LabourCostCash2";
constexpr wchar_t kBasePricesStream[] = L"LabourCostCashBase2";
constexpr wchar_t kLegacyCurrentPricesStream[] = L"LabourCostCash";
constexpr wchar_t kLegacyBasePricesStream[] = L"LabourCostCashBase";

std::wstring CodeOf(const LabourCost& record)
{
    return std::wstring(TextOf(record.wcCode));
}

} // namespace

int32_t CPriceCache::GradeKey(double grade)
{
    return static_cast<int32_t>(std::floor(grade * 10.0));
}

const wchar_t* CPriceCache::StreamName() const
{
    return isBase ? kBasePricesStream : kCurrentPricesStream;
}

const wchar_t* CPriceCache::LegacyStreamName() const
{
    return isBase ? kLegacyBasePricesStream : kLegacyCurrentPricesStream;
}

HRESULT CPriceCache::Save(IStorage* storage) const
{
    if (!storage)
        return E_INVALIDARG;
    return ComBoundary([&] {
        CStreamWriter out(CreateSubStream(storage, StreamName()));
        out.WriteCount(m_prices.size());
        for (const auto& [key, price] : m_prices) {
            out.WriteCounted(key.first);
            out.Write(key.second);
            out.Write(price);
        }
    });
}

HRESULT CPriceCache::Load(IStorage* storage)
{
    if (!storage)
        return E_INVALIDARG;
    m_prices.clear();
    const HRESULT current = ComBoundary([&] { LoadCurrent(storage); });
    if (SUCCEEDED(current))
        return current;
    legacyFallback = true;
    return ComBoundary([&] { LoadLegacy(storage); });
}

void CPriceCache::LoadCurrent(IStorage* storage)
{
    CStreamReader in(OpenSubStream(storage, StreamName()));
    // Entries are read one by one, so that those before a cut stay; the count only bounds the loop.
    const int32_t count = ReadEntryCount(in);
    for (int32_t i = 0; i < count; ++i) {
        std::wstring code = in.ReadWideText(in.Read<int32_t>());
        const int32_t grade = in.Read<int32_t>();
        m_prices[{std::move(code), grade}] = in.Read<double>();
    }
}

void CPriceCache::LoadLegacy(IStorage* storage)
{
    CStreamReader in(OpenSubStream(storage, LegacyStreamName()));
    const int32_t count = ReadEntryCount(in);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t grade = in.Read<int32_t>();
        const double price = in.Read<double>();
        m_prices[{kLegacyWorkersCode, grade}] = price;
        m_prices[{kMachinistsLabourCode, grade}] = price;
    }
}

bool CPriceCache::Find(const Key& key, double* price) const
{
    const auto found = m_prices.find(key);
    if (found == m_prices.end())
        return false;
    if (price)
        *price = found->second;
    return true;
}

bool CPriceCache::FindCost(const LabourCost* record, double* price)
{
    if (!record)
        return false;
    const Key key{CodeOf(*record), GradeKey(record->dblAverageGrade)};
    if (Find(key, price))
        return true;
    if (!legacyFallback)
        return false;
    double workers = 0.0;
    if (!Find({kLegacyWorkersCode, key.second}, &workers))
        return false;
    m_prices[key] = workers;
    if (price)
        *price = workers;
    return true;
}

bool CPriceCache::FindGradeCost(double grade, double* price, bool machinist) const
{
    const int32_t key = GradeKey(grade);
    if (machinist)
        return Find({kMachinistsLabourCode, key}, price);
    for (const auto& [entry, value] : m_prices) {
        if (entry.second == key && entry.first != kMachinistsLabourCode) {
            if (price)
                *price = value;
            return true;
        }
    }
    return false;
}

bool CPriceCache::FindSpecialCost(double grade, double* price) const
{
    return Find({kSpecialCode, GradeKey(grade)}, price);
}

void CPriceCache::StoreCost(const LabourCost* record)
{
    if (record)
        m_prices[{CodeOf(*record), GradeKey(record->dblAverageGrade)}] = record->dblPrice;
}

void CPriceCache::StoreSpecialCost(double grade, double price)
{
    m_prices[{kSpecialCode, GradeKey(grade)}] = price;
}

void CPriceCache::RemoveCode2Entries(bool keepMachinists)
{
    std::erase_if(m_prices, [&](const auto& entry) {
        return (entry.first.first == kMachinistsLabourCode) != keepMachinists;
    });
}

void CPriceCache::RemoveSpecialEntries()
{
    std::erase_if(m_prices, [](const auto& entry) { return entry.first.first == kSpecialCode; });
}

double CPriceCache::FetchCost(const LabourCost* record, int month, int year, const char* formText,
                              const char* baseCode)
{
    const QVEXP::CQVExpWrapperNew* facade = QVEXP::GetWrapper();
    if (!record || !facade || !facade->FindLabourCostByGrade)
        return 0.0;
    const std::wstring form = ToWide(formText ? formText : "");
    const std::wstring base = ToWide(baseCode ? baseCode : "");
    // The query is some 8 KB: not for the stack of a host's thread.
    auto query = std::make_unique<RESOURCE_COST>();
    // The price base is the base to ask: a query without one names no base at all.
    InitResourceCost(*query, record, month, year, form.c_str(), nullptr, base.c_str(), nullptr);
    if (!facade->FindLabourCostByGrade(query.get()))
        return 0.0;
    m_prices[{CodeOf(*record), GradeKey(record->dblAverageGrade)}] = query->dblPrice;
    return query->dblPrice;
}
