#include "devhost/exchange/arps_recorder.h"

#include "platform/task_memory.h"

#include <span>

namespace devhost {

namespace {

PropertyTexts TextsOf(int32_t count, BSTR* properties)
{
    PropertyTexts texts;
    if (!properties || count <= 0)
        return texts;
    for (BSTR text : std::span(properties, static_cast<size_t>(count)))
        texts.emplace_back(text ? text : L"");
    return texts;
}

std::wstring TextOf(BSTR text)
{
    return text ? std::wstring(text, SysStringLen(text)) : std::wstring();
}

BSTR Copy(const std::wstring& text)
{
    return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

void HandOut(const PropertyTexts& texts, ArpsPropertyList* list)
{
    if (!list)
        return;
    list->count = static_cast<int32_t>(texts.size());
    list->items = MakeTaskMemory<BSTR>(texts.size()).Detach();
    for (size_t index = 0; index < texts.size(); ++index)
        list->items[index] = Copy(texts[index]);
}

ArpsFactorEntry FactorOf(const ARPS_FACTOR_ROW& row, int32_t count, BSTR* properties)
{
    return {row.iFactorCode,
            row.iComponent,
            row.iOrigin,
            row.dblValue,
            TextOf(row.bstrName),
            TextOf(row.bstrReason),
            TextsOf(count, properties)};
}

} // namespace

HRESULT ArpsRecorder::WriteSection(const ARPS_SECTION* section, int32_t count, BSTR* properties)
{
    if (!section)
        return E_POINTER;
    sectionNumber = section->iNumber;
    sectionName = TextOf(section->bstrName);
    sectionProperties = TextsOf(count, properties);
    return S_OK;
}

HRESULT ArpsRecorder::WriteLineFactor(const ARPS_FACTOR_ROW* row, int32_t count, BSTR* properties)
{
    if (!row)
        return E_POINTER;
    if (refuseFactors)
        return E_FAIL;
    lineFactors.push_back(FactorOf(*row, count, properties));
    return S_OK;
}

HRESULT ArpsRecorder::AddPosition(const ARPS_POSITION* position, ArpsWriteKind kind, int32_t value,
                                  int32_t count, BSTR* properties)
{
    if (!position)
        return E_POINTER;
    ArpsPositionEntry entry;
    entry.number = position->iNumber;
    entry.code = TextOf(position->bstrCode);
    entry.unit = TextOf(position->bstrUnit);
    entry.name = TextOf(position->bstrName);
    std::copy(std::begin(position->dblUnit), std::end(position->dblUnit), entry.unitValues);
    std::copy(std::begin(position->dblPerUnit), std::end(position->dblPerUnit), entry.perUnitValues);
    entry.definer = position->iDefiner;
    entry.quantity = position->dblQuantity;
    entry.norm = position->dblNorm;
    entry.writtenAs = kind;
    entry.writtenValue = value;
    entry.properties = TextsOf(count, properties);
    if (refusedCodes.contains(entry.code))
        return E_FAIL;
    positions.push_back(std::move(entry));
    return S_OK;
}

HRESULT ArpsRecorder::WritePositionWithDefiner(const ARPS_POSITION* position, int32_t definer, int32_t count,
                                               BSTR* properties)
{
    return AddPosition(position, ArpsWriteKind::WithDefiner, definer, count, properties);
}

HRESULT ArpsRecorder::WritePositionWithJobKind(const ARPS_POSITION* position, int32_t jobKindId,
                                               int32_t count, BSTR* properties)
{
    return AddPosition(position, ArpsWriteKind::WithJobKind, jobKindId, count, properties);
}

HRESULT ArpsRecorder::WritePositionFactor(const ARPS_FACTOR_ROW* row, int32_t count, BSTR* properties)
{
    ArpsPositionEntry* last = Last();
    if (!row || !last)
        return E_UNEXPECTED;
    if (refuseFactors)
        return E_FAIL;
    last->factors.push_back(FactorOf(*row, count, properties));
    return S_OK;
}

HRESULT ArpsRecorder::WritePositionResource(const ARPS_RESOURCE* resource, int32_t count, BSTR* properties)
{
    ArpsPositionEntry* last = Last();
    if (!resource || !last)
        return E_UNEXPECTED;
    last->resources.push_back({TextOf(resource->bstrCode), TextOf(resource->bstrUnit),
                               TextOf(resource->bstrName), resource->iKind, resource->dblNorm,
                               resource->dblPrice, resource->dblCurrentPrice, TextsOf(count, properties)});
    return S_OK;
}

const ArpsPositionEntry* ArpsRecorder::Find(int32_t position) const
{
    if (position < 0 || static_cast<size_t>(position) >= positions.size())
        return nullptr;
    return &positions[static_cast<size_t>(position)];
}

HRESULT ArpsRecorder::GetPositionCount(int32_t, int32_t* count)
{
    if (!count)
        return E_POINTER;
    if (failPositionCount)
        return E_FAIL;
    *count = static_cast<int32_t>(positions.size());
    return S_OK;
}

HRESULT ArpsRecorder::GetPosition(int32_t, int32_t position, ARPS_POSITION* record,
                                  ArpsPropertyList* properties)
{
    const ArpsPositionEntry* entry = Find(position);
    if (!record || !entry || failingPositions.contains(position))
        return E_FAIL;
    record->iNumber = entry->number;
    record->bstrCode = Copy(entry->code);
    record->bstrUnit = Copy(entry->unit);
    record->bstrName = Copy(entry->name);
    std::copy(std::begin(entry->unitValues), std::end(entry->unitValues), record->dblUnit);
    std::copy(std::begin(entry->perUnitValues), std::end(entry->perUnitValues), record->dblPerUnit);
    record->iDefiner = entry->definer;
    record->dblQuantity = entry->quantity;
    record->dblNorm = entry->norm;
    HandOut(entry->properties, properties);
    return S_OK;
}

HRESULT ArpsRecorder::GetPlainFactorCount(int32_t, int32_t position, int32_t* count)
{
    const ArpsPositionEntry* entry = Find(position);
    if (!count || !entry)
        return E_FAIL;
    *count = static_cast<int32_t>(entry->plainFactors.size());
    return S_OK;
}

HRESULT ArpsRecorder::GetPlainFactor(int32_t, int32_t position, int32_t index, ARPS_PLAIN_FACTOR* record,
                                     ArpsPropertyList* properties)
{
    const ArpsPositionEntry* entry = Find(position);
    if (!record || !entry || index < 0 || static_cast<size_t>(index) >= entry->plainFactors.size())
        return E_FAIL;
    const ArpsPlainFactorEntry& factor = entry->plainFactors[static_cast<size_t>(index)];
    record->bstrName = Copy(factor.name);
    record->dblValue = factor.value;
    HandOut({}, properties);
    return S_OK;
}

HRESULT ArpsRecorder::GetFactorCount(int32_t, int32_t position, int32_t* count)
{
    const ArpsPositionEntry* entry = Find(position);
    if (!count || !entry)
        return E_FAIL;
    *count = static_cast<int32_t>(entry->factors.size());
    return S_OK;
}

HRESULT ArpsRecorder::GetFactor(int32_t, int32_t position, int32_t index, ARPS_FACTOR_ROW* record,
                                ArpsPropertyList* properties)
{
    const ArpsPositionEntry* entry = Find(position);
    if (!record || !entry || index < 0 || static_cast<size_t>(index) >= entry->factors.size())
        return E_FAIL;
    const ArpsFactorEntry& factor = entry->factors[static_cast<size_t>(index)];
    record->iFactorCode = factor.factorCode;
    record->iComponent = factor.component;
    record->iOrigin = factor.origin;
    record->dblValue = factor.value;
    record->bstrName = Copy(factor.name);
    record->bstrReason = Copy(factor.reason);
    HandOut(factor.properties, properties);
    return S_OK;
}

HRESULT ArpsRecorder::GetResourceCount(int32_t, int32_t position, int32_t* count)
{
    const ArpsPositionEntry* entry = Find(position);
    if (!count || !entry || failingResourceCounts.contains(position))
        return E_FAIL;
    *count = static_cast<int32_t>(entry->resources.size());
    return S_OK;
}

HRESULT ArpsRecorder::GetResource(int32_t, int32_t position, int32_t index, ARPS_RESOURCE* record,
                                  ArpsPropertyList* properties)
{
    const ArpsPositionEntry* entry = Find(position);
    if (!record || !entry || index < 0 || static_cast<size_t>(index) >= entry->resources.size())
        return E_FAIL;
    const ArpsResourceRow& resource = entry->resources[static_cast<size_t>(index)];
    record->bstrCode = Copy(resource.code);
    record->bstrUnit = Copy(resource.unit);
    record->bstrName = Copy(resource.name);
    record->iKind = resource.kind;
    record->dblNorm = resource.norm;
    record->dblPrice = resource.price;
    record->dblCurrentPrice = resource.currentPrice;
    HandOut(resource.properties, properties);
    return S_OK;
}

} // namespace devhost
