#include "devhost/host/document.h"

#include "common/paths.h"
#include "common/text.h"
#include "devhost/host/expression_parser.h"
#include "devhost/host/services.h"
#include "devhost/host/values.h"
#include "platform/com_enumerator.h"
#include "platform/task_memory.h"

#include <algorithm>
#include <stdexcept>

namespace devhost {

/// The calculation context of a form: opaque to the module, which only passes it on; formulas of the form's
/// fields take their named numbers from it.
class CalcContext : public ComObject<IFormulaVariables>
{
public:
    const Variables& STDMETHODCALLTYPE Values() override { return values; }

    Variables values;
};

/// The document's object of a form.
class FormObject : public ComObject<ICalcContextSetup>
{
public:
    explicit FormObject(Form& form) : m_form(form), m_context(MakeCom<CalcContext>()) {}

    CalcContext& Context() const { return *m_context.Get(); }

    HRESULT STDMETHODCALLTYPE SetLinesCalcContext(IUnknown* context) override
    {
        return ComBoundary([&] {
            for (size_t i = 0; i < m_form.MasterCount(); ++i)
                if (const auto setup = QueryAs<ICalcContextSetup>(AsUnknown(&m_form.Master(i))))
                    setup->SetLinesCalcContext(context);
        });
    }

    HRESULT STDMETHODCALLTYPE GetCalcContext(IUnknown** context) override
    {
        return ComBoundary([&] {
            auto& target = Deref(context);
            target = AsUnknown(ComPtr<CalcContext>(m_context).Detach());
        });
    }

private:
    Form& m_form;
    ComPtr<CalcContext> m_context;
};

namespace {

/// The application behind the document.
class DocumentService : public ComObject<IDocumentService>
{
public:
    explicit DocumentService(const Document& document) : m_document(document) {}

