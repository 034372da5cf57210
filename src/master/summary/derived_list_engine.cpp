#include "master/summary/derived_list_engine.h"

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_text.h"
#include "common/line_items.h"
#include "common/named_entries.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/jobkind_interfaces.h"
#include "host/line_kinds.h"
#include "lineobjects/line_records.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/lines/line_fields.h"
#include "master/expense/line_kinds.h"
#include "master/resources/stand_alone_lines.h"
#include "master/summary/statement_source.h"

#include <combaseapi.h>

#include <cstring>
#include <cwchar>

namespace {

constexpr int kItemKinds = 6;
/// The unmatched lines get their second chance in this order of kinds.
constexpr int kSecondChanceOrder[] = {DerivedKind::Transport, DerivedKind::Material, DerivedKind::Loading,
                                      DerivedKind::Unloading, DerivedKind::Machine,  DerivedKind::Rate};

std::wstring BucketKey(int kind, const std::wstring& code)
{
    return std::to_wstring(kind) + L'|' + code;
}

std::size_t ItemRecordSize(int kind)
{
    return kind == DerivedKind::Machine ? sizeof(EXP_MACHINE2) : sizeof(EXP_MATERIAL2);
}

/// The name field of the record of the kind, with its size in characters; null without a record.
wchar_t* ItemName(_EXTENDED_DATA* data, int kind, std::size_t* size)
{
    if (!data)
        return nullptr;
    if (kind == DerivedKind::Rate) {
        if (data->iType != RecordType::Expense)
            return nullptr;
        *size = std::size(data->Expense.wcName);
        return data->Expense.wcName;
    }
    if (kind == DerivedKind::Machine) {
        auto* machine = static_cast<EXP_MACHINE2*>(BlockRecordOf(data, sizeof(EXP_MACHINE2)));
        *size = std::size(EXPENSE_MACHINE{}.wcName);
        return machine ? machine->wcName : nullptr;
    }
    auto* material = static_cast<EXP_MATERIAL2*>(BlockRecordOf(data, sizeof(EXP_MATERIAL2)));
    *size = std::size(EXPENSE_MATERIAL{}.wcName);
    return material ? material->wcName : nullptr;
}

std::wstring NameOf(_EXTENDED_DATA* data, int kind)
{
    std::size_t size = 0;
    const wchar_t* name = ItemName(data, kind, &size);
    return name ? std::wstring(name, wcsnlen(name, size)) : std::wstring();
}

std::wstring QuantityText(double quantity)
{
    constexpr int kDecimals = 6;
    const std::wstring text = ToWide(FormatNumberTrimmed(quantity, kDecimals));
    return text.empty() ? L"0" : text;
}

/// The identity test of a line of the kind against the items. Null data gives a predicate that finds
/// nothing.
DefectExpCodeAndNameCompare2 MakeItemPredicate(IFormLine& line, int kind, bool compareFactors, bool allTypes,
                                               bool exactNames)
{
    _EXTENDED_DATA* data = line.GetData();
    int32_t definer = 0;
    line.GetDefiner(&definer);
    JOBKIND_RECORD indexing;
    JOBKIND_RECORD indirect;
    ReadJobKinds(QueryAs<IJobKindData>(&line).Get(), indexing, indirect);
    if (kind == DerivedKind::Rate) {
        const SINGLE_EXPENSE rate =
            data && data->iType == RecordType::Expense ? data->Expense : SINGLE_EXPENSE{};
        return DefectExpCodeAndNameCompare2(rate, QueryCoefficientList(&line).Get(), definer, compareFactors,
                                            allTypes, indexing, indirect, kind, line.GetCalcFlags(),
                                            exactNames);
    }
    if (kind == DerivedKind::Machine) {
        const auto* machine = static_cast<const EXP_MACHINE2*>(BlockRecordOf(data, sizeof(EXP_MACHINE2)));
        return DefectExpCodeAndNameCompare2(machine ? *machine : EXP_MACHINE2{}, definer, indexing, indirect,
                                            kind, exactNames);
    }
    const auto* material = static_cast<const EXP_MATERIAL2*>(BlockRecordOf(data, sizeof(EXP_MATERIAL2)));
    return DefectExpCodeAndNameCompare2(material ? *material : EXP_MATERIAL2{}, definer, indexing, indirect,
                                        kind, exactNames);
}

/// An item made from its first source line.
DERIVED_LIST_ITEM MakeDerivedItem(IFormLine& line, int kind, std::wstring annotation, bool withFactors)
{
    int32_t definer = 0;
    line.GetDefiner(&definer);
    JOBKIND_RECORD indexing;
    JOBKIND_RECORD indirect;
    ReadJobKinds(QueryAs<IJobKindData>(&line).Get(), indexing, indirect);
    ComPtr<IHostText> workType;
    line.GetWorkTypeText(workType.Put());
    const wchar_t* workText = workType ? workType->GetTextW() : nullptr;
    return DERIVED_LIST_ITEM(&line, line.GetData(), std::move(annotation),
                             withFactors ? QueryCoefficientList(&line).Get() : nullptr, definer, indexing,
                             indirect, ToAnsi(WideView(workText ? workText : L"")), kind);
}

/// The kind of one of the master's own lines; -1 for a line of no listed kind.
int OwnItemKindOf(IExpenseMaster& model, IFormLine& line)
{
    const int type = GetLineType(&line);
    if (model.IsExpenseLine(type))
        return DerivedKind::Rate;
    if (model.IsTransportLine(type))
        return DerivedKind::Transport;
    if (model.IsLoadingLine(&line))
        return DerivedKind::Loading;
    if (model.IsUnloadingLine(&line))
        return DerivedKind::Unloading;
    if (model.IsMaterialLine(type))
        return DerivedKind::Material;
    if (model.IsMachineLine(type))
        return DerivedKind::Machine;
    return -1;
}

/// The line-type key of a new line of the kind; `alternative` for the masters that number transport and
/// loading lines apart.
LINE_TYPE_KEY ItemLineKey(CExpenseMaster& master, int kind, bool alternative)
{
    const int32_t base = master.LineTypes().base;
    switch (kind) {
    case DerivedKind::Material:
        return {base + LT_MATERIAL, 0, 0};
    case DerivedKind::Machine:
        return {base + LT_MACHINE, 0, 0};
    case DerivedKind::Loading:
    case DerivedKind::Unloading:
        return {base + (alternative ? LT_LOAD_UNLOAD_ALTERNATIVE : LT_LOAD_UNLOAD), 0,
                kind == DerivedKind::Unloading ? 1 : 0};
    case DerivedKind::Transport:
        return {base + (alternative ? LT_TRANSPORT_ALTERNATIVE : LT_TRANSPORT), 0, 0};
    default:
        return {base + LT_EXPENSE, 0, 0};
    }
}

/// Makes the three resource arrays of `to` those of `from`: entries copied in place when the counts agree
/// and both arrays are there, else `to`'s array replaced by a copy.
void WriteResourcesBack(const SINGLE_EXPENSE& from, SINGLE_EXPENSE& to)
{
    const auto copy = [](int count, const _EXTENDED_DATA* entries, int& targetCount,
                         _EXTENDED_DATA*& target) {
        const std::size_t bytes = sizeof(_EXTENDED_DATA) * static_cast<std::size_t>(count > 0 ? count : 0);
        if (count == targetCount && entries && target) {
            std::memcpy(target, entries, bytes);
            return;
        }
        CoTaskMemFree(target);
        target = nullptr;
        targetCount = 0;
        if (bytes == 0 || !entries)
            return;
        target = static_cast<_EXTENDED_DATA*>(CoTaskMemAlloc(bytes));
        if (!target)
            return;
        std::memcpy(target, entries, bytes);
        targetCount = count;
    };
    copy(from.iMaterialCount, from.pMaterials, to.iMaterialCount, to.pMaterials);
    copy(from.iMachineCount, from.pMachines, to.iMachineCount, to.pMachines);
    copy(from.iLabourCount, from.pLabourCosts, to.iLabourCount, to.pLabourCosts);
}

void SetupItemLine(CExpenseMaster& master, IFormLine& line, int kind, bool alternative)
{
    switch (kind) {
    case DerivedKind::Rate:
        master.SetupExpenseLine(&line);
        break;
    case DerivedKind::Material:
        master.SetupMaterialLine(&line);
        break;
    case DerivedKind::Machine:
        master.SetupMachineLine(&line);
        break;
    case DerivedKind::Transport:
        alternative ? master.SetupTransportLine2(&line) : master.SetupTransportLine(&line);
        break;
    default:
        // The hook of the alternative loading and unloading type.
        alternative ? master.SetupUnloadingLine(&line) : master.SetupLoadingLine(&line);
        break;
    }
}

void NotifyMissingJobKinds(CExpenseMaster& master, IFormLine& line, const DERIVED_LIST_ITEM& item)
{
    if (item.indexing.iID == -1)
        master.NotifyDocument(Notice::IndexingJobKindChanged, &line, -1);
    if (item.indirect.iID == -1)
        master.NotifyDocument(Notice::IndirectJobKindChanged, &line, -1);
}

} // namespace

