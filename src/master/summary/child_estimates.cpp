// The summary of the estimates that the document groups with the master's form: the rates, materials,
// transport, loading, unloading and machine lines of their expense masters of the same section and job-kind
// options are merged by position, their quantities added up, and each position becomes one new line here,
// rates with the hidden resources of the line they were first taken from.

#include "common/copy_context.h"
#include "common/text.h"
#include "common/host_objects.h"
#include "common/quellmark_client.h"
#include "common/host_values.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/jobkind_interfaces.h"
#include "host/line_kinds.h"
#include "host/resource_entry.h"
#include "host/summary_interfaces.h"
#include "master/expense/expense_master.h"
#include "master/newlines/line_insertion.h"
#include "master/expense/line_kinds.h"
#include "master/summary/gathered_positions.h"
#include "master/summary/line_comparison.h"
#include "master/summary/line_snapshot.h"
#include "master/summary/resumptive_master.h"
#include "master/summary/statement_source.h"
#include "platform/com_error.h"
#include "platform/task_memory.h"

#include <objbase.h>

#include <optional>

namespace {

/// The in-memory file that a copied master is saved into: transacted, created, read and write, exclusive.
constexpr DWORD kCopyStorageMode = STGM_TRANSACTED | STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr int32_t kAtTheEnd = -1;

/// Has the form remove every line of a copied master when it goes.
class CCopiedLines
{
public:
    explicit CCopiedLines(CQVKMaster& copy) : m_copy(copy) {}
    CCopiedLines(const CCopiedLines&) = delete;
    CCopiedLines& operator=(const CCopiedLines&) = delete;
    ~CCopiedLines()
    {
        TaskArray<int32_t> ids;
        if (SUCCEEDED(m_copy.GetLineIds(ids.Put())))
            m_copy.NotifyForm(ids.count, ids.items, 0);
    }

private:
    CQVKMaster& m_copy;
};

/// Masters of these kinds are not summed.
constexpr int kUnsummedKinds[] = {3, 5};

/// A position gathered from the children, with the hidden resources of the rate it was first taken from.
struct GATHERED_POSITION
{
    CResumptiveData snapshot;
    std::optional<std::vector<RESOURCE_ENTRY>> hiddenResources;
};

/// The code by which equal positions are bucketed; a snapshot without a record of its kind has none.
std::wstring PositionCode(const CResumptiveData& snapshot)
{
    const _EXTENDED_DATA* data = snapshot.Data();
    if (snapshot.Kind() == SnapshotKind::Rate)
        return data && data->iType == RecordType::Expense ? std::wstring(TextOf(data->Expense.wcCode))
                                                          : std::wstring();
    if (snapshot.Kind() == SnapshotKind::Machine) {
        const auto* machine = static_cast<const EXP_MACHINE2*>(BlockRecordOf(data, sizeof(EXP_MACHINE2)));
        return machine ? std::wstring(TextOf(machine->wcCode)) : std::wstring();
    }
    const auto* material = static_cast<const EXP_MATERIAL2*>(BlockRecordOf(data, sizeof(EXP_MATERIAL2)));
    return material ? std::wstring(TextOf(material->wcCode)) : std::wstring();
}

/// The positions of the children in the order first met, equal ones added up.
class CPositionList
{
public:
    void Add(CResumptiveData snapshot, IExpenseMaster& source)
    {
        const std::wstring key = std::to_wstring(snapshot.Kind()) + L'|' + PositionCode(snapshot);
        const auto same = [&](const GATHERED_POSITION& each) {
            return IsSameResumptiveData(each.snapshot, snapshot);
        };
        if (GATHERED_POSITION* found = m_positions.Find(key, same)) {
            found->snapshot.AddQuantity(snapshot);
            return;
        }
        GATHERED_POSITION& added = m_positions.Add(key, GATHERED_POSITION{std::move(snapshot), std::nullopt});
        if (added.snapshot.Kind() != SnapshotKind::Rate)
            return;
        if (const HiddenResourceMap* hidden = source.GetHiddenResourceMap()) {
            if (const auto found = hidden->find(added.snapshot.SourceLineId()); found != hidden->end())
                added.hiddenResources = found->second;
        }
    }

    const std::vector<GATHERED_POSITION>& Positions() const { return m_positions.Entries(); }

private:
    CGatheredPositions<GATHERED_POSITION> m_positions;
};

std::optional<std::wstring> SectionNameOf(IHostForm& form, int32_t section)
{
    ComPtr<IHostSection> object;
    if (FAILED(form.GetFormSection(section, object.Put())) || !object)
        return std::nullopt;
    const wchar_t* name = object->GetTextW();
    return std::wstring(name ? name : L"");
}

class CChildSnapshots
{
public:
    explicit CChildSnapshots(CExpenseMaster& master) : m_master(master) {}

