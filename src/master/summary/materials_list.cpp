// A materials list: the lines of a master that follow the positions of its section in the estimate on the
// materials source form. Which source lines belong to the section is told by form property 232; with form
// property 231 the materials go to the section named "Материалы" instead of their own.

#include "common/host_objects.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "common/numbers.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/jobkind_interfaces.h"
#include "host/line_kinds.h"
#include "host/statement_masters.h"
#include "master/base/property_values.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_fields.h"
#include "master/expense/line_kinds.h"
#include "master/summary/derived_list_engine.h"
#include "master/summary/statement_source.h"
#include "platform/com_error.h"

#include <combaseapi.h>

#include <cstring>

namespace {

namespace SourceField {
constexpr int32_t Number = 0;
constexpr int32_t Section = 102;
constexpr int32_t SectionLine = 107;
} // namespace SourceField

constexpr wchar_t kMaterialsSection[] = L"Материалы";
constexpr uint32_t kDefaultJobKindOptions = 8770;
constexpr int kNoLinesForResources = 4;
constexpr int kAlternativeTypes = 7;

/// How a source line is placed in the master's section (form property 232).
enum class SectionMode
{
    TopLevelSections = 0, ///< Section lines of the top level open the sections.
    NamedSectionLine = 1, ///< Lines below the section line named like the master's section.
    OwnSectionText = 2,   ///< Each line's own section text.
    Everything = 3,
};

std::wstring QuantityText(double quantity)
{
    const std::wstring text = ToWide(FormatNumberTrimmed(quantity, 6));
    return text.empty() ? L"0" : text;
}

class CMaterialsList
{
public:
    CMaterialsList(CExpenseMaster& master, bool compareFactors, bool separateMaterials, SectionMode mode,
                   std::wstring section)
        : m_master(master), m_compareFactors(compareFactors), m_separateMaterials(separateMaterials),
          m_mode(mode), m_section(std::move(section))
    {
        const auto factors = QueryAs<IFactorsKZList>(static_cast<CQVKMaster*>(&master));
        m_allTypes = factors && factors->Reserved5() == 0;
    }

    /// Groups the source lines of the section; false when a source master could not be read.
    bool Gather(IHostForm& source)
    {
        m_groupText.clear();
        m_sectionLineId = -1;
        ComPtr<IUnknown> current;
        std::wstring number;
        return ForEachStatementLine(
            source, __uuidof(IMaterialsSourceMaster), [&](IUnknown& master, IFormLine& line) {
                if (current.Get() != &master) {
                    current = &master;
                    number = L"-";
                }
                if (std::wstring own = GetLinePropertyText(&line, SourceField::Number); !own.empty())
                    number = std::move(own);
                const auto source = QueryAs<IMaterialsSourceMaster>(&master);
                if (source)
                    GatherLine(*source.Get(), line, number);
            });
    }

    /// Matches, re-pairs, creates and, when `complete`, removes the master's lines.
    void Apply(bool complete)
    {
        AnnotateItems(m_items.Items());
        const auto model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&m_master));
        if (!model)
            return;
        int32_t anchor = -1;
        // Unmatched ids by kind.
        std::vector<int32_t> unmatched[6];
        for (const LineEntry& entry : m_master.Lines()) {
            IFormLine& line = *entry.line.Get();
            const int kind = OwnItemKindOf(*model.Get(), line);
            if (kind < 0) {
                TakeAnchor(anchor, entry.id, line);
                continue;
            }
            if (!ItemQuantity(line.GetData(), kind))
                continue; // a line of an unexpected shape is left alone
            if (DERIVED_LIST_ITEM* item = m_items.Find(MakeItemPredicate(
                    line, kind, kind == DerivedKind::Rate && m_compareFactors, m_allTypes, false)))
                Match(line, *item);
            else
                unmatched[kind].push_back(entry.id);
            TakeAnchor(anchor, entry.id, line);
        }

        std::vector<int32_t> removals;
        for (const int kind : {DerivedKind::Transport, DerivedKind::Material, DerivedKind::Loading,
                               DerivedKind::Unloading, DerivedKind::Machine, DerivedKind::Rate})
            for (const int32_t id : unmatched[kind])
                SecondChance(id, kind, removals);

        const int variantCode = model->Reserved3();
        for (DERIVED_LIST_ITEM& item : m_items.Items())
            if (!m_items.IsTaken(item))
                Create(item, anchor, variantCode);

        if (complete)
            HandLinesToFormForRemoval(m_master, removals);
    }