    int32_t STDMETHODCALLTYPE GetVersion() override { return const_cast<Document&>(m_document).GetVersion(); }
    HRESULT STDMETHODCALLTYPE GetProgress(IHostProgress** progress) override
    {
        return ComBoundary([&] { Deref(progress) = nullptr; });
    }

private:
    const Document& m_document;
};

HRESULT EnumerateNames(const std::vector<std::wstring>& names, IEnumString** result)
{
    return ComBoundary([&] {
        Deref(result) = nullptr;
        *result = MakeTaskStringEnum(names).Detach();
    });
}

template <class Interface, class Object>
HRESULT HandOut(Object* object, Interface** out)
{
    return ComBoundary([&] {
        Deref(out) = nullptr;
        if (!object)
            return E_FAIL;
        object->AddRef();
        *out = object;
        return S_OK;
    });
}

} // namespace

// Site

Site::Site(Document& document, Form& form, CQVKMaster& master)
    : m_document(document), m_form(form), m_master(master)
{
}

HRESULT Site::GetDocument(IHostDocument** document)
{
    return HandOut<IHostDocument>(&m_document, document);
}

HRESULT Site::AddLine(int32_t position, IFormLine* line, int32_t mode)
{
    return ComBoundary([&] {
        if (++m_calls == m_refusedCall)
            return E_FAIL;
        IFormLine& taken = Deref(line);
        // The form's row has the cells of the line's type before the master fills any.
        if (auto* own = dynamic_cast<FormLine*>(&taken))
            own->LayOut(m_layouts.Of(own->TypeKey()));
        m_master.AddLine(position, &taken, 0);
        m_form.NoteLineId(taken.GetLineID());
        if (!(mode & CreateMode::NoInit))
            m_master.InitNewLine(&taken);
        if (mode == CreateMode::Interactive)
            m_document.NotifyChange(Notice::LineAdded, &m_form, &m_master, &taken, 0, nullptr);
        return S_OK;
    });
}

HRESULT Site::LineMoved(int32_t id, int32_t beforeId, int32_t)
{
    return ComBoundary([&] { m_moves.emplace_back(id, beforeId); });
}

HRESULT Site::LinesMoved(const LineIdArray* ids)
{
    return ComBoundary([&] {
        for (const int32_t id : Deref(ids))
            m_moves.emplace_back(id, -2);
    });
}

HRESULT Site::GetLinkedObject(IHostText** object)
{
    return ComBoundary([&] {
        auto& target = Deref(object);
        target = MakeText(m_document.Name()).Detach();
    });
}

// Section

Section::Section(std::wstring name) : m_name(std::move(name)), m_ansi(ToAnsi(m_name)) {}

// Form

Form::Form(Document& document, int32_t id, std::string name, const GUID& type)
    : m_document(document), m_id(id), m_name(std::move(name)), m_type(type), m_group(id)
{
}

CQVKMaster& Form::AddMaster(IUnknown* object)
{
    ComPtr<CQVKMaster> master = QueryOrThrow<CQVKMaster>(object);
    const int32_t id = m_document.NewMasterId();
    ComPtr<Site> site = MakeCom<Site>(m_document, *this, *master.Get());
    m_masters.push_back({id, master, site});
    master->SetMasterID(id);
    master->SetForm(this);
    master->SetSite(site.Get());
    return *master.Get();
}

bool Form::SaveMaster(CQVKMaster& master, IStorage* own, IStorage* table)
{
    master.Save(own);
    if (!master.SaveToDocument(table))
        return false;
    // The table's storage holds every line: the host keeps no second copy of them.
    if (own)
        for (const wchar_t* name : {L"Lines", L"LinesPropertyTree", L"Cache"})
            own->DestroyElement(name);
    return true;
}

bool Form::OpenMaster(IUnknown* object, IStorage* own, IStorage* table)
{
    CQVKMaster& master = AddMaster(object);
    master.Load(own, nullptr);
    TaskArray<int32_t> ids;
    const bool hasLines = SUCCEEDED(master.GetLineIds(ids.Put())) && ids.count > 0;
    const bool loaded = hasLines || master.LoadFromDocument(table, nullptr);
    master.AfterLoad();
    return loaded;
}

CQVKMaster& Form::Master(size_t index) const
{
    if (index >= m_masters.size())
        throw std::out_of_range("the form has no such master");
    return *m_masters[index].master.Get();
}

Site& Form::SiteOf(const CQVKMaster& master) const
{
    for (const MasterEntry& entry : m_masters)
        if (entry.master.Get() == &master)
            return *entry.site.Get();
    throw std::out_of_range("the master is not on this form");
}

ComPtr<IFormLine> Form::InsertLine(CQVKMaster& master, int32_t position, LINE_TYPE_KEY key, int32_t mode)
{
    ComPtr<IFormLine> line;
    ThrowIfFailed(master.CreateLine(position, key.iTypeID, key.iSubID, key.iKey, mode, line.Put()));
    if (!line)
        throw ECOMError(E_FAIL, L"the master created no line");
    return line;
}

CopiedLines Form::CopyLines(CQVKMaster& master, const std::vector<int32_t>& ids) const
{
    CopiedLines copied;
    TaskArray<int32_t> chosen;
    ThrowIfFailed(master.GetLinesToCopy(static_cast<int32_t>(ids.size()), ids.data(), chosen.Put(),
                                        copied.transfer.Get()));
    for (const int32_t id : chosen) {
        const ComPtr<IFormLine> line = Line(id);
        if (auto* own = dynamic_cast<FormLine*>(line.Get()))
            copied.lines.push_back(own->Clone());
    }
    return copied;
}

std::vector<int32_t> Form::PasteLines(CQVKMaster& master, int32_t position, const CopiedLines& copied,
                                      bool keepIds)
{
    std::vector<ComPtr<FormLine>> lines;
    std::vector<IFormLine*> handed;
    std::vector<bool> hadData;
    for (const ComPtr<FormLine>& line : copied.lines) {
        lines.push_back(line->Clone());
        if (!keepIds)
            lines.back()->SetLineID(-1);
        handed.push_back(lines.back().Get());
        hadData.push_back(lines.back()->GetData() != nullptr);
    }
    ThrowIfFailed(master.AttachPastedLines(position, handed.data(), static_cast<int32_t>(handed.size()),
                                           copied.transfer.Get()));
    std::vector<int32_t> placed;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (hadData[i] && !lines[i]->GetData())
            continue;
        master.AddLine(position, lines[i].Get(), 0);
        placed.push_back(lines[i]->GetLineID());
    }
    return placed;
}

ComPtr<IFormLine> Form::Line(int32_t id) const
{
    for (const MasterEntry& entry : m_masters) {
        ComPtr<IFormLine> line;
        if (entry.master->GetLine(id, line.Put()) == S_OK)
            return line;
    }
    return nullptr;
}

void Form::WriteField(IFormLine& line, int32_t field, const std::wstring& text)
{
    const MasterEntry& owner = OwnerOf(line);
    ComPtr<IQVCellData> value;
    ThrowIfFailed(line.GetProperty(field, value.Put()));
    ThrowIfFailed(Deref(value.Get()).SetText(text.c_str()));
    owner.master->SyncLine(&line, field);
    m_document.NotifyChange(Notice::HostLineChanged, this, owner.master.Get(), &line, field, nullptr);
}

