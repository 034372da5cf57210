#include "tests/support/recording_master.h"

#include <algorithm>

namespace devhost {
namespace {

constexpr int32_t kPrintColumn = 11;

} // namespace

std::vector<int32_t> RecordingMaster::Ids() const
{
    std::vector<int32_t> ids;
    for (const ComPtr<IFormLine>& line : m_lines)
        ids.push_back(line->GetLineID());
    return ids;
}

HRESULT RecordingMaster::GetLineIds(LineIdArray* ids)
{
    const std::vector<int32_t> known = Ids();
    *ids = TaskArray<int32_t>(std::span<const int32_t>(known)).Detach();
    return S_OK;
}

HRESULT RecordingMaster::GetLine(int32_t id, IFormLine** line)
{
    *line = nullptr;
    for (const ComPtr<IFormLine>& known : m_lines)
        if (known->GetLineID() == id) {
            *line = ComPtr<IFormLine>(known).Detach();
            return S_OK;
        }
    return E_FAIL;
}

int32_t RecordingMaster::AddLine(int32_t beforeId, IFormLine* line, int32_t)
{
    if (line->GetLineID() == -1)
        line->SetLineID(m_form->GetNewLineID());
    line->SetMasterID(m_id);
    const auto before = std::find_if(m_lines.begin(), m_lines.end(), [&](const ComPtr<IFormLine>& known) {
        return known->GetLineID() == beforeId;
    });
    m_lines.insert(before, line);
    return before == m_lines.end() ? -1 : beforeId;
}

bool RecordingMaster::InitNewLine(IFormLine* line)
{
    initialised.push_back(line->GetLineID());
    if (onInitNewLine)
        onInitNewLine(*line);
    return true;
}

void RecordingMaster::DeleteLine(int32_t id)
{
    std::erase_if(m_lines,
                  [&](const ComPtr<IFormLine>& line) { return id == -1 || line->GetLineID() == id; });
}

void RecordingMaster::HandleChangeNotice(IChangeNoticeList* notices)
{
    std::vector<SeenNotice> seen;
    notices->Reset();
    for (ComPtr<IChangeNotice> notice; notices->Next(notice.Put()) == S_OK && notice;)
        seen.push_back({notice->GetKind(), notice->GetFormID(), notice->GetMasterID(), notice->GetLineID(),
                        notice->GetValue()});
    deliveries.push_back(seen);
}

void RecordingMaster::SyncLine(IFormLine* line, int32_t value)
{
    synced.emplace_back(line->GetLineID(), value);
}

HRESULT RecordingMaster::CreateLine(int32_t position, int32_t typeId, int32_t subId, int32_t key,
                                    int32_t value, IFormLine** line)
{
    ComPtr<IFormLine> created;
    HRESULT code =
        CoCreateInstance(CLSID_FormLine, nullptr, CLSCTX_INPROC_SERVER, IID_IFormLine, created.PutVoid());
    if (FAILED(code))
        return code;
    created->InitLine(typeId, subId, key, -1);
    code = m_site->AddLine(position, created.Get(), value);
    if (FAILED(code))
        return code;
    if (line)
        *line = created.Detach();
    return S_OK;
}

void RecordingMaster::NotifyForm(int32_t count, int32_t* ids, int32_t value)
{
    if (m_form)
        m_form->NotifyLines(count, ids, value);
}

HRESULT RecordingMaster::GetCellValue(IFormLine* line, int32_t column, IQVCellData** editor)
{
    if (column != kPrintColumn)
        return E_NOTIMPL;
    const HRESULT code = CoCreateInstance(CLSID_BoolValue, nullptr, CLSCTX_INPROC_SERVER, IID_IQVCellData,
                                          reinterpret_cast<void**>(editor));
    return SUCCEEDED(code) ? (*editor)->SetInt(line->GetPrintFlag()) : code;
}

HRESULT RecordingMaster::EditCell(IFormLine* line, int32_t column, IQVCellData* editor)
{
    if (column != kPrintColumn)
        return E_NOTIMPL;
    return line->SetPrintFlag(editor->GetInt());
}

} // namespace devhost
