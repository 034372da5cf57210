// The lines of a master that follow the defect statement of its document: the statement's lines of the
// master's section, merged by position, with their quantities summed and their names annotated with the rows
// they came from. The master's lines hand their resources or prices back to the statement lines they match.

#include "common/host_objects.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/numbers.h"
#include "host/factor_kz.h"
#include "host/host_ids.h"
#include "host/jobkind_interfaces.h"
#include "host/resource_entry.h"
#include "host/statement_masters.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_fields.h"
#include "master/expense/line_kinds.h"
#include "master/summary/derived_list_engine.h"
#include "master/summary/statement_source.h"
#include "platform/com_error.h"
#include "platform/task_memory.h"

#include <cstring>
#include <cwchar>
#include <map>

namespace {

namespace StatementField {
constexpr int32_t Number = 0;
constexpr int32_t Section = 105;
} // namespace StatementField

constexpr uint32_t kDefaultJobKindOptions = 8770;
constexpr int32_t kFactorsChangedNotice = 38;
constexpr int32_t kTakeEmptyCodes = 0x80;
constexpr uint32_t kBracketedCodes = 0x4;

bool SameFactorLists(const TaskArray<_FACTORKZCALC>& a, const TaskArray<_FACTORKZCALC>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const _FACTORKZCALC& x = a[i];
        const _FACTORKZCALC& y = b[i];
        if (x.iID != y.iID || x.fUsed != y.fUsed || !IsNearlyEqual(x.dblOverhead, y.dblOverhead) ||
            !IsNearlyEqual(x.dblProfit, y.dblProfit) ||
            std::wcsncmp(x.wcCorrectFactor, y.wcCorrectFactor, std::size(x.wcCorrectFactor)) != 0)
            return false;
    }
    return true;
}

/// Takes one list of the source's correction factors when it differs from the master's; true when it did.
bool TakeFactorList(IFactorsKZList& source, IFactorsKZList& own, int baseList)
{
    TaskArray<_FACTORKZCALC> theirs;
    TaskArray<_FACTORKZCALC> ours;
    if (FAILED(source.GetFactors(theirs.Put(), baseList)) || FAILED(own.GetFactors(ours.Put(), baseList)) ||
        SameFactorLists(theirs, ours))
        return false;
    return SUCCEEDED(own.SetFactors(&theirs, baseList));
}

/// A code without the brackets that some bases put around it.
std::wstring WithoutBrackets(std::wstring code)
{
    if (!code.empty() && code.front() == L'[')
        code.erase(0, 1);
    if (!code.empty() && code.back() == L']')
        code.pop_back();
    return code;
}

class CDefectList
{
public:
    CDefectList(CExpenseMaster& master, bool takeFactors, std::wstring section)
        : m_master(master), m_takeFactors(takeFactors), m_section(std::move(section))
    {
        const auto factors = QueryAs<IFactorsKZList>(static_cast<CQVKMaster*>(&master));
        m_allTypes = factors && factors->Reserved5() == 0;
        m_takeEmptyCodes = (master.Compatibility40() & kTakeEmptyCodes) != 0;
        m_bracketedCodes = (master.CompatibilitySwitches().GetActive() & kBracketedCodes) != 0;
    }

    bool Gather(IHostForm& statement)
    {
        std::wstring current = L"-";
        return ForEachStatementLine(
            statement, __uuidof(IDefectMaster), [&](IUnknown& master, IFormLine& line) {
                const auto defects = QueryAs<IDefectMaster>(&master);
                std::wstring number = GetLinePropertyText(&line, StatementField::Number);
                if (defects->IsNumberingLine(&line))
                    current = number;
                if (number.empty())
                    number = current;
                GatherLine(*defects.Get(), line, number);
            });
    }

