#pragma once

// The records of the ARPS exchange as the master fills and reads them: each owns its strings and frees them
// when it goes, whichever side allocated them.

#include "common/host_records.h"
#include "common/text.h"
#include "host/exchange_objects.h"
#include "host/host_line.h"
#include "host/line_records.h"

#include <span>
#include <string>

class CExpenseMaster;

/// A BSTR of the text; throws EMemory.
BSTR MakeExchangeString(WideView text);

struct OwnedPosition
{
    ARPS_POSITION record{};

    OwnedPosition() = default;
    OwnedPosition(const OwnedPosition&) = delete;
    OwnedPosition& operator=(const OwnedPosition&) = delete;
    ~OwnedPosition() { ReleaseExchangeRecord(record); }

    void SetTexts(WideView code, WideView unit, WideView name);
};

struct OwnedResource
{
    ARPS_RESOURCE record{};

    OwnedResource() = default;
    template <class Resource>
    OwnedResource(int32_t kind, const Resource& resource)
    {
        record.iKind = kind;
        SetTexts(resource.wcCode, resource.wcUnit, resource.wcName);
    }
    OwnedResource(const OwnedResource&) = delete;
    OwnedResource& operator=(const OwnedResource&) = delete;
    ~OwnedResource() { ReleaseExchangeRecord(record); }

    void SetTexts(WideView code, WideView unit, WideView name);
};

struct OwnedFactorRow
{
    ARPS_FACTOR_ROW record{};

    OwnedFactorRow() = default;
    OwnedFactorRow(const OwnedFactorRow&) = delete;
    OwnedFactorRow& operator=(const OwnedFactorRow&) = delete;
    ~OwnedFactorRow() { ReleaseExchangeRecord(record); }

    void SetTexts(WideView name, WideView reason);
};

struct OwnedPlainFactor
{
    ARPS_PLAIN_FACTOR record{};

    OwnedPlainFactor() = default;
    OwnedPlainFactor(const OwnedPlainFactor&) = delete;
    OwnedPlainFactor& operator=(const OwnedPlainFactor&) = delete;
    ~OwnedPlainFactor() { SysFreeString(record.bstrName); }
};

struct OwnedSection
{
    ARPS_SECTION record{};

    OwnedSection() = default;
    OwnedSection(const OwnedSection&) = delete;
    OwnedSection& operator=(const OwnedSection&) = delete;
    ~OwnedSection() { ReleaseExchangeRecord(record); }

    void SetName(WideView name);
};

/// The definer as the exchange carries it: -1 for the definer 0.
int32_t ExchangedDefiner(IFormLine* line);

/// The resource entries of a rate's array; empty for a null array.
inline std::span<const _EXTENDED_DATA> ResourceSpan(const _EXTENDED_DATA* entries, int count)
{
    return entries && count > 0 ? std::span<const _EXTENDED_DATA>(entries, static_cast<size_t>(count))
                                : std::span<const _EXTENDED_DATA>();
}

/// The hours of a rate's workers' labour: of every labour entry but the machinists'.
inline double WorkersLabourHours(const SINGLE_EXPENSE& rate)
{
    double hours = 0;
    for (const _EXTENDED_DATA& entry : ResourceSpan(rate.pLabourCosts, rate.iLabourCount))
        if (entry.iType == RecordType::Labour && TextOf(entry.Labour.wcCode) != kMachinistsLabourCode)
            hours += entry.Labour.dblCost;
    return hours;
}

/// The record of a stand-alone line: block 0 of its type-5 data when the block holds a whole `Record`; null
/// otherwise.
template <class Record>
Record* StandAloneRecord(IFormLine* line)
{
    _EXTENDED_DATA* data = line ? line->GetData() : nullptr;
    if (!data || data->iType != RecordType::Blocks || !data->Blocks.pBlocks[LineBlock::Record] ||
        data->Blocks.cbBlocks[LineBlock::Record] < static_cast<int>(sizeof(Record)))
        return nullptr;
    return static_cast<Record*>(data->Blocks.pBlocks[LineBlock::Record]);
}

/// The name of the form's section that the master belongs to; empty when there is none.
std::wstring SectionNameOf(CExpenseMaster& master);

/// Where the lines of an import go: before the first line that follows a table sub-header and is not one
/// itself; -1 (the end) when there is none.
int32_t FindImportInsertionPoint(CExpenseMaster& master);
