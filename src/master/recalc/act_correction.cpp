#include "master/recalc/act_correction.h"

#include "common/host_text.h"
#include "host/host_values.h"
#include "platform/task_memory.h"

namespace {

/// The transformation kind of a line, as ITransForm numbers them; 0 for a line without a formula.
int32_t TransformationKind(IExpenseMaster& model, IFormLine* line)
{
    LINE_TYPE_KEY key{};
    line->GetLineType(&key);
    if (model.IsExpenseLine(key.iTypeID))
        return 1;
    if (model.IsLoadingLine(line))
        return 5;
    if (model.IsUnloadingLine(line))
        return 6;
    if (model.IsMachineLine(key.iTypeID))
        return 3;
    if (model.IsMaterialLine(key.iTypeID))
        return 2;
    if (model.IsTransportLine(key.iTypeID))
        return 4;
    return 0;
}

/// Empties the formula of a line's field, its second text; the value the field shows stays as it is.
void EmptyFormulaText(IFormLine* line, int32_t field)
{
    ComPtr<IQVCellData> value;
    if (SUCCEEDED(line->GetProperty(field, value.Put())))
        if (const auto formula = QueryAs<IFieldValue>(value))
            formula->SetSecondText(MakeHostText(L"").Get());
}

void EmptyEveryValueField(IFormLine* line)
{
    TaskPtr<int32_t> ids;
    int32_t count = 0;
    if (FAILED(line->GetPropertyIds(ids.Put(), &count)) || !ids)
        return;
    for (int32_t i = 0; i < count; ++i) {
        ComPtr<IQVCellData> value;
        if (SUCCEEDED(line->GetProperty(ids[i], value.Put())) && QueryAs<IFieldValue>(value))
            EmptyFormulaText(line, ids[i]);
    }
}

} // namespace

HRESULT CActCorrection::ClearFormulaFields()
{
    return ComBoundary([&] { return m_master.ClearFormulaFields(); });
}

bool EmptyFormulaFields(CExpenseMaster& master, UnmappedFormulas unmapped)
{
    ComPtr<IEnumLines> enumerator;
    if (FAILED(master.GetLines(enumerator.Put())) || !enumerator)
        return false;
    const auto model = QueryAs<IExpenseMaster>(&master);
    const auto transform = QueryAs<ITransForm>(&master);
    // The enumerator only tells that the master hands out its lines; the walk goes over the table itself.
    std::vector<ComPtr<IFormLine>> lines;
    for (const LineEntry& entry : master.Lines())
        lines.push_back(entry.line);
    for (const ComPtr<IFormLine>& line : lines) {
        const int32_t kind = model ? TransformationKind(*model, line.Get()) : 0;
        if (!kind)
            continue;
        int32_t field = -1;
        if (transform) {
            if (SUCCEEDED(transform->MapLineType(kind, &field)))
                EmptyFormulaText(line.Get(), field);
        } else if (unmapped == UnmappedFormulas::EmptyEveryField) {
            EmptyEveryValueField(line.Get());
        }
    }
    return true;
}

HRESULT CInterfaceHooks::ClearFormulaFields()
{
    return EmptyFormulaFields(MasterOf(*this)) ? S_OK : E_FAIL;
}
