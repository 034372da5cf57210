// The document's calculation context, handed to the formula fields of the priced lines.

#include "master/recalc/calc_context.h"

#include "master/expense/line_calc_hooks.h"
#include "master/expense/line_kinds.h"

#include "common/host_values.h"
#include "common/numbers.h"
#include "host/expense_factor.h"
#include "host/external_part.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/host_values.h"
#include "platform/com_ptr.h"
#include "platform/task_memory.h"

namespace {

/// Every field of the line that computes itself gets the context; a field that cannot is skipped.
void HandCalcContextToFields(IFormLine* line, IUnknown* context)
{
    if (!line || !context)
        return;
    TaskPtr<int32_t> ids;
    int32_t count = 0;
    if (FAILED(line->GetPropertyIds(ids.Put(), &count)) || !ids)
        return;
    for (int32_t i = 0; i < count; ++i) {
        ComPtr<IQVCellData> field;
        if (FAILED(line->GetProperty(ids[i], field.Put())) || !field)
            continue;
        if (const auto receiver = QueryAs<ICalcContextReceiver>(field))
            receiver->SetCalcContext(context);
    }
}

} // namespace

void CLineCalcHooks::SetLoadUnloadLineCalcContext(IFormLine* line, IUnknown* context)
{
    HandCalcContextToFields(line, context);
}

void CLineCalcHooks::SetTransportLineCalcContext(IFormLine* line, IUnknown* context)
{
    HandCalcContextToFields(line, context);
}

void CLineCalcHooks::SetMaterialLineCalcContext(IFormLine* line, IUnknown* context)
{
    HandCalcContextToFields(line, context);
}

void CLineCalcHooks::SetExpenseLineCalcContext(IFormLine* line, IUnknown* context)
{
    HandCalcContextToFields(line, context);
}

void CLineCalcHooks::SetMachineLineCalcContext(IFormLine* line, IUnknown* context)
{
    HandCalcContextToFields(line, context);
}

HRESULT GetCalcContext(CExpenseMaster& master, IUnknown** context)
{
    const int32_t formId = master.FormProxy().GetFormID();
    IHostDocument* document = master.Document();
    if (!document)
        return E_FAIL;
    ComPtr<IUnknown> formObject;
    const HRESULT result = document->GetFormObject(formId, formObject.Put());
    if (FAILED(result))
        return result;
    const auto setup = QueryAs<ICalcContextSetup>(formObject);
    if (!setup)
        return E_FAIL;
    return setup->GetCalcContext(context);
}

void HandCalcContextToLine(CExpenseMaster& master, IFormLine* line, IUnknown* context)
{
    const auto model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&master));
    if (!model || !line)
        return;
    const int32_t type = LineKeyOf(line).iTypeID;
    if (model->IsExpenseLine(type))
        master.SetExpenseLineCalcContext(line, context);
    else if (model->IsMaterialLine(type))
        master.SetMaterialLineCalcContext(line, context);
    else if (model->IsTransportLine(type))
        master.SetTransportLineCalcContext(line, context);
    else if (model->IsLoadingLine(line) || model->IsUnloadingLine(line))
        master.SetLoadUnloadLineCalcContext(line, context);
    else if (model->IsMachineLine(type))
        master.SetMachineLineCalcContext(line, context);
}

HRESULT CInterfaceHooks::SetLinesCalcContext(IUnknown* context)
{
    if (!context)
        return E_POINTER;
    CExpenseMaster& master = MasterOf(*this);
    return ComBoundary([&] {
        if (master.Lines().empty())
            return E_FAIL;
        std::vector<ComPtr<IFormLine>> lines;
        for (const LineEntry& entry : master.Lines())
            lines.push_back(entry.line);
        for (const ComPtr<IFormLine>& line : lines)
            HandCalcContextToLine(master, line.Get(), context);
        return S_OK;
    });
}

HRESULT CCalcContextSetup::SetLinesCalcContext(IUnknown* context)
{
    return m_master.SetLinesCalcContext(context);
}

HRESULT CCalcContextSetup::GetCalcContext(IUnknown** context)
{
    return ComBoundary([&] { return ::GetCalcContext(m_master, context); });
}

bool IsSingleRoundingNeeded(CExpenseMaster& master, IFormLine* line)
{
    if (!line)
        return false;
    bool hasFactors = false;
    const auto model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&master));
    IExternalPartCalculator* externalPart = master.EngineState().externalPart.Get();
    if (externalPart && model && model->IsExpenseLine(LineKeyOf(line).iTypeID)) {
        externalPart->SetLine(line);
        for (const int component : {SI_SALARY, SI_MACHINE, SI_MACH_SALARY, SI_MATERIAL}) {
            double factor = 1.0;
            externalPart->ApplyFactorsUnrounded(&factor, component);
            hasFactors = hasFactors || !IsNearlyEqual(factor, 1.0);
        }
    }
    for (const int component :
         {SI_DIRECT, SI_SALARY, SI_MATERIAL, SI_MACHINE, SI_MACH_SALARY, SI_MACH_LABOUR_COST, SI_LABOUR_COST})
        hasFactors = hasFactors || !IsNearlyEqual(line->GetFactor(component), 1.0);
    return GetMasterPropertyInt(&master, Property::RoundUnitValues) != 0 && hasFactors;
}
