// The setup of a job-kind change: the table's own job kind moves to its analogue of the same name in the
// selected base, or, where each line has its own, every job kind in use does, each looked up once.

#include "master/basechange/job_kind_change_step.h"

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/registry_key.h"
#include "common/text.h"
#include "host/database_change.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/conflict_kinds.h"
#include "master/basechange/conflict_objects.h"
#include "master/basechange/conflict_search.h"
#include "master/basechange/position_contexts.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/job_kind_sides.h"

#include <map>

namespace {

using P = DATABASE_CHANGE_PARAMS;

/// The table's own job kind moves to its analogue of the same name.
void ChangeTableJobKind(CJobKindChangeStep& step)
{
    CExpenseMaster& master = step.Master();
    const JobKindChange& family = step.Family();
    const P& params = step.Params();
    const ComPtr<IJobKindData> own = QueryAs<IJobKindData>(static_cast<CQVKMaster*>(&master));
    if (!own)
        throw ECOMError(E_NOINTERFACE);
    CLSID classId{};
    master.GetClassID(&classId);
    step.Run().call.progress->SetText(GetClassDisplayName(classId));

    JOBKIND_RECORD old = NoJobKind();
    family.side.Get(*own.Get(), &old);
    const bool byRate = params.*family.byRate != 0;
    if (byRate && params.*family.onlyWithoutJobKind && old.iID != -1)
        return;
    const std::string oldName = NameOf(old);
    const std::vector<JOBKIND_RECORD> records = family.findByName(oldName, ToWide(params.*family.base));
    const int count = static_cast<int>(records.size());
    std::optional<FactorList> factors;
    if (count == 1) {
        const JOBKIND_RECORD replacement = Terminated(records.front());
        step.Local().push_back(step.Solved(
            CreateConflictForJobKind(family.found,
                                     StrFormat(ConflictText::kAnalogueFound, oldName, step.BaseName()), old),
            replacement));
        if (byRate) {
            family.side.Set(*own.Get(), &replacement);
            factors = step.Fetch(replacement);
        } else {
            factors = step.Fetch(replacement);
            family.side.Set(*own.Get(), &replacement);
            Remember(step.Run(), old, replacement);
        }
    } else {
        const std::string text =
            count == 0 ? StrFormat(ConflictText::kAnalogueNotFound, oldName, step.BaseName())
                       : StrFormat(ConflictText::kAnalogueSeveral, oldName, count, step.BaseName());
        ComPtr<IConflictInfo> conflict =
            CreateConflictForJobKind(count == 0 ? family.notFound : family.several, text, old);
        if (!byRate && params.*family.keepNotFound) {
            conflict = step.Solved(conflict, old);
            factors = step.Kept(*own.Get());
        }
        step.Local().push_back(conflict);
    }
    if (!factors)
        return;
    step.WriteJobKindFactors(*own.Get(), *factors, step.KeepsFlags());
    family.reapply(master);
}

/// Every job kind that the lines use moves to its analogue of the same name, each looked up once.
void MapJobKindsInUse(CJobKindChangeStep& step)
{
    CExpenseMaster& master = step.Master();
    const JobKindChange& family = step.Family();
    const P& params = step.Params();
    const JobKindChangeRun& run = step.Run();
    const bool keepNotFound = params.*family.keepNotFound != 0;
    // The conflicts of the job kinds that had no analogue, by the old job kind's id.
    std::map<int, ComPtr<IConflictInfo>> unresolved;
    for (const LineEntry& entry : master.Lines()) {
        IFormLine* line = entry.line.Get();
        const LineKindRow& row = LineKindRowOf(master, line);
        if (!IsPricedByItsOwnRecord(row))
            continue;
        // A carriage that picks its job kind by its own code waits while its price is in doubt.
        if (row.carriage && (run.options & family.carriageByOwnCode) &&
            step.HasEarlierCostConflict(line->GetLineID()))
            continue;
        const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line);
        if (!data)
            continue;
        const ComPtr<ICoefficient> list = QueryCoefficientList(line);
        const int lineId = line->GetLineID();
        const std::string caption = ToAnsi(GetLinePropertyText(line, LineField::Caption));
        JOBKIND_RECORD old = NoJobKind();
        family.side.Get(*data.Get(), &old);
        const std::string oldName = NameOf(old);
        const auto child = [&](int kind) {
            return CreateConflictFromSource(
                CreateConflictForJobKind(
                    kind, StrFormat(ConflictText::kAnalogueNotFound, oldName, step.BaseName()), old)
                    .Get(),
                caption, lineId, step.MasterId(), step.FormId());
        };

        bool keepsOld = false;
        std::optional<JOBKIND_RECORD> replacement;
        if (const auto parent = unresolved.find(old.iID); parent != unresolved.end()) {
            parent->second->AddChild(child(parent->second->GetKind()).Get());
            // Kept for want of an analogue, every line of the job kind keeps it as the first did.
            keepsOld = parent->second->IsSolved() != 0;
        } else if (JOBKIND_RECORD cached{};
                   run.replacements && run.replacements->GetReplacement(&old, &cached) == S_OK) {
            replacement = cached;
        } else {
            const std::vector<JOBKIND_RECORD> records =
                family.findByName(oldName, ToWide(params.*family.base));
            const int count = static_cast<int>(records.size());
            if (count == 1) {
                replacement = Terminated(records.front());
                Remember(run, old, *replacement);
                step.Local().push_back(step.Solved(
                    CreateConflictForJobKind(
                        family.found, StrFormat(ConflictText::kAnalogueFound, oldName, step.BaseName()), old),
                    *replacement));
            } else {
                const int kind = count == 0 ? family.notFound : family.several;
                ComPtr<IConflictInfo> parent = CreateConflictForJobKind(
                    kind,
                    count == 0 ? StrFormat(ConflictText::kAnalogueNotFound, oldName, step.BaseName())
                               : StrFormat(ConflictText::kAnalogueSeveral, oldName, count, step.BaseName()),
                    old);
                parent->AddChild(child(kind).Get());
                if (keepNotFound) {
                    parent = step.Solved(parent, old);
                    keepsOld = true;
                }
                step.Local().push_back(parent);
                unresolved.emplace(old.iID, parent);
            }
        }
        if (!keepsOld && !replacement)
            continue;
        FactorList factors;
        FactorList corrections;
        if (keepsOld) {
            factors = step.Kept(*data.Get());
        } else {
            factors = step.Fetch(*replacement);
            corrections = step.FetchCorrections(*replacement);
            family.side.Set(*data.Get(), &*replacement);
            Remember(run, old, *replacement);
        }
        step.WriteJobKindFactors(*data.Get(), factors, step.KeepsFlags());
        if (list && IsRateLine(master, line))
            family.rewrite(*list.Get(), run.options, factors, corrections);
    }
}

} // namespace

void PrepareJobKindChange(CExpenseMaster& master, const JobKindChange& family, const JobKindChangeRun& run)
{
    CJobKindChangeStep step(master, family, run);
    if (family.correctionsOnly) {
        ReloadCorrectionFactors(step);
        if (run.call.params->*family.correctionsOnly) {
            step.HandOver({}, -1);
            return;
        }
    }
    if (run.options & family.side.selectSection)
        ChangeTableJobKind(step);
    else if ((run.options & family.side.selectExpense) && !(run.call.params->*family.byRate))
        MapJobKindsInUse(step);
    step.HandOver({}, -1);
}