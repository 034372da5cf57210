#include "common/host_records.h"

#include "common/expense_factors.h"
#include "common/text.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace {

constexpr wchar_t kNoExtraDataName[] = L"<нет>";
constexpr int kNoJobKindType = 1;

template <class Record>
void Zero(Record& record)
{
    std::memset(&record, 0, sizeof record);
}

template <class Resource>
void FillResource(const ARPS_RESOURCE& source, Resource& target)
{
    CopyText(target.wcCode, WideView(source.bstrCode));
    CopyText(target.wcUnit, WideView(source.bstrUnit));
    CopyText(target.wcName, WideView(source.bstrName));
    target.dblRate = source.dblNorm;
    target.dblPrice = source.dblPrice;
}

void FreeStrings(std::initializer_list<BSTR*> strings)
{
    for (BSTR* text : strings)
        SysFreeString(std::exchange(*text, nullptr));
}

} // namespace

void ClearJobKind(JOBKIND_RECORD& record)
{
    Zero(record);
    record.iID = -1;
    record.iType = kNoJobKindType;
    // The record is zero already: the name's characters are all that is left to write.
    const std::size_t length = std::min(std::size(kNoJobKindName), std::size(record.wcName)) - 1;
    std::char_traits<wchar_t>::copy(record.wcName, kNoJobKindName, length);
}

JOBKIND_RECORD NoJobKind()
{
    JOBKIND_RECORD record;
    ClearJobKind(record);
    return record;
}

SUBCONTRACTOR_DATA* InitLineExtraDataHeader(LINE_EXTRA_DATA& block)
{
    block.pSubContractor = &block.SubContractor;
    block.pJobCharacter = &block.JobCharacter;
    block.cbSubContractor = sizeof(SUBCONTRACTOR_DATA);
    block.cbJobCharacter = sizeof(JOB_CHARACTER_DATA);
    return block.pSubContractor;
}

void ClearLineExtraData(LINE_EXTRA_DATA& block)
{
    Zero(block);
    InitLineExtraDataHeader(block);
    CopyText(block.SubContractor.wcName, kNoExtraDataName);
    CopyText(block.JobCharacter.wcName, kNoExtraDataName);
}

void AssignLineExtraData(LINE_EXTRA_DATA& target, const LINE_EXTRA_DATA& source)
{
    // Taken first, for the source may be the target.
    const SUBCONTRACTOR_DATA* subContractor = source.pSubContractor;
    const JOB_CHARACTER_DATA* jobCharacter = source.pJobCharacter;
    SUBCONTRACTOR_DATA subContractorCopy{};
    JOB_CHARACTER_DATA jobCharacterCopy{};
    const bool both = subContractor && jobCharacter;
    if (both) {
        subContractorCopy = *subContractor;
        jobCharacterCopy = *jobCharacter;
    }
    ClearLineExtraData(target);
    if (both) {
        target.SubContractor = subContractorCopy;
        target.JobCharacter = jobCharacterCopy;
    }
}

void ClearResourceEntry(RESOURCE_ENTRY& entry)
{
    Zero(entry);
    entry.iID = -1;
}

void ClearMachineAux(EXPRES_ITEM& entry)
{
    // The padding too: the entry is stored byte for byte.
    Zero(entry);
    entry.iPos = -1;
}

EXPENSE_FACTOR MakeNeutralFactor()
{
    EXPENSE_FACTOR factor;
    Zero(factor);
    factor.cbSize = sizeof(EXPENSE_FACTOR);
    SetFactorMultipliersToOne(&factor);
    return factor;
}

void ResizeFactorVector(std::vector<EXPENSE_FACTOR>& factors, std::size_t count)
{
    factors.resize(count, EXPENSE_FACTOR{});
}

void AllocCountedPtrArray(CountedArray<BSTR>& array, std::uint32_t count)
{
    array.items = MakeTaskMemory<BSTR>(count).Detach();
    array.count = static_cast<std::int32_t>(count);
}

void FreeBstrArray(CountedArray<BSTR>& array)
{
    if (!array.items)
        return;
    for (BSTR text : array)
        SysFreeString(text);
    FreeField(array.items);
}

void FillResourceEntryFromResource(const ARPS_RESOURCE& source, EXPENSE_MACHINE& target)
{
    FillResource(source, target);
}

void FillResourceEntryFromResource(const ARPS_RESOURCE& source, EXPENSE_MATERIAL& target)
{
    FillResource(source, target);
}

void ReleaseExchangeRecord(ARPS_POSITION& record)
{
    FreeStrings(
        {&record.bstrCode, &record.bstrUnit, &record.bstrName, &record.bstrReserved1, &record.bstrReserved2});
}

void ReleaseExchangeRecord(ARPS_RESOURCE& record)
{
    FreeStrings({&record.bstrCode, &record.bstrUnit, &record.bstrName});
}

void ReleaseExchangeRecord(ARPS_FACTOR_ROW& record)
{
    FreeStrings({&record.bstrName, &record.bstrReason});
}

void ReleaseExchangeRecord(ARPS_SECTION& record)
{
    FreeStrings({&record.bstrName});
}

bool FactorKzLess::operator()(const _FACTORKZCALC& a, const _FACTORKZCALC& b) const
{
    const std::wstring_view first = TextOf(a.wcCorrectFactor);
    const std::wstring_view second = TextOf(b.wcCorrectFactor);
    return std::lexicographical_compare(
        first.begin(), first.end(), second.begin(), second.end(),
        [](wchar_t x, wchar_t y) { return static_cast<std::uint16_t>(x) < static_cast<std::uint16_t>(y); });
}
