#pragma once

// The host's ARPS component as a recorder: the master writes a section into it, and it hands back what it
// holds, line by line, as the reader of a section. Tests fill it with literal property texts and script
// its refusals.

#include "host/exchange_objects.h"
#include "platform/com_object.h"

#include <set>
#include <string>
#include <vector>

namespace devhost {

using PropertyTexts = std::vector<std::wstring>;

struct ArpsResourceRow
{
    std::wstring code;
    std::wstring unit;
    std::wstring name;
    int32_t kind = 0;
    double norm = 0;
    double price = 0;
    double currentPrice = 0;
    PropertyTexts properties;
};

struct ArpsFactorEntry
{
    int32_t factorCode = 0;
    int32_t component = 0;
    int32_t origin = 0;
    double value = 0;
    std::wstring name;
    std::wstring reason;
    PropertyTexts properties;
};

struct ArpsPlainFactorEntry
{
    std::wstring name;
    double value = 0;
};

/// How a position reached the writer.
enum class ArpsWriteKind
{
    WithDefiner,
    WithJobKind,
};

struct ArpsPositionEntry
{
    int32_t number = 0;
    std::wstring code;
    std::wstring unit;
    std::wstring name;
    double unitValues[10] = {};
    double perUnitValues[10] = {};
    int32_t definer = 0;
    double quantity = 0;
    double norm = 0;
    ArpsWriteKind writtenAs = ArpsWriteKind::WithDefiner;
    int32_t writtenValue = 0; ///< The definer or job-kind id of the write call.
    PropertyTexts properties;
    std::vector<ArpsResourceRow> resources;
    std::vector<ArpsFactorEntry> factors;
    std::vector<ArpsPlainFactorEntry> plainFactors;
};

class ArpsRecorder : public ComObject<IARPSWriter, IARPSReader>
{
public:
    // IARPSWriter
    HRESULT STDMETHODCALLTYPE WriteSection(const ARPS_SECTION* section, int32_t count,
                                           BSTR* properties) override;
    HRESULT STDMETHODCALLTYPE WriteLineFactor(const ARPS_FACTOR_ROW* row, int32_t count,
                                              BSTR* properties) override;
    HRESULT STDMETHODCALLTYPE WritePositionWithDefiner(const ARPS_POSITION* position, int32_t definer,
                                                       int32_t count, BSTR* properties) override;
    HRESULT STDMETHODCALLTYPE WritePositionWithJobKind(const ARPS_POSITION* position, int32_t jobKindId,
                                                       int32_t count, BSTR* properties) override;
    HRESULT STDMETHODCALLTYPE WritePositionFactor(const ARPS_FACTOR_ROW* row, int32_t count,
                                                  BSTR* properties) override;
    HRESULT STDMETHODCALLTYPE WritePositionResource(const ARPS_RESOURCE* resource, int32_t count,
                                                    BSTR* properties) override;

    // IARPSReader: every section reads the same positions.
    HRESULT STDMETHODCALLTYPE GetPositionCount(int32_t section, int32_t* count) override;
    HRESULT STDMETHODCALLTYPE GetPosition(int32_t section, int32_t position, ARPS_POSITION* record,
                                          ArpsPropertyList* properties) override;
    HRESULT STDMETHODCALLTYPE GetPlainFactorCount(int32_t section, int32_t position, int32_t* count) override;
    HRESULT STDMETHODCALLTYPE GetPlainFactor(int32_t section, int32_t position, int32_t index,
                                             ARPS_PLAIN_FACTOR* record,
                                             ArpsPropertyList* properties) override;
    HRESULT STDMETHODCALLTYPE GetFactorCount(int32_t section, int32_t position, int32_t* count) override;
    HRESULT STDMETHODCALLTYPE GetFactor(int32_t section, int32_t position, int32_t index,
                                        ARPS_FACTOR_ROW* record, ArpsPropertyList* properties) override;
    HRESULT STDMETHODCALLTYPE GetResourceCount(int32_t section, int32_t position, int32_t* count) override;
    HRESULT STDMETHODCALLTYPE GetResource(int32_t section, int32_t position, int32_t index,
                                          ARPS_RESOURCE* record, ArpsPropertyList* properties) override;

    // What was written, and what is read.
    int32_t sectionNumber = 0;
    std::wstring sectionName;
    PropertyTexts sectionProperties;
    std::vector<ArpsPositionEntry> positions;
    std::vector<ArpsFactorEntry> lineFactors;

    // Scripted failures.
    std::set<std::wstring> refusedCodes; ///< Positions of these codes are refused by the writer.
    bool refuseFactors = false;          ///< Coefficient rows are refused.
    bool failPositionCount = false;
    std::set<int32_t> failingPositions;      ///< GetPosition fails for these.
    std::set<int32_t> failingResourceCounts; ///< GetResourceCount fails for these positions.

private:
    ArpsPositionEntry* Last() { return positions.empty() ? nullptr : &positions.back(); }
    const ArpsPositionEntry* Find(int32_t position) const;
    HRESULT AddPosition(const ARPS_POSITION* position, ArpsWriteKind kind, int32_t value, int32_t count,
                        BSTR* properties);
};

} // namespace devhost
