#pragma once

// The estimate document of the host: its forms, the masters on them and their sites, and the queue of change
// notices. Tests and programs drive it through the C++ operations; the module through its interfaces.

#include "devhost/host/cell_state.h"
#include "devhost/host/expression.h"
#include "devhost/host/form_line.h"
#include "devhost/storage/memory_storage.h"
#include "devhost/host/notices.h"
#include "host/host_document.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/host_services.h"
#include "host/resource_access.h"
#include "host/stored_versions.h"
#include "host/summary_interfaces.h"
#include "platform/com_object.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace devhost {

class Document;
class Form;
class FormObject;

/// Where one master sits. It hands new lines to its master, and has them prepared unless the mode says not.
class Site : public ComObject<IHostSite, ILinkedObject>
{
public:
    Site(Document& document, Form& form, CQVKMaster& master);

    /// Makes the n-th AddLine from now (1: the next) refuse its line.
    void RefuseLineAt(int n) { m_refusedCall = m_calls + n; }
    /// The moves the master reported: (id, before id), and -2 for a reordering by MoveLines.
    const std::vector<std::pair<int32_t, int32_t>>& Moves() const { return m_moves; }

    HRESULT STDMETHODCALLTYPE GetDocument(IHostDocument** document) override;
    HRESULT STDMETHODCALLTYPE AddLine(int32_t position, IFormLine* line, int32_t mode) override;
    HRESULT STDMETHODCALLTYPE LineMoved(int32_t id, int32_t beforeId, int32_t value) override;
    HRESULT STDMETHODCALLTYPE LinesMoved(const LineIdArray* ids) override;
    HRESULT STDMETHODCALLTYPE GetLinkedObject(IHostText** object) override;

private:
    Document& m_document;
    Form& m_form;
    CQVKMaster& m_master;
    FieldLayouts m_layouts{m_master};
    int m_calls = 0;
    int m_refusedCall = 0;
    std::vector<std::pair<int32_t, int32_t>> m_moves;
};

/// A section of a form.
class Section : public ComObject<WithBases<IHostSection, IHostText>>
{
public:
    explicit Section(std::wstring name);

    const wchar_t* STDMETHODCALLTYPE GetTextW() override { return m_name.c_str(); }
    const char* STDMETHODCALLTYPE GetTextA() override { return m_ansi.c_str(); }
    BOOL STDMETHODCALLTYPE IsEmpty() override { return m_name.empty(); }

private:
    std::wstring m_name;
    std::string m_ansi;
};

/// What the host keeps of lines the user copied: its own copies of the lines that the master chose to
/// copy, and the transfer storage that the master filled with what goes with them.
struct CopiedLines
{
    std::vector<ComPtr<FormLine>> lines;
    MemoryStorage transfer;
};

/// A form: a table of lines, kept by the masters on it, with its properties and sections.
class Form : public ComObject<IHostForm, IJobKindGroups, IHostEstimateForm>
{
public:
    Form(Document& document, int32_t id, std::string name, const GUID& type);

    int32_t Id() const { return m_id; }
    Document& Owner() const { return m_document; }

    /// Puts a master on the form: gives it its id, the form and a site. Throws ECOMError when the object is
    /// no master. The caller then prepares it (InitNew, or Load and LoadFromDocument).
    CQVKMaster& AddMaster(IUnknown* object);
    CQVKMaster& Master(size_t index = 0) const;
    /// What the host does for a master when it saves a document: Save into the master's own storage, then
    /// SaveToDocument into the storage of its table; once that holds the lines, the host drops the copy of
    /// them that Save made ("Lines", "LinesPropertyTree", "Cache"). Answers SaveToDocument.
    static bool SaveMaster(CQVKMaster& master, IStorage* own, IStorage* table);
    /// What it does when it opens one: puts the master on the form, lets it read its own storage (Load) and,
    /// when that brought no lines of its own, its table (LoadFromDocument), so that no line comes twice;
    /// then AfterLoad. Answers LoadFromDocument, true when it was not needed.
    bool OpenMaster(IUnknown* object, IStorage* own, IStorage* table);
    Site& SiteOf(const CQVKMaster& master) const;
    size_t MasterCount() const { return m_masters.size(); }
    /// The flags with which the module put the master of that index on the form; 0 for the test's own.
    int32_t MasterFlags(size_t index) const { return m_masters.at(index).flags; }
    /// Whether the form says it is an estimate whose masters a summary reads; it does by default.
    void SetEstimateForm(bool estimate) { m_estimate = estimate; }

