#include "master/resources/resource_access.h"

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "common/resource_proxy.h"
#include "common/text.h"
#include "host/expense_master.h"
#include "host/host_document.h"
#include "host/host_ids.h"
#include "host/master_protocol.h"
#include "host/line_records.h"
#include "host/price_index.h"
#include "host/resource_entry.h"
#include "master/expense/expense_master.h"
#include "master/resources/labour_defaults.h"
#include "master/resources/hidden_resources.h"
#include "master/lines/line_attributes.h"
#include "master/expense/line_kinds.h"
#include "master/resources/rate_resources.h"
#include "master/lines/resource_record.h"
#include "platform/resource_handle.h"
#include "refdb/facade_results.h"
#include "ui/pages/new_labour.h"
#include "ui/pages/new_machine.h"
#include "ui/pages/new_material.h"

#include <cstring>

namespace {

/// The master kind that adds labour without looking for the rate's entry of that kind.
constexpr int kAlwaysAddLabourKind = 4;

struct LabourTexts
{
    const wchar_t* code;
    const wchar_t* name;
};
constexpr LabourTexts kWorkers{kWorkersLabourCode, kWorkersLabourName};
constexpr LabourTexts kMachinists{kMachinistsLabourCode, kMachinistsLabourName};

/// The rate line and its resources; both null when the line is missing or holds no resources.
struct OpenRate
{
    ComPtr<IFormLine> line;
    ComPtr<IExpenseLineData> data;
    explicit operator bool() const { return data != nullptr; }
};

HRESULT AnswerNotDone() noexcept
{
    return S_FALSE;
}

/// The one way out of every operation: a failure, an exception among them, ends in S_FALSE and sets no error
/// information; what was applied before it stays.
template <class Body>
HRESULT ResourceOperation(Body&& body) noexcept
{
    return ComBoundaryWith(AnswerNotDone, [&] {
        const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
        return body();
    });
}

OpenRate Open(CExpenseMaster& master, int rateId)
{
    OpenRate rate;
    if (FAILED(master.GetLine(rateId, rate.line.Put())) || !rate.line)
        return {};
    rate.data = QueryAs<IExpenseLineData>(rate.line);
    return rate;
}

bool HasProperty(CExpenseMaster& master, int id)
{
    ComPtr<IQVCellData> value;
    return SUCCEEDED(master.GetProperty(id, value.Put())) && value;
}

bool IsRate(CExpenseMaster& master, int rateId)
{
    const ComPtr<IExpenseMaster> model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&master));
    ComPtr<IFormLine> line;
    if (!model || FAILED(master.GetLine(rateId, line.Put())) || !line)
        return false;
    LINE_TYPE_KEY key{};
    return SUCCEEDED(line->GetLineType(&key)) && model->IsExpenseLine(key.iTypeID) != 0;
}

/// The base name of a base code, from the reference databases; empty when they know none.
std::wstring BaseNameOf(const std::wstring& baseCode)
{
    return FindBaseName(baseCode).value_or(std::wstring());
}

/// Remembers where a new material or machine came from, when the rate keeps such records. An entry of its
/// number left by a resource deleted before is the new resource's now.
void RecordNewResource(CExpenseMaster& master, int rateId, int position, int kind, const CNewResource& dialog)
{
    const HiddenResourceMap& map = master.ResourceState().m_mapHiddenResources;
    if (!map.contains(rateId))
        return;
    RESOURCE_ENTRY entry;
    ClearResourceEntry(entry);
    entry.iID = position;
    entry.iKind = kind;
    CopyText(entry.wcCode, ToWide(dialog.m_strCode));
    const std::wstring baseCode = ToWide(dialog.m_strBaseCode);
    CopyText(entry.wcBaseCode, baseCode);
    CopyText(entry.wcBaseName, BaseNameOf(baseCode));
    SetHiddenResource(master.ResourceState(), rateId, entry);
}

/// What the record of an edited resource left: its hidden-resource entry, and the resource line that shows
/// the resource (null when none does).
struct EditedResource
{
    RESOURCE_ENTRY entry;
    ComPtr<IFormLine> resourceLine;
};

/// Records the code and base of an edited material or machine, and shows the base on its resource line. The
/// code is the edited record's, which kept what the dialog left untouched.
EditedResource RecordEditedResource(CExpenseMaster& master, int rateId, int position, int kind, WideView code,
                                    const CNewResource& dialog)
{
    RESOURCE_ENTRY stored;
    ClearResourceEntry(stored);
    UpdateHiddenResource(master.ResourceState(), rateId, position, &stored);
    RESOURCE_ENTRY entry;
    ClearResourceEntry(entry);
    entry.iID = position;
    entry.iKind = kind;
    CopyText(entry.wcCode, code);
    const std::wstring baseCode = ToWide(dialog.m_strBaseCode);
    if (!baseCode.empty()) {
        CopyText(entry.wcBaseCode, baseCode);
        const std::optional<std::wstring> name = FindBaseName(baseCode);
        CopyText(entry.wcBaseName, name ? WideView(*name) : TextOf(stored.wcBaseName));
    } else {
        CopyText(entry.wcBaseCode, TextOf(stored.wcBaseCode));
        CopyText(entry.wcBaseName, TextOf(stored.wcBaseName));
    }
    SetHiddenResource(master.ResourceState(), rateId, entry);
    const ComPtr<IExpenseMaster> model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&master));
    ComPtr<IFormLine> resourceLine;
    if (model && SUCCEEDED(model->FindResourceLineOfRate(resourceLine.Put(), rateId, position)) &&
        resourceLine) {
        SetLineBaseCode(resourceLine.Get(), ToAnsi(TextOf(entry.wcBaseCode)));
        SetLineBaseName(resourceLine.Get(), ToAnsi(TextOf(entry.wcBaseName)));
    } else {
        resourceLine = nullptr;
    }
    return {entry, resourceLine};
}

/// The material of an edit, as the other tables of the form compare theirs with it.
struct CarriedMaterial
{
    std::wstring oldCode;
    std::wstring newCode;
    std::wstring baseName; ///< as the dialog shows it
    const EditedResource& edited;
    const EXPENSE_MATERIAL& original;
    IMaterialTemplate* materialTemplate;
};

/// Gives a rate of another table, which keeps no hidden resources of it yet, an entry for each of its
/// materials of the old code.
void AddCarriedEntries(HiddenResourceMap& hidden, int32_t rateId, IFormLine* rate,
                       const CarriedMaterial& carried)
{
    const _EXTENDED_DATA* data = rate->GetData();
    if (!data || data->iType != RecordType::Expense)
        return;
    std::vector<RESOURCE_ENTRY> entries;
    const SINGLE_EXPENSE& record = data->Expense;
    for (int i = 0; record.pMaterials && i < record.iMaterialCount; ++i) {
        const EXPENSE_MATERIAL& material = record.pMaterials[i].Material;
        if (TextOf(material.wcCode) != carried.oldCode)
            continue;
        RESOURCE_ENTRY& entry = entries.emplace_back();
        ClearResourceEntry(entry);
        entry.iID = material.iPos;
        entry.iKind = RecordType::Material;
        CopyText(entry.wcCode, carried.newCode);
        CopyText(entry.wcBaseName, carried.baseName);
    }
    hidden[rateId] = std::move(entries);
}

/// Moves the entries of the old code that a rate of another table keeps to the new code and base, where the
/// template fits the material's status there.
void UpdateCarriedEntries(std::vector<RESOURCE_ENTRY>& entries, IFormLine* rate, IHiddenResource2& fits,
                          const CarriedMaterial& carried)
{
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(rate);
    for (RESOURCE_ENTRY& entry : entries) {
        if (TextOf(entry.wcCode) != carried.oldCode)
            continue;
        EXPENSE_MATERIAL* material = nullptr;
        if (!data || FAILED(data->GetMaterial(entry.iID, &material)) || !material ||
            !carried.materialTemplate)
            continue;
        const bool fitting =
            carried.edited.resourceLine
                ? fits.FitsResourceLine(carried.materialTemplate, carried.edited.resourceLine.Get(),
                                        material->fUsed) != 0
                : fits.FitsMaterial(carried.materialTemplate, &carried.original, material->fUsed) != 0;
        if (!fitting)
            continue;
        entry.iKind = RecordType::Material;
        CopyText(entry.wcCode, carried.newCode);
        CopyText(entry.wcBaseCode, TextOf(carried.edited.entry.wcBaseCode));
        CopyText(entry.wcBaseName, TextOf(carried.edited.entry.wcBaseName));
    }
}

