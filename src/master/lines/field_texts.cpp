// The texts of a line's fields by line id, which the "ProjectInstitutes" texts of lines come from and go
// back to.

#include "common/host_text.h"
#include "common/host_values.h"
#include "common/text.h"
#include "host/host_values.h"
#include "master/expense/expense_master.h"
#include "master/lines/field_texts.h"
#include "host/host_document.h"

namespace {

ComPtr<IQVCellData> FieldOf(CExpenseMaster& master, int32_t lineId, int32_t field, ComPtr<IFormLine>& line)
{
    ComPtr<IQVCellData> value;
    if (FAILED(master.GetLine(lineId, line.Put())) || !line)
        return nullptr;
    line->GetProperty(field, value.Put());
    return value;
}

} // namespace

bool CInstituteHooks::GetJobKindFieldText(int32_t field, int32_t lineId, int32_t index, std::string& text)
{
    ComPtr<IFormLine> line;
    const auto value = QueryAs<IFieldValue>(FieldOf(MasterOf(*this), lineId, field, line));
    if (!value)
        return false;
    ComPtr<IHostText> shown;
    const HRESULT result =
        index == -1 ? value->GetFirstValue(shown.Put()) : value->GetSecondValue(shown.Put());
    if (FAILED(result) || !shown)
        return false;
    text = HostTextA(shown.Get());
    return true;
}

bool CInstituteHooks::SetLineFieldText(int32_t field, int32_t lineId, int32_t index, const std::string& text)
{
    ComPtr<IFormLine> line;
    const ComPtr<IQVCellData> value = FieldOf(MasterOf(*this), lineId, field, line);
    if (!line)
        return false;
    if (index == -1) {
        if (value)
            value->SetText(ToWide(text).c_str());
    } else if (const auto fieldValue = QueryAs<IFieldValue>(value)) {
        fieldValue->SetSecondText(MakeHostTextA(text).Get());
    }
    return true;
}

bool SetObjectFieldText(IHostForm* form, int32_t field, AnsiView text)
{
    ComPtr<IQVCellData> value;
    ComPtr<IQVCellData> copy;
    if (!form || FAILED(form->GetProperty(field, value.Put())) || !value ||
        FAILED(value->Clone(copy.Put())) || !copy)
        return false;
    copy->SetText(ToWide(text).c_str());
    return SUCCEEDED(form->SetProperty(field, copy.Get()));
}

bool SetLineFieldValueText(IFormLine* line, int32_t field, AnsiView text)
{
    ComPtr<IQVCellData> value;
    if (!line || FAILED(line->GetProperty(field, value.Put())) || !value)
        return false;
    return SUCCEEDED(value->SetText(ToWide(text).c_str()));
}