void Form::EditCell(IFormLine& line, int32_t column, const std::wstring& text)
{
    const MasterEntry& owner = OwnerOf(line);
    ComPtr<IQVCellData> editor;
    ThrowIfFailed(owner.master->GetCellValue(&line, column, editor.Put()));
    ThrowIfFailed(Deref(editor.Get()).SetText(text.c_str()));
    ThrowIfFailed(owner.master->EditCell(&line, column, editor.Get()));
    owner.master->SyncLine(&line, column);
    m_document.NotifyChange(Notice::HostLineChanged, this, owner.master.Get(), &line, column, nullptr);
}

const Form::MasterEntry& Form::OwnerOf(const IFormLine& line) const
{
    const MasterEntry* entry = EntryOf(const_cast<IFormLine&>(line).GetMasterID());
    if (!entry)
        throw std::out_of_range("the line belongs to no master of this form");
    return *entry;
}

void Form::SetProperty(int32_t id, ValueClass valueClass, const std::wstring& text)
{
    ComPtr<CellValue> value = MakeValue(valueClass);
    value->State().SetText(text);
    m_properties[id] = static_cast<IQVDateCellData*>(value.Get());
}

void Form::DefineSection(int32_t id, std::wstring name)
{
    m_sections[id] = MakeCom<Section>(std::move(name));
}

void Form::NoteLineId(int32_t id)
{
    m_nextLineId = std::max(m_nextLineId, id + 1);
}

void Form::Close()
{
    // Masters may refer to one another while they go; none of them is called after it has been told.
    std::vector<MasterEntry> masters = std::move(m_masters);
    for (MasterEntry& entry : masters) {
        entry.master->DeleteLine(-1);
        entry.master->SetSite(nullptr);
        entry.master->SetForm(nullptr);
    }
    masters.clear();
    m_properties.clear();
    m_sections.clear();
}

const Form::MasterEntry* Form::EntryOf(int32_t masterId) const
{
    for (const MasterEntry& entry : m_masters)
        if (entry.id == masterId)
            return &entry;
    return nullptr;
}

HRESULT Form::GetProperty(int32_t id, IQVCellData** value)
{
    return ComBoundary([&] {
        Deref(value) = nullptr;
        const auto found = m_properties.find(id);
        if (found == m_properties.end())
            return S_FALSE;
        *value = ComPtr<IQVCellData>(found->second).Detach();
        return S_OK;
    });
}

int32_t Form::GetNewLineID()
{
    return m_nextLineId++;
}

HRESULT Form::NotifyLines(int32_t count, int32_t* ids, int32_t)
{
    return ComBoundary([&] {
        if (count > 0 && !ids)
            return E_POINTER;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t id = ids[i];
            for (const MasterEntry& entry : std::vector<MasterEntry>(m_masters)) {
                ComPtr<IFormLine> line;
                if (entry.master->GetLine(id, line.Put()) != S_OK)
                    continue;
                entry.master->DeleteLine(id);
                m_removed.push_back(id);
                break;
            }
        }
        return S_OK;
    });
}

HRESULT Form::GetFormType(GUID* type)
{
    return ComBoundary([&] { Deref(type) = m_type; });
}

HRESULT Form::GetFormMasterIds(LineIdArray* ids)
{
    return ComBoundary([&] {
        std::vector<int32_t> known;
        for (const MasterEntry& entry : m_masters)
            known.push_back(entry.id);
        TaskArray<int32_t>::Adopt(Deref(ids));
        *ids = TaskArray<int32_t>(std::span<const int32_t>(known)).Detach();
    });
}

HRESULT Form::GetFormMaster(int32_t masterId, IUnknown** master)
{
    const MasterEntry* entry = EntryOf(masterId);
    return HandOut<IUnknown>(entry ? static_cast<IUnknown*>(entry->master.Get()) : nullptr, master);
}

HRESULT Form::ReplaceMaterials(IMaterialTemplate* materialTemplate)
{
    if (!materialTemplate)
        return E_POINTER;
    return ComBoundary([&] { m_handedMaterials.emplace_back(materialTemplate); });
}

HRESULT Form::InsertFormMaster(IUnknown* object, int32_t position, int32_t flags)
{
    return ComBoundary([&] {
        AddMaster(&Deref(object));
        MasterEntry added = m_masters.back();
        added.flags = flags;
        m_masters.pop_back();
        const auto before = std::find_if(m_masters.begin(), m_masters.end(),
                                         [&](const MasterEntry& entry) { return entry.id == position; });
        m_masters.insert(before, std::move(added));
    });
}