/// Carries the edit of a material over to the hidden resources of the same material in every table of the
/// form, this one included: one walk over the lines of each table.
void CarryMaterialToMasters(CExpenseMaster& master, const CarriedMaterial& carried)
{
    IHostForm* form = master.GetFormA();
    TaskArray<int32_t> masterIds;
    if (!form || FAILED(form->GetFormMasterIds(masterIds.Put())))
        return;
    for (const int32_t masterId : masterIds) {
        ComPtr<IUnknown> other;
        if (FAILED(form->GetFormMaster(masterId, other.Put())) || !other)
            continue;
        const auto model = QueryAs<IExpenseMaster>(other);
        const auto fits = QueryAs<IHiddenResource2>(other);
        const auto table = QueryAs<CQVKMaster>(other);
        HiddenResourceMap* hidden = model ? model->GetHiddenResourceMap() : nullptr;
        TaskArray<int32_t> lineIds;
        if (!fits || !table || !hidden || FAILED(table->GetLineIds(lineIds.Put())))
            continue;
        for (const int32_t lineId : lineIds) {
            ComPtr<IFormLine> line;
            LINE_TYPE_KEY key{};
            if (FAILED(table->GetLine(lineId, line.Put())) || !line || FAILED(line->GetLineType(&key)) ||
                !model->IsExpenseLine(key.iTypeID))
                continue;
            const auto entries = hidden->find(lineId);
            if (entries == hidden->end())
                AddCarriedEntries(*hidden, lineId, line.Get(), carried);
            else
                UpdateCarriedEntries(entries->second, line.Get(), *fits, carried);
        }
    }
}

/// Fills the template with the edited material, for the form to put in place of the same material elsewhere;
/// its texts are those of the edited record, which kept what the dialog left untouched. False when the
/// template refuses the status or a value.
bool FillMaterialTemplate(IMaterialTemplate& pattern, const CNewMaterial& dialog,
                          const EXPENSE_MATERIAL& edited)
{
    return pattern.SetStatus(dialog.m_fUsed) == S_OK &&
           SUCCEEDED(pattern.SetCode(MakeHostText(TextOf(edited.wcCode)).Get())) &&
           SUCCEEDED(pattern.SetName(MakeHostText(TextOf(edited.wcName)).Get())) &&
           SUCCEEDED(pattern.SetUnit(MakeHostText(TextOf(edited.wcUnit)).Get())) &&
           SUCCEEDED(pattern.SetPrice(dialog.m_dblPrice)) &&
           SUCCEEDED(pattern.SetBuyPrice(dialog.m_dblBuyPrice)) &&
           SUCCEEDED(pattern.SetFlags(dialog.m_iOldDBID)) &&
           SUCCEEDED(pattern.SetBaseCode(MakeHostTextA(dialog.m_strBaseCode).Get())) &&
           SUCCEEDED(pattern.SetBlockValue(dialog.m_dblComponent));
}

template <class Record>
void TakeTexts(Record& record, const CNewResource& dialog)
{
    TakeShownText(record.wcCode, dialog.m_strCode);
    TakeShownText(record.wcName, dialog.m_strName);
    TakeShownText(record.wcUnit, dialog.m_strUnit);
    record.dblRate = dialog.m_dblRate;
    record.dblPrice = dialog.m_dblPrice;
}

