#include "master/expense/act_correction.h"

#include "common/host_text.h"
#include "common/host_values.h"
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

void EmptyEveryValueField(IFormLine* line, const FieldEmptier& empty)
{
    TaskPtr<int32_t> ids;
    int32_t count = 0;
    if (FAILED(line->GetPropertyIds(ids.Put(), &count)) || !ids)
        return;
    for (int32_t i = 0; i < count; ++i) {
        ComPtr<IQVCellData> value;
        if (SUCCEEDED(line->GetProperty(ids[i], value.Put())) && QueryAs<IFieldValue>(value))
            empty(line, ids[i]);
    }
}

} // namespace

HRESULT CActCorrection::ClearFormulaFields()
{
    return ComBoundary([&] { return m_master.ClearFormulaFields(); });
}

void EmptyFormulaFields(CExpenseMaster& master, const FieldEmptier& empty)
{
    const auto model = QueryAs<IExpenseMaster>(&master);
    const auto transform = QueryAs<ITransForm>(&master);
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
                empty(line.Get(), field);
        } else {
            EmptyEveryValueField(line.Get(), empty);
        }
    }
}

void EmptyFormulaText(IFormLine* line, int32_t field)
{
    ComPtr<IQVCellData> value;
    if (SUCCEEDED(line->GetProperty(field, value.Put())))
        if (const auto formula = QueryAs<IFieldValue>(value))
            formula->SetSecondText(MakeHostText(L"").Get());
}

HRESULT CInterfaceHooks::ClearFormulaFields()
{
    EmptyFormulaFields(MasterOf(*this),
                       [](IFormLine* line, int32_t field) { SetLinePropertyText(line, field, L""); });
    return S_OK;
}