IUnknown* Form::FindInterface(REFIID iid)
{
    if (iid == __uuidof(IHostEstimateForm) && !m_estimate)
        return nullptr;
    return ComObject<IHostForm, IJobKindGroups, IHostEstimateForm>::FindInterface(iid);
}

HRESULT Form::GetSectionIds(LineIdArray* ids, int32_t)
{
    return ComBoundary([&] {
        std::vector<int32_t> known;
        for (const auto& [id, section] : m_sections)
            known.push_back(id);
        TaskArray<int32_t>::Adopt(Deref(ids));
        *ids = TaskArray<int32_t>(std::span<const int32_t>(known)).Detach();
    });
}

HRESULT Form::GetFormSection(int32_t id, IHostSection** section)
{
    const auto found = m_sections.find(id);
    return HandOut<IHostSection>(found == m_sections.end() ? nullptr : found->second.Get(), section);
}

HRESULT Form::AddSection(const wchar_t* name)
{
    return ComBoundary([&] {
        // The host numbers its sections from 0, so that a new one takes the count of those before it; one
        // that a test defined out of that order is followed.
        const int32_t id = m_sections.empty() ? 0 : m_sections.rbegin()->first + 1;
        DefineSection(id, name ? name : L"");
    });
}

HRESULT Form::SetProperty(int32_t id, IQVCellData* value)
{
    return ComBoundary([&] {
        if (value)
            m_properties[id] = value;
        else
            m_properties.erase(id);
    });
}

HRESULT Form::SetIndirectJobKind(int32_t jobKindId)
{
    m_sectionIndirectJobKind = jobKindId;
    return S_OK;
}

HRESULT Form::GetGroupJobKindNames(int32_t groupId, IEnumString** names)
{
    return EnumerateNames(m_document.GroupJobKinds(groupId), names);
}

// Document

const std::vector<std::wstring>& Document::GroupJobKinds(int32_t group)
{
    return m_groupJobKinds[group];
}

HRESULT Document::SetIndirectJobKind(int32_t jobKindId)
{
    m_sectionIndirectJobKind = jobKindId;
    return S_OK;
}

HRESULT Document::GetGroupJobKindNames(int32_t groupId, IEnumString** names)
{
    return EnumerateNames(GroupJobKinds(groupId), names);
}

Document::Document() : m_rounding(MakeCom<RoundingService>()), m_folder(ToWide(GetHostFolder()))
{
    m_documentObject = MakeCom<DocumentService>(*this);
}

Document::~Document()
{
    Close();
}

Form& Document::AddForm(std::string name, const GUID& type)
{
    const int32_t id = m_nextFormId++;
    m_forms.push_back(MakeCom<Form>(*this, id, std::move(name), type));
    Form& form = *m_forms.back().Get();
    m_formObjects[id] = MakeCom<FormObject>(form);
    return form;
}

Form& Document::FormById(int32_t id) const
{
    Form* form = Find(id);
    if (!form)
        throw std::out_of_range("the document has no such form");
    return *form;
}

std::vector<Form*> Document::Forms() const
{
    std::vector<Form*> forms;
    for (const ComPtr<Form>& form : m_forms)
        forms.push_back(form.Get());
    return forms;
}

Form* Document::Find(int32_t formId) const
{
    for (const ComPtr<Form>& form : m_forms)
        if (form->Id() == formId)
            return form.Get();
    return nullptr;
}

size_t Document::DeliverNotices()
{
    const std::vector<NoticeRecord> batch = std::exchange(m_notices, {});
    if (batch.empty())
        return 0;
    const ComPtr<ChangeNoticeList> list = MakeCom<ChangeNoticeList>(batch);
    for (const ComPtr<Form>& form : std::vector<ComPtr<Form>>(m_forms)) {
        for (size_t i = 0; i < form->MasterCount(); ++i) {
            list->Reset();
            try {
                form->Master(i).HandleChangeNotice(list.Get());
            } catch (const std::exception&) {
                ++m_failedDeliveries;
            }
        }
    }
    return batch.size();
}

int Document::DeliverAllNotices(int rounds)
{
    int deliveries = 0;
    while (deliveries < rounds && DeliverNotices() > 0)
        ++deliveries;
    return deliveries;
}