    void Apply(bool complete)
    {
        for (DERIVED_LIST_ITEM& item : m_items.Items()) {
            std::size_t size = 0;
            if (const wchar_t* name = ItemName(item.data.get(), item.kind, &size))
                item.text = ToAnsi(WideView(std::wstring(name, wcsnlen(name, size))));
        }
        AnnotateItems(m_items.Items());
        const auto model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&m_master));
        if (!model)
            return;

        int32_t anchor = -1;
        std::vector<int32_t> unmatched[6];
        for (const LineEntry& entry : m_master.Lines()) {
            IFormLine& line = *entry.line.Get();
            const int kind = OwnItemKindOf(*model.Get(), line);
            if (kind >= 0) {
                if (!ItemQuantity(line.GetData(), kind))
                    continue;
                if (DERIVED_LIST_ITEM* item = m_items.Find(MakeItemPredicate(
                        line, kind, kind == DerivedKind::Rate && m_takeFactors, m_allTypes, false)))
                    Match(line, *item);
                else
                    unmatched[kind].push_back(entry.id);
            }
            if (anchor == -1 && !IsListLineKind(m_master.KindOf(GetLineType(&line))))
                anchor = entry.id;
        }
        if (const int32_t insertPoint = GetHostInsertPoint(m_master); insertPoint != -1)
            anchor = insertPoint;

        std::vector<int32_t> removals;
        for (const int kind : {DerivedKind::Transport, DerivedKind::Material, DerivedKind::Loading,
                               DerivedKind::Unloading, DerivedKind::Machine, DerivedKind::Rate})
            for (const int32_t id : unmatched[kind])
                SecondChance(id, kind, removals);

        const bool alternative = UsesAlternativeLineTypes(m_master);
        for (DERIVED_LIST_ITEM& item : m_items.Items())
            if (!m_items.IsTaken(item))
                Create(item, anchor, alternative);

        if (complete)
            HandLinesToFormForRemoval(m_master, removals);
    }

