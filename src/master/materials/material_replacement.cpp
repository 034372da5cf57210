// Material templates: the master builds one of a material the user picked, and puts a template in place of
// the matching materials of its rates, resource lines and material lines.

#include "common/host_objects.h"
#include "common/host_text.h"
#include "common/line_items.h"
#include "common/rate_amounts.h"
#include "common/text.h"
#include "host/expense_master.h"
#include "host/job_kind_data.h"
#include "host/jobkind_interfaces.h"
#include "master/expense/expense_master.h"
#include "master/resources/hidden_resources.h"
#include "master/lines/line_attributes.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/materials/material_template.h"
#include "master/lines/resource_record.h"
#include "master/expense/resource_state.h"
#include "platform/message_box.h"

#include <cstring>

namespace {

/// Masters that answer this are of the second flavour.
constexpr IID kSecondFlavourMaster = MakeGuid("B1039A01-6945-4C05-AC76-E7E77CC1E1D8");

constexpr wchar_t kRecalcQuestion[] =
    L"При замене ресурсов материалов с настройкой \"заменить все\" найден учтенный "
    L"материал. \nПересчитать расценки с таким ресурсом?";

/// A value block of a material line: 552 bytes with the value at byte 24.
constexpr int kValueBlockSize = 552;
constexpr size_t kValueOffset = 24;

constexpr uint32_t kSelectIndexing = 0x2;
constexpr uint32_t kSelectIndirect = 0x200;

int FlavourOf(CExpenseMaster& master)
{
    ComPtr<IUnknown> marker;
    if (SUCCEEDED(static_cast<CQVKMaster&>(master).QueryInterface(kSecondFlavourMaster, marker.PutVoid())) ||
        CheckResourceChangeMode(master))
        return 3;
    return 2;
}

/// The value block `index` of a line, when it is one.
double* ValueBlock(IFormLine* line, int index)
{
    _EXTENDED_DATA* data = line ? line->GetData() : nullptr;
    if (!data || data->iType != RecordType::Blocks || data->Blocks.cbBlocks[index] != kValueBlockSize ||
        !data->Blocks.pBlocks[index])
        return nullptr;
    return reinterpret_cast<double*>(static_cast<uint8_t*>(data->Blocks.pBlocks[index]) + kValueOffset);
}

/// The block value of a material or resource line: block 1, and for a returnable-material line block 2.
double* BlockValueOf(CExpenseMaster& master, IFormLine* line, bool firstOnly)
{
    if (double* value = ValueBlock(line, 1))
        return value;
    // A returned material keeps its value in a block of its own.
    return !firstOnly && LineKindOf(master, line) == LT_RESOURCE_BACK ? ValueBlock(line, 2) : nullptr;
}

ComPtr<IHostText> BaseCodeOf(IFormLine* line)
{
    return MakeHostText(ToWide(line ? GetLineItemBaseCode(line) : std::string()));
}

/// The template's base code goes to the line.
void TakeBaseCode(IFormLine* line, IMaterialTemplate* materialTemplate)
{
    ComPtr<IHostText> code;
    if (SUCCEEDED(materialTemplate->GetBaseCode(code.Put())) && code)
        SetLineBaseCode(line, ToAnsi(HostTextW(code.Get())));
}

/// The rate's hidden resource of the material names the template's base, as the material's line does once it
/// is replaced.
void TakeBaseCodeIntoEntry(CExpenseMaster& master, IFormLine* rateLine, int32_t position,
                           IMaterialTemplate* materialTemplate)
{
    ComPtr<IHostText> code;
    if (SUCCEEDED(materialTemplate->GetBaseCode(code.Put())) && code)
        SetHiddenResourceBaseCode(master.ResourceState(), rateLine->GetLineID(), position,
                                  HostTextW(code.Get()));
}

/// The first material resource line below the rate that shows its material of that number.
ComPtr<IFormLine> ResourceLineOf(CExpenseMaster& master, IFormLine* rateLine, int32_t position)
{
    const CLineTree& lines = master.Lines();
    auto entry = lines.Find(rateLine->GetLineID());
    if (entry == lines.end())
        return nullptr;
    for (++entry; entry != lines.end(); ++entry) {
        const LineKindRow& row = master.LineKinds().Row(LineKindOf(master, entry->line.Get()));
        if (IsPricedByItsOwnRecord(row))
            break;
        if (row.resource != ShownResource::Material)
            continue;
        const ComPtr<IExpenseLineData> data = QueryExpenseLine(entry->line.Get());
        const auto* material = CResourceRecord(data.Get()).As<EXPENSE_MATERIAL>();
        if (material && material->iPos == position)
            return entry->line;
    }
    return nullptr;
}

} // namespace