private:
    void GatherLine(IMaterialsSourceMaster& source, IFormLine& line, const std::wstring& number)
    {
        const bool rate = source.IsRateType(GetLineType(&line)) != 0;
        const bool material = source.IsMaterialLine(&line) != 0;
        const bool machine = source.IsMachineLine(&line) != 0;
        const bool transport = source.IsTransportLine(&line) != 0;
        const bool loading = source.IsLoadingLine(&line) != 0;
        const bool unloading = source.IsUnloadingLine(&line) != 0;
        const bool sectionLine =
            (m_mode == SectionMode::TopLevelSections || m_mode == SectionMode::NamedSectionLine) &&
            source.IsSectionLine(&line) != 0;
        if (!(rate || material || machine || transport || loading || unloading || sectionLine))
            return;

        bool inSection = false;
        switch (m_mode) {
        case SectionMode::TopLevelSections:
            if (sectionLine && GetLinePropertyInt(&line, SourceField::SectionLine) == -1) {
                m_groupText = GetLinePropertyText(&line, SourceField::Section);
                if (m_groupText.empty())
                    return;
            }
            inSection = m_groupText == m_section;
            break;
        case SectionMode::NamedSectionLine:
            if (sectionLine && GetLinePropertyText(&line, SourceField::Section) == m_section) {
                m_groupText = m_section;
                m_sectionLineId = line.GetLineID();
                if (m_groupText.empty())
                    return;
            }
            inSection = m_groupText == m_section;
            if (inSection && (rate || material || machine || transport || loading || unloading) &&
                GetLinePropertyInt(&line, SourceField::SectionLine) != m_sectionLineId)
                return;
            break;
        case SectionMode::OwnSectionText:
            inSection = GetLinePropertyText(&line, SourceField::Section) == m_section;
            break;
        case SectionMode::Everything:
            inSection = true;
            break;
        }

        // With separate materials only the material lines leave their section, for "Материалы", which
        // takes those of every section, its own included.
        const bool materialsHere = !m_separateMaterials || m_section == kMaterialsSection;
        if (inSection) {
            if (rate)
                Gather(line, DerivedKind::Rate, number);
            else if (transport || loading || unloading)
                Gather(line,
                       transport ? DerivedKind::Transport
                       : loading ? DerivedKind::Loading
                                 : DerivedKind::Unloading,
                       number);
            else if (material && materialsHere)
                Gather(line, DerivedKind::Material, number);
            else if (machine)
                Gather(line, DerivedKind::Machine, number);
            return;
        }
        if (m_separateMaterials && material && m_section == kMaterialsSection)
            Gather(line, DerivedKind::Material, number);
    }

    void Gather(IFormLine& line, int kind, const std::wstring& number)
    {
        _EXTENDED_DATA* data = line.GetData();
        const double* quantity = ItemQuantity(data, kind);
        if (!quantity || ItemCode(data, kind).empty())
            return;
        const std::wstring text = QuantityText(*quantity);
        if (DERIVED_LIST_ITEM* item = m_items.Find(MakeItemPredicate(
                line, kind, kind == DerivedKind::Rate && m_compareFactors, m_allTypes, false))) {
            *ItemQuantity(item->data.get(), kind) += *quantity;
            item->annotation += L" + " + number + L"/" + text;
            return;
        }
        m_items.Add(MakeDerivedItem(line, kind, number + L"/" + text, kind == DerivedKind::Rate));
    }

    void TakeAnchor(int32_t& anchor, int32_t id, IFormLine& line) const
    {
        if (anchor == -1 && !IsListLineKind(m_master.KindOf(GetLineType(&line))))
            anchor = id;
    }

    void CopyFactors(IFormLine& line, const DERIVED_LIST_ITEM& item)
    {
        if (m_compareFactors)
            CopyItemFactors(line, item, m_allTypes);
    }

    void Match(IFormLine& line, DERIVED_LIST_ITEM& item)
    {
        m_items.Take(item);
        const int kind = item.kind;
        *ItemQuantity(line.GetData(), kind) = *ItemQuantity(item.data.get(), kind);
        if (kind == DerivedKind::Rate) {
            CopyFactors(line, item);
            GiveItemJobKinds(m_master, line, item);
            _EXTENDED_DATA* source = item.line->GetData();
            if (source && source->iType == RecordType::Expense)
                WriteResourcesBack(line.GetData()->Expense, source->Expense);
            return;
        }
        line.SetDefiner(item.definer);
        GiveItemJobKinds(m_master, line, item);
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

    void SecondChance(int32_t id, int kind, std::vector<int32_t>& removals)
    {
        ComPtr<IFormLine> line;
        if (FAILED(m_master.GetLine(id, line.Put())) || !line) {
            removals.push_back(id);
            return;
        }
        if (kind == DerivedKind::Rate && GetLineIndex(line.Get()) == 1) {
            removals.push_back(id);
            return;
        }
        if (!ItemQuantity(line->GetData(), kind))
            return;
        DERIVED_LIST_ITEM* item = m_items.FindByCode(kind, ItemCode(line->GetData(), kind));
        if (!item) {
            removals.push_back(id);
            return;
        }
        m_items.Take(*item);
        IFormLine& target = *line.Get();
        if (kind == DerivedKind::Rate) {
            CopyFactors(target, *item);
            GiveItemJobKinds(m_master, target, *item);
            target.SetWorkTypeText(MakeHostTextA(item->workType).Get());
            target.SetData(item->data.get());
            return;
        }
        const std::size_t size = ItemRecordSize(kind);
        std::memcpy(BlockRecordOf(target.GetData(), size), BlockRecordOf(item->data.get(), size), size);
        GiveItemJobKinds(m_master, target, *item);
        target.SetDefiner(item->definer);
        target.SetWorkTypeText(MakeHostTextA(item->workType).Get());
        if (kind == DerivedKind::Transport)
            target.SetCalcFlags(0, static_cast<uint32_t>(m_master.Options().transportDefault));
        if (kind == DerivedKind::Loading || kind == DerivedKind::Unloading) {
            SyncLineStateFlags(item->line.Get(), &target);
            target.SetCalcFlags(0, LoadingLineFlags(m_master, kind));
        }
    }

    void Create(DERIVED_LIST_ITEM& item, int32_t anchor, int variantCode)
    {
        const int kind = item.kind;
        if (variantCode == kNoLinesForResources && kind >= DerivedKind::Machine)
            return;
        const bool alternative = variantCode == kAlternativeTypes || UsesAlternativeLineTypes(m_master);
        // The host may refuse the line: the group then waits for the next run.
        const ComPtr<IFormLine> created =
            NewLine(&m_master, anchor, ItemLineKey(m_master, kind, alternative), 2);
        if (!created)
            return;
        IFormLine& line = *created.Get();
        m_items.Take(item);
        if (kind == DerivedKind::Rate) {
            line.SetData(item.data.get());
            CopyFactors(line, item);
            GiveItemJobKinds(m_master, line, item);
            NotifyMissingJobKinds(m_master, line, item);
            line.SetWorkTypeText(MakeHostTextA(item.workType).Get());
            m_master.SetupExpenseLine(&line);
            return;
        }
        const std::size_t size = ItemRecordSize(kind);
        _EXTENDED_DATA data{};
        data.iType = RecordType::Blocks;
        data.Blocks.pBlocks[LineBlock::Record] = BlockRecordOf(item.data.get(), size);
        data.Blocks.cbBlocks[LineBlock::Record] = static_cast<int>(size);
        line.SetData(&data);
        line.SetDefiner(item.definer);
        line.SetWorkTypeText(MakeHostTextA(item.workType).Get());
        if (kind == DerivedKind::Transport) {
            line.SetCalcFlags(0, static_cast<uint32_t>(m_master.Options().transportDefault));
            SyncLineStateFlags(item.line.Get(), &line);
        }
        GiveItemJobKinds(m_master, line, item);
        if (kind == DerivedKind::Loading || kind == DerivedKind::Unloading) {
            SyncLineStateFlags(item.line.Get(), &line);
            line.SetCalcFlags(0, LoadingLineFlags(m_master, kind));
        }
        NotifyMissingJobKinds(m_master, line, item);
        SetupItemLine(m_master, line, kind, alternative);
    }

    CExpenseMaster& m_master;
    bool m_compareFactors;
    bool m_separateMaterials;
    bool m_allTypes = false;
    SectionMode m_mode;
    std::wstring m_section;
    std::wstring m_groupText;
    int32_t m_sectionLineId = -1;
    CDerivedItems m_items;
};

} // namespace

