// The line tree as the host's protocol reads and changes it.

#include "master/base/counted_arrays.h"
#include "master/base/line_enumerator.h"
#include "master/base/standard_master.h"

namespace {

LINE_TYPE_KEY TypeOf(IFormLine* line)
{
    LINE_TYPE_KEY key{};
    line->GetLineType(&key);
    return key;
}

} // namespace

void CStandardMaster::SetMasterID(int32_t id)
{
    m_masterId = id;
    for (const LineEntry& entry : m_lines)
        entry.line->SetMasterID(id);
}

int32_t CStandardMaster::AddLineEx(int32_t beforeId, IFormLine* line, int32_t, int32_t fourth)
{
    return AddLine(beforeId, line, fourth);
}

int32_t CStandardMaster::AddLine(int32_t beforeId, IFormLine* line, int32_t)
{
    if (!line || !m_form)
        throw EPointer();
    if (line->GetLineID() == -1)
        line->SetLineID(m_form->GetNewLineID());
    line->SetMasterID(m_masterId);

    CLineTree::iterator before = beforeId == -1 ? m_lines.end() : m_lines.Find(beforeId);
    const int32_t result = before == m_lines.end() ? -1 : beforeId;
    // A second line of a taken id is dropped, as the host has always seen it.
    m_lines.Insert(before, line, line->GetLineID());
    DropEnumerator();
    return result;
}

void CStandardMaster::DeleteLine(int32_t id)
{
    if (id == -1) {
        m_lines.Clear();
    } else if (const CLineTree::iterator entry = m_lines.Find(id); entry != m_lines.end()) {
        m_lines.Erase(entry);
    }
    DropEnumerator();
}

HRESULT CStandardMaster::GetLine(int32_t id, IFormLine** line)
{
    const CLineTree::iterator entry = id == -1 ? m_lines.end() : m_lines.Find(id);
    if (entry == m_lines.end())
        return E_FAIL;
    if (!line)
        return E_POINTER;
    *line = ComPtr(entry->line).Detach();
    return S_OK;
}

HRESULT CStandardMaster::GetLineIds(LineIdArray* ids)
{
    return ComBoundary([&] { MakeCountedArrayFromVector(Deref(ids), m_lines.Ids()); });
}

HRESULT CStandardMaster::GetLines(IEnumLines** lines)
{
    return ComBoundary([&] {
        if (!m_cachedEnumerator)
            m_cachedEnumerator = CEnumLines::Create(m_lines);
        auto& target = Deref(lines);
        target = ComPtr(m_cachedEnumerator).Detach();
    });
}

HRESULT CStandardMaster::ChangeLineId(int32_t oldId, int32_t newId)
{
    return ComBoundary([&] {
        if (oldId == newId)
            return S_OK;
        const CLineTree::iterator entry = m_lines.Find(oldId);
        if (entry == m_lines.end())
            return E_INVALIDARG;
        // A taken id leaves both lines as they were.
        if (m_lines.ChangeId(entry, newId))
            entry->line->SetLineID(newId);
        DropEnumerator();
        const int32_t formId = m_formProxy.GetFormID();
        if (m_documentLink.document)
            m_documentLink.document->FormChanged(formId);
        return S_OK;
    });
}

void CStandardMaster::MoveLine(int32_t id, int32_t beforeId, int32_t value)
{
    if (beforeId == id)
        return;
    const CLineTree::iterator entry = m_lines.Find(id);
    if (entry == m_lines.end())
        return;
    const CLineTree::iterator before = beforeId == -1 ? m_lines.end() : m_lines.Find(beforeId);
    if (beforeId != -1 && before == m_lines.end())
        return;
    m_lines.Move(entry, before);
    DropEnumerator();
    if (m_site)
        m_site->LineMoved(id, beforeId, value);
}

void CStandardMaster::MoveLines(const LineIdArray* ids)
{
    if (!ids || ids->empty())
        return;
    m_lines.PutFirst(ids->ToVector());
    DropEnumerator();
    if (m_site)
        m_site->LinesMoved(ids);
}

HRESULT CStandardMaster::AttachPastedLines(int32_t, IFormLine** lines, int32_t count, IStorage*)
{
    return ComBoundary([&] {
        if (!m_form)
            return E_FAIL;
        bool rekeyed = false;
        for (int32_t i = 0; lines && i < count; ++i) {
            IFormLine* line = lines[i];
            if (!line)
                continue;
            const int32_t id = m_form->GetNewLineID();
            // A host that put the line into the table first finds it again under its new id.
            const CLineTree::iterator entry = m_lines.Find(line->GetLineID());
            if (entry != m_lines.end() && entry->line.Get() == line && m_lines.ChangeId(entry, id))
                rekeyed = true;
            line->SetLineID(id);
        }
        if (rekeyed)
            DropEnumerator();
        return S_OK;
    });
}

HRESULT CStandardMaster::GetLinesToCopy(int32_t count, const int32_t* ids, LineIdArray* result, IStorage*)
{
    return ComBoundary([&] {
        if (!result)
            return E_POINTER;
        if (!ids)
            return E_FAIL;
        MakeCountedArrayFromVector(*result, std::span(ids, static_cast<std::size_t>(std::max(count, 0))));
        return S_OK;
    });
}

HRESULT CStandardMaster::FindLine(IFormLine* line, int32_t typeId, IFormLine** found)
{
    return ComBoundary([&] {
        if (!found)
            return E_POINTER;
        if (!line)
            return E_FAIL;
        CLineTree::iterator entry = m_lines.Find(line->GetLineID());
        if (entry == m_lines.end())
            return E_FAIL;
        while (entry != m_lines.begin()) {
            --entry;
            if (typeId == -1 || TypeOf(entry->line.Get()).iTypeID == typeId) {
                *found = ComPtr(entry->line).Detach();
                return S_OK;
            }
        }
        return E_FAIL;
    });
}

int32_t CStandardMaster::LineTypeIdOf(int32_t lineId) const
{
    const CLineTree::iterator entry = lineId == -1 ? m_lines.end() : m_lines.Find(lineId);
    return entry == m_lines.end() ? -1 : TypeOf(entry->line.Get()).iTypeID;
}

bool CStandardMaster::IsLineTypeAllowed(int32_t lineId)
{
    const CLineTree::iterator entry = m_lines.Find(lineId);
    if (entry == m_lines.end())
        return false;
    const LINE_TYPE_KEY key = TypeOf(entry->line.Get());
    return CanInsertLine(&key, lineId);
}

bool CStandardMaster::AreLinesCompatible(int32_t lineId, int32_t otherId)
{
    const int32_t type = LineTypeIdOf(lineId);
    const int32_t otherType = LineTypeIdOf(otherId);
    return lineId != -1 && otherId != -1 && m_lines.Contains(lineId) && m_lines.Contains(otherId) &&
           m_lineTypes.AreCompatible(type, otherType);
}

int32_t CStandardMaster::MapColumnToLine(int32_t lineId, int32_t column, int32_t otherId)
{
    if (column == -1 || !AreLinesCompatible(lineId, otherId))
        return -1;
    return m_lineTypes.MapColumn(LineTypeIdOf(lineId), column, LineTypeIdOf(otherId));
}

bool CStandardMaster::IsEmptyCalculation()
{
    for (const LineEntry& entry : m_lines) {
        const LINE_TYPE_KEY key = TypeOf(entry.line.Get());
        const int32_t kind = m_emptyLineTypes->Classify(&key);
        if (kind == 1 || kind == 2)
            return false;
    }
    return true;
}