HRESULT CResourceHooks::CreateMaterialTemplate(IFormLine* line, int32_t position, IMaterialTemplate** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    CExpenseMaster& master = MasterOf(*this);
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(line);
    if (!data)
        return S_OK;
    MATERIAL_TEMPLATE_SOURCE source;
    source.mode = FlavourOf(master);
    JOBKIND_RECORD indexing{};
    JOBKIND_RECORD indirect{};
    ComPtr<IHostText> baseCode;
    const LineKindRow& row = master.LineKinds().Row(LineKindOf(master, line));
    // The material line is the one line of its own record that a template is made of.
    const bool materialLine = row.kind == LT_MATERIAL;
    if (IsRateKind(row.kind)) {
        EXPENSE_MATERIAL* material = nullptr;
        if (position < 0 || FAILED(data->GetMaterial(position, &material)) || !material)
            return S_OK;
        source.material = material;
        const ComPtr<IFormLine> shown = ResourceLineOf(master, line, position);
        baseCode = BaseCodeOf(shown.Get());
        if (const double* value = shown ? BlockValueOf(master, shown.Get(), false) : nullptr) {
            source.hasBlockValue = true;
            source.blockValue = *value;
        }
    } else if (row.resource == ShownResource::Material || materialLine) {
        source.material = CResourceRecord(data.Get()).As<EXPENSE_MATERIAL>();
        if (!source.material)
            return S_OK;
        baseCode = BaseCodeOf(line);
        const double* value = BlockValueOf(master, line, materialLine);
        if (value) {
            source.hasBlockValue = true;
            source.blockValue = *value;
        }
        if (materialLine) {
            const _EXTENDED_DATA* lineData = line->GetData();
            const auto jobKinds = QueryAs<IJobKindData>(line);
            if (!lineData || lineData->iType != RecordType::Blocks || !jobKinds ||
                FAILED(jobKinds->GetIndexingJobKind(&indexing)) ||
                FAILED(jobKinds->GetIndirectJobKind(&indirect)))
                return S_OK;
            source.indexingJobKind = &indexing;
            source.indirectJobKind = &indirect;
            source.sourceKind = 3;
        }
    } else {
        return S_OK;
    }
    if (!baseCode)
        return S_OK;
    source.baseCode = baseCode.Get();
    *result = MakeMaterialTemplate(source).Detach();
    return S_OK;
}

bool CResourceHooks::IsMaterialTemplateCompatible(IMaterialTemplate* materialTemplate)
{
    int mode = 0;
    if (!materialTemplate || FAILED(materialTemplate->GetMode(&mode)))
        return false;
    return (mode == 2 || mode == 3) && mode == FlavourOf(MasterOf(*this));
}

bool CResourceHooks::MatchesMaterialTemplate(const EXPENSE_MATERIAL* material,
                                             IMaterialTemplate* materialTemplate, int32_t,
                                             const std::set<int32_t>* positions)
{
    if (!material || !materialTemplate)
        return false;
    ComPtr<IHostText> code;
    if (FAILED(materialTemplate->GetSearchCode(code.Put())) || !code)
        return false;
    if (TextOf(material->wcCode) != HostTextW(code.Get()))
        return false;
    if (positions && !positions->contains(material->iPos))
        return false;
    return materialTemplate->AcceptsStatus(material->fUsed) == 0;
}

