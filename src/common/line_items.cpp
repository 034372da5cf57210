#include "common/line_items.h"

#include "common/host_text.h"
#include "common/host_values.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/quellmark_client.h"
#include "host/host_ids.h"
#include "platform/com_error.h"
#include "platform/task_memory.h"

namespace {

constexpr std::size_t kCellRecordCharacters = 30;

ComPtr<IQVCellData> ItemOf(IFormLine* line, const GUID& key)
{
    ComPtr<IUnknown> item;
    if (line)
        line->GetAdditionalData(key, item.Put());
    return QueryAs<IQVCellData>(item);
}

std::string ItemText(IFormLine* line, const GUID& key)
{
    return ToAnsi(GetValueObjectText(ItemOf(line, key).Get()));
}

template <class Fill>
void SetItem(IFormLine* line, const GUID& key, REFCLSID valueClass, Fill fill)
{
    if (!line)
        return;
    const auto value = CreateHostObject<IQVCellData>(valueClass);
    if (!value)
        return;
    fill(*value.Get());
    line->SetAdditionalData(key, value.Get());
}

void SetTextItem(IFormLine* line, const GUID& key, AnsiView text)
{
    SetItem(line, key, CLSID_TextValue,
            [&](IQVCellData& value) { value.SetFromText(MakeHostTextA(text).Get()); });
}

/// The ids of the line's cells, in task memory.
bool GetCellIds(IFormLine& line, TaskArray<int32_t>& ids)
{
    CountedArray<int32_t>* out = ids.Put();
    return SUCCEEDED(line.GetPropertyIds(&out->items, &out->count));
}

template <class Set>
void ForEachCell(IUnknown* object, Set set)
{
    const auto line = QueryAs<IFormLine>(object);
    TaskArray<int32_t> ids;
    if (!line || !GetCellIds(*line.Get(), ids))
        return;
    for (const int32_t id : ids)
        set(*line.Get(), id);
}

void CopyCellFormat(IFormLine& source, IFormLine& target, int32_t id)
{
    wchar_t record[kCellRecordCharacters] = {};
    ThrowIfFailed(source.GetCellRecord(id, record));
    ThrowIfFailed(target.SetCellRecord(id, record));
    int16_t shortValue = 0;
    ThrowIfFailed(source.GetCellShort(id, &shortValue));
    ThrowIfFailed(target.SetCellShort(id, shortValue));
    int32_t attribute = 0;
    ThrowIfFailed(source.GetCellAttribute1(id, &attribute));
    ThrowIfFailed(target.SetCellAttribute1(id, attribute));
    ThrowIfFailed(source.GetCellAttribute2(id, &attribute));
    ThrowIfFailed(target.SetCellAttribute2(id, attribute));
    int32_t quad[4] = {};
    ThrowIfFailed(source.GetCellQuad(id, &quad[0], &quad[1], &quad[2], &quad[3]));
    ThrowIfFailed(target.SetCellQuad(id, quad[0], quad[1], quad[2], quad[3]));
}

} // namespace

bool SetLinePropertyInt(IFormLine* line, int id, int value)
{
    return SetValueInt(GetLineProperty(line, id).Get(), value);
}

void SetLinePropertyIntSequence(IFormLine* line, int first, int last)
{
    for (int n = first; n <= last; ++n)
        SetLinePropertyInt(line, n - 1, n);
}

HRESULT GetLinePropertyNumber(double* value, IFormLine* line, int id)
{
    if (!line || !value)
        return E_POINTER;
    const ComPtr<IQVCellData> field = GetLineProperty(line, id);
    if (!field)
        return E_FAIL;
    if (field->GetKind() == ValueKind::Text) {
        std::string text = ToAnsi(GetValueObjectText(field.Get()));
        std::erase_if(text, [](char c) { return c == '(' || c == ')'; });
        // Either separator: the host may have switched the C locale.
        *value = TextToDouble(text);
    } else {
        *value = field->GetDoubleAt(0);
    }
    return S_OK;
}