private:
    void GatherLine(IDefectMaster& defects, IFormLine& line, const std::wstring& number)
    {
        const bool rate = defects.IsRateType(GetLineType(&line)) != 0;
        const bool machine = defects.IsMachineLine(&line) != 0;
        const bool transport = defects.IsTransportLine(&line) != 0;
        const bool loading = defects.IsLoadingLine(&line) != 0;
        const bool unloading = defects.IsUnloadingLine(&line) != 0;
        const bool material = defects.IsMaterialLine(&line) != 0;
        if (!(rate || machine || transport || loading || unloading || material))
            return;
        const std::wstring section = GetLinePropertyText(&line, StatementField::Section);
        if (section.empty() || section != m_section)
            return;
        _EXTENDED_DATA* data = line.GetData();
        int kind = -1;
        if (rate && data && data->iType == RecordType::Expense)
            kind = DerivedKind::Rate;
        else if (machine && BlockRecordOf(data, sizeof(EXP_MACHINE2)))
            kind = DerivedKind::Machine;
        else if (BlockRecordOf(data, sizeof(EXP_MATERIAL2)))
            kind = transport   ? DerivedKind::Transport
                   : loading   ? DerivedKind::Loading
                   : unloading ? DerivedKind::Unloading
                               : DerivedKind::Material;
        if (kind < 0 || (!m_takeEmptyCodes && ItemCode(data, kind).empty()))
            return;
        const double quantity = *ItemQuantity(data, kind);
        std::wstring text = ToWide(FormatNumberTrimmed(quantity, 6));
        if (text.empty())
            text = L"0";
        if (DERIVED_LIST_ITEM* item =
                m_items.Find(MakeItemPredicate(line, kind, m_takeFactors, m_allTypes, true))) {
            *ItemQuantity(item->data.get(), kind) += quantity;
            item->annotation += L" + " + number + L"/" + text;
            return;
        }
        m_items.Add(MakeDerivedItem(line, kind, number + L"/" + text, true));
    }

    void CopyFactors(IFormLine& line, const DERIVED_LIST_ITEM& item)
    {
        if (m_takeFactors)
            CopyItemFactors(line, item, m_allTypes);
    }

    /// What every line that takes an item takes: the state bits of its source, its job kinds and its name
    /// before the annotation.
    void TakeCommon(IFormLine& line, const DERIVED_LIST_ITEM& item)
    {
        SyncLineStateFlags(item.line.Get(), &line);
        GiveItemJobKinds(m_master, line, item);
        SetLineItemChangeText(&line, AnsiView(item.text));
    }

    void Match(IFormLine& line, DERIVED_LIST_ITEM& item)
    {
        m_items.Take(item);
        const int kind = item.kind;
        *ItemQuantity(line.GetData(), kind) = *ItemQuantity(item.data.get(), kind);
        std::size_t size = 0;
        std::size_t itemSize = 0;
        wchar_t* name = ItemName(line.GetData(), kind, &size);
        const wchar_t* annotated = ItemName(item.data.get(), kind, &itemSize);
        if (name && annotated)
            CopyText(std::span<wchar_t>(name, size),
                     WideView(std::wstring(annotated, wcsnlen(annotated, itemSize))));
        if (kind == DerivedKind::Rate) {
            CopyFactors(line, item);
            _EXTENDED_DATA* source = item.line->GetData();
            TakeCommon(line, item);
            if (source && source->iType == RecordType::Expense)
                WriteResourcesBack(line.GetData()->Expense, source->Expense);
            return;
        }
        const std::size_t recordSize = ItemRecordSize(kind);
        void* own = BlockRecordOf(line.GetData(), recordSize);
        void* source = BlockRecordOf(item.line->GetData(), recordSize);
        if (own && source) {
            if (kind == DerivedKind::Machine)
                static_cast<EXP_MACHINE2*>(source)->dblPrice = static_cast<EXP_MACHINE2*>(own)->dblPrice;
            else
                static_cast<EXP_MATERIAL2*>(source)->dblPrice = static_cast<EXP_MATERIAL2*>(own)->dblPrice;
        }
        line.SetDefiner(item.definer);
        TakeCommon(line, item);
    }

    void SetResourceFlags(IFormLine& line, int kind)
    {
        if (kind == DerivedKind::Transport)
            line.SetCalcFlags(0, static_cast<uint32_t>(m_master.Options().transportDefault));
        else if (kind == DerivedKind::Loading || kind == DerivedKind::Unloading)
            line.SetCalcFlags(0, LoadingLineFlags(m_master, kind));
    }

    DERIVED_LIST_ITEM* FindByCode(int kind, const std::wstring& code)
    {
        if (DERIVED_LIST_ITEM* item = m_items.FindByCode(kind, code))
            return item;
        if (!m_bracketedCodes || kind == DerivedKind::Rate)
            return nullptr;
        const std::wstring bare = WithoutBrackets(code);
        if (DERIVED_LIST_ITEM* item = m_items.FindByCode(kind, bare))
            return item;
        return m_items.FindByCode(kind, L"[" + bare + L"]");
    }

    void SecondChance(int32_t id, int kind, std::vector<int32_t>& removals)
    {
        ComPtr<IFormLine> found;
        if (FAILED(m_master.GetLine(id, found.Put())) || !found ||
            (kind == DerivedKind::Rate && GetLineIndex(found.Get()) == 1)) {
            removals.push_back(id);
            return;
        }
        IFormLine& line = *found.Get();
        if (!ItemQuantity(line.GetData(), kind))
            return;
        DERIVED_LIST_ITEM* item = FindByCode(kind, ItemCode(line.GetData(), kind));
        if (!item) {
            removals.push_back(id);
            return;
        }
        m_items.Take(*item);
        if (kind == DerivedKind::Rate) {
            CopyFactors(line, *item);
            line.SetWorkTypeText(MakeHostTextA(item->workType).Get());
            line.SetData(item->data.get());
            TakeCommon(line, *item);
            m_master.SetupExpenseLine(&line);
            return;
        }
        const std::size_t size = ItemRecordSize(kind);
        std::memcpy(BlockRecordOf(line.GetData(), size), BlockRecordOf(item->data.get(), size), size);
        line.SetDefiner(item->definer);
        line.SetWorkTypeText(MakeHostTextA(item->workType).Get());
        SetResourceFlags(line, kind);
        TakeCommon(line, *item);
    }

    void Create(DERIVED_LIST_ITEM& item, int32_t anchor, bool alternative)
    {
        const int kind = item.kind;
        m_items.Take(item);
        const LINE_TYPE_KEY key = ItemLineKey(m_master, kind, alternative);
        if (!m_master.HasLineType(key))
            return;
        // The host may refuse the line: the item then waits for the next update.
        const ComPtr<IFormLine> created = NewLine(&m_master, anchor, key, 2);
        if (!created)
            return;
        IFormLine& line = *created.Get();
        if (kind == DerivedKind::Rate) {
            AppendHiddenResources(item, line.GetLineID());
            line.SetData(item.data.get());
            CopyFactors(line, item);
            line.SetWorkTypeText(MakeHostTextA(item.workType).Get());
        } else {
            _EXTENDED_DATA data{};
            data.iType = RecordType::Blocks;
            data.Blocks.pBlocks[LineBlock::Record] = BlockRecordOf(item.data.get(), ItemRecordSize(kind));
            data.Blocks.cbBlocks[LineBlock::Record] = static_cast<int>(ItemRecordSize(kind));
            line.SetData(&data);
            line.SetDefiner(item.definer);
            line.SetWorkTypeText(MakeHostTextA(item.workType).Get());
            SetResourceFlags(line, kind);
        }
        TakeCommon(line, item);
        NotifyMissingJobKinds(m_master, line, item);
        SetupItemLine(m_master, line, kind, alternative);
    }

    void AppendHiddenResources(const DERIVED_LIST_ITEM& item, int32_t lineId)
    {
        const auto found = m_sourceMasters.find(item.line->GetMasterID());
        const auto defects =
            found == m_sourceMasters.end() ? nullptr : QueryAs<IDefectMaster>(found->second.Get());
        if (!defects)
            return;
        TaskArray<RESOURCE_ENTRY> entries;
        if (FAILED(defects->GetHiddenResources(item.line->GetLineID(), entries.Put())) || entries.empty())
            return;
        std::vector<RESOURCE_ENTRY>& hidden = m_master.ResourceState().hiddenResources[lineId];
        hidden.insert(hidden.end(), entries.begin(), entries.end());
    }

