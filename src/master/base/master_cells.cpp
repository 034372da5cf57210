// The three columns that every master shows: flags of the line itself.

#include "common/host_values.h"
#include "common/numbers.h"
#include "common/quellmark_client.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/host_services.h"
#include "master/base/standard_master.h"
#include "platform/automation.h"

namespace {

namespace BaseColumn {
constexpr int32_t AutoHeight = 9;
constexpr int32_t InTotal = 10;
constexpr int32_t Print = 11;
} // namespace BaseColumn

constexpr COLUMN_INFO kBaseColumns[] = {
    {L"Автоматический вертикальный размер", BaseColumn::AutoHeight, &CLSID_BoolValue, 1, 0},
    {L"Включать строку в вычисление итоговой суммы", BaseColumn::InTotal, &CLSID_BoolValue, 1, 0},
    {L"Печатать строку", BaseColumn::Print, &CLSID_BoolValue, 1, 0},
};

bool IsBaseColumn(int32_t column)
{
    return column == BaseColumn::AutoHeight || column == BaseColumn::InTotal || column == BaseColumn::Print;
}

/// Moves one truth value between a line and an editor: the common steps of the three columns.
template <class Get, class Set>
HRESULT Transfer(IFormLine* line, IQVCellData* editor, bool write, Get&& get, Set&& set)
{
    if (!editor || !line)
        return E_FAIL;
    const bool edited = editor->GetInt() != 0;
    const ComPtr<IFormLine> formLine = QueryAs<IFormLine>(line);
    if (!formLine)
        return E_FAIL;
    if (!write)
        return editor->SetInt(get(formLine.Get()) ? 1 : 0);
    if (get(formLine.Get()) == edited)
        return S_FALSE;
    set(formLine.Get(), edited);
    return S_OK;
}

ComPtr<IExpressionParser> g_parsers[2];

/// The host's parsers, made on first use and kept until the settings library goes, from which they may come:
/// one checks, one evaluates.
ComPtr<IExpressionParser>& SharedParser(int which)
{
    if (!g_parsers[which]) {
        g_parsers[which] = CreateHostObject<IExpressionParser>(CLSID_ExpressionParser);
        CQuellmarkClient::Instance().OnRelease([] {
            for (ComPtr<IExpressionParser>& parser : g_parsers)
                parser = nullptr;
        });
    }
    return g_parsers[which];
}

} // namespace

bool CStandardMaster::ParseNumber(const char* text)
{
    const ComPtr<IExpressionParser>& parser = SharedParser(0);
    if (!parser)
        return false;
    const Bstr normalised(WithDecimalPoint(ToWide(text)));
    parser->SetText(normalised.Get());
    // Strict number checks are the default; documents of the old precision keep the loose ones.
    return parser->Check((m_compatibility40 & Compatibility40Flag::OldPrecision) ? 0 : 1) == S_OK;
}

HRESULT CStandardMaster::ParseCellInput(IFormLine* line, int32_t column, IQVCellData* editor,
                                        IQVCellData** value)
{
    if (!AcceptsTextInput(line, column))
        return S_FALSE;
    if (!editor || !value)
        return E_FAIL;
    return ComBoundary([&] {
        const std::wstring text = GetValueObjectText(editor);
        if (!ParseNumber(ToAnsi(text).c_str()))
            return S_FALSE;
        const ComPtr<IExpressionParser>& parser = SharedParser(1);
        if (!parser)
            return E_FAIL;
        const Bstr normalised(WithDecimalPoint(text));
        if (parser->SetText(normalised.Get()) != S_OK || FAILED(parser->Evaluate()))
            return E_FAIL;
        ComPtr<IQVCellData> result;
        if (FAILED(parser->GetResult(column, result.Put())) || !result)
            return E_FAIL;
        *value = result.Detach();
        return S_OK;
    });
}

const COLUMN_INFO* CStandardMaster::GetColumnInfo(int32_t column)
{
    for (const COLUMN_INFO& info : kBaseColumns) {
        if (info.iColumnID == column)
            return &info;
    }
    return nullptr;
}

