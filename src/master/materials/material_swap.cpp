// The host's exchange of the material of one line for a material that the user picks in the reference
// database: in a new line before the old one, or in the line itself. The facade asks the user for the
// material and for a change of unit; a rate's material follows its resource line.

#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/text.h"
#include "host/base_position.h"
#include "host/host_ids.h"
#include "host/resource_entry.h"
#include "master/expense/expense_master.h"
#include "master/resources/hidden_resources.h"
#include "master/lines/line_attributes.h"
#include "master/lines/line_conversions.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/lines/resource_record.h"
#include "platform/task_memory.h"
#include "refdb/cost_converters.h"
#include "refdb/facade.h"
#include "refdb/facade_results.h"

#include <vector>

namespace {

namespace SwapFlag {
enum : int32_t
{
    InPlace = 0x1,
    NewLine = 0x2,
    Query = 0x4,
};
} // namespace SwapFlag

/// What `chosen` says when the host asks whether the line could take a material.
constexpr int32_t kChoosable = 1;

EXP_MATERIAL* MaterialOf(IFormLine* line)
{
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(line);
    return data ? CResourceRecord(data.Get()).As<EXP_MATERIAL>() : nullptr;
}

/// A material picked for the line, or none when the facade or the user declines it.
bool ChooseMaterial(const BASE_POSITION* chosen, const EXP_MATERIAL& old, const SINGLE_EXPENSE* rate,
                    bool materialLine, BASE_MATERIAL& picked)
{
    ConvertResourceToBaseMaterial(picked, old, rate);
    if (materialLine)
        picked.dblQuantity = old.dblQuantity;
    const auto& facade = *QVEXP::GetWrapper();
    return facade.AskRecalcQuantity2 && facade.AskRecalcQuantity2(chosen, &picked) != 0;
}

/// The hidden resource of the new material, with the base it came from, under the material's number: a
/// material that takes the place of the old one in its line keeps the old one's number, and one in a new line
/// has none yet (-1), which the next recalculation gives it.
void KeepNewMaterial(CExpenseMaster& master, int32_t rateId, int32_t number, const BASE_MATERIAL& picked)
{
    if (rateId == -1)
        return;
    RESOURCE_ENTRY entry{};
    entry.iID = number;
    entry.iKind = RecordType::Material;
    CopyText(entry.wcCode, TextOf(picked.wcCode));
    CopyText(entry.wcBaseCode, TextOf(picked.wcBaseCode));
    if (const auto name = FindBaseName(std::wstring(TextOf(picked.wcBaseCode))))
        CopyText(entry.wcBaseName, *name);
    SetHiddenResource(master.ResourceState(), rateId, entry);
}

/// The rate's entry of the old material no longer names it.
void DetachOldMaterial(CExpenseMaster& master, const EXP_MATERIAL& old)
{
    const auto rate = master.ResourceState().m_mapHiddenResources.find(old.liExpenceLineID);
    if (rate == master.ResourceState().m_mapHiddenResources.end())
        return;
    for (RESOURCE_ENTRY& entry : rate->second)
        if (entry.iID == old.iPos) {
            entry.iID = -1;
            break;
        }
}

const SINGLE_EXPENSE* RateOf(CExpenseMaster& master, const EXP_MATERIAL& material)
{
    ComPtr<IFormLine> rate;
    if (material.liExpenceLineID == -1 || FAILED(master.GetLine(material.liExpenceLineID, rate.Put())))
        return nullptr;
    return GetLineExpenseRecord(rate.Get());
}

/// The picked material in `target`, with the status the line had.
void TakeMaterial(CExpenseMaster& master, EXP_MATERIAL& target, const BASE_MATERIAL& picked, uint8_t status)
{
    ConvertBaseMaterialToResource(picked, target, false);
    target.fUsed = status;
    master.CheckResourceMarks(&target, picked.wcBaseCode);
}

/// A stand-alone material line counts its quantity itself.
void TakeQuantityFromRate(EXP_MATERIAL& material)
{
    material.dblQuantity = material.dblRate;
    material.dblRate = 1.0;
}

/// The picked material in a new line before the old one. The old material stays in the rate with its norm
/// negated, or in the old line with its quantity negated, so that the table shows the exchange.
bool AddReplacingLine(CExpenseMaster& master, IFormLine* line, const BASE_POSITION* chosen, bool materialLine,
                      std::vector<int32_t>& made, ComPtr<IFormLine>& copy)
{
    EXP_MATERIAL old = *MaterialOf(line);
    copy = CloneLineDataObject(master, line);
    DetachOldMaterial(master, old);

    const ComPtr<IFormLine> added = NewLine(&master, line->GetLineID(), LineKeyOf(line), CreateMode::Filled);
    if (!added)
        return false;
    made.push_back(added->GetLineID());
    const int choose = GetMasterPropertyInt(&master, Property::ChooseMaterial);
    SetMasterPropertyInt(&master, Property::ChooseMaterial, 0);
    master.InitNewLine(added.Get());
    SetMasterPropertyInt(&master, Property::ChooseMaterial, choose);

    BASE_MATERIAL picked;
    if (!ChooseMaterial(chosen, old, RateOf(master, old), materialLine, picked))
        return false;
    EXP_MATERIAL* replacing = MaterialOf(added.Get());
    if (!replacing)
        return false;
    TakeMaterial(master, *replacing, picked, old.fUsed);
    if (materialLine) {
        TakeQuantityFromRate(*replacing);
        MaterialOf(line)->dblQuantity = -old.dblQuantity;
        QueryExpenseLine(line)->SetChanged();
    } else {
        old.dblRate = -old.dblRate;
        master.ChangeExpenseMaterialByIndex(old.liExpenceLineID, &old, false, false, nullptr);
    }
    QueryExpenseLine(added.Get())->SetChanged();
    KeepNewMaterial(master, old.liExpenceLineID, -1, picked);
    SetLineBaseCode(added.Get(), ToAnsi(TextOf(picked.wcBaseCode)));
    CopyLineJobKinds(line, added.Get());
    return true;
}

bool ReplaceInPlace(CExpenseMaster& master, IFormLine* line, const BASE_POSITION* chosen, bool materialLine)
{
    EXP_MATERIAL* material = MaterialOf(line);
    BASE_MATERIAL picked;
    if (!ChooseMaterial(chosen, *material, RateOf(master, *material), materialLine, picked))
        return false;
    TakeMaterial(master, *material, picked, material->fUsed);
    if (materialLine)
        TakeQuantityFromRate(*material);
    else
        master.ChangeExpenseMaterialByIndex(material->liExpenceLineID, material, false, false, nullptr);
    QueryExpenseLine(line)->SetChanged();
    KeepNewMaterial(master, material->liExpenceLineID, material->iPos, picked);
    SetLineBaseCode(line, ToAnsi(TextOf(picked.wcBaseCode)));
    return true;
}

} // namespace

