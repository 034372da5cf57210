#include "master/summary/statement_source.h"

#include "common/host_values.h"
#include "host/host_ids.h"
#include "master/base/standard_master.h"
#include "master/summary/snapshot_compare.h"
#include "platform/com_error.h"
#include "platform/task_memory.h"

std::vector<int32_t> GetRelatedFormIds(IHostDocument* document, int32_t formId, int32_t ownFormId)
{
    if (!document)
        return {};
    TaskArray<int32_t> ids;
    const int32_t group = document->GetDocumentFormGroup(ownFormId == -1 ? formId : ownFormId);
    if (FAILED(document->GetRelatedFormIds(formId, group, ids.Put())))
        return {};
    return ids.ToVector();
}

ComPtr<IHostForm> FindStatementForm(CStandardMaster& master, const GUID& type)
{
    IHostForm* own = master.GetForm();
    if (!own)
        return nullptr;
    const IsFormOfType isStatement(type, master.Document());
    for (const int32_t id : GetRelatedFormIds(master.Document(), own->GetFormID())) {
        if (!isStatement(id))
            continue;
        ComPtr<IHostForm> form;
        if (FAILED(master.Document()->GetDocumentForm(id, form.Put())))
            return nullptr;
        return form;
    }
    return nullptr;
}

bool TakesStatementFactors(IHostForm& form)
{
    return GetFormPropertyInt(&form, FormProperty::TakeStatementFactors) != 0 &&
           GetFormPropertyInt(&form, FormProperty::IgnoreStatementFactors) == 0;
}

std::optional<FollowedStatement> FindFollowedStatement(CStandardMaster& master, const GUID& type)
{
    if (GetMasterPropertyInt(&master, Property::ByDefectList) == 0)
        return std::nullopt;
    IHostForm* form = master.GetForm();
    if (!form)
        throw Exception();
    const bool takeFactors = TakesStatementFactors(*form);
    ComPtr<IHostForm> statement = FindStatementForm(master, type);
    if (!statement)
        return std::nullopt;
    return FollowedStatement{std::move(statement), takeFactors};
}

std::optional<std::wstring> GetOwnSectionName(CStandardMaster& master)
{
    IHostForm* form = master.GetForm();
    ComPtr<IHostSection> section;
    if (!form || FAILED(form->GetFormSection(master.GetSection(), section.Put())) || !section)
        return std::nullopt;
    const wchar_t* name = section->GetTextW();
    return std::wstring(name ? name : L"");
}

int32_t GetHostInsertPoint(CStandardMaster& master)
{
    IHostForm* form = master.GetForm();
    ComPtr<IUnknown> object;
    if (!form || FAILED(form->GetFormMaster(master.GetMasterID(), object.Put())))
        return -1;
    const auto insertPoint = QueryAs<IHostInsertPoint>(object.Get());
    int32_t id = -1;
    if (!insertPoint || FAILED(insertPoint->GetInsertPointLineId(&id)))
        return -1;
    return id;
}

bool ForEachStatementLine(IHostForm& form, REFIID iid,
                          const std::function<void(IUnknown& master, IFormLine& line)>& visit)
{
    TaskArray<int32_t> ids;
    if (FAILED(form.GetFormMasterIds(ids.Put())))
        return false;
    bool complete = true;
    for (const int32_t id : ids) {
        ComPtr<IUnknown> object;
        if (FAILED(form.GetFormMaster(id, object.Put())) || !object) {
            complete = false;
            continue;
        }
        ComPtr<IUnknown> statement;
        if (FAILED(object->QueryInterface(iid, statement.PutVoid())))
            continue;
        const auto master = QueryAs<CQVKMaster>(object.Get());
        ComPtr<IEnumLines> lines;
        if (!master || FAILED(master->GetLines(lines.Put())) || !lines) {
            complete = false;
            continue;
        }
        ComPtr<IFormLine> line;
        LinePosition position{};
        HRESULT hr = lines->First(line.Put(), &position);
        while (SUCCEEDED(hr) && line) {
            visit(*object.Get(), *line.Get());
            LinePosition next{};
            hr = lines->Next(position, line.Put(), &next);
            position = next;
        }
    }
    return complete;
}

void HandLinesToFormForRemoval(CQVKMaster& master, const std::vector<int32_t>& ids)
{
    TaskArray<int32_t> block{ids};
    master.NotifyForm(block.count, block.items, 0);
}

void CHostListReader::ReadHostListRows(int32_t key, std::vector<int32_t>* rows) const
{
    if (!m_list || !m_master || !rows)
        return;
    rows->clear();
    TaskArray<int32_t> found;
    if (SUCCEEDED(m_list->GetRows(key, m_list->GetMasterPosition(m_master->GetMasterID()), found.Put())))
        *rows = found.ToVector();
}
