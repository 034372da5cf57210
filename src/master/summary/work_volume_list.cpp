// The rates of a master that follow a work-volume statement: the statement's rows of the master's section are
// grouped by code, name and unit (and, when the form asks for it, by coefficient and definer), and the rates
// take the groups' quantities; groups without a rate get one, rates without a group leave the table.
//
// Every lookup goes through a map or a queue, so that one rebuild, which runs on every change notice of the
// statement, is linear in the rows and lines.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/named_entries.h"
#include "common/text.h"
#include "host/expense_factor.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "host/statement_masters.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "master/jobkinds/factor_records.h"
#include "master/persist/line_streams.h"
#include "master/summary/derived_list_engine.h"
#include "master/summary/statement_source.h"
#include "platform/com_error.h"

#include <cstring>
#include <deque>
#include <unordered_map>

namespace {

constexpr int kManualVariant = 2;
constexpr int kAutomaticVariant = 1;
constexpr wchar_t kManualCode[] = L"-";

/// Its rows came in by hand, or it has no code that a rate could be looked up by.
bool IsManual(const FACTOR_GROUP_ENTRY& group)
{
    return group.fManual || IsUnsetText(group.strCode);
}

bool HasCode(const FACTOR_GROUP_ENTRY& group)
{
    return !IsUnsetText(group.strCode);
}

/// The factor record of a row or line; the default when it gives none.
EXPENSE_FACTOR ReadFactorRecord(IFormLine& line)
{
    EXPENSE_FACTOR factor = MakeFactorReadDefaults();
    line.GetFactorRecord(&factor);
    return factor;
}

int32_t ReadDefiner(IFormLine& line)
{
    int32_t definer = 0;
    line.GetDefiner(&definer);
    return definer;
}

/// The rows' groups with the lookups that the matching needs. A group taken by a line stays in the vector,
/// marked; the queues drop taken groups from their front as they are met.
class CFactorGroups
{
public:
    explicit CFactorGroups(bool takeFactors) : m_takeFactors(takeFactors) {}

    /// The group equal to the key; null when there is none.
    FACTOR_GROUP_ENTRY* Find(const std::wstring& code, const std::wstring& name, const std::wstring& unit,
                             const EXPENSE_FACTOR& factor, int32_t definer)
    {
        const auto found = m_byKey.find(Key(code, name, unit, factor, definer));
        return found == m_byKey.end() || m_taken[found->second] ? nullptr : &m_groups[found->second];
    }

    FACTOR_GROUP_ENTRY& Add(FACTOR_GROUP_ENTRY group)
    {
        m_byKey.emplace(Key(group.strCode, group.strName, group.strUnit, group.factor, group.iDefiner),
                        m_groups.size());
        m_groups.push_back(std::move(group));
        m_taken.push_back(false);
        return m_groups.back();
    }

    /// Builds the lookups of the matching anew, once the groups are complete and annotated.
    void Index()
    {
        m_byKey.clear();
        for (std::size_t i = 0; i < m_groups.size(); ++i) {
            const FACTOR_GROUP_ENTRY& group = m_groups[i];
            m_byKey.emplace(Key(group.strCode, group.strName, group.strUnit, group.factor, group.iDefiner),
                            i);
            if (!group.fManual)
                m_automaticByCode[group.strCode].push_back(i);
            m_byName[group.strName].push_back(i);
            if (IsManual(group))
                m_manual.push_back(i);
        }
    }

    /// The first group with that code whose rows all came from the statement's own codes.
    FACTOR_GROUP_ENTRY* FindAutomaticByCode(const std::wstring& code)
    {
        return First(m_automaticByCode, code);
    }
    FACTOR_GROUP_ENTRY* FindByName(const std::wstring& name) { return First(m_byName, name); }
    FACTOR_GROUP_ENTRY* FirstManual() { return First(m_manual); }

    std::vector<FACTOR_GROUP_ENTRY>& Groups() { return m_groups; }

    /// A group matched to a line: no lookup finds it any more.
    void Take(const FACTOR_GROUP_ENTRY& group) { m_taken[IndexOf(group)] = true; }
    bool IsTaken(const FACTOR_GROUP_ENTRY& group) const { return m_taken[IndexOf(group)]; }

private:
    using Queue = std::deque<std::size_t>;

    std::size_t IndexOf(const FACTOR_GROUP_ENTRY& group) const
    {
        return static_cast<std::size_t>(&group - m_groups.data());
    }