HRESULT CResourceHooks::FillMaterialFromTemplate(EXPENSE_MATERIAL* material,
                                                 IMaterialTemplate* materialTemplate)
{
    if (!material || !materialTemplate)
        return E_INVALIDARG;
    ComPtr<IHostText> code;
    ComPtr<IHostText> name;
    ComPtr<IHostText> unit;
    materialTemplate->GetCode(code.Put());
    materialTemplate->GetName(name.Put());
    materialTemplate->GetUnit(unit.Put());
    CopyText(material->wcCode, HostTextW(code.Get()));
    CopyText(material->wcName, HostTextW(name.Get()));
    CopyText(material->wcUnit, HostTextW(unit.Get()));
    materialTemplate->GetPrice(&material->dblPrice);
    materialTemplate->GetBuyPrice(&material->dblBuyPrice);
    materialTemplate->GetStatus(&material->fUsed);
    if (material->fUsed == UM_BACK)
        materialTemplate->MergeFlags(&material->iOldDBID);
    return S_OK;
}

HRESULT CResourceHooks::ReplaceExpenseMaterial(IFormLine* rateLine, int32_t position,
                                               IMaterialTemplate* materialTemplate)
{
    if (!materialTemplate)
        return E_INVALIDARG;
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(rateLine);
    EXPENSE_MATERIAL* material = nullptr;
    if (!data || FAILED(data->GetMaterial(position, &material)) || !material)
        return E_FAIL;
    const EXPENSE_MATERIAL old = *material;
    FillMaterialFromTemplate(material, materialTemplate);
    TakeBaseCodeIntoEntry(MasterOf(*this), rateLine, position, materialTemplate);
    data->SetChanged();
    OnExpenseMaterialReplaced(rateLine, position, materialTemplate);
    int mode = 0;
    materialTemplate->GetMode(&mode);
    if (material->fUsed == UM_USED && mode != 3) {
        const EXPENSE_MATERIAL replaced = *material;
        RecalcRateAfterMaterialReplace(rateLine, &old, &replaced, materialTemplate);
    }
    return S_OK;
}

HRESULT CResourceHooks::RecalcRateAfterMaterialReplace(IFormLine* rateLine, const EXPENSE_MATERIAL* old,
                                                       const EXPENSE_MATERIAL* replaced,
                                                       IMaterialTemplate* materialTemplate)
{
    if (!rateLine || !old || !replaced || !materialTemplate)
        return E_INVALIDARG;
    int ask = 0;
    materialTemplate->GetAskRecalc(&ask);
    if (ask)
        materialTemplate->SetRecalcAnswer(
            ShowMessageBox(std::wstring(kRecalcQuestion), MB_YESNO) == IDYES ? 1 : 0);
    int answer = 0;
    materialTemplate->GetRecalcAnswer(&answer);
    if (answer != 1)
        return S_OK;
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(rateLine);
    SINGLE_EXPENSE* rate = data ? data->GetExpense() : nullptr;
    if (!rate)
        return E_FAIL;
    CExpenseMaster& master = MasterOf(*this);
    IncreasePositionAmounts(&master, data.Get(), replaced->dblRate, replaced->dblPrice);
    ReducePositionAmounts(&master, data.Get(), old->dblRate, old->dblPrice);
    if (rate->dblMaterials < 0.001)
        rate->dblMaterials = 0.0;
    if (rate->dblDirectCost < 0.001)
        rate->dblDirectCost = 0.0;
    return S_OK;
}

HRESULT CResourceHooks::ReplaceMaterialLine(IFormLine*, IFormLine* resourceLine,
                                            IMaterialTemplate* materialTemplate)
{
    if (!resourceLine || !materialTemplate)
        return E_INVALIDARG;
    CExpenseMaster& master = MasterOf(*this);
    const _EXTENDED_DATA* lineData = resourceLine->GetData();
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(resourceLine);
    if (!lineData || lineData->iType != RecordType::Blocks || !data)
        return E_FAIL;
    TakeBaseCode(resourceLine, materialTemplate);
    double value = 0.0;
    if (materialTemplate->GetBlockValue(&value) == 0) {
        if (double* block = BlockValueOf(master, resourceLine, false)) {
            *block = value;
            data->SetChanged();
        }
    }
    return S_OK;
}

