#include "common/host_values.h"

#include "common/guid_text.h"
#include "common/host_text.h"
#include "common/numbers.h"
#include "host/host_ids.h"

namespace {

constexpr int kNoMonth = 1;
constexpr int kNoYear = 1900;

template <class Source>
ComPtr<IQVCellData> ValueOf(Source* source, int id)
{
    ComPtr<IQVCellData> value;
    if (source)
        source->GetProperty(id, value.Put());
    return value;
}

ComPtr<IQVCellData> CloneOf(IQVCellData* value)
{
    ComPtr<IQVCellData> clone;
    if (value)
        value->Clone(clone.Put());
    return clone;
}

/// Copy, modify, store back.
template <class Change>
void ChangeMasterProperty(CQVKMaster* master, int id, Change change)
{
    const ComPtr<IQVCellData> clone = CloneOf(GetMasterProperty(master, id).Get());
    if (!clone)
        return;
    change(*clone.Get());
    master->SetProperty(id, clone.Get());
}

bool MonthYearOf(IQVCellData* value, int* month, int* year)
{
    if (month)
        *month = kNoMonth;
    if (year)
        *year = kNoYear;
    const auto date = QueryAs<IQVDateCellData>(value);
    if (!date)
        return false;
    SYSTEMTIME time{};
    date->GetDate(&time);
    if (month)
        *month = time.wMonth;
    if (year)
        *year = time.wYear;
    return true;
}

} // namespace

ComPtr<IQVCellData> GetMasterProperty(CQVKMaster* master, int id)
{
    return ValueOf(master, id);
}

ComPtr<IQVCellData> GetFormProperty(IHostForm* form, int id)
{
    return ValueOf(form, id);
}

ComPtr<IQVCellData> GetLineProperty(IFormLine* line, int id)
{
    return ValueOf(line, id);
}

int GetValueInt(IQVCellData* value)
{
    return value ? value->GetInt() : 0;
}

double GetValueDouble(IQVCellData* value)
{
    return value ? value->GetDouble() : 0.0;
}

double GetCellDoubleAt(IQVCellData* value, int index)
{
    return value ? value->GetDoubleAt(index) : 0.0;
}

std::wstring GetValueObjectText(IQVCellData* value)
{
    ComPtr<IHostText> text;
    if (value)
        value->GetText(text.Put());
    return HostTextW(text.Get());
}

bool SetValueText(IQVCellData* value, const wchar_t* text)
{
    return value && SUCCEEDED(value->SetText(text));
}

bool SetValueTextW(IQVCellData* value, std::wstring text)
{
    return SetValueText(value, text.c_str());
}

bool SetValueDouble(IQVCellData* value, double number)
{
    return value && value->SetDouble(number) == S_OK;
}

bool SetValueInt(IQVCellData* value, int number)
{
    return value && value->SetInt(number) == S_OK;
}

bool SetValueHostText(IQVCellData* value, ComPtr<IHostText> text)
{
    return value && value->SetFromText(text.Get()) == S_OK;
}

int GetMasterPropertyInt(CQVKMaster* master, int id)
{
    return GetValueInt(GetMasterProperty(master, id).Get());
}

void SetMasterPropertyInt(CQVKMaster* master, int id, int value)
{
    ChangeMasterProperty(master, id, [&](IQVCellData& clone) { clone.SetInt(value); });
}

std::string GetMasterPropertyText(CQVKMaster* master, int id)
{
    return ToAnsi(GetValueObjectText(GetMasterProperty(master, id).Get()));
}

void SetMasterPropertyText(CQVKMaster* master, int id, const std::wstring& text)
{
    ChangeMasterProperty(master, id, [&](IQVCellData& clone) { clone.SetText(text.c_str()); });
}

bool GetMasterPropertyMonthYear(CQVKMaster* master, int id, int* month, int* year)
{
    return MonthYearOf(GetMasterProperty(master, id).Get(), month, year);
}

void ClearProperty180(CQVKMaster* master)
{
    if (GetMasterPropertyInt(master, Property::InSummaryEstimate) != 0)
        SetMasterPropertyInt(master, Property::InSummaryEstimate, 0);
}

