// Material, returnable-material and material lines filled from the item the user picks in the price base:
// besides the record of the item, each keeps the component that this master computes them by.

#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/line_kinds.h"
#include "master/lines/line_attributes.h"
#include "master/lines/line_fields.h"
#include "master/resources/stand_alone_lines.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "refdb/cost_converters.h"
#include "refdb/cost_records.h"
#include "refdb/facade.h"

#include <cstring>
#include <optional>

namespace {

/// The request of the host, completed when it asks for it: the price period of the form and the text of
/// the norms in place of the form's price zone.
BASE_POSITION PrepareRequest(CExpenseMasterMTSNNew& master, const BASE_POSITION& given)
{
    BASE_POSITION request = given;
    if (request.iMarker != 1)
        return request;
    int month = 0;
    int year = 0;
    if (GetFormPropertyMonthYear(master.GetFormA(), FormProperty::PriceDate, &month, &year)) {
        request.iMonth = month;
        request.iYear = year;
    }
    CopyText(std::span(request.wcFormText, std::size(request.wcFormText) - 1),
             AnsiView(master.GetFormPropertyText224()));
    request.wcFormText[std::size(request.wcFormText) - 1] = 0;
    return request;
}

/// The item of the base that the user picks for the request; nothing when the base gives none.
std::optional<BASE_MATERIAL> ChooseMaterial(CExpenseMasterMTSNNew& master, const BASE_POSITION& given)
{
    BASE_POSITION request = PrepareRequest(master, given);
    BASE_MATERIAL chosen;
    std::memset(&chosen, 0, sizeof chosen);
    if (!QVEXP::GetWrapper()->ChooseMaterial(&request, &chosen))
        return std::nullopt;
    return chosen;
}

/// A material under a rate, plain or returnable, from the item picked for it.
bool FillMaterialResource(CExpenseMasterMTSNNew& master, IFormLine* line, const BASE_POSITION* given,
                          bool returnable)
{
    if (!line || !given || !QVEXP::GetWrapper()->ChooseMaterial)
        return false;
    ComPtr<IFormLine> rate;
    if (FAILED(master.FindLine(line, master.LineTypes().base + LT_EXPENSE, rate.Put())) || !rate)
        return false;
    int32_t definer = 0;
    rate->GetDefiner(&definer);
    const std::optional<BASE_MATERIAL> chosen = ChooseMaterial(master, *given);
    if (!chosen)
        return false;
    SetLineBaseCode(line, ToAnsi(TextOf(chosen->wcBaseCode)));
    EXP_MATERIAL material;
    std::memset(&material, 0, sizeof material);
    ConvertBaseMaterialToResource(*chosen, material, false);
    material.iPos = 0;
    material.liExpenceLineID = -1;
    material.iOldDBID = returnable ? 1 : -line->GetLineID();
    if (returnable)
        material.fUsed = UM_BACK;
    master.CheckResourceMarks(&material, chosen->wcBaseCode);
    // A returnable material keeps its component apart from the material's, as its third block.
    if (returnable) {
        const COMPONENT_DATA component = MakeComponentData(chosen->dblPrice);
        SetLineBlocks(line, {BlockOf(material), {nullptr, 0}, BlockOf(component)});
    } else {
        const COMPONENT_DATA component = MakeComponentData(0.0);
        SetLineBlocks(line, {BlockOf(material), BlockOf(component)});
    }
    line->SetDefiner(definer);
    const int32_t entryId = returnable || material.iPos >= 1 ? material.iPos : -1;
    StoreHiddenMaterial(master, rate->GetLineID(), entryId, *chosen);
    if (returnable)
        master.SetupReturnableMaterialResourceLine(line);
    else
        master.SetupMaterialResourceLine(line);
    return true;
}

} // namespace

bool CExpenseMasterMTSNNew::FillResourceLineFromBase(IFormLine* line, const BASE_POSITION* request)
{
    return FillMaterialResource(*this, line, request, false);
}

bool CExpenseMasterMTSNNew::FillResourceBackLineFromBase(IFormLine* line, const BASE_POSITION* request)
{
    return FillMaterialResource(*this, line, request, true);
}

bool CExpenseMasterMTSNNew::FillMaterialLineFromBase(IFormLine* line, const BASE_POSITION* given)
{
    if (!line || !given || !QVEXP::GetWrapper()->ChooseMaterial)
        return false;
    const std::optional<BASE_MATERIAL> chosen = ChooseMaterial(*this, *given);
    if (!chosen)
        return false;
    SetLineBaseCode(line, ToAnsi(TextOf(chosen->wcBaseCode)));
    EXP_MATERIAL2 material;
    std::memset(&material, 0, sizeof material);
    ConvertBaseMaterialToResource(*chosen, material, false);
    material.iOldDBID = -line->GetLineID();
    material.dblRate = 1.0;
    material.liExpenceLineID = -1;
    CheckResourceMarks(&material, chosen->wcBaseCode);
    const COMPONENT_DATA component = MakeComponentData(chosen->dblPrice);
    SetLineBlocks(line, {BlockOf(material), BlockOf(component)});
    ResetLineExtraData(line);
    MarkLineFields(line);
    SelectLineIndexJobKind(line);
    SelectLineIndirectJobKind(line);
    SetupMaterialLine(line);
    return true;
}