HRESULT CResourceHooks::ReplaceLineMaterialRecord(IFormLine* line, IMaterialTemplate* materialTemplate)
{
    if (!materialTemplate)
        return E_INVALIDARG;
    CExpenseMaster& master = MasterOf(*this);
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(line);
    auto* material = CResourceRecord(data.Get()).As<EXPENSE_MATERIAL>();
    const _EXTENDED_DATA* lineData = line ? line->GetData() : nullptr;
    if (!material || !lineData || lineData->iType != RecordType::Blocks)
        return E_FAIL;
    FillMaterialFromTemplate(material, materialTemplate);
    TakeBaseCode(line, materialTemplate);
    int sourceKind = 0;
    materialTemplate->GetSourceKind(&sourceKind);
    if (sourceKind == 3) {
        const uint32_t options = master.Options().jobKindOptions;
        JOBKIND_RECORD jobKind{};
        if ((options & kSelectIndexing) && SUCCEEDED(materialTemplate->GetIndexingJobKind(&jobKind)))
            master.AssignIndexingJobKind(line, jobKind, nullptr, true);
        if ((options & kSelectIndirect) && SUCCEEDED(materialTemplate->GetIndirectJobKind(&jobKind)))
            master.AssignIndirectJobKind(line, jobKind, nullptr, true);
    }
    if (double* block = ValueBlock(line, 1))
        materialTemplate->GetBlockValue(block);
    data->SetChanged();
    return S_OK;
}

HRESULT CExpenseMaster::CopyFromMaster(IUnknown* source)
{
    return ComBoundary([&] {
        const auto materialTemplate = QueryAs<IMaterialTemplate>(source);
        if (!IsMaterialTemplateCompatible(materialTemplate.Get()))
            return S_FALSE;
        if (!QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(this)))
            return E_FAIL;
        std::vector<ComPtr<IFormLine>> lines;
        lines.reserve(Lines().size());
        for (const LineEntry& entry : Lines())
            lines.push_back(entry.line);
        std::set<int32_t> replaced;
        for (const ComPtr<IFormLine>& line : lines) {
            const ComPtr<IExpenseLineData> data = QueryExpenseLine(line.Get());
            if (!data)
                continue;
            const LineKindRow& row = LineKinds().Row(LineKindOf(*this, line.Get()));
            // The materials of a rate are replaced in the rate, then in its resource lines; the material line
            // is the one line of its own record that holds a material.
            if (IsRateKind(row.kind)) {
                replaced.clear();
                const SINGLE_EXPENSE* rate = data->GetExpense();
                // A rate without materials has none to replace; the walk goes on with the next line.
                if (!rate || !rate->pMaterials)
                    continue;
                for (int i = 0; i < rate->iMaterialCount; ++i) {
                    // An entry of another kind in the list is no material to replace.
                    if (rate->pMaterials[i].iType != RecordType::Material)
                        continue;
                    const EXPENSE_MATERIAL& material = rate->pMaterials[i].Material;
                    const int32_t position = material.iPos;
                    if (MatchesMaterialTemplate(&material, materialTemplate.Get(), 0, nullptr) &&
                        SUCCEEDED(ReplaceExpenseMaterial(line.Get(), position, materialTemplate.Get())))
                        replaced.insert(position);
                }
            } else if (row.resource == ShownResource::Material) {
                if (MatchesMaterialTemplate(CResourceRecord(data.Get()).As<EXPENSE_MATERIAL>(),
                                            materialTemplate.Get(), 0, &replaced))
                    ReplaceMaterialLine(nullptr, line.Get(), materialTemplate.Get());
            } else if (row.kind == LT_MATERIAL) {
                replaced.clear();
                if (MatchesMaterialTemplate(CResourceRecord(data.Get()).As<EXPENSE_MATERIAL>(),
                                            materialTemplate.Get(), 1, nullptr))
                    ReplaceLineMaterialRecord(line.Get(), materialTemplate.Get());
            } else if (IsPricedByItsOwnRecord(row)) {
                replaced.clear();
            }
        }
        return S_OK;
    });
}