bool IsListLineKind(CExpenseMaster& master, int32_t kind)
{
    return master.LineKinds().Row(kind).keptBeforeListLines;
}

std::wstring ItemCode(const _EXTENDED_DATA* data, int kind)
{
    if (!data)
        return {};
    if (kind == DerivedKind::Rate)
        return data->iType == RecordType::Expense
                   ? std::wstring(data->Expense.wcCode,
                                  wcsnlen(data->Expense.wcCode, std::size(data->Expense.wcCode)))
                   : std::wstring();
    if (kind == DerivedKind::Machine) {
        const auto* machine = static_cast<const EXP_MACHINE2*>(BlockRecordOf(data, sizeof(EXP_MACHINE2)));
        return machine ? std::wstring(machine->wcCode, wcsnlen(machine->wcCode, std::size(machine->wcCode)))
                       : std::wstring();
    }
    const auto* material = static_cast<const EXP_MATERIAL2*>(BlockRecordOf(data, sizeof(EXP_MATERIAL2)));
    return material ? std::wstring(material->wcCode, wcsnlen(material->wcCode, std::size(material->wcCode)))
                    : std::wstring();
}

double* ItemQuantity(_EXTENDED_DATA* data, int kind)
{
    if (!data)
        return nullptr;
    if (kind == DerivedKind::Rate)
        return data->iType == RecordType::Expense ? &data->Expense.dblQuantity : nullptr;
    if (kind == DerivedKind::Machine) {
        auto* machine = static_cast<EXP_MACHINE2*>(BlockRecordOf(data, sizeof(EXP_MACHINE2)));
        return machine ? &machine->dblQuantity : nullptr;
    }
    auto* material = static_cast<EXP_MATERIAL2*>(BlockRecordOf(data, sizeof(EXP_MATERIAL2)));
    return material ? &material->dblQuantity : nullptr;
}