    std::string Key(const std::wstring& code, const std::wstring& name, const std::wstring& unit,
                    const EXPENSE_FACTOR& factor, int32_t definer) const
    {
        std::string key;
        for (const std::wstring* text : {&code, &name, &unit}) {
            key.append(reinterpret_cast<const char*>(text->data()), text->size() * sizeof(wchar_t));
            key.append(sizeof(wchar_t), '\0');
        }
        if (m_takeFactors) {
            key.append(reinterpret_cast<const char*>(&factor), sizeof factor);
            key.append(reinterpret_cast<const char*>(&definer), sizeof definer);
        }
        return key;
    }

    FACTOR_GROUP_ENTRY* First(Queue& queue)
    {
        while (!queue.empty() && m_taken[queue.front()])
            queue.pop_front();
        return queue.empty() ? nullptr : &m_groups[queue.front()];
    }

    FACTOR_GROUP_ENTRY* First(std::unordered_map<std::wstring, Queue>& buckets, const std::wstring& key)
    {
        const auto found = buckets.find(key);
        return found == buckets.end() ? nullptr : First(found->second);
    }

    bool m_takeFactors;
    std::vector<FACTOR_GROUP_ENTRY> m_groups;
    std::vector<bool> m_taken; ///< By the index of the group.
    std::unordered_map<std::string, std::size_t> m_byKey;
    std::unordered_map<std::wstring, Queue> m_automaticByCode;
    std::unordered_map<std::wstring, Queue> m_byName;
    Queue m_manual;
};

class CWorkVolumeRebuild
{
public:
    CWorkVolumeRebuild(CExpenseMaster& master, bool takeFactors)
        : m_master(master), m_takeFactors(takeFactors), m_groups(takeFactors)
    {
    }

    /// Groups the rows of the section; false when a statement master could not be read.
    bool Gather(IHostForm& statement, const std::wstring& section)
    {
        std::wstring number = kManualCode;
        return ForEachStatementLine(statement, __uuidof(IWorkVolumeMaster), [&](IUnknown&, IFormLine& row) {
            if (std::wstring own = GetLinePropertyText(&row, StatementField::RowNumber); !own.empty())
                number = std::move(own);
            const std::wstring rowSection = GetLinePropertyText(&row, StatementField::SectionName);
            std::wstring code = GetLinePropertyText(&row, StatementField::Code);
            if (rowSection.empty() || rowSection != section || code.empty())
                return;
            const double quantity = GetLinePropertyDouble(&row, StatementField::Quantity);
            std::wstring quantityText = GetLinePropertyText(&row, StatementField::Quantity);
            if (quantityText.empty())
                quantityText = L"0";
            const bool manual = GetLineIndex(&row) == kManualVariant || code == kManualCode ||
                                m_master.DerivedListState().rejectedCodes.contains(code);
            const EXPENSE_FACTOR factor = ReadFactorRecord(row);
            const int32_t definer = ReadDefiner(row);
            std::wstring name = GetLinePropertyText(&row, StatementField::Name);
            std::wstring unit = GetLinePropertyText(&row, StatementField::Unit);
            if (FACTOR_GROUP_ENTRY* group = m_groups.Find(code, name, unit, factor, definer)) {
                group->dblQuantity += quantity;
                group->strAnnotation += L" + " + number + L"/" + quantityText;
                group->fManual = group->fManual || manual;
                return;
            }
            m_groups.Add({std::move(code), std::move(name), std::move(unit), number + L"/" + quantityText,
                          quantity, manual, factor, definer});
        });
    }