    void Gather()
    {
        IHostForm* own = m_master.GetForm();
        IHostDocument* document = m_master.Document();
        if (!document)
            return;
        const std::optional<std::wstring> section = GetOwnSectionName(m_master);
        // The forms listed for the grouping value of the master's own form.
        const int32_t ownId = own->GetFormID();
        for (const int32_t id : GetRelatedFormIds(document, document->GetDocumentFormGroup(ownId), ownId)) {
            if (id == ownId)
                continue;
            ComPtr<IHostForm> form;
            if (FAILED(document->GetDocumentForm(id, form.Put())) || !form ||
                !QueryAs<IHostEstimateForm>(form.Get()) ||
                GetFormPropertyGuid(form.Get(), FormProperty::SummaryMaster) != GUID_NULL)
                continue;
            GatherForm(*form.Get(), section);
        }
    }

    /// Places the positions, the last gathered first, each before the first place its kind may take.
    void Place()
    {
        const int32_t first = m_master.Lines().empty() ? -1 : m_master.Lines().begin()->id;
        const int32_t base = m_master.LineTypes().base;
        const std::vector<GATHERED_POSITION>& positions = m_positions.Positions();
        for (auto position = positions.rbegin(); position != positions.rend(); ++position) {
            const LINE_TYPE_KEY key = KeyOf(position->snapshot.Kind(), base);
            const int32_t before = FindInsertPosition(m_master, key, first);
            // The host may refuse the line: the position is then passed over.
            const ComPtr<IFormLine> line = NewLine(&m_master, before, key, CreateMode::Filled);
            if (!line)
                continue;
            if (position->hiddenResources)
                m_master.ResourceState().m_mapHiddenResources.emplace(line->GetLineID(),
                                                                      *position->hiddenResources);
            position->snapshot.ApplyToLine(line.Get());
            RunSetup(position->snapshot.Kind(), line.Get());
        }
        // One list per kind of the lines to reuse, which nothing fills: the form is handed six empty lists.
        for (int kind = 0; kind < 6; ++kind)
            HandLinesToFormForRemoval(m_master, {});
    }

private:
    void GatherForm(IHostForm& form, const std::optional<std::wstring>& section)
    {
        TaskArray<int32_t> masterIds;
        if (FAILED(form.GetFormMasterIds(masterIds.Put())))
            return;
        for (const int32_t masterId : masterIds) {
            ComPtr<IUnknown> object;
            if (FAILED(form.GetFormMaster(masterId, object.Put())) || !object)
                continue;
            const auto model = QueryAs<IExpenseMaster>(object.Get());
            const auto master = QueryAs<CQVKMaster>(object.Get());
            if (!model || !master ||
                std::ranges::find(kUnsummedKinds, model->Reserved3()) != std::end(kUnsummedKinds))
                continue;
            const std::optional<std::wstring> otherSection = SectionNameOf(form, master->GetSection());
            if (!section || !otherSection || *section != *otherSection)
                continue;
            uint32_t options = JobKindOption::Default;
            const auto jobKinds = QueryAs<IJobKindModule>(object.Get());
            if (!jobKinds || FAILED(jobKinds->GetOptions(&options)))
                options = JobKindOption::Default;
            if (options != m_master.Options().jobKindOptions)
                continue;
            if (const auto copied = QueryAs<IHostCopiedMaster>(object.Get()))
                GatherCopy(*copied.Get(), *master.Get());
            else
                GatherLines(*master.Get(), *model.Get());
        }
    }

    /// Reads the master through a copy of it: saved into memory and loaded by a new master of this one's
    /// class on this master's form. A master that cannot be copied is passed over.
    void GatherCopy(IHostCopiedMaster& copied, CQVKMaster& other)
    {
        try {
            ComPtr<ILockBytes> bytes;
            ThrowIfFailed(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.Put()));
            ComPtr<IStorage> storage;
            ThrowIfFailed(StgCreateDocfileOnILockBytes(bytes.Get(), kCopyStorageMode, 0, storage.Put()));
            copied.PrepareCopy();
            if (!other.SaveToDocument(storage.Get()))
                return;
            ThrowIfFailed(storage->Commit(STGC_DEFAULT));
            CLSID classId{};
            ThrowIfFailed(m_master.GetClassID(&classId));
            const auto copy = CreateHostObjectOrThrow<CQVKMaster>(classId);
            ComPtr<IHostForm> form;
            ThrowIfFailed(m_master.Document()->GetDocumentForm(m_master.GetForm()->GetFormID(), form.Put()));
            // A host that answers without its form leaves the copy nowhere to go.
            if (!form)
                throw EFail();
            ThrowIfFailed(form->InsertFormMaster(copy.Get(), kAtTheEnd, FormMasterFlag::SummaryCopy));
            // From here on the copy's lines are in the form; they leave it again however the reading ends.
            const CCopiedLines lines(*copy.Get());
            if (!copy->LoadFromDocument(storage.Get(), m_context.Get()))
                return;
            if (const auto model = QueryAs<IExpenseMaster>(copy.Get()))
                GatherLines(*copy.Get(), *model.Get());
        } catch (const std::exception&) {
            // The master is passed over; the walk goes on with the next one.
        }
    }