bool CExpenseMaster::CompareLines(IFormLine* line, const BASE_POSITION* chosen, int32_t flags,
                                  IFormLine** copy)
{
    if (copy)
        *copy = nullptr;
    const LineKindRow& row = LineKinds().Row(line ? LineKindOf(*this, line) : kUnknownKind);
    // Materials are swapped under their rate, and in the material line: the one free line that holds a
    // material of its own.
    const bool materialLine = row.kind == LT_MATERIAL;
    if (row.resource != ShownResource::Material && !materialLine)
        return false;
    if (flags & SwapFlag::Query)
        return chosen && chosen->iReserved == kChoosable && MaterialOf(line);
    if (!MaterialOf(line))
        return false;

    std::vector<int32_t> made;
    ComPtr<IFormLine> detached;
    const bool done = ComValueBoundary(false, [&] {
        if (flags & SwapFlag::NewLine)
            return AddReplacingLine(*this, line, chosen, materialLine, made, detached);
        if (flags & SwapFlag::InPlace)
            return ReplaceInPlace(*this, line, chosen, materialLine);
        return false;
    });
    if (done) {
        if (copy)
            *copy = detached.Detach();
        return true;
    }
    if (detached)
        made.push_back(detached->GetLineID());
    for (const int32_t id : made) {
        TaskArray<int32_t> ids{std::span<const int32_t>(&id, 1)};
        NotifyForm(ids.count, ids.items, 0);
    }
    return false;
}