std::string GetLineItemBaseCode(IFormLine* line)
{
    return ItemText(line, LineItem::BaseCode);
}

std::string GetLineItemPackageCode(IFormLine* line)
{
    return ItemText(line, LineItem::PackageCode);
}

std::string GetLineItemBaseName(IFormLine* line)
{
    return ItemText(line, LineItem::BaseName);
}

std::string GetLineItemDbText(IFormLine* line)
{
    return ItemText(line, LineItem::DbText);
}

bool GetLineItemChangeText(IFormLine* line, std::string& text)
{
    ComPtr<IHostText> found;
    if (const ComPtr<IQVCellData> item = ItemOf(line, LineItem::ChangeText))
        item->GetText(found.Put());
    if (!found)
        return false;
    text = ToAnsi(HostTextW(found.Get()));
    return true;
}

int GetLineItemInt(IFormLine* line)
{
    return GetValueInt(ItemOf(line, LineItem::Flag).Get());
}

void SetLineItemBaseCode(IFormLine* line, AnsiView text)
{
    SetTextItem(line, LineItem::BaseCode, text);
}

void SetLineItemPackageCode(IFormLine* line, AnsiView text)
{
    SetTextItem(line, LineItem::PackageCode, text);
}

void SetLineItemBaseName(IFormLine* line, AnsiView text)
{
    SetTextItem(line, LineItem::BaseName, text);
}

void SetLineItemDbText(IFormLine* line, AnsiView text)
{
    SetTextItem(line, LineItem::DbText, text);
}

void SetLineItemChangeText(IFormLine* line, AnsiView text)
{
    SetTextItem(line, LineItem::ChangeText, text);
}

void SetLineItemInt(IFormLine* line, int value)
{
    SetItem(line, LineItem::Flag, CLSID_NumberValue, [&](IQVCellData& item) { item.SetInt(value); });
}

void PropagateLineValue(IUnknown* line, int value)
{
    ForEachCell(line, [&](IFormLine& cells, int32_t id) { cells.SetCellAttribute1(id, value); });
}

void PropagateLineValue2(IUnknown* line, int value)
{
    ForEachCell(line, [&](IFormLine& cells, int32_t id) { cells.SetCellAttribute2(id, value); });
}

bool CopyLineCellFormats(IUnknown* source, IUnknown* target)
{
    const auto from = QueryAs<IFormLine>(source);
    const auto to = QueryAs<IFormLine>(target);
    TaskArray<int32_t> ids;
    if (!from || !to || !GetCellIds(*from.Get(), ids))
        return false;
    return ComValueBoundaryWith(IgnoreCurrentException, false, [&] {
        for (const int32_t id : ids)
            CopyCellFormat(*from.Get(), *to.Get(), id);
        return true;
    });
}

std::string GetFormPropertyText(IHostForm* form, int id)
{
    return ToAnsi(GetValueObjectText(GetFormProperty(form, id).Get()));
}

void SetFormPropertyText(IHostForm* form, int id, AnsiView text)
{
    ComPtr<IQVCellData> clone;
    if (const ComPtr<IQVCellData> value = GetFormProperty(form, id))
        value->Clone(clone.Put());
    if (!clone)
        return;
    SetValueTextW(clone.Get(), ToWide(text));
    form->SetProperty(id, clone.Get());
}

std::string GetFormPropertyPath(IHostForm* form, int id)
{
    std::string path = GetFormPropertyText(form, id);
    if (!path.empty())
        ConvertHostRelativePath(path, PathDirection::ToAbsolute);
    return path;
}

void SetFormPropertyPath(IHostForm* form, int id, AnsiView path)
{
    std::string stored(path);
    ConvertHostRelativePath(stored, PathDirection::ToRelative);
    SetFormPropertyText(form, id, stored);
}

double RoundByMaster(CQVKMaster* master, double value, int digits)
{
    ComPtr<IRoundingService> rounder;
    if (master)
        master->GetRounder(rounder.Put());
    return rounder ? rounder->Round(value, digits) : value;
}
