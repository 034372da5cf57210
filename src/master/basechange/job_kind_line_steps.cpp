// The line steps of a job-kind change: a rate picks its job kind anew by its code, a free resource by its
// own code or from the rate above it. Both write the job kind with the family's coefficients into the line.

#include "master/basechange/job_kind_change_step.h"

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/database_change.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/line_kinds.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/conflict_kinds.h"
#include "master/basechange/conflict_objects.h"
#include "master/basechange/conflict_search.h"
#include "master/basechange/position_contexts.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/jobkinds/job_kind_sides.h"

void ChangeJobKindOfRate(CExpenseMaster& master, const JobKindChange& family, const JobKindChangeRun& run,
                         IFormLine* line)
{
    if (!(run.options & family.side.selectExpense))
        return;
    const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line);
    const ComPtr<ICoefficient> list = QueryCoefficientList(line);
    if (!data || !list)
        throw ECOMError(E_NOINTERFACE);
    const SINGLE_EXPENSE* rate = GetLineExpenseRecord(line);
    if (!rate)
        throw EInvalidArg();
    _EXTENDED_DATA lineData{};
    lineData.iType = RecordType::Expense;
    lineData.Expense = *rate;
    lineData = DetachedLineData(lineData);

    CJobKindChangeStep step(master, family, run);
    const int lineId = line->GetLineID();
    // A rate that the change of normative base could not replace keeps its job kind.
    if (step.EarlierConflict(lineId, {ConflictKind::RateNotFound, ConflictKind::RateSeveral}))
        return;
    if (family.clearedRateState)
        line->SetCalcFlags(family.clearedRateState, 0);
    const std::wstring code(TextOf(rate->wcCode));
    const std::wstring name(TextOf(rate->wcName));
    run.call.progress->SetText(ToAnsi(code) + " - " + ToAnsi(name));
    JOBKIND_RECORD old = NoJobKind();
    family.side.Get(*data.Get(), &old);
    const std::string caption = ToAnsi(GetLinePropertyText(line, LineField::Caption));
    const bool loadsCorrections = run.reserved == 0;
    if (family.correctionsOnly && run.call.params->*family.correctionsOnly && loadsCorrections) {
        // The job kind stays; its corrections follow the reloaded correction factors.
        const FactorList corrections = step.FetchCorrections(old);
        const bool supplied = (run.options & family.side.useFactors) != 0;
        RegroupCorrectionsOnly(*list.Get(), run.options, supplied ? &corrections : nullptr);
        step.HandOver(caption, lineId);
        return;
    }
    if (!(run.call.params->*family.byRate))
        return;
    if (run.call.params->*family.onlyWithoutJobKind && old.iID != -1)
        return;
    if (const std::optional<JOBKIND_RECORD> taken = step.LookUpByCode(code, name, lineData, kRateTexts)) {
        family.side.Set(*data.Get(), &*taken);
        const FactorList factors = step.Fetch(*taken);
        const FactorList corrections = loadsCorrections ? step.FetchCorrections(*taken) : FactorList();
        step.WriteJobKindFactors(*data.Get(), factors, step.KeepsFlags());
        family.rewrite(*list.Get(), run.options, factors, corrections);
    }
    step.HandOver(caption, lineId);
}

void ChangeJobKindOfFreeResource(CExpenseMaster& master, const JobKindChange& family,
                                 const JobKindChangeRun& run, IFormLine* line, const std::wstring& code,
                                 const std::wstring& name, const _EXTENDED_DATA& lineData,
                                 const FreeResourceRules& rules)
{
    const DATABASE_CHANGE_PARAMS& params = *run.call.params;
    if (family.correctionsOnly && params.*family.correctionsOnly)
        return;
    if (!(run.options & family.side.selectExpense))
        return;
    const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line);
    if (!data || !QueryCoefficientList(line))
        throw ECOMError(E_NOINTERFACE);
    if (rules.showsProgress)
        run.call.progress->SetText(ToAnsi(code) + " - " + ToAnsi(name));
    if (!(params.*family.byRate))
        return;
    JOBKIND_RECORD old = NoJobKind();
    family.side.Get(*data.Get(), &old);
    if (params.*family.onlyWithoutJobKind && old.iID != -1)
        return;

    CJobKindChangeStep step(master, family, run);
    const int lineId = line->GetLineID();
    const std::string caption = ToAnsi(GetLinePropertyText(line, LineField::Caption));
    const std::string ansiCode = ToAnsi(code);
    const std::string ansiName = ToAnsi(name);
    std::optional<JOBKIND_RECORD> taken;
    // A carriage that chooses its own job kind picks it by its code, whatever the rate above it has.
    const bool carriageByCode = rules.carriageByCode && family.carriageByCode &&
                                params.*family.carriageByCode && (run.options & family.carriageByOwnCode) &&
                                LineKindRowOf(master, line).carriage;
    const bool byCode = !(params.*family.fromPreviousRate) || carriageByCode;
    if (!byCode) {
        ComPtr<IFormLine> rate;
        if (run.rateAbove)
            rate = *run.rateAbove;
        else if (FAILED(master.FindLine(line, master.LineTypes().base + LT_EXPENSE, rate.Put())))
            rate = nullptr;
        if (!rate) {
            step.Local().push_back(CreateConflictForLine(
                family.notFound,
                StrFormat(ConflictText::kFreeJobKindNoRate, ansiCode, ansiName, step.BaseName()), -1,
                lineData, {}, -1, -1, -1));
        } else if (const ComPtr<IConflictInfo> rateConflict = step.EarlierConflict(
                       rate->GetLineID(), {ConflictKind::RateNotFound, ConflictKind::RateSeveral,
                                           family.notFound, family.several})) {
            // The rate waits for its own job kind: the resource waits with it, unless it is a carriage that
            // chooses its own and waits for its price.
            const bool ownChoice = family.carriageByOwnCode && (run.options & family.carriageByOwnCode) &&
                                   LineKindRowOf(master, line).carriage;
            if (!ownChoice || !rules.waitsForPrice || !step.HasEarlierCostConflict(lineId))
                rateConflict->AddChild(
                    CreateConflictFromSource(
                        CreateConflictForLine(family.notFound,
                                              StrFormat(ConflictText::kFreeJobKindRateConflict, ansiCode,
                                                        ansiName, step.BaseName()),
                                              -1, lineData, {}, -1, -1, -1)
                            .Get(),
                        caption, lineId, step.MasterId(), step.FormId())
                        .Get());
        } else if (const ComPtr<IJobKindData> rateData = QueryAs<IJobKindData>(rate.Get())) {
            JOBKIND_RECORD rateJobKind = NoJobKind();
            family.side.Get(*rateData.Get(), &rateJobKind);
            taken = rateJobKind;
            step.Local().push_back(
                step.Solved(CreateConflictForLine(family.found,
                                                  StrFormat(ConflictText::kFreeJobKindFound, ansiCode,
                                                            ansiName, step.BaseName()),
                                                  -1, lineData, {}, -1, -1, -1),
                            rateJobKind));
        }
    } else {
        // A resource whose price the change could not settle keeps its job kind.
        if (rules.waitsForPrice && step.HasEarlierCostConflict(lineId))
            return;
        taken = step.LookUpByCode(code, name, lineData, kFreeTexts);
    }
    if (taken) {
        family.side.Set(*data.Get(), &*taken);
        step.WriteJobKindFactors(*data.Get(), step.Fetch(*taken), byCode && step.KeepsFlags());
    }
    step.HandOver(caption, lineId);
}