    /// A line the user inserts before `position` (-1: at the end), through the master's CreateLine. Throws
    /// ECOMError when the master creates none.
    ComPtr<IFormLine> InsertLine(CQVKMaster& master, int32_t position, LINE_TYPE_KEY key,
                                 int32_t mode = CreateMode::Interactive);
    /// What the user does who copies the selected lines of a master. Throws ECOMError when the master
    /// refuses.
    CopiedLines CopyLines(CQVKMaster& master, const std::vector<int32_t>& ids) const;
    /// What the user does who pastes them before `position` (-1: at the end) of a master of any form: new
    /// copies of the copied lines, without their ids unless `keepIds`, are handed to the master to make them
    /// its own and then placed, in their order. A line whose data the master released is not placed: its
    /// rate brings it back. Answers the ids of the lines placed. Throws ECOMError when the master refuses.
    std::vector<int32_t> PasteLines(CQVKMaster& master, int32_t position, const CopiedLines& copied,
                                    bool keepIds);
    /// The line of that id in any master of the form; null when there is none.
    ComPtr<IFormLine> Line(int32_t id) const;

    /// What the user does in a field of a line: writes it, has the master bring the line up to date, and
    /// queues the host's notice of a changed line.
    void WriteField(IFormLine& line, int32_t field, const std::wstring& text);
    /// What the user does in a cell of the grid: takes the master's editor of the cell, types the text into
    /// it, hands it back through EditCell, has the master bring the line up to date and queues the notice.
    /// Throws ECOMError when the master serves no such cell or refuses the text.
    void EditCell(IFormLine& line, int32_t column, const std::wstring& text);

    /// A property of the form, made of the value class and its text.
    void SetProperty(int32_t id, ValueClass valueClass, const std::wstring& text);
    void DefineSection(int32_t id, std::wstring name);
    /// The group value: an id of a form of the document; by default the form's own.
    void SetGroup(int32_t group) { m_group = group; }
    /// Whether the form keeps the rates of indirect costs at two digits or more.
    void LimitIndirectRateDigits(bool limits) { m_limitsIndirectRateDigits = limits; }
    int32_t Group() const { return m_group; }
    /// The ids of the lines that masters had the form remove, in order.
    const std::vector<int32_t>& RemovedLines() const { return m_removed; }
    /// Takes note of a line id in use, so that new ids stay clear of it.
    void NoteLineId(int32_t id);

    /// The indirect-cost job kind that a master gave the form's section; -1 before.
    int32_t SectionIndirectJobKind() const { return m_sectionIndirectJobKind; }

    /// Lets the masters go, with their lines.
    void Close();

    /// The material templates that masters handed over, in their order.
    const std::vector<ComPtr<IMaterialTemplate>>& HandedMaterials() const { return m_handedMaterials; }

    int32_t STDMETHODCALLTYPE GetFormID() override { return m_id; }
    HRESULT STDMETHODCALLTYPE GetProperty(int32_t id, IQVCellData** value) override;
    int32_t STDMETHODCALLTYPE GetNewLineID() override;
    HRESULT STDMETHODCALLTYPE NotifyLines(int32_t count, int32_t* ids, int32_t value) override;
    const char* STDMETHODCALLTYPE GetName() override { return m_name.c_str(); }
    HRESULT STDMETHODCALLTYPE GetFormType(GUID* type) override;
    HRESULT STDMETHODCALLTYPE GetFormMasterIds(LineIdArray* ids) override;
    HRESULT STDMETHODCALLTYPE GetFormMaster(int32_t masterId, IUnknown** master) override;
    BOOL STDMETHODCALLTYPE LimitsIndirectRateDigits() override { return m_limitsIndirectRateDigits; }
    HRESULT STDMETHODCALLTYPE InsertFormMaster(IUnknown* master, int32_t position, int32_t flags) override;
    /// Keeps the template, which the form does not apply.
    HRESULT STDMETHODCALLTYPE ReplaceMaterials(IMaterialTemplate* materialTemplate) override;
    HRESULT STDMETHODCALLTYPE GetSectionIds(LineIdArray* ids, int32_t reserved) override;
    HRESULT STDMETHODCALLTYPE GetFormSection(int32_t id, IHostSection** section) override;
    HRESULT STDMETHODCALLTYPE AddSection(const wchar_t* name) override;
    HRESULT STDMETHODCALLTYPE SetProperty(int32_t id, IQVCellData* value) override;
    HRESULT STDMETHODCALLTYPE SetIndirectJobKind(int32_t jobKindId) override;
    HRESULT STDMETHODCALLTYPE GetGroupJobKindNames(int32_t groupId, IEnumString** names) override;