CDerivedList::CDerivedList(CExpenseMaster& master, const DERIVED_LIST_SETTINGS& settings)
    : m_master(master), m_settings(settings)
{
    const auto factors = QueryAs<IFactorsKZList>(static_cast<CQVKMaster*>(&master));
    m_allTypes = factors && factors->Reserved5() == 0;
}

bool CDerivedList::MakesLineFor(const DERIVED_LIST_ITEM&, const LINE_TYPE_KEY&)
{
    return true;
}

void CDerivedList::PrepareNewRate(const DERIVED_LIST_ITEM&, IFormLine&) {}

DERIVED_LIST_ITEM* CDerivedList::Find(const DefectExpCodeAndNameCompare2& same)
{
    return m_items.Find(BucketKey(same.Kind(), same.Code()), same);
}

DERIVED_LIST_ITEM* CDerivedList::FindByCode(int kind, const std::wstring& code)
{
    if (!m_settings.bracketedCodes || kind == DerivedKind::Rate)
        return m_items.Find(BucketKey(kind, code),
                            [](const DERIVED_LIST_ITEM& item) { return item.data != nullptr; });
    // The first item whose code is the same without brackets, from the buckets of every bracketed form.
    const std::wstring bare(WithoutBrackets(code));
    const auto sameBare = [&](const DERIVED_LIST_ITEM& item) {
        return item.data != nullptr &&
               MatchesNamedNode({.kind = kind, .name = ItemCode(item.data.get(), kind)}, kind, code,
                                kNamesWithoutBrackets);
    };
    DERIVED_LIST_ITEM* first = nullptr;
    for (const std::wstring& form : {bare, L"[" + bare, bare + L"]", L"[" + bare + L"]"}) {
        DERIVED_LIST_ITEM* item = m_items.Find(BucketKey(kind, form), sameBare);
        if (item && (!first || item < first))
            first = item;
    }
    return first;
}

