#pragma once

// A table whose job kinds of indexation a change of indices moves to a second index base of the stand-in
// reference database, in which some rates have one job kind, some several and some none.

#include "common/extended_data.h"
#include "master/basechange/conflict_kinds.h"
#include "tests/master/basechange/job_kind_change_fixture.h"

#include <gmock/gmock.h>

namespace {

using namespace devhost::sample;
using testing::ElementsAre;
using testing::Pair;

constexpr wchar_t kIndices2024[] = L"ИБ-2024-030-0-0-0-0-0-1";
constexpr int kIndices2024Id = 15;
constexpr wchar_t kUnknownRate[] = L"99-99-999-99";

/// The job kinds of the new index base.
constexpr int kEarth2024 = 71;
constexpr int kConcreteCast = 72;
constexpr int kConcretePrecast = 73;
constexpr int kBackfillByHand = 74;
constexpr int kBackfillByMachine = 75;

class IndexChangeTest : public JobKindChangeTest<&EXPENSE_FACTOR::dblSal>
{
protected:
    IndexChangeTest()
    {
        // The new base: the 2020 base's job kinds under new ids and indices, and more than one job kind
        // for some rates.
        devhost::RefBase indices = *server.data.BaseById(kIndices2020Id);
        indices.id = kIndices2024Id;
        indices.code = kIndices2024;
        indices.name = L"Индексы 2024";
        devhost::RefJobKind earth = indices.jobKinds.at(kEarthWorksId);
        indices.jobKinds.clear();
        earth.item.id = kEarth2024;
        earth.factors.front().Number(ExpNumber::FSALARY, 8.0);
        earth.rateCodes = {kExcavation};
        indices.jobKinds[kEarth2024] = earth;
        AddJobKind(indices, kConcreteCast, L"Бетонные работы", kConcrete);
        AddJobKind(indices, kConcretePrecast, L"Бетонные работы сборные", kConcrete);
        AddJobKind(indices, kBackfillByHand, L"Засыпка вручную", kBackfill);
        AddJobKind(indices, kBackfillByMachine, L"Засыпка механизированная", kBackfill);
        // The base prefers, for the backfill, a job kind that it does not propose.
        indices.preferredJobKinds[kBackfill] = 999;
        server.data.bases.push_back(indices);

        params.fChangeIndices = 1;
        params.strIndicesBase = ToAnsi(kIndices2024);
        params.fSelectIndexJobKindsByRate = 1;
        SetOptions(SELECT_EXPENSE_INDICIAL | USE_INDICIAL | SELECT_NONE_INDIRECT);
    }

    static void AddJobKind(devhost::RefBase& base, int id, const wchar_t* name, const wchar_t* rateCode)
    {
        devhost::RefJobKind jobKind = base.jobKinds.at(kEarth2024);
        jobKind.item.id = id;
        jobKind.item.Text(ExpText::NAME, name);
        jobKind.factors.front().Number(ExpNumber::FSALARY, id / 10.0);
        jobKind.rateCodes = {rateCode};
        base.jobKinds[id] = jobKind;
    }

    /// A rate of the 2020 estimate: the earth works job kind with its index 7.5, a winter coefficient of
    /// its own and the overhead of its indirect costs.
    ComPtr<devhost::FormLine> AddRate(const wchar_t* code, const wchar_t* name = L"Расценка")
    {
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, WideView(code));
        CopyText(data.Expense.wcName, WideView(name));
        data.Expense.dblQuantity = 1.0;
        const auto line = Add(LT_EXPENSE, &data);
        const JOBKIND_RECORD earth = JobKind(kEarthWorksId, L"Земляные работы");
        JobKinds(line)->SetIndexingJobKind(&earth);
        const EXPENSE_FACTOR index = Factor(SI_INDEXING, 7.5);
        JobKinds(line)->AddIndexingFactor(&index);
        for (const EXPENSE_FACTOR& factor :
             {Factor(SI_WINTER, 1.1), Factor(SI_INDEXING, 7.5), Factor(SI_OVERHEAD, 0.95, LF_FOT)})
            QueryAs<ICoefficient>(line)->AddFactor(&factor);
        return line;
    }

    /// A material line of the table, without a job kind.
    ComPtr<devhost::FormLine> AddMaterialLine(const wchar_t* code, const wchar_t* name)
    {
        EXP_MATERIAL2 material{};
        CopyText(material.wcCode, WideView(code));
        CopyText(material.wcName, WideView(name));
        _EXTENDED_DATA data = MakeBlockData(material);
        const auto line = Add(LT_MATERIAL, &data);
        const JOBKIND_RECORD none = NoJobKind();
        JobKinds(line)->SetIndexingJobKind(&none);
        return line;
    }

    static JOBKIND_RECORD IndexingJobKindOf(const ComPtr<devhost::FormLine>& line)
    {
        JOBKIND_RECORD jobKind = NoJobKind();
        JobKinds(line)->GetIndexingJobKind(&jobKind);
        return jobKind;
    }
    static std::vector<std::pair<int, double>> JobKindFactorsOf(const ComPtr<devhost::FormLine>& line)
    {
        return Listed(ReadJobKindFactors(*JobKinds(line).Get(), kIndexingSide));
    }

    /// A rate of the code with its direct cost per unit and its quantity.
    ComPtr<devhost::FormLine> AddPricedRate(const wchar_t* code, const wchar_t* name, double unitCost,
                                            double quantity)
    {
        return Priced(AddRate(code, name), unitCost, quantity);
    }

    HRESULT Change()
    {
        return change->ChangeIndices(&params, &conflicts, &progress, &earlier, replacements.Get(),
                                     factors.Get());
    }

    /// Kind, title and whether solved of every conflict handed over.
    std::vector<std::tuple<int, std::string, bool>> Reported() const
    {
        std::vector<std::tuple<int, std::string, bool>> reported;
        for (const ComPtr<IConflictInfo>& conflict : conflicts)
            reported.emplace_back(conflict->GetKind(), conflict->GetTitle(), conflict->IsSolved() != 0);
        return reported;
    }
};

} // namespace