    IUnknown* FindInterface(REFIID iid) override;

private:
    struct MasterEntry
    {
        int32_t id;
        ComPtr<CQVKMaster> master;
        ComPtr<Site> site;
        int32_t flags = 0;
    };

    const MasterEntry& OwnerOf(const IFormLine& line) const;
    const MasterEntry* EntryOf(int32_t masterId) const;

    Document& m_document;
    int32_t m_id;
    std::string m_name;
    GUID m_type;
    int32_t m_group;
    BOOL m_limitsIndirectRateDigits = FALSE;
    int32_t m_nextLineId = 1;
    int32_t m_sectionIndirectJobKind = -1;
    std::vector<MasterEntry> m_masters;
    std::vector<ComPtr<IMaterialTemplate>> m_handedMaterials;
    std::map<int32_t, ComPtr<IQVCellData>> m_properties;
    std::map<int32_t, ComPtr<Section>> m_sections;
    std::vector<int32_t> m_removed;
    bool m_estimate = true;
};

/// The estimate document.
class Document : public ComObject<IHostDocument, IJobKindGroups>
{
public:
    Document();
    ~Document() override;

    /// A new form; its id is one more than the last.
    Form& AddForm(std::string name, const GUID& type = {});
    Form& FormById(int32_t id) const;
    std::vector<Form*> Forms() const;

    /// Hands the notices queued so far to every master, in one list, and answers how many there were.
    /// Notices that masters send meanwhile wait for the next delivery.
    size_t DeliverNotices();
    /// Delivers until no notice is left, at most `rounds` times; answers the number of deliveries.
    int DeliverAllNotices(int rounds = 10);
    /// What the host does when the user stops: delivers the notices, then lets every master do its idle work.
    void RunIdle();
    const std::vector<NoticeRecord>& PendingNotices() const { return m_notices; }
    /// Masters that threw while they handled notices.
    int FailedDeliveries() const { return m_failedDeliveries; }
    int FormChanges() const { return m_formChanges; }

    /// Without a rounding service the document answers null.
    void SetRounding(bool available);
    void SetCalcCode(int32_t code) { m_calcCode = code; }
    void SetCalcVariant(int32_t variant) { m_calcVariant = variant; }
    void SetVersion(int32_t version) { m_version = version; }
    void SetTargetVersion(std::optional<int32_t> version) { m_targetVersion = version; }
    void SetFolder(std::wstring folder) { m_folder = std::move(folder); }
    /// The name that the sites give as the object they are linked to.
    const std::wstring& Name() const { return m_name; }
    void SetName(std::wstring name) { m_name = std::move(name); }
    /// The names of the job kinds of a job-kind group, which the document and its forms answer.
    void SetGroupJobKinds(int32_t group, std::vector<std::wstring> names)
    {
        m_groupJobKinds[group] = std::move(names);
    }
    const std::vector<std::wstring>& GroupJobKinds(int32_t group);
    int32_t SectionIndirectJobKind() const { return m_sectionIndirectJobKind; }
    /// The calculation context of a form, which the document's object of the form hands out, and the named
    /// numbers that formulas find in it.
    IUnknown& CalcContextOf(int32_t formId);
    Variables& FormulaVariablesOf(int32_t formId);

    /// Lets every form, master and line go, and forgets the notices.
    void Close();