void CDerivedList::GatherLine(IFormLine& line, int kind, const std::wstring& number)
{
    _EXTENDED_DATA* data = line.GetData();
    const double* quantity = ItemQuantity(data, kind);
    if (!quantity || (!m_settings.takeEmptyCodes && ItemCode(data, kind).empty()))
        return;
    const std::wstring text = QuantityText(*quantity);
    if (DERIVED_LIST_ITEM* item = Find(MakeItemPredicate(line, kind, m_settings.compareFactors, m_allTypes,
                                                         m_settings.exactGatherNames))) {
        *ItemQuantity(item->data.get(), kind) += *quantity;
        item->annotation += L" + " + number + L"/" + text;
        return;
    }
    const bool withFactors = kind == DerivedKind::Rate || m_settings.factorsOfEveryKind;
    DERIVED_LIST_ITEM item = MakeDerivedItem(line, kind, number + L"/" + text, withFactors);
    const std::wstring key = BucketKey(kind, ItemCode(item.data.get(), kind));
    m_items.Add(key, std::move(item));
}

void CDerivedList::Annotate()
{
    for (DERIVED_LIST_ITEM& item : m_items.Entries()) {
        std::size_t size = 0;
        wchar_t* name = ItemName(item.data.get(), item.kind, &size);
        if (!name || item.annotation.empty())
            continue;
        const std::wstring plain(name, wcsnlen(name, size));
        item.text = ToAnsi(WideView(plain));
        // Composed in UTF-16, so that no character of the name or the row numbers is lost.
        CopyText(std::span<wchar_t>(name, size), WideView(plain + L" (" + item.annotation + L")"));
    }
}

void CDerivedList::Run()
{
    const bool complete = Gather();
    Annotate();
    const auto model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&m_master));
    if (!model)
        return;

    int32_t anchor = -1;
    std::vector<int32_t> unmatched[kItemKinds];
    for (const LineEntry& entry : m_master.Lines()) {
        IFormLine& line = *entry.line.Get();
        if (const int kind = OwnItemKindOf(*model.Get(), line); kind >= 0) {
            if (!ItemQuantity(line.GetData(), kind))
                continue; // a line of an unexpected shape is left alone
            const bool compareFactors = kind == DerivedKind::Rate && m_settings.compareFactors;
            if (DERIVED_LIST_ITEM* item =
                    Find(MakeItemPredicate(line, kind, compareFactors, m_allTypes, false)))
                Match(line, *item);
            else
                unmatched[kind].push_back(entry.id);
        }
        if (anchor == -1 && !IsListLineKind(m_master, m_master.KindOf(GetLineType(&line))))
            anchor = entry.id;
    }
    if (m_settings.hostInsertPoint)
        if (const int32_t insertPoint = GetHostInsertPoint(m_master); insertPoint != -1)
            anchor = insertPoint;

    std::vector<int32_t> removals;
    for (const int kind : kSecondChanceOrder)
        for (const int32_t id : unmatched[kind])
            SecondChance(id, kind, removals);

    const bool alternative = UsesAlternativeLineTypes(m_master);
    for (DERIVED_LIST_ITEM& item : m_items.Entries())
        if (!m_items.IsTaken(item))
            Create(item, anchor, alternative);

    // A source master that could not be read would have its lines look gone: nothing is removed then.
    if (complete)
        HandLinesToFormForRemoval(m_master, removals);
}

