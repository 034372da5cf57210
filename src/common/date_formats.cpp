#include "common/date_formats.h"

#include "common/host_text.h"
#include "common/host_values.h"

bool SetValueDisplayFormat(IQVCellData* value, WideView format)
{
    const auto date = QueryAs<IQVDateCellData>(value);
    if (!date)
        return false;
    date->SetDisplayFormat(MakeHostText(format).Get());
    return true;
}

bool SetValueDisplayFormatA(IQVCellData* value, AnsiView format)
{
    return SetValueDisplayFormat(value, ToWide(format));
}

std::wstring GetValueTextInFormat(IQVCellData* value, const wchar_t* format)
{
    if (!value)
        return {};
    if (!format)
        return QueryAs<IQVDateCellData>(value) ? GetValueObjectText(value) : std::wstring();
    ComPtr<IQVCellData> clone;
    value->Clone(clone.Put());
    return SetValueDisplayFormat(clone.Get(), format) ? GetValueObjectText(clone.Get()) : std::wstring();
}