    /// Matches the master's rates to the groups, gives the rest a second chance, makes the new rates and
    /// hands what is left over to the form, unless `complete` is false: then no line is removed.
    void Apply(bool complete)
    {
        for (FACTOR_GROUP_ENTRY& group : m_groups.Groups())
            if (!group.strAnnotation.empty())
                group.strName += L" (" + group.strAnnotation + L")";
        m_groups.Index();

        int32_t anchor = -1;
        std::vector<int32_t> unmatched;
        for (const LineEntry& entry : m_master.Lines()) {
            IFormLine& line = *entry.line.Get();
            const int32_t kind = m_master.KindOf(GetLineType(&line));
            if (IsRateKind(kind)) {
                if (FACTOR_GROUP_ENTRY* group = m_groups.Find(GetLinePropertyText(&line, LineField::Code),
                                                              GetLinePropertyText(&line, LineField::Name),
                                                              GetLinePropertyText(&line, LineField::Unit),
                                                              ReadFactorRecord(line), ReadDefiner(line))) {
                    if (_EXTENDED_DATA* data = line.GetData(); data && data->iType == RecordType::Expense)
                        data->Expense.dblQuantity = group->dblQuantity;
                    WriteQuantity(line, group->dblQuantity);
                    WriteFactors(line, *group);
                    m_groups.Take(*group);
                } else {
                    unmatched.push_back(entry.id);
                }
            }
            if (anchor == -1 && !IsListLineKind(m_master, kind))
                anchor = entry.id;
        }
        if (const int32_t insertPoint = GetHostInsertPoint(m_master); insertPoint != -1)
            anchor = insertPoint;

        std::vector<ComPtr<IFormLine>> leftOver;
        for (const int32_t id : unmatched) {
            ComPtr<IFormLine> line;
            if (FAILED(m_master.GetLine(id, line.Put())) || !line)
                continue;
            const bool automatic = GetLineIndex(line.Get()) == kAutomaticVariant;
            FACTOR_GROUP_ENTRY* group =
                m_groups.FindAutomaticByCode(GetLinePropertyText(line.Get(), LineField::Code));
            if (!group && !automatic)
                group = m_groups.FindByName(GetLinePropertyText(line.Get(), LineField::Name));
            if (group)
                ApplyGroup(*line.Get(), *group, !automatic);
            else
                leftOver.push_back(line);
        }

        std::vector<int32_t> removals;
        for (const ComPtr<IFormLine>& line : leftOver) {
            FACTOR_GROUP_ENTRY* group = m_groups.FirstManual();
            if (!group || GetLineIndex(line.Get()) == kAutomaticVariant)
                removals.push_back(line->GetLineID());
            else
                ApplyGroup(*line.Get(), *group, true);
        }

        for (FACTOR_GROUP_ENTRY& group : m_groups.Groups()) {
            if (m_groups.IsTaken(group))
                continue;
            const LINE_TYPE_KEY key{m_master.LineTypes().base + LT_EXPENSE, 0,
                                    IsManual(group) ? kManualVariant : kAutomaticVariant};
            // The line starts as an empty rate: the initialiser of new rates would ask the user for one. The
            // host may refuse the line: the group then waits for the next rebuild.
            if (const ComPtr<IFormLine> line = NewLine(&m_master, anchor, key, CreateMode::NoInit); line) {
                m_master.InitExpenseLineData(line.Get());
                ApplyGroup(*line.Get(), group, true);
            }
        }

        if (complete)
            HandLinesToFormForRemoval(m_master, removals);
    }

private:
    void WriteFactors(IFormLine& line, const FACTOR_GROUP_ENTRY& group) const
    {
        if (!m_takeFactors)
            return;
        line.SetFactorRecord(&group.factor);
        line.SetDefiner(group.iDefiner);
    }

    /// Writes a field of the line as the host does when the user types it: the field's value, then the
    /// line's synchronisation, which takes it into the record (a code typed into an automatic rate loads
    /// the base's rate of that code).
    void WriteText(IFormLine& line, int32_t field, const std::wstring& text)
    {
        if (SetLinePropertyTextW(&line, field, text))
            m_master.SyncLine(&line, field);
    }

    void WriteQuantity(IFormLine& line, double quantity)
    {
        if (SetLinePropertyDouble(&line, LineField::Quantity, quantity))
            m_master.SyncLine(&line, LineField::Quantity);
    }

    void ApplyGroup(IFormLine& line, FACTOR_GROUP_ENTRY& group, bool writeCode)
    {
        m_groups.Take(group);
        if (writeCode && HasCode(group))
            WriteText(line, LineField::Code, group.strCode);
        WriteQuantity(line, group.dblQuantity);
        WriteText(line, LineField::Name, group.strName);
        WriteText(line, LineField::Unit, group.strUnit);
        // The set-up shows the record in the cells: the record holds the values whatever the cells took.
        if (_EXTENDED_DATA* data = line.GetData(); data && data->iType == RecordType::Expense) {
            CopyText(data->Expense.wcName, WideView(group.strName));
            CopyText(data->Expense.wcUnit, WideView(group.strUnit));
            data->Expense.dblQuantity = group.dblQuantity;
        }
        WriteFactors(line, group);
        m_master.SetupExpenseLine(&line);
        // A code that the rate shows changed after its set-up is one the base does not take as it is.
        if (HasCode(group) && GetLinePropertyText(&line, LineField::Code) != group.strCode)
            m_master.DerivedListState().rejectedCodes.insert(group.strCode);
    }

    CExpenseMaster& m_master;
    bool m_takeFactors;
    CFactorGroups m_groups;
};

} // namespace

void CDerivedListHooks::RebuildDefectList()
{
    CExpenseMaster& master = MasterOf(*this);
    const std::optional<FollowedStatement> statement = FindFollowedStatement(master, kWorkVolumeFormType);
    if (!statement)
        return;
    const std::optional<std::wstring> section = GetOwnSectionName(master);
    if (!section)
        return;
    CWorkVolumeRebuild rebuild(master, statement->takeFactors);
    const bool complete = rebuild.Gather(*statement->form.Get(), *section);
    rebuild.Apply(complete);
}
