#include "master/zevu/line_fields.h"

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/jobkind_record.h"
#include "host/line_kinds.h"
#include "master/expense/line_kinds.h"
#include "master/zevu/expense_master_pi.h"
#include "master/zevu/pi_mode_guards.h"

#include <vector>

namespace {

/// What a field format that refuses a number leaves in the value it is handed.
constexpr int32_t kRefused = -1;

ComPtr<IQVCellData> FieldObject(IFormLine* line, int32_t field)
{
    ComPtr<IQVCellData> object;
    if (line)
        line->GetProperty(field, object.Put());
    return object;
}

ComPtr<IFieldValue> GetFieldValueInterface(IFormLine* line, int32_t field)
{
    return QueryAs<IFieldValue>(FieldObject(line, field));
}

/// The text of a value the field hands out; false when it hands out none.
template <class Get>
bool ValueText(Get&& get, std::string& text)
{
    ComPtr<IHostText> value;
    if (FAILED(get(value.Put())) || !value)
        return false;
    text = HostTextA(value.Get());
    return true;
}

/// Whether GetCellText would answer true, without the text: the field hands out a first value and its first
/// state holds.
bool ShowsFirstValue(CExpenseMasterPI& master, IFormLine* line, int32_t field)
{
    const ComPtr<IFieldValue> value = GetFieldValueInterface(line, field);
    ComPtr<IHostText> first;
    return value && SUCCEEDED(value->GetFirstValue(first.Put())) && first &&
           master.ApplyCompat40Flag(value.Get(), false);
}

} // namespace

void SetupAllExpenseLines(CExpenseMasterPI& master)
{
    const CPIModeGuard mode(master.PriceIndexState());
    std::vector<ComPtr<IFormLine>> rates;
    for (const LineEntry& entry : master.Lines()) {
        if (IsRateLine(master, entry.line.Get()))
            rates.push_back(entry.line);
    }
    for (const ComPtr<IFormLine>& rate : rates)
        master.SetupExpenseLine(rate.Get());
}

void SetPriceIndexText(CExpenseMasterPI& master, int32_t lineId, int32_t field, const std::string& text)
{
    master.PriceIndexState().SetOptionalText(lineId, field, ToWide(text));
}

void RefreshCellTextAndNote(CExpenseMasterPI& master, IFormLine* line, int32_t field, const std::string& note)
{
    if (!line)
        return;
    const ComPtr<IFieldValue> value = GetFieldValueInterface(line, field);
    std::string text;
    if (value)
        ValueText([&](IHostText** out) { return value->GetSecondValue(out); }, text);
    if (text.empty())
        text.push_back('0'); // Assigning "0" here trips a false overflow warning of the optimising compiler.
    const auto state = QueryAs<IQVCellState>(value);
    if (state && state->IsStateSet() == S_OK) {
        const CQuietWrite quiet(master);
        value->SetSecondText(MakeHostTextA(text).Get());
    } else {
        master.SetLineTextQuiet(line, field, ToWide(text).c_str());
    }
    master.PriceIndexState().SetOptionalText(line->GetLineID(), field, ToWide(note));
}

void SyncCellNumber(CExpenseMasterPI& master, double& target, IFormLine* line, int32_t field)
{
    double value = GetLinePropertyDouble(line, field);
    if (const ComPtr<IFieldValue> fieldValue = GetFieldValueInterface(line, field))
        fieldValue->GetNumber(&value);
    if (IsNearlyEqual(value, target))
        return;
    target = value;
    master.NotifyDocument(Notice::LineChanged, line, 0);
}

void SyncCellPercent(CExpenseMasterPI& master, double& target, IFormLine* line, int32_t field)
{
    double value = GetLinePropertyDouble(line, field);
    if (const ComPtr<IFieldValue> fieldValue = GetFieldValueInterface(line, field))
        fieldValue->GetNumber(&value);
    value /= 100.0;
    if (IsNearlyEqual(value, target))
        return;
    target = value;
    master.NotifyDocument(Notice::LineChanged, line, 0);
}

bool GetCellText(CExpenseMasterPI& master, IFormLine* line, int32_t field, std::string& text)
{
    const ComPtr<IFieldValue> value = GetFieldValueInterface(line, field);
    if (!value || !ValueText([&](IHostText** out) { return value->GetFirstValue(out); }, text))
        return false;
    return master.ApplyCompat40Flag(value.Get(), false);
}

