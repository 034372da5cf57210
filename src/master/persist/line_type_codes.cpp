#include "master/persist/line_type_codes.h"

#include "host/line_kinds.h"

#include <algorithm>
#include <iterator>

namespace {

using H = CLineStorageHooks;
namespace C = StoredTypeCode;

// Several kinds share a code: the alternative transport
// and loading kinds come back as their plain ones.
constexpr StoredLineKind kStoredKinds[] = {
    {LT_TABLE_HEADER, C::TableHeader, nullptr, nullptr},
    {LT_TABLE_SUBHEADER, C::TableSubheader, nullptr, nullptr},
    {LT_EXPENSE, C::Rate, &H::SaveExpenseLine, &H::LoadExpenseLine},
    {LT_TOTAL, C::Total, &H::SaveTotalLine, &H::LoadTotalLine},
    {LT_ADDITIONAL_SUM, C::AdditionalSum, &H::SaveAdditionalSumLine, &H::LoadAdditionalSumLine},
    {LT_FACTOR, C::Factor, &H::SaveFactorLine, &H::LoadFactorLine},
    {LT_RESOURCE, C::Resource, &H::SaveResourceLine, &H::LoadResourceLine},
    {LT_TEXT, C::Text, nullptr, nullptr},
    {LT_EMPTY, C::Empty, nullptr, nullptr},
    {LT_SECTION, C::Section, &H::SaveSectionNameLine, &H::LoadSectionNameLine},
    {LT_SPEC_RATES, C::SpecialRates, nullptr, nullptr},
    {LT_MATERIAL, C::Material, &H::SaveUnaccountedMaterialLine, &H::LoadUnaccountedMaterialLine},
    {LT_MACHINE_RESOURCE, C::MachineResource, &H::SaveKindHook764, nullptr},
    {LT_LABOUR_RESOURCE, C::LabourResource, &H::Reserved765, nullptr},
    {LT_MACHINIST_LABOUR_RESOURCE, C::MachinistLabourResource, &H::Reserved766, nullptr},
    {LT_RESOURCE_BACK, C::ResourceBack, &H::SaveResourceBackLine, &H::LoadResourceBackLine},
    {LT_BACK_TOTAL, C::BackTotal, &H::SaveBackTotalLine, &H::LoadBackTotalLine},
    {LT_TRANSPORT, C::Transport, &H::SaveTransportLine, &H::LoadTransportLine},
    {LT_LOAD_UNLOAD, C::LoadUnload, &H::SaveLoadUnloadLine, &H::LoadLoadUnloadLine},
    {LT_MACHINE, C::Machine, &H::SaveUnaccountedMachineLine, &H::LoadUnaccountedMachineLine},
    {LT_TRANSPORT_ALTERNATIVE, C::Transport, &H::SaveTransportLine, &H::LoadTransportLine},
    {LT_LOAD_UNLOAD_ALTERNATIVE, C::LoadUnload, &H::SaveLoadUnloadLine, &H::LoadLoadUnloadLine},
    {LT_SUBTOTAL, C::SubTotal, &H::SaveSubTotalLine, &H::LoadSubTotalLine},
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
