#include "master/persist/line_type_codes.h"

#include "host/line_kinds.h"

#include <algorithm>
#include <iterator>

namespace {

using H = CLineStorageHooks;

// Older documents know these codes; none may change. Several kinds share a code: the alternative transport
// and loading kinds come back as their plain ones.
constexpr StoredLineKind kStoredKinds[] = {
    {LT_TABLE_HEADER, 5, nullptr, nullptr},
    {LT_TABLE_SUBHEADER, 6, nullptr, nullptr},
    {LT_EXPENSE, 1, &H::SaveExpenseLine, &H::LoadExpenseLine},
    {LT_TOTAL, 4, &H::SaveTotalLine, &H::LoadTotalLine},
    {LT_ADDITIONAL_SUM, 3, &H::SaveAdditionalSumLine, &H::LoadAdditionalSumLine},
    {LT_FACTOR, 2, &H::SaveFactorLine, &H::LoadFactorLine},
    {LT_RESOURCE, 20, &H::SaveResourceLine, &H::LoadResourceLine},
    {LT_TEXT, 10, nullptr, nullptr},
    {LT_EMPTY, 8, nullptr, nullptr},
    {LT_SECTION, 7, &H::SaveSectionNameLine, &H::LoadSectionNameLine},
    {LT_SPEC_RATES, 11, nullptr, nullptr},
    {LT_MATERIAL, 9, &H::SaveUnaccountedMaterialLine, &H::LoadUnaccountedMaterialLine},
    {LT_MACHINE_RESOURCE, 22, &H::SaveKindHook764, nullptr},
    {LT_LABOUR_RESOURCE, 19, &H::Reserved765, nullptr},
    {LT_MACHINIST_LABOUR_RESOURCE, 33, &H::Reserved766, nullptr},
    {LT_RESOURCE_BACK, 34, &H::SaveResourceBackLine, &H::LoadResourceBackLine},
    {LT_BACK_TOTAL, 14, &H::SaveBackTotalLine, &H::LoadBackTotalLine},
    {LT_TRANSPORT, 12, &H::SaveTransportLine, &H::LoadTransportLine},
    {LT_LOAD_UNLOAD, 13, &H::SaveLoadUnloadLine, &H::LoadLoadUnloadLine},
    {LT_MACHINE, 15, &H::SaveUnaccountedMachineLine, &H::LoadUnaccountedMachineLine},
    {LT_TRANSPORT_ALTERNATIVE, 12, &H::SaveTransportLine, &H::LoadTransportLine},
    {LT_LOAD_UNLOAD_ALTERNATIVE, 13, &H::SaveLoadUnloadLine, &H::LoadLoadUnloadLine},
    {LT_SUBTOTAL, 32, &H::SaveSubTotalLine, &H::LoadSubTotalLine},
};

constexpr StoredLineKind kNoStoredForm{-1, 0, nullptr, nullptr};

} // namespace

const StoredLineKind& StoredKindOf(int32_t kind)
{
    const auto found = std::ranges::find(kStoredKinds, kind, &StoredLineKind::kind);
    return found == std::end(kStoredKinds) ? kNoStoredForm : *found;
}

const StoredLineKind* StoredKindOfCode(int32_t typeCode)
{
    if (typeCode == 0)
        return nullptr;
    const auto found = std::ranges::find(kStoredKinds, typeCode, &StoredLineKind::typeCode);
    return found == std::end(kStoredKinds) ? nullptr : &*found;
}

bool IsPlainKind(const StoredLineKind& stored)
{
    return !stored.writer && !stored.reader && stored.kind != LT_TEXT;
}

const StoredLineKind& CLineStorageHooks::StoredFormOfKind(int32_t kind)
{
    return StoredKindOf(kind);
}

const StoredLineKind* CLineStorageHooks::StoredFormOfCode(int32_t typeCode)
{
    return StoredKindOfCode(typeCode);
}