void Document::RunIdle()
{
    DeliverAllNotices();
    for (const ComPtr<Form>& form : std::vector<ComPtr<Form>>(m_forms))
        for (size_t i = 0; i < form->MasterCount(); ++i)
            form->Master(i).OnIdle();
}

void Document::SetRounding(bool available)
{
    m_rounding = available ? MakeCom<RoundingService>() : nullptr;
}

FormObject& Document::FormObjectOf(int32_t formId) const
{
    const auto found = m_formObjects.find(formId);
    if (found == m_formObjects.end())
        throw std::out_of_range("the document has no such form");
    return *static_cast<FormObject*>(static_cast<ICalcContextSetup*>(found->second.Get()));
}

IUnknown& Document::CalcContextOf(int32_t formId)
{
    return *AsUnknown(&FormObjectOf(formId).Context());
}

Variables& Document::FormulaVariablesOf(int32_t formId)
{
    return FormObjectOf(formId).Context().values;
}

void Document::Close()
{
    m_notices.clear();
    for (const ComPtr<Form>& form : m_forms)
        form->Close();
    m_notices.clear();
    m_formObjects.clear();
    m_forms.clear();
}

HRESULT Document::GetRoundingService(int32_t, IRoundingService** service)
{
    return ComBoundary([&] {
        auto& target = Deref(service);
        target = ComPtr<IRoundingService>(m_rounding).Detach();
    });
}

HRESULT Document::NotifyChange(int32_t code, IHostForm* form, CQVKMaster* master, IUnknown* object,
                               int32_t value, IUnknown* extra)
{
    return ComBoundary([&] {
        NoticeRecord notice;
        notice.kind = code;
        notice.formId = form ? form->GetFormID() : -1;
        notice.master = master;
        notice.masterId = master ? master->GetMasterID() : -1;
        if (object)
            notice.line = QueryAs<IFormLine>(object);
        notice.lineId = notice.line ? notice.line->GetLineID() : -1;
        notice.value = value;
        notice.valueObject = extra;
        m_notices.push_back(std::move(notice));
    });
}

int32_t Document::GetDocumentFormGroup(int32_t formId)
{
    const Form* form = Find(formId);
    return form ? form->Group() : -1;
}

HRESULT Document::GetDocumentMaster(int32_t index, IUnknown** master)
{
    // The items of this document are its forms, by their ids.
    return HandOut<IUnknown>(static_cast<IHostForm*>(Find(index)), master);
}

int32_t Document::GetNextItemIndex(int32_t index)
{
    constexpr int32_t kNoMoreItems = -3;
    if (index < 0)
        return m_forms.empty() ? kNoMoreItems : m_forms.front()->Id();
    for (size_t i = 0; i + 1 < m_forms.size(); ++i)
        if (m_forms[i]->Id() == index)
            return m_forms[i + 1]->Id();
    return kNoMoreItems;
}

HRESULT Document::FormChanged(int32_t)
{
    ++m_formChanges;
    return S_OK;
}

HRESULT Document::GetTargetVersion(int32_t* version)
{
    return ComBoundary([&] {
        Deref(version) = m_targetVersion.value_or(m_version);
        return m_targetVersion ? S_OK : E_FAIL;
    });
}

HRESULT Document::GetDocumentObject(IUnknown** object)
{
    return HandOut<IUnknown>(m_documentObject.Get(), object);
}

HRESULT Document::GetFormObject(int32_t formId, IUnknown** object)
{
    const auto found = m_formObjects.find(formId);
    return HandOut<IUnknown>(found == m_formObjects.end() ? nullptr : found->second.Get(), object);
}

HRESULT Document::GetDocumentItem(IHostText** item)
{
    return ComBoundary([&] {
        auto& target = Deref(item);
        target = MakeText(m_folder).Detach();
    });
}

HRESULT Document::GetDocumentForm(int32_t formId, IHostForm** form)
{
    if (const auto withheld = m_withheldForms.find(formId); withheld != m_withheldForms.end())
        return ComBoundary([&] {
            Deref(form) = nullptr;
            return withheld->second;
        });
    return HandOut<IHostForm>(Find(formId), form);
}

HRESULT Document::GetRelatedFormIds(int32_t formId, int32_t group, LineIdArray* ids)
{
    return ComBoundary([&] {
        std::vector<int32_t> related;
        for (const ComPtr<Form>& form : m_forms)
            if (form->Id() != formId && form->Group() == group)
                related.push_back(form->Id());
        TaskArray<int32_t>::Adopt(Deref(ids));
        *ids = TaskArray<int32_t>(std::span<const int32_t>(related)).Detach();
    });
}

} // namespace devhost