template <class Record>
void ShowTexts(CNewResource& dialog, const Record& record)
{
    dialog.m_strCode = ToAnsi(TextOf(record.wcCode));
    dialog.m_strName = ToAnsi(TextOf(record.wcName));
    dialog.m_strUnit = ToAnsi(TextOf(record.wcUnit));
    dialog.m_wideCode = TextOf(record.wcCode);
    dialog.m_wideName = TextOf(record.wcName);
    dialog.m_wideUnit = TextOf(record.wcUnit);
    dialog.m_dblRate = record.dblRate;
    dialog.m_dblPrice = record.dblPrice;
}

} // namespace

HRESULT CResourceAccess::AddLabour(int rateLineId, int noWorkers, int noMachinists)
{
    return ResourceOperation([&]() -> HRESULT {
        CNewLabour dialog;
        dialog.m_bWorkersSelectable = noWorkers == 0;
        dialog.m_bMachinistsSelectable = noMachinists == 0;
        dialog.m_dblQuantity = 0.0;
        dialog.m_dblGrade = 1.0;
        // With neither kind selectable the dialog sets none, and there is nothing to add.
        if (dialog.DoModal() != IDOK || dialog.m_iKind == LabourKindNone)
            return S_FALSE;
        const bool workers = dialog.m_iKind == LabourKindWorkers;
        const LabourTexts& texts = workers ? kWorkers : kMachinists;
        LabourCost labour{};
        CopyText(labour.wcCode, WideView(texts.code));
        CopyText(labour.wcName, WideView(texts.name));
        CopyText(labour.wcUnit, WideView(kLabourHoursUnit));
        labour.dblCost = dialog.m_dblQuantity;
        labour.dblAverageGrade = workers ? dialog.m_dblGrade : kMachinistsDefaultGrade;
        const OpenRate rate = Open(m_master, rateLineId);
        if (!rate)
            return S_FALSE;
        // Workers come first in the list, machinists last.
        const int32_t index = workers ? 0 : -1;
        LabourCost* found = nullptr;
        bool applied = false;
        if (m_master.MasterKind() != kAlwaysAddLabourKind && rate.data->FindLabour(&labour, &found) == S_OK &&
            found) {
            labour.iPos = found->iPos;
            // The quantity and grade are what the user gave; the price of an hour stays the rate's.
            labour.dblPrice = found->dblPrice;
            applied = m_master.ChangeExpenseLabour(rateLineId, &labour, true);
        } else {
            applied = m_master.AddExpenseLabour(rateLineId, &labour, index, true, nullptr) >= 0;
        }
        // As for machines and materials, labour that the line did not take is not reported as added.
        return applied ? S_OK : S_FALSE;
    });
}

HRESULT CResourceAccess::EditLabour(int rateLineId, int position)
{
    return ResourceOperation([&]() -> HRESULT {
        const OpenRate rate = Open(m_master, rateLineId);
        LabourCost* stored = nullptr;
        if (!rate || FAILED(rate.data->GetLabour(position, &stored)) || !stored)
            return S_FALSE;
        LabourCost labour = *stored;
        const bool machinists = TextOf(labour.wcCode) == WideView(kMachinists.code);
        CNewLabour dialog;
        dialog.m_bWorkersSelectable = !machinists;
        dialog.m_bMachinistsSelectable = machinists;
        dialog.m_iKind = machinists ? LabourKindMachinists : LabourKindWorkers;
        dialog.m_dblQuantity = labour.dblCost;
        dialog.m_dblGrade = labour.dblAverageGrade;
        if (dialog.DoModal() != IDOK)
            return S_FALSE;
        labour.dblCost = dialog.m_dblQuantity;
        labour.dblAverageGrade = dialog.m_dblGrade;
        // As for an addition, labour that the rate no longer holds is not reported as changed.
        if (!m_master.ChangeExpenseLabour(rateLineId, &labour, true))
            return S_FALSE;
        const ComPtr<IExpenseMasterPI> pi = QueryAs<IExpenseMasterPI>(static_cast<CQVKMaster*>(&m_master));
        if (pi && pi->GetPIMode()) {
            // The prices of the indices follow labour only when the mode is entered again.
            pi->SetPIMode(0);
            pi->SetPIMode(1);
        }
        return S_OK;
    });
}