void CDerivedList::TakeRecord(IFormLine& line, const DERIVED_LIST_ITEM& item)
{
    using lineobjects::RecordKind;
    using lineobjects::SetLineExpenseData;
    const int kind = item.kind;
    const std::size_t size = ItemRecordSize(kind);
    const void* record = kind == DerivedKind::Rate ? nullptr : BlockRecordOf(item.data.get(), size);
    if (m_settings.keepOwnIdentity) {
        if (kind == DerivedKind::Rate)
            SetLineExpenseData(&line, item.data.get(), RecordKind::Line);
        else if (kind == DerivedKind::Machine)
            SetLineExpenseData(&line, static_cast<const EXP_MACHINE2*>(record));
        else
            SetLineExpenseData(&line, static_cast<const EXP_MATERIAL2*>(record));
    } else if (kind == DerivedKind::Rate) {
        line.SetData(item.data.get());
    } else {
        std::memcpy(BlockRecordOf(line.GetData(), size), record, size);
    }
}

void CDerivedList::CopyFactors(IFormLine& line, const DERIVED_LIST_ITEM& item)
{
    if (!m_settings.compareFactors)
        return;
    const auto own = QueryCoefficientList(&line);
    if (own && item.coefficients &&
        !AreFactorListsEqualIgnoringTypes(item.coefficients.Get(), own.Get(), m_allTypes))
        CopyLineFactors(item.coefficients.Get(), own.Get(), m_allTypes);
    line.SetDefiner(item.definer);
    // The state bits are part of what makes the line its item's position: without them a line made or
    // paired again here would never be matched by its position on the next run.
    SyncLineStateFlags(item.line.Get(), &line);
}

void CDerivedList::GiveJobKinds(IFormLine& line, const DERIVED_LIST_ITEM& item)
{
    const auto source = QueryAs<IJobKindData>(item.line.Get());
    m_master.AssignIndexingJobKind(&line, item.indexing, source.Get(), true);
    m_master.AssignIndirectJobKind(&line, item.indirect, source.Get(), true);
}

void CDerivedList::SetResourceFlags(IFormLine& line, int kind)
{
    if (kind == DerivedKind::Transport)
        line.SetCalcFlags(0, static_cast<uint32_t>(m_master.Options().transportDefault));
    else if (kind == DerivedKind::Loading || kind == DerivedKind::Unloading)
        line.SetCalcFlags(0, static_cast<uint32_t>(LoadUnloadBits(m_master, kind == DerivedKind::Loading)));
}

void CDerivedList::Refresh(IFormLine& line, const DERIVED_LIST_ITEM& item)
{
    SyncLineStateFlags(item.line.Get(), &line);
    m_master.CopyLineAdditionalData(item.line.Get(), &line);
    SetLineItemChangeText(&line, AnsiView(item.text));
}

void CDerivedList::Match(IFormLine& line, DERIVED_LIST_ITEM& item)
{
    m_items.Take(item);
    const int kind = item.kind;
    *ItemQuantity(line.GetData(), kind) = *ItemQuantity(item.data.get(), kind);
    if (m_settings.refreshTakenLines) {
        std::size_t size = 0;
        if (wchar_t* name = ItemName(line.GetData(), kind, &size))
            CopyText(std::span<wchar_t>(name, size), WideView(NameOf(item.data.get(), kind)));
    }
    if (kind == DerivedKind::Rate) {
        CopyFactors(line, item);
        GiveJobKinds(line, item);
        // The source line takes the resources the list has.
        _EXTENDED_DATA* source = item.line->GetData();
        if (source && source->iType == RecordType::Expense)
            WriteResourcesBack(line.GetData()->Expense, source->Expense);
    } else {
        line.SetDefiner(item.definer);
        GiveJobKinds(line, item);
        // The source line takes the price the list has.
        const std::size_t size = ItemRecordSize(kind);
        void* own = BlockRecordOf(line.GetData(), size);
        void* source = BlockRecordOf(item.line->GetData(), size);
        if (own && source) {
            if (kind == DerivedKind::Machine)
                static_cast<EXP_MACHINE2*>(source)->dblPrice = static_cast<EXP_MACHINE2*>(own)->dblPrice;
            else
                static_cast<EXP_MATERIAL2*>(source)->dblPrice = static_cast<EXP_MATERIAL2*>(own)->dblPrice;
        }
    }
    if (m_settings.refreshTakenLines)
        Refresh(line, item);
}

