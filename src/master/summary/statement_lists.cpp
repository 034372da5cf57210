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
#include "master/expense/line_kinds.h"
#include "master/summary/derived_list_engine.h"
#include "master/summary/line_comparison.h"
#include "master/summary/statement_source.h"
#include "platform/com_error.h"
#include "platform/task_memory.h"

#include <cstring>
#include <cwchar>
#include <map>

namespace {

constexpr uint32_t kBracketedCodes = 0x4;

/// Takes one list of the source's correction factors (`baseList` 1: those for base prices) when it differs
/// from the master's; true when it did. A list that the source cannot give, or that the master does not
/// take, changes nothing: the comparison counts a list it cannot read as different.
bool TakeFactorList(IFactorsKZList& source, IFactorsKZList& own, int baseList)
{
    if (!CompareLineFactorsKZ(&source, &own, true, baseList != 0))
        return false;
    TaskArray<_FACTORKZCALC> theirs;
    return SUCCEEDED(source.GetFactors(theirs.Put(), baseList)) &&
           SUCCEEDED(own.SetFactors(&theirs, baseList));
}

/// The defect statement's lines of the master's section, each item annotated with the rows it came from.
class CDefectList final : public CDerivedList
{
public:
    CDefectList(CExpenseMaster& master, bool takeFactors, IHostForm& statement, std::wstring section)
        : CDerivedList(master, SettingsOf(master, takeFactors)), m_statement(statement),
          m_section(std::move(section))
    {
        TaskArray<int32_t> ids;
        if (SUCCEEDED(statement.GetFormMasterIds(ids.Put())))
            for (const int32_t id : ids) {
                ComPtr<IUnknown> object;
                if (SUCCEEDED(statement.GetFormMaster(id, object.Put())) && object)
                    m_sourceMasters[id] = std::move(object);
            }
    }

private:
    static DERIVED_LIST_SETTINGS SettingsOf(CExpenseMaster& master, bool takeFactors)
    {
        DERIVED_LIST_SETTINGS settings;
        settings.compareFactors = takeFactors;
        settings.exactGatherNames = true;
        settings.factorsOfEveryKind = true;
        settings.takeEmptyCodes = (master.Compatibility40() & Compatibility40Flag::TakeEmptyCodes) != 0;
        settings.hostInsertPoint = true;
        settings.refreshTakenLines = true;
        settings.bracketedCodes = (master.CompatibilitySwitches().GetActive() & kBracketedCodes) != 0;
        settings.keepOwnIdentity = true;
        return settings;
    }

    bool Gather() override
    {
        std::wstring current = L"-";
        return ForEachStatementLine(
            m_statement, __uuidof(IDefectMaster), [&](IUnknown& master, IFormLine& line) {
                const auto defects = QueryAs<IDefectMaster>(&master);
                std::wstring number = GetLinePropertyText(&line, StatementField::RowNumber);
                if (defects->IsNumberingLine(&line))
                    current = number;
                if (number.empty())
                    number = current;
                GatherStatementLine(*defects.Get(), line, number);
            });
    }

    void GatherStatementLine(IDefectMaster& defects, IFormLine& line, const std::wstring& number)
    {
        const bool rate = defects.IsRateType(GetLineType(&line)) != 0;
        const bool machine = defects.IsMachineLine(&line) != 0;
        const bool transport = defects.IsTransportLine(&line) != 0;
        const bool loading = defects.IsLoadingLine(&line) != 0;
        const bool unloading = defects.IsUnloadingLine(&line) != 0;
        const bool material = defects.IsMaterialLine(&line) != 0;
        if (!(rate || machine || transport || loading || unloading || material))
            return;
        const std::wstring section = GetLinePropertyText(&line, StatementField::SectionName);
        if (section.empty() || section != m_section)
            return;
        const _EXTENDED_DATA* data = line.GetData();
        if (rate && data && data->iType == RecordType::Expense)
            GatherLine(line, DerivedKind::Rate, number);
        else if (machine)
            GatherLine(line, DerivedKind::Machine, number);
        else
            GatherLine(line,
                       transport   ? DerivedKind::Transport
                       : loading   ? DerivedKind::Loading
                       : unloading ? DerivedKind::Unloading
                                   : DerivedKind::Material,
                       number);
    }

    bool MakesLineFor(const DERIVED_LIST_ITEM&, const LINE_TYPE_KEY& key) override
    {
        return m_master.HasLineType(key);
    }

    /// A new rate takes the hidden resources that the statement master keeps for its source line.
    void PrepareNewRate(const DERIVED_LIST_ITEM& item, IFormLine& line) override
    {
        const auto found = m_sourceMasters.find(item.line->GetMasterID());
        const auto defects =
            found == m_sourceMasters.end() ? nullptr : QueryAs<IDefectMaster>(found->second.Get());
        if (!defects)
            return;
        TaskArray<RESOURCE_ENTRY> entries;
        if (FAILED(defects->GetHiddenResources(item.line->GetLineID(), entries.Put())) || entries.empty())
            return;
        std::vector<RESOURCE_ENTRY>& hidden = m_master.ResourceState().m_mapHiddenResources[line.GetLineID()];
        hidden.insert(hidden.end(), entries.begin(), entries.end());
    }

    IHostForm& m_statement;
    std::wstring m_section;
    std::map<int32_t, ComPtr<IUnknown>> m_sourceMasters;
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
                master.NotifyDocument(Notice::StatementFactorsApplied, nullptr, 0);
            break;
        }
    }
    const auto jobKinds = QueryAs<IJobKindModule>(own);
    uint32_t options = JobKindOption::Default;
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
    const std::optional<FollowedStatement> statement = FindFollowedStatement(master, kDefectFormType);
    if (!statement)
        return;
    const auto factors = QueryAs<IFactorsKZList>(static_cast<CQVKMaster*>(&master));
    TakeStatementSettings(master, *statement->form.Get(), factors && factors->Reserved5() == 0);
    const std::optional<std::wstring> section = GetOwnSectionName(master);
    if (!section)
        return;
    CDefectList(master, statement->takeFactors, *statement->form.Get(), *section).Run();
}