HRESULT CResourceAccess::AddMachine(int rateLineId)
{
    return ResourceOperation([&]() -> HRESULT {
        CNewMachine dialog(&m_master, nullptr);
        if (dialog.DoModal() != IDOK)
            return S_FALSE;
        EXPENSE_MACHINE machine{};
        TakeTexts(machine, dialog);
        const int32_t position = m_master.AddExpenseMachine(rateLineId, &machine, -1, true, nullptr);
        // A machine that the rate refused has no number to remember it by.
        if (position < 0)
            return S_FALSE;
        RecordNewResource(m_master, rateLineId, position, RecordType::Machine, dialog);
        if (HasProperty(m_master, Property::ShowMachinistGrade)) {
            double wage = dialog.m_dblMachSalary;
            m_master.UpdateLineResourceEntry(rateLineId, position, dialog.m_strCode.c_str(), &wage, true);
        }
        return S_OK;
    });
}

HRESULT CResourceAccess::AddMaterial(int rateLineId)
{
    return ResourceOperation([&]() -> HRESULT {
        CNewMaterial dialog(&m_master, CNewMaterial::kNewMode, nullptr, nullptr);
        dialog.m_fUsed = UM_USED;
        if (dialog.DoModal() != IDOK)
            return S_FALSE;
        EXPENSE_MATERIAL material{};
        TakeTexts(material, dialog);
        material.iOldDBID = dialog.m_iOldDBID;
        material.fUsed = dialog.m_fUsed;
        const int32_t position = m_master.AddExpenseMaterial(rateLineId, &material, -1, true, nullptr);
        if (position < 0)
            return S_FALSE;
        RecordNewResource(m_master, rateLineId, position, RecordType::Material, dialog);
        return S_OK;
    });
}

HRESULT CResourceAccess::EditMachine(int rateLineId, int position)
{
    return ResourceOperation([&]() -> HRESULT {
        const OpenRate rate = Open(m_master, rateLineId);
        EXPENSE_MACHINE* stored = nullptr;
        if (!rate || FAILED(rate.data->GetMachine(position, &stored)) || !stored)
            return S_FALSE;
        const EXPENSE_MACHINE original = *stored;
        const CResourceRecord shown = FindMaterialLine(m_master, rateLineId, original);
        const EXP_MACHINE2* line = shown.As<EXP_MACHINE2>();
        const std::string code = ToAnsi(TextOf(original.wcCode));
        double wage = 0.0;
        if (line)
            wage = line->dblMachSalary;
        else
            m_master.UpdateLineResourceEntry(rateLineId, original.iPos, code.c_str(), &wage, false);

        CNewMachine dialog(&m_master, rate.line.Get());
        dialog.m_bEditMode = true;
        if (line)
            ShowTexts(dialog, *line);
        else
            ShowTexts(dialog, original);
        dialog.m_dblMachSalary = wage;
        if (dialog.DoModal() != IDOK)
            return S_FALSE;

        EXP_MACHINE2 machine{};
        if (line)
            machine = *line;
        else
            std::memcpy(static_cast<EXPENSE_MACHINE*>(&machine), &original, sizeof original);
        TakeTexts(machine, dialog);
        const bool byAverageGrade =
            HasProperty(m_master, Property::MachinistSalaryByAverageGrade) &&
            GetMasterPropertyInt(&m_master, Property::MachinistSalaryByAverageGrade) == 0;
        const bool showsGrade = HasProperty(m_master, Property::ShowMachinistGrade);
        if (byAverageGrade || showsGrade)
            machine.dblMachSalary = dialog.m_dblMachSalary;
        // A machine that the rate no longer holds keeps no wage and no hidden resource.
        if (!m_master.ChangeExpenseMachine(rateLineId, &machine, true))
            return S_FALSE;
        if (!line && byAverageGrade)
            SetMachineAuxValue(m_master.ResourceState(), rateLineId, original.iPos, code.c_str(),
                               dialog.m_dblMachSalary);
        const bool isRate = IsRate(m_master, rateLineId);
        if (showsGrade && isRate) {
            RemoveHiddenResourceValue(m_master.ResourceState(), rateLineId, machine.iPos);
            const std::string newCode = ToAnsi(TextOf(machine.wcCode));
            double salary = machine.dblMachSalary;
            m_master.UpdateLineResourceEntry(rateLineId, machine.iPos, newCode.c_str(), &salary, true);
        }
        // Coefficient lines and additional sums hold a rate's record as well, but keep no hidden resources.
        if (isRate)
            RecordEditedResource(m_master, rateLineId, machine.iPos, RecordType::Machine,
                                 TextOf(machine.wcCode), dialog);
        return S_OK;
    });
}