public:
    /// A statement master by its id, for the hidden resources of its rates.
    void AddSourceMaster(int32_t id, ComPtr<IUnknown> master) { m_sourceMasters[id] = std::move(master); }

private:
    CExpenseMaster& m_master;
    std::map<int32_t, ComPtr<IUnknown>> m_sourceMasters;
    bool m_takeFactors;
    bool m_allTypes = false;
    bool m_takeEmptyCodes = false;
    bool m_bracketedCodes = false;
    std::wstring m_section;
    CDerivedItems m_items;
};

/// The first statement master that offers correction factors lends them, and the statement form its
/// job-kind option word.
void TakeStatementSettings(CExpenseMaster& master, IHostForm& statement, bool allTypes)
{
    CQVKMaster* own = &master;
    TaskArray<int32_t> ids;
    if (SUCCEEDED(statement.GetFormMasterIds(ids.Put()))) {
        for (const int32_t id : ids) {
            ComPtr<IUnknown> object;
            if (FAILED(statement.GetFormMaster(id, object.Put())) || !object)
                continue;
            const auto source = QueryAs<IFactorsKZList>(object.Get());
            const auto target = QueryAs<IFactorsKZList>(own);
            if (!source || !target)
                continue;
            bool changed = TakeFactorList(*source.Get(), *target.Get(), 0);
            const bool baseChanged = TakeFactorList(*source.Get(), *target.Get(), 1);
            changed = changed || (baseChanged && allTypes);
            if (changed)
                master.NotifyDocument(kFactorsChangedNotice, nullptr, 0);
            break;
        }
    }
    const auto jobKinds = QueryAs<IJobKindModule>(own);
    uint32_t options = kDefaultJobKindOptions;
    if (jobKinds)
        jobKinds->GetOptions(&options);
    if (const auto statementJobKinds = QueryAs<IJobKindModule>(&statement)) {
        uint32_t theirs = 0;
        if (SUCCEEDED(statementJobKinds->GetOptions(&theirs)))
            options = theirs;
    }
    if (jobKinds)
        jobKinds->SetOptions(options);
}

} // namespace

void CDerivedListHooks::UpdateDefectList()
{
    CExpenseMaster& master = MasterOf(*this);
    if (GetMasterPropertyInt(&master, Property::ByDefectList) == 0)
        return;
    IHostForm* form = master.GetForm();
    if (!form)
        throw Exception();
    const bool takeFactors = GetFormPropertyInt(form, FormProperty::TakeStatementFactors) != 0 &&
                             GetFormPropertyInt(form, FormProperty::IgnoreStatementFactors) == 0;
    const ComPtr<IHostForm> statement = FindStatementForm(master, kDefectFormType);
    if (!statement)
        return;
    const auto factors = QueryAs<IFactorsKZList>(static_cast<CQVKMaster*>(&master));
    TakeStatementSettings(master, *statement.Get(), factors && factors->Reserved5() == 0);
    const std::optional<std::wstring> section = GetOwnSectionName(master);
    if (!section)
        return;
    CDefectList list(master, takeFactors, *section);
    TaskArray<int32_t> ids;
    if (SUCCEEDED(statement->GetFormMasterIds(ids.Put())))
        for (const int32_t id : ids) {
            ComPtr<IUnknown> object;
            if (SUCCEEDED(statement->GetFormMaster(id, object.Put())) && object)
                list.AddSourceMaster(id, object);
        }
    const bool complete = list.Gather(*statement.Get());
    list.Apply(complete);
}