void CDerivedList::SecondChance(int32_t id, int kind, std::vector<int32_t>& removals)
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
        GiveJobKinds(line, *item);
        line.SetWorkTypeText(MakeHostTextA(item->workType).Get());
        TakeRecord(line, *item);
        if (m_settings.refreshTakenLines) {
            Refresh(line, *item);
            m_master.SetupExpenseLine(&line);
        }
        return;
    }
    TakeRecord(line, *item);
    GiveJobKinds(line, *item);
    line.SetDefiner(item->definer);
    line.SetWorkTypeText(MakeHostTextA(item->workType).Get());
    // The state bits of the source line come first: the master's flags for the kind are set over them.
    if (m_settings.refreshTakenLines) {
        Refresh(line, *item);
    } else if (kind == DerivedKind::Loading || kind == DerivedKind::Unloading) {
        SyncLineStateFlags(item->line.Get(), &line);
        if (kind == DerivedKind::Unloading)
            m_master.CopyLineAdditionalData(item->line.Get(), &line);
    }
    SetResourceFlags(line, kind);
}

void CDerivedList::Create(DERIVED_LIST_ITEM& item, int32_t anchor, bool alternative)
{
    const int kind = item.kind;
    m_items.Take(item);
    const LINE_TYPE_KEY key = ItemLineKey(m_master, kind, alternative);
    if (!MakesLineFor(item, key))
        return;
    // The host may refuse the line: the item then waits for the next run.
    const ComPtr<IFormLine> created = NewLine(&m_master, anchor, key, CreateMode::Filled);
    if (!created)
        return;
    IFormLine& line = *created.Get();
    if (kind == DerivedKind::Rate) {
        PrepareNewRate(item, line);
        line.SetData(item.data.get());
        CopyFactors(line, item);
        GiveJobKinds(line, item);
        if (m_settings.refreshTakenLines)
            Refresh(line, item);
        NotifyMissingJobKinds(m_master, line, item);
        line.SetWorkTypeText(MakeHostTextA(item.workType).Get());
        m_master.SetupExpenseLine(&line);
        return;
    }
    const std::size_t size = ItemRecordSize(kind);
    const _EXTENDED_DATA data = MakeBlockData(BlockRecordOf(item.data.get(), size), static_cast<int>(size));
    line.SetData(&data);
    line.SetDefiner(item.definer);
    line.SetWorkTypeText(MakeHostTextA(item.workType).Get());
    if (m_settings.refreshTakenLines) {
        SetResourceFlags(line, kind);
        GiveJobKinds(line, item);
        Refresh(line, item);
    } else if (kind == DerivedKind::Loading || kind == DerivedKind::Unloading) {
        // The master's flags for loading and unloading are set over the state bits of the source line.
        GiveJobKinds(line, item);
        SyncLineStateFlags(item.line.Get(), &line);
        SetResourceFlags(line, kind);
        m_master.CopyLineAdditionalData(item.line.Get(), &line);
    } else {
        SetResourceFlags(line, kind);
        if (kind == DerivedKind::Transport)
            SyncLineStateFlags(item.line.Get(), &line);
        GiveJobKinds(line, item);
    }
    NotifyMissingJobKinds(m_master, line, item);
    SetupItemLine(m_master, line, kind, alternative);
}