int GetFormPropertyInt(IHostForm* form, int id)
{
    return GetValueInt(GetFormProperty(form, id).Get());
}

GUID GetFormPropertyGuid(IHostForm* form, int id)
{
    const ComPtr<IQVCellData> value = GetFormProperty(form, id);
    ComPtr<IHostText> text;
    if (value)
        value->GetText(text.Put());
    if (!text || text->IsEmpty())
        return GUID{};
    const std::wstring characters = HostTextW(text.Get());
    if (characters.starts_with(L'{')) {
        GUID parsed{};
        return SUCCEEDED(IIDFromString(characters.c_str(), &parsed)) ? parsed : GUID{};
    }
    return FindGuidOfId(value->GetInt());
}

bool GetFormPropertyMonthYear(IHostForm* form, int id, int* month, int* year)
{
    return MonthYearOf(GetFormProperty(form, id).Get(), month, year);
}

int GetLinePropertyInt(IFormLine* line, int id)
{
    return GetValueInt(GetLineProperty(line, id).Get());
}

double GetLinePropertyDouble(IFormLine* line, int id)
{
    return GetValueDouble(GetLineProperty(line, id).Get());
}

std::wstring GetLinePropertyText(IFormLine* line, int id)
{
    return GetValueObjectText(GetLineProperty(line, id).Get());
}

bool LinePropertyTextIs(IFormLine* line, int id, std::wstring_view text)
{
    const ComPtr<IQVCellData> value = GetLineProperty(line, id);
    ComPtr<IHostText> held;
    if (value)
        value->GetText(held.Put());
    const WideView shown = held ? WideView(held->GetTextW()) : WideView();
    return shown == text;
}

bool SetLinePropertyText(IFormLine* line, int id, const wchar_t* text)
{
    return SetValueText(GetLineProperty(line, id).Get(), text);
}

bool SetLinePropertyTextW(IFormLine* line, int id, std::wstring text)
{
    return SetLinePropertyText(line, id, text.c_str());
}

bool SetLinePropertyHostText(IFormLine* line, int id, ComPtr<IHostText> text)
{
    return SetValueHostText(GetLineProperty(line, id).Get(), std::move(text));
}

bool SetLinePropertyDouble(IFormLine* line, int id, double value)
{
    return SetValueDouble(GetLineProperty(line, id).Get(), value);
}

int GetLineSubItemInt(IEnumLines* lines, LinePosition position)
{
    if (!lines || !position)
        return -1;
    ComPtr<IFormLine> line;
    lines->Next(position, line.Put(), nullptr);
    return line ? line->GetLineID() : -1;
}

int GetLinePrintFlag(IUnknown* object)
{
    const auto line = QueryAs<IFormLine>(object);
    return line ? line->GetPrintFlag() : 1;
}

void SetLinePrintFlag(IUnknown* object, int flag)
{
    if (const auto line = QueryAs<IFormLine>(object))
        line->SetPrintFlag(flag);
}

bool IsLineStateBit0Set(IFormLine* line)
{
    return !line || (line->GetCalcFlags() & LineFlag::InTotal) != 0;
}

void SetLineStateBit0(IFormLine* line, bool on)
{
    if (!line)
        return;
    if (on)
        line->SetCalcFlags(0, LineFlag::InTotal);
    else
        line->SetCalcFlags(LineFlag::InTotal, 0);
}

bool CopyLineTextIfChanged(std::span<wchar_t> stored, IFormLine* line, int id)
{
    const std::wstring text = GetLinePropertyText(line, id);
    const std::wstring_view current(stored.data(),
                                    std::find(stored.begin(), stored.end(), L'\0') - stored.begin());
    if (text == current)
        return false;
    CopyText(stored, text);
    return true;
}

bool CopyLineDoubleIfChanged(double& stored, IFormLine* line, int id)
{
    const double value = GetLinePropertyDouble(line, id);
    if (IsNearlyEqual(value, stored))
        return false;
    stored = value;
    return true;
}