    HRESULT STDMETHODCALLTYPE GetRoundingService(int32_t kind, IRoundingService** service) override;
    HRESULT STDMETHODCALLTYPE NotifyChange(int32_t code, IHostForm* form, CQVKMaster* master,
                                           IUnknown* object, int32_t value, IUnknown* extra) override;
    int32_t STDMETHODCALLTYPE GetDocumentFormGroup(int32_t formId) override;
    HRESULT STDMETHODCALLTYPE GetDocumentMaster(int32_t index, IUnknown** master) override;
    HRESULT STDMETHODCALLTYPE FormChanged(int32_t formId) override;
    int32_t STDMETHODCALLTYPE GetCalcCode() override { return m_calcCode; }
    int32_t STDMETHODCALLTYPE GetCalcVariant() override { return m_calcVariant; }
    int32_t STDMETHODCALLTYPE GetVersion() override { return m_version; }
    HRESULT STDMETHODCALLTYPE GetTargetVersion(int32_t* version) override;
    HRESULT STDMETHODCALLTYPE GetDocumentObject(IUnknown** object) override;
    HRESULT STDMETHODCALLTYPE GetFormObject(int32_t formId, IUnknown** object) override;
    HRESULT STDMETHODCALLTYPE GetDocumentItem(IHostText** item) override;
    HRESULT STDMETHODCALLTYPE GetDocumentForm(int32_t formId, IHostForm** form) override;
    HRESULT STDMETHODCALLTYPE GetRelatedFormIds(int32_t formId, int32_t group, LineIdArray* ids) override;
    int32_t STDMETHODCALLTYPE GetNextItemIndex(int32_t index) override;
    int32_t STDMETHODCALLTYPE GetDocumentOption(int32_t id) override
    {
        const auto found = m_options.find(id);
        return found == m_options.end() ? 0 : found->second;
    }
    void SetDocumentOption(int32_t id, int32_t value) { m_options[id] = value; }
    int32_t STDMETHODCALLTYPE CanChange() override { return m_changeAllowed ? 1 : 0; }
    /// While false the document answers that it may not be changed.
    void AllowChanges(bool allowed) { m_changeAllowed = allowed; }
    BOOL STDMETHODCALLTYPE ContinuesTablesOfAClass() override { return m_continuesTables; }
    /// Off unless set: each cost table of a form starts with its own header.
    void ContinueTablesOfAClass(bool continued) { m_continuesTables = continued; }
    int32_t STDMETHODCALLTYPE GetReferenceAccess() override { return m_referenceAccess; }
    /// DocumentAccess bits; every lookup is allowed unless set.
    void SetReferenceAccess(int32_t access) { m_referenceAccess = access; }
    HRESULT STDMETHODCALLTYPE SetIndirectJobKind(int32_t jobKindId) override;
    HRESULT STDMETHODCALLTYPE GetGroupJobKindNames(int32_t groupId, IEnumString** names) override;

    int32_t NewMasterId() { return m_nextMasterId++; }
    /// From now on GetDocumentForm answers `answer` and no form for that id.
    void WithholdForm(int32_t formId, HRESULT answer) { m_withheldForms[formId] = answer; }

private:
    Form* Find(int32_t formId) const;
    FormObject& FormObjectOf(int32_t formId) const;

    std::vector<ComPtr<Form>> m_forms;
    std::map<int32_t, ComPtr<IUnknown>> m_formObjects;
    std::map<int32_t, HRESULT> m_withheldForms;
    std::vector<NoticeRecord> m_notices;
    ComPtr<IRoundingService> m_rounding;
    ComPtr<IUnknown> m_documentObject;
    int32_t m_nextFormId = 1;
    int32_t m_nextMasterId = 1;
    int32_t m_calcCode = DocumentFlag::Default;
    int32_t m_calcVariant = 0;
    int32_t m_version = static_cast<int32_t>(StoredVersion::V402);
    std::optional<int32_t> m_targetVersion;
    std::wstring m_folder;
    std::wstring m_name = L"Смета.qvs";
    std::map<int32_t, std::vector<std::wstring>> m_groupJobKinds;
    std::map<int32_t, int32_t> m_options;
    bool m_changeAllowed = true;
    BOOL m_continuesTables = FALSE;
    int32_t m_referenceAccess = DocumentAccess::FactorLookup;
    int32_t m_sectionIndirectJobKind = -1;
    int m_failedDeliveries = 0;
    int m_formChanges = 0;
};

} // namespace devhost