HRESULT CStandardMaster::GetLineColumns(IFormLine*, std::vector<const COLUMN_INFO*>& columns)
{
    for (const int32_t column : {BaseColumn::AutoHeight, BaseColumn::InTotal, BaseColumn::Print})
        columns.push_back(GetColumnInfo(column));
    return S_OK;
}

HRESULT CStandardMaster::GetColumns(IFormLine* line, COLUMN_INFO** columns, int32_t* count)
{
    return ComBoundary([&] {
        std::vector<const COLUMN_INFO*> listed;
        if (const HRESULT code = GetLineColumns(line, listed); FAILED(code))
            return code;
        std::vector<COLUMN_INFO> shown;
        for (const COLUMN_INFO* info : listed) {
            if (info)
                shown.push_back(*info);
        }
        if (columns)
            *columns = CopyToTaskMemory(std::span<const COLUMN_INFO>(shown)).Detach();
        if (count)
            *count = static_cast<int32_t>(shown.size());
        return S_OK;
    });
}

HRESULT CStandardMaster::CreateCellEditor(int32_t column, IQVCellData** editor)
{
    const COLUMN_INFO* info = GetColumnInfo(column);
    if (!info)
        return E_FAIL;
    ComPtr<IQVCellData> created;
    if (const HRESULT code = CreateHostObject(created, *info->pEditorClass); FAILED(code))
        return code;
    if (!created)
        return E_FAIL;
    if (!editor)
        return E_POINTER;
    *editor = created.Detach();
    return S_OK;
}

HRESULT CStandardMaster::GetCellValue(IFormLine* line, int32_t column, IQVCellData** editor)
{
    if (!line || !editor)
        return E_POINTER;
    if (!IsBaseColumn(column))
        return E_NOTIMPL;
    ComPtr<IQVCellData> created;
    if (const HRESULT code = CreateCellEditor(column, created.Put()); FAILED(code))
        return code;
    HRESULT code = E_FAIL;
    if (column == BaseColumn::AutoHeight)
        code = TransferColumn9(line, created.Get(), column, false);
    else if (column == BaseColumn::InTotal)
        code = TransferStateBit0(line, created.Get(), column, false);
    else
        code = TransferPrintFlag(line, created.Get(), column, false);
    if (FAILED(code))
        return code;
    *editor = created.Detach();
    return code;
}

HRESULT CStandardMaster::SetCellValue(IFormLine* line, int32_t column, IQVCellData* editor)
{
    if (!line || !editor)
        return E_INVALIDARG;
    if (column == BaseColumn::AutoHeight)
        return TransferColumn9(line, editor, column, true);
    if (column == BaseColumn::InTotal)
        return TransferStateBit0(line, editor, column, true);
    if (column == BaseColumn::Print)
        return TransferPrintFlag(line, editor, column, true);
    return E_NOTIMPL;
}

HRESULT CStandardMaster::EditCell(IFormLine* line, int32_t column, IQVCellData* editor)
{
    return SetCellValue(line, column, editor);
}

HRESULT CStandardMaster::TransferColumn9(IFormLine* line, IQVCellData* editor, int32_t, bool write)
{
    return Transfer(
        line, editor, write, [](IFormLine* l) { return l->GetAutoHeight() != 0; },
        [](IFormLine* l, bool on) { l->SetAutoHeight(on ? 1 : 0); });
}

HRESULT CStandardMaster::TransferStateBit0(IFormLine* line, IQVCellData* editor, int32_t, bool write)
{
    return Transfer(
        line, editor, write, [](IFormLine* l) { return (l->GetCalcFlags() & LineFlag::InTotal) != 0; },
        [](IFormLine* l, bool on) {
            on ? l->SetCalcFlags(0, LineFlag::InTotal) : l->SetCalcFlags(LineFlag::InTotal, 0);
        });
}

HRESULT CStandardMaster::TransferPrintFlag(IFormLine* line, IQVCellData* editor, int32_t column, bool write)
{
    return Transfer(
        line, editor, write, [](IFormLine* l) { return l->GetPrintFlag() != 0; },
        [&](IFormLine* l, bool on) {
            l->SetPrintFlag(on ? 1 : 0);
            NotifyDocument(Notice::PrintFlagChanged, l, column);
        });
}
