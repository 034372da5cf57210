#include "common/host_values.h"
#include "host/host_values.h"
#include "master/expense/expense_master_ex.h"

namespace {

/// What the field format is told before the master writes a number it does not read back.
constexpr int32_t kWriteNumber = 2;

ComPtr<IFieldFormat> FieldFormat(IFormLine* line, int32_t field)
{
    ComPtr<IQVCellData> value;
    if (!line || FAILED(line->GetProperty(field, value.Put())) || !value)
        return nullptr;
    return QueryAs<IFieldFormat>(value);
}

} // namespace

void CExpenseMasterEx::SyncLine(IFormLine* line, int32_t notice)
{
    if (!IsWritingQuietly())
        CExpenseMaster::SyncLine(line, notice);
}

int32_t CExpenseMasterEx::SetLineFieldValueQuiet(IFormLine* line, int32_t field, int32_t digits)
{
    if (const ComPtr<IFieldFormat> format = FieldFormat(line, field)) {
        int32_t mode = kWriteNumber;
        format->ExchangeValue(&mode);
        const CQuietWrite quiet(*this);
        format->SetDigits(digits);
    }
    return digits;
}

int32_t CExpenseMasterEx::SetLineFieldValue(IFormLine* line, int32_t field, int32_t digits)
{
    if (const ComPtr<IFieldFormat> format = FieldFormat(line, field))
        format->SetDigits(digits);
    return digits;
}

bool CExpenseMasterEx::SetLineDoubleQuiet(IFormLine* line, int32_t property, double value)
{
    const CQuietWrite quiet(*this);
    return SetLinePropertyDouble(line, property, value);
}

bool CExpenseMasterEx::SetLineTextQuiet(IFormLine* line, int32_t field, const wchar_t* text)
{
    const CQuietWrite quiet(*this);
    return SetLinePropertyText(line, field, text);
}