HRESULT CResourceAccess::EditMaterial(int rateLineId, int position)
{
    // The edits applied before a failure stay; the host learns only that the whole did not succeed.
    return ResourceOperation([&]() -> HRESULT {
        const OpenRate rate = Open(m_master, rateLineId);
        EXPENSE_MATERIAL* stored = nullptr;
        if (!rate || FAILED(rate.data->GetMaterial(position, &stored)) || !stored)
            return S_FALSE;
        EXPENSE_MATERIAL material = *stored;
        ComPtr<IMaterialTemplate> pattern;
        m_master.CreateMaterialTemplate(rate.line.Get(), position, pattern.Put());
        CNewMaterial dialog(&m_master, CNewMaterial::kEditMode, rate.line.Get(), pattern.Get());
        ShowTexts(dialog, material);
        dialog.m_dblBuyPrice = material.dblBuyPrice;
        dialog.m_fUsed = material.fUsed;
        dialog.m_iOldDBID = material.iOldDBID;
        dialog.m_bCheckResourceChangeMode = CheckResourceChangeMode(m_master);
        if (dialog.DoModal() != IDOK)
            return S_FALSE;
        const EXPENSE_MATERIAL original = material;
        TakeTexts(material, dialog);
        material.fUsed = dialog.m_fUsed;
        material.iOldDBID = dialog.m_iOldDBID;
        material.dblBuyPrice = dialog.m_dblBuyPrice;
        // Nor is an edit that this rate did not take carried over to the other tables.
        if (!m_master.ChangeExpenseMaterialByIndex(rateLineId, &material, true, false, nullptr))
            return S_FALSE;
        EditedResource edited;
        ClearResourceEntry(edited.entry);
        if (IsRate(m_master, rateLineId))
            edited = RecordEditedResource(m_master, rateLineId, material.iPos, RecordType::Material,
                                          TextOf(material.wcCode), dialog);
        if (!dialog.m_bRestrictStatus)
            return S_OK;
        CarryMaterialToMasters(m_master,
                               {std::wstring(TextOf(original.wcCode)), std::wstring(TextOf(material.wcCode)),
                                ToWide(dialog.m_strBaseName), edited, original, pattern.Get()});
        IHostForm* form = m_master.GetFormA();
        if (!pattern || !FillMaterialTemplate(*pattern.Get(), dialog, material) || !form ||
            FAILED(form->ReplaceMaterials(pattern.Get())))
            return S_FALSE;
        return S_OK;
    });
}

HRESULT CResourceAccess::DeleteExpenseResource(int rateLineId, int position, int kind)
{
    return ResourceOperation([&]() -> HRESULT {
        // A kind of resource that the rate does not have is nothing to delete; a resource that could not be
        // deleted is not reported as deleted.
        bool deleted = true;
        switch (kind) {
        case 0:
            deleted = m_master.DeleteExpenseLabour(rateLineId, position, true);
            break;
        case 1:
            deleted = m_master.DeleteExpenseMachine(rateLineId, position, true);
            break;
        case 2:
            deleted = m_master.DeleteExpenseMaterial(rateLineId, position, true);
            break;
        default:
            break;
        }
        return deleted ? S_OK : S_FALSE;
    });
}