    void GatherLines(CQVKMaster& master, IExpenseMaster& model)
    {
        ComPtr<IEnumLines> lines;
        if (FAILED(master.GetLines(lines.Put())) || !lines)
            return;
        ComPtr<IFormLine> line;
        LinePosition position{};
        HRESULT hr = lines->First(line.Put(), &position);
        while (SUCCEEDED(hr) && line) {
            if (const int kind = SnapshotKindOf(model, line.Get()); kind != -1)
                m_positions.Add(CResumptiveData(kind, line.Get()), model);
            LinePosition next{};
            hr = lines->Next(position, line.Put(), &next);
            position = next;
        }
    }

    static LINE_TYPE_KEY KeyOf(int kind, int32_t base)
    {
        switch (kind) {
        case SnapshotKind::Material:
            return {base + LT_MATERIAL, 0, 0};
        case SnapshotKind::Transport:
            return {base + LT_TRANSPORT, 0, 0};
        case SnapshotKind::Loading:
            return {base + LT_LOAD_UNLOAD, 0, 0};
        case SnapshotKind::Unloading:
            return {base + LT_LOAD_UNLOAD, 0, 1};
        case SnapshotKind::Machine:
            return {base + LT_MACHINE, 0, 0};
        default:
            return {base + LT_EXPENSE, 0, 0};
        }
    }

    void RunSetup(int kind, IFormLine* line)
    {
        switch (kind) {
        case SnapshotKind::Material:
            m_master.SetupMaterialLine(line);
            break;
        case SnapshotKind::Transport:
            m_master.SetupTransportLine(line);
            break;
        case SnapshotKind::Loading:
        case SnapshotKind::Unloading:
            m_master.SetupLoadingLine(line);
            break;
        case SnapshotKind::Machine:
            m_master.SetupMachineLine(line);
            break;
        default:
            m_master.SetupExpenseLine(line);
            break;
        }
    }

    CExpenseMaster& m_master;
    /// The identities of the lines of every copy of one run.
    ComPtr<CCopyContext> m_context = MakeCom<CCopyContext>();
    CPositionList m_positions;
};

void CollectChildEstimateSnapshots(CExpenseMaster& master)
{
    if (!master.GetForm())
        throw Exception();
    CChildSnapshots summary(master);
    summary.Gather();
    summary.Place();
}

} // namespace

HRESULT CResumptiveExpenseMaster::CollectChildData(int flags, const CountedArray<CHILD_MASTER_REF>* children)
{
    return m_master.CollectChildData(flags, children);
}

HRESULT CInterfaceHooks::CollectChildData(int flags, const CountedArray<CHILD_MASTER_REF>* children)
{
    CExpenseMaster& master = MasterOf(*this);
    return ComBoundary([&] {
        if (flags & 1)
            return CollectChildEstimateSummaries(master, children);
        CollectChildEstimateSnapshots(master);
        return S_OK;
    });
}

bool CopyHiddenResources(CExpenseMaster& master, int32_t source, int32_t target)
{
    HiddenResourceMap& hidden = master.ResourceState().m_mapHiddenResources;
    if (hidden.contains(target))
        return false;
    const auto found = hidden.find(source);
    if (found == hidden.end())
        return false;
    std::vector<RESOURCE_ENTRY> entries = std::move(found->second);
    hidden.erase(found);
    hidden.emplace(target, std::move(entries));
    return true;
}

void SetRateFactorByDefiner(CExpenseMaster& master, const EXPENSE_FACTOR& factor, int32_t definer)
{
    for (const LineEntry& entry : master.Lines()) {
        int32_t own = 0;
        if (!IsRateLine(master, entry.line.Get()) || FAILED(entry.line->GetDefiner(&own)) || own != definer)
            continue;
        entry.line->SetFactorRecord(&factor);
    }
}