void CDerivedListHooks::RebuildMaterialsList()
{
    CExpenseMaster& master = MasterOf(*this);
    if (GetMasterPropertyInt(&master, Property::ByWorkComplexes) == 0)
        return;
    IHostForm* form = master.GetForm();
    if (!form)
        throw Exception();
    const bool compareFactors = GetFormPropertyInt(form, FormProperty::TakeStatementFactors) != 0;
    const ComPtr<IHostForm> source = FindStatementForm(master, kMaterialsSourceFormType);
    if (!source)
        return;

    const auto own = QueryAs<IJobKindModule>(static_cast<CQVKMaster*>(&master));
    uint32_t options = kDefaultJobKindOptions;
    if (own)
        own->GetOptions(&options);
    if (const auto sourceJobKinds = QueryAs<IJobKindModule>(source.Get())) {
        if (FAILED(sourceJobKinds->GetOptions(&options)) && own)
            own->GetOptions(&options);
    }
    if (own)
        own->SetOptions(options);

    const std::optional<std::wstring> section = GetOwnSectionName(master);
    if (!section)
        return;
    // A section mode that names no way of placing lines leaves the table as it is.
    const int mode = GetFormPropertyInt(form, FormProperty::MaterialsListMachines);
    if (mode < 0 || mode > static_cast<int>(SectionMode::Everything))
        return;
    CMaterialsList list(master, compareFactors,
                        GetFormPropertyInt(form, FormProperty::MaterialsListMaterials) != 0,
                        static_cast<SectionMode>(mode), *section);
    const bool complete = list.Gather(*source.Get());
    list.Apply(complete);
}