void GetCellTextChecked(CExpenseMasterPI& master, IFormLine* line, int32_t field, std::string& text)
{
    const ComPtr<IFieldValue> value = GetFieldValueInterface(line, field);
    if (value && master.ApplyCompat40Flag(value.Get(), true))
        ValueText([&](IHostText** out) { return value->GetSecondValue(out); }, text);
}

void SetCellText(IFormLine* line, int32_t field, const std::string& text)
{
    const ComPtr<IFieldValue> value = GetFieldValueInterface(line, field);
    if (!value)
        return;
    value->SetFirstValue(MakeHostTextA(text).Get());
    value->SetSecondText(MakeHostTextA(text).Get());
}

void SetCellValue(CExpenseMasterPI& master, IFormLine* line, int32_t field, double value)
{
    const ComPtr<IFieldValue> fieldValue = GetFieldValueInterface(line, field);
    if (!fieldValue)
        return;
    if (!(master.Compatibility40() & Compatibility40Flag::NumbersAlwaysWritten) && master.PIMode()) {
        if (const auto format = QueryAs<IFieldFormat>(fieldValue)) {
            int32_t digits = kRefused;
            format->ExchangeValue(&digits);
            if (digits == kRefused)
                return;
        }
    }
    double current = 0.0;
    if (SUCCEEDED(fieldValue->GetNumber(&current)) &&
        IsNearlyEqual(master.RoundValue(current, -1), master.RoundValue(value, -1)))
        return;
    fieldValue->SetFirstValue(MakeHostTextA(FormatNumberTrimmed(value, 6)).Get());
    fieldValue->SetSecondText(MakeHostTextA(FormatNumberTrimmed(value, 6)).Get());
}

void CopyCellValue(IFormLine* line, int32_t field)
{
    const ComPtr<IFieldValue> value = GetFieldValueInterface(line, field);
    ComPtr<IHostText> first;
    if (value && SUCCEEDED(value->GetFirstValue(first.Put())) && first)
        value->SetFirstValue(first.Get());
}

void ClearCellText(IFormLine* line, int32_t field)
{
    if (const ComPtr<IFieldValue> value = GetFieldValueInterface(line, field))
        value->SetFirstValue(MakeHostText(L"").Get());
}

int32_t UpdateCells(CExpenseMasterPI& master, IFormLine* line, int32_t field, int32_t digits)
{
    return master.SetLineFieldValue(line, field, GetCellDigits(master, line, field, digits));
}

int32_t GetCellDigits(CExpenseMasterPI& master, IFormLine* line, int32_t field, int32_t digits)
{
    // The field is read only when the mode lets its answer count: the set-up of every line asks.
    return master.PIMode() && ShowsFirstValue(master, line, field) ? digits : -1;
}

void SetLineNumber(CExpenseMasterPI& master, IFormLine* line, int32_t field, double value)
{
    if (!line)
        return;
    const double current = GetLinePropertyDouble(line, field);
    if (IsNearlyEqual(current, value))
        return;
    const ComPtr<IQVCellData> object = FieldObject(line, field);
    const auto format = QueryAs<IFieldFormat>(object);
    const auto flag = QueryAs<IQVCellState>(object);
    const auto formula = QueryAs<ICalcContextReceiver>(object);
    ComPtr<IHostText> shown;
    const bool showsZero = format && flag && formula && QueryCalcContextReceiver(format.Get()) &&
                           IsNearlyEqual(current, 0.0) && SUCCEEDED(format->GetShownValue(shown.Put())) &&
                           shown && HostTextA(shown.Get()) == "0";
    master.SetLineDoubleQuiet(line, field, value);
    if (!showsZero)
        return;
    // A formula field that still shows its initial "0" takes the number as its formula too, with its flag
    // set for the write and left as it was found.
    const bool wasSet = flag->IsStateSet() == S_OK;
    if (!wasSet)
        flag->SetState(1);
    formula->SetText(MakeHostTextA(FormatNumberTrimmed(value, 6)).Get());
    if (!wasSet)
        flag->SetState(0);
}
