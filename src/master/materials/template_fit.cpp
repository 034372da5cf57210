#include "master/materials/template_fit.h"

#include "common/host_objects.h"
#include "host/resource_access.h"

bool CTemplateFit::Accepts(IUnknown* materialTemplate, std::uint8_t status)
{
    const auto fitting = QueryAs<IMaterialTemplate>(materialTemplate);
    return fitting && m_master.IsMaterialTemplateCompatible(fitting.Get()) &&
           fitting->AcceptsStatus(status) == S_OK;
}

int CTemplateFit::FitsResourceLine(IUnknown* materialTemplate, IFormLine* line, std::uint8_t status)
{
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(line);
    return data && data->GetRecord() && Accepts(materialTemplate, status) ? 1 : 0;
}

int CTemplateFit::FitsMaterial(IUnknown* materialTemplate, const void* material, std::uint8_t status)
{
    return material && Accepts(materialTemplate, status) ? 1 : 0;
}
