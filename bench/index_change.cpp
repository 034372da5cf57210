// The change of indices over tables of a thousand and of ten thousand rates, driven through IDatabaseChange
// as a host drives it: the rates use one job kind that the selected base knows by its name and one that it
// does not, so that the change looks each up once, takes the first for every rate that uses it and gathers
// the others under one conflict. Linear is 10.
#include "bench/bench_host.h"
#include "bench/change_bench.h"

#include "common/host_records.h"
#include "common/text.h"
#include "host/database_change.h"
#include "host/expense_factor.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "host/jobkind_interfaces.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/position_contexts.h"
#include "master/expense/master_object.h"
#include "master/jobkinds/factor_records.h"
#include "tests/support/changing_table.h"

#include <cstdio>
#include <cwchar>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace bench {
namespace {

ChangeTable Prepare(int rates)
{
    ChangeTable prepared = NewChangeTable();
    CQVKMaster& master = prepared.document->Form().Master();
    QueryAs<IJobKindModule>(&master)->SetOptions(SELECT_EXPENSE_INDICIAL | USE_INDICIAL |
                                                 SELECT_NONE_INDIRECT);
    master.SetCalcSuspended(true);
    JOBKIND_RECORD earth = NoJobKind();
    earth.iID = devhost::sample::kEarthWorksId;
    CopyText(earth.wcName, L"Земляные работы");
    JOBKIND_RECORD unknown = NoJobKind();
    unknown.iID = 90;
    CopyText(unknown.wcName, L"Кровельные работы");
    EXPENSE_FACTOR index = MakeFactorReadDefaults();
    index.iType = SI_INDEXING;
    index.dblSal = 7.5;
    for (int rate = 0; rate < rates; ++rate) {
        const ComPtr<IFormLine> line = prepared.document->Form().InsertLine(
            master, -1, {ChangingTable::kLineTypeBase + LT_EXPENSE, 0, 0}, CreateMode::Filled);
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        std::wcsncpy(data.Expense.wcCode, RateCode(rate).c_str(), std::size(data.Expense.wcCode) - 1);
        data.Expense.dblQuantity = 1.0;
        ThrowIfFailed(line->SetData(&data));
        const ComPtr<IJobKindData> jobKinds = QueryAs<IJobKindData>(line.Get());
        jobKinds->SetIndexingJobKind(rate % 10 == 0 ? &unknown : &earth);
        jobKinds->AddIndexingFactor(&index);
        QueryAs<ICoefficient>(line.Get())->AddFactor(&index);
    }
    return prepared;
}

/// One change of indices over the table, with the caches of a new run.
void ChangeIndices(ChangeTable& prepared)
{
    DATABASE_CHANGE_PARAMS params(nullptr);
    params.fChangeIndices = 1;
    params.strIndicesBase = ToAnsi(devhost::sample::kIndices2020);
    ConflictList conflicts;
    const ConflictList earlier;
    CProgressWndDummyImpl progress;
    const ComPtr<IJobKindReplacementCache> replacements = CreateReplacementCache();
    const ComPtr<IJobKindFactorCache> factors = CreateJobKindFactorCache();
    ThrowIfFailed(prepared.change->ChangeIndices(&params, &conflicts, &progress, &earlier, replacements.Get(),
                                                 factors.Get()));
    if (conflicts.size() != 2)
        throw std::runtime_error("the change of indices reported " + std::to_string(conflicts.size()) +
                                 " conflicts");
}

Figures MeasureIndexChange()
{
    Figures figures;
    std::vector<ChangeTable> tables;
    for (const int rates : {kSmallRates, kLargeRates}) {
        ChangeTable& prepared = tables.emplace_back(Prepare(rates));
        figures.times[rates == kSmallRates ? "small" : "large"] =
            BestMilliseconds([&] { ChangeIndices(prepared); });
    }
    return figures;
}

const Measurement kIndexChange("index_change", &MeasureIndexChange, &ChangeLine, kRounds, true);

} // namespace
} // namespace bench
