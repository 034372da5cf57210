// Prices outside the walks of a change: the materials that a reloaded rate carried over from its old rate,
// and the machinists' labour at the master's average grade. Both run the price steps with a silent
// progress sink.

#include "common/host_values.h"
#include "common/text.h"
#include "host/database_change.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/change_walk_state.h"
#include "master/basechange/conflict_objects.h"
#include "master/basechange/rate_lookup.h"
#include "master/basechange/resource_price_step.h"
#include "master/expense/expense_master.h"
#include "master/resources/resource_line.h"
#include "master/expense/line_kinds.h"

#include <cwchar>
#include <optional>
#include <set>
#include <span>

void CBaseChangeHooks::RepriceCarriedMaterials(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                               IFormLine* line, const std::vector<_EXTENDED_DATA>& kept,
                                               int current, int base)
{
    if (!params || !conflicts || !line)
        return;
    SINGLE_EXPENSE* rate = GetLineExpenseRecord(line);
    if (!rate || kept.empty())
        return;
    std::set<int> numbers;
    for (const _EXTENDED_DATA& entry : kept)
        if (entry.iType == RecordType::Material)
            numbers.insert(entry.Material.iPos);
    CExpenseMaster& master = MasterOf(*this);
    const int lineId = line->GetLineID();
    const int masterId = master.GetMasterID();
    const int formId = master.FormProxy().GetFormID();
    const std::string position = ToAnsi(GetLinePropertyText(line, LineField::Caption));
    // The local list is searched for earlier conflicts too: its conflicts carry no line yet, so none of them
    // keeps a material from the second pass.
    ConflictList local;
    CProgressWndDummyImpl silent;
    const BaseChangeCall step{.params = params, .conflicts = &local, .progress = &silent, .earlier = &local};
    for (_EXTENDED_DATA& entry : ResourceLines::Entries(rate->iMaterialCount, rate->pMaterials)) {
        if (entry.iType != RecordType::Material || !numbers.contains(entry.Material.iPos))
            continue;
        // What the steps answer is not looked at here.
        if (current)
            master.ChangeMaterialCost(step, rate, line, &entry.Material, 1, true);
        if (base)
            master.ChangeMaterialCost(step, rate, line, &entry.Material, 0, true);
    }
    for (const ComPtr<IConflictInfo>& conflict : local)
        if (ComPtr<IConflictInfo> copy =
                CreateConflictFromSource(conflict.Get(), position, lineId, masterId, formId))
            conflicts->push_back(std::move(copy));
}

void CBaseChangeHooks::ApplyAverageMachinistGrade(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                                  const ConflictList* earlier)
{
    CExpenseMaster& master = MasterOf(*this);
    const double grade = master.Options().averageMachinistGrade;
    if (grade < 0.0 || !UsesAverageMachinistGrade(master))
        return;
    CProgressWndDummyImpl silent;
    // The groups of one grade and the conflicts of a resource go to the same list.
    const BaseChangeCall step{
        .params = params, .conflicts = conflicts, .progress = &silent, .earlier = earlier};
    // A walk over every rate like the change's own: the labour steps find the grade groups through the
    // lists' indexes and name each base once, rather than read both lists for every machinists' entry.
    std::optional<CChangeWalkScope> scope;
    if (conflicts && earlier)
        scope.emplace(master.ChangeWalkState(), *conflicts, *earlier);
    for (const LineEntry& entry : master.Lines()) {
        if (!IsRateLine(master, entry.line.Get()))
            continue;
        SINGLE_EXPENSE* rate = GetLineExpenseRecord(entry.line.Get());
        if (!rate)
            continue;
        for (_EXTENDED_DATA& labour : ResourceLines::Entries(rate->iLabourCount, rate->pLabourCosts)) {
            if (labour.iType != RecordType::Labour ||
                std::wcscmp(labour.Labour.wcCode, kMachinistsLabourCode) != 0)
                continue;
            labour.Labour.dblAverageGrade = grade;
            master.ChangeLabourCost(step, conflicts, rate, entry.line.Get(), &labour.Labour, 1, true);
        }
    }
}
