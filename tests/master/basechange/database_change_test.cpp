// The frame of a change of normative base, driven as a host drives it: the master that offers the change,
// the walks over its lines with their progress and cancel, the start of a change and the labour prices kept
// before it.

#include "tests/master/basechange/change_driver.h"

#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "master/basechange/conflict_search.h"
#include "master/basechange/position_contexts.h"
#include "refdb/cost_records.h"
#include "master/zevu/create_master.h"

#include <gmock/gmock.h>

#include <map>

/// What a master variant that prices the resources of a change by its own rules answers.
struct ISelfPricingMaster : IUnknown
{
};
DECLARE_IID(ISelfPricingMaster, "5C91B9E4-475E-4617-8433-C35C701FC520")

namespace {

using testing::ElementsAre;

/// The lines of every kind that a walk tells apart, and a total.
struct KindSample
{
    int32_t kind;
    int32_t variant;
};
constexpr KindSample kEveryKind[] = {
    {LT_EXPENSE, 0},          {LT_LABOUR_RESOURCE, 0}, {LT_MACHINIST_LABOUR_RESOURCE, 0},
    {LT_MACHINE_RESOURCE, 0}, {LT_RESOURCE, 0},        {LT_RESOURCE_BACK, 0},
    {LT_MATERIAL, 0},         {LT_TRANSPORT, 0},       {LT_LOAD_UNLOAD, 0},
    {LT_LOAD_UNLOAD, 1},      {LT_MACHINE, 0},         {LT_TOTAL, 0},
};

/// Notes the kind and variant of every line that a selection step is handed, by the step's name, and
/// the setup steps that run.
class NotingTable : public ChangingTable
{
public:
    HRESULT PrepareIndexAndNormSelection(const BaseChangeCall&) override
    {
        noted.emplace_back("setup");
        return S_OK;
    }
    HRESULT SelectIndicesAndNormsOfExpenseLine(const BaseChangeCall&, IFormLine* line) override
    {
        return Note("rate", line);
    }
    HRESULT SelectIndicesAndNormsOfLadingLine(const BaseChangeCall&, IFormLine* line) override
    {
        return Note("loading", line);
    }
    HRESULT SelectIndicesAndNormsOfUnloadingLine(const BaseChangeCall&, IFormLine* line) override
    {
        return Note("unloading", line);
    }
    /// Its result is not looked at.
    HRESULT SelectIndicesAndNormsOfLineType15(const BaseChangeCall&, IFormLine* line) override
    {
        Note("machinists", line);
        return E_FAIL;
    }
    HRESULT SelectBaseIndirectFactorsOfUnusedMachineLine(const BaseChangeCall&, IFormLine* line) override
    {
        return Note("machine", line);
    }

    std::vector<std::string> noted;

private:
    HRESULT Note(const char* step, IFormLine* line)
    {
        LINE_TYPE_KEY key{};
        line->GetLineType(&key);
        noted.push_back(std::string(step) + " " + std::to_string(KindOf(key.iTypeID)) + "/" +
                        std::to_string(key.iKey));
        return S_OK;
    }
};

class DatabaseChangeTest : public ChangeDriverTest<NotingTable>
{
protected:
    void AddEveryKind()
    {
        for (const KindSample& sample : kEveryKind)
            Add(sample.kind, nullptr, sample.variant);
        ASSERT_EQ(table->Lines().size(), std::size(kEveryKind));
    }

    /// The progress calls of a walk over the sample with nothing cancelled.
    static std::vector<std::string> WalkOfEveryKind(const char* title)
    {
        std::vector<std::string> calls{std::string("title: ") + title, "range: 12 by 1"};
        for (const KindSample& sample : kEveryKind) {
            if (sample.kind == LT_TOTAL)
                calls.emplace_back("text: ");
            calls.emplace_back("step 1");
        }
        return calls;
    }
};

TEST_F(DatabaseChangeTest, TheRegisteredClassOffersNoChangeAndTheChangingClassDoes)
{
    ComPtr<IUnknown> registered;
    ASSERT_EQ(CreateExpenseTabrelonInstance(nullptr, IID_IUnknown, registered.PutVoid()), S_OK);
    ComPtr<IDatabaseChange> refused;
    EXPECT_EQ(registered->QueryInterface(__uuidof(IDatabaseChange), refused.PutVoid()), E_NOINTERFACE);
    EXPECT_NE(change, nullptr);
}

TEST_F(DatabaseChangeTest, ASelectionHandsEachLineToTheStepOfItsKindAndStepsOnce)
{
    AddEveryKind();
    params.fSelectIndicesAndNorms = 1;

    EXPECT_EQ(change->SelectIndicesAndCostNorms(&params, &conflicts, &progress, &earlier), S_OK);

    EXPECT_EQ(progress.calls, WalkOfEveryKind("Подбор индексов, норм косвенных и дополнительных затрат"));
    const auto kind = [](int32_t kind, int32_t variant) {
        return std::to_string(kind) + "/" + std::to_string(variant);
    };
    EXPECT_THAT(table->noted,
                ElementsAre("setup", "rate " + kind(LT_EXPENSE, 0),
                            "machinists " + kind(LT_MACHINIST_LABOUR_RESOURCE, 0),
                            "loading " + kind(LT_LOAD_UNLOAD, 0), "unloading " + kind(LT_LOAD_UNLOAD, 1)));
    EXPECT_TRUE(conflicts.empty());

    table->noted.clear();
    progress.calls.clear();
    params.fSelectBaseIndirectFactors = 1;
    EXPECT_EQ(change->SelectBaseIndirectCostFactors(&params, &conflicts, &progress, &earlier), S_OK);
    EXPECT_EQ(progress.calls, WalkOfEveryKind("Подбор базисных коэффициентов норм косвенных затрат"));
    EXPECT_THAT(table->noted, ElementsAre("machine " + kind(LT_MACHINE, 0)));
}

TEST_F(DatabaseChangeTest, ASelectionSwitchedOffOnlyClearsTheTitle)
{
    AddEveryKind();

    EXPECT_EQ(change->SelectIndicesAndCostNorms(&params, &conflicts, &progress, &earlier), S_OK);
    EXPECT_EQ(change->SelectBaseIndirectCostFactors(&params, &conflicts, &progress, &earlier), S_OK);

    EXPECT_THAT(progress.calls, ElementsAre("title: ", "title: "));
    EXPECT_TRUE(table->noted.empty()) << "the setup step does not run";
}

TEST_F(DatabaseChangeTest, ACancelEndsTheWalkBeforeTheNextLine)
{
    AddEveryKind();
    params.fSelectIndicesAndNorms = 1;

    progress.cancelAt = 1;
    EXPECT_EQ(change->SelectIndicesAndCostNorms(&params, &conflicts, &progress, &earlier), E_ABORT);
    EXPECT_TRUE(progress.calls.empty());
    EXPECT_TRUE(table->noted.empty());

    // Asked before the title, then before each line: the fourth question comes before the third line.
    progress = RecordingProgress{};
    progress.cancelAt = 4;
    EXPECT_EQ(change->SelectIndicesAndCostNorms(&params, &conflicts, &progress, &earlier), E_ABORT);
    EXPECT_THAT(table->noted, ElementsAre("setup", "rate 2/0"));
    EXPECT_EQ(std::count(progress.calls.begin(), progress.calls.end(), "step 1"), 2);
}

TEST_F(DatabaseChangeTest, AWalkWithoutAnArgumentChangesNothing)
{
    AddEveryKind();
    params.fSelectIndicesAndNorms = 1;
    struct Missing
    {
        DATABASE_CHANGE_PARAMS* params;
        ConflictList* conflicts;
        CProgressWnd* progress;
        const ConflictList* earlier;
    };
    const Missing cases[] = {{nullptr, &conflicts, &progress, &earlier},
                             {&params, nullptr, &progress, &earlier},
                             {&params, &conflicts, nullptr, &earlier},
                             {&params, &conflicts, &progress, nullptr}};
    for (const Missing& missing : cases) {
        EXPECT_EQ(change->SelectIndicesAndCostNorms(missing.params, missing.conflicts, missing.progress,
                                                    missing.earlier),
                  E_INVALIDARG);
    }
    EXPECT_TRUE(progress.calls.empty());
    EXPECT_TRUE(table->noted.empty());
}

TEST_F(DatabaseChangeTest, IsConflictSolutionAsksTheObject)
{
    const RESOURCE_COST cost{};
    EXPECT_EQ(change->IsConflictSolution(MakeResourceCostSolution(cost).Get(), nullptr), S_OK);
    EXPECT_EQ(change->IsConflictSolution(CreatePositionContextStorage().Get(), nullptr), S_FALSE);
    EXPECT_EQ(change->IsConflictSolution(nullptr, nullptr), S_FALSE);
}

class ChangeStartTest : public ChangeDriverTest<>
{
protected:
    /// A rate whose workers earn `price` at grade 3.5.
    ComPtr<devhost::FormLine> AddRateWithLabour(double price)
    {
        _EXTENDED_DATA labour{};
        labour.iType = RecordType::Labour;
        CopyText(labour.Labour.wcCode, WideView(kWorkersLabourCode));
        labour.Labour.dblAverageGrade = 3.5;
        labour.Labour.dblPrice = price;
        _EXTENDED_DATA rate{};
        rate.iType = RecordType::Expense;
        CopyText(rate.Expense.wcCode, WideView(L"01-01-001-01"));
        rate.Expense.iLabourCount = 1;
        rate.Expense.pLabourCosts = &labour;
        return Add(LT_EXPENSE, &rate);
    }

    static double CachedWorkersPrice(CPriceCache& cache)
    {
        LabourCost workers{};
        CopyText(workers.wcCode, WideView(kWorkersLabourCode));
        workers.dblAverageGrade = 3.5;
        double price = -1.0;
        return cache.FindCost(&workers, &price) ? price : -1.0;
    }
};

TEST_F(ChangeStartTest, TheLabourPricesOfTheRatesAreKeptForTheCurrentPricesOnly)
{
    AddRateWithLabour(120.5);
    AddRateWithLabour(99.0);
    table->PriceCache().StoreSpecialCost(3.5, 7.0);
    table->BasePriceCache().StoreSpecialCost(3.5, 7.0);
    double special = 0.0;

    EXPECT_EQ(change->PrepareLabourCostCaches(&params), S_OK);
    EXPECT_FALSE(table->PriceCache().FindSpecialCost(3.5, &special));
    EXPECT_FALSE(table->BasePriceCache().FindSpecialCost(3.5, &special));
    EXPECT_EQ(CachedWorkersPrice(table->PriceCache()), -1.0) << "no prices change";

    params.fChangeCurrentPrices = 1;
    params.fChangeBasePrices = 1;
    EXPECT_EQ(change->PrepareLabourCostCaches(&params), S_OK);
    EXPECT_EQ(CachedWorkersPrice(table->PriceCache()), 120.5) << "the first rate's price is kept";
    EXPECT_EQ(CachedWorkersPrice(table->BasePriceCache()), -1.0);
}

TEST_F(ChangeStartTest, LabourCachesWithoutParametersAreLeftAlone)
{
    table->PriceCache().StoreSpecialCost(3.5, 7.0);

    EXPECT_EQ(change->PrepareLabourCostCaches(nullptr), E_INVALIDARG);

    double special = 0.0;
    EXPECT_TRUE(table->PriceCache().FindSpecialCost(3.5, &special));
}

TEST_F(ChangeStartTest, BeginChangeKeepsThePositionOfEveryPricedLine)
{
    const auto rate = AddRateWithLabour(10.0);
    Add(LT_LABOUR_RESOURCE);
    const auto material = Add(LT_MATERIAL);
    const auto total = Add(LT_TOTAL);
    const auto store = params.pPositionContexts;

    EXPECT_EQ(change->BeginChange(&params), S_OK);

    const int32_t formId = table->FormProxy().GetFormID();
    const int32_t masterId = table->GetMasterID();
    std::map<int32_t, HRESULT> found;
    for (const LineEntry& entry : table->Lines()) {
        ComPtr<IUnknown> context;
        found[entry.id] = store->Get(formId, masterId, entry.id, context.Put());
    }
    const int32_t labour = table->Lines().Ids()[1];
    EXPECT_EQ(found[rate->GetLineID()], S_OK);
    EXPECT_EQ(found[material->GetLineID()], S_OK);
    EXPECT_EQ(found[labour], S_FALSE);
    EXPECT_EQ(found[total->GetLineID()], S_FALSE);
}

TEST_F(ChangeStartTest, ATableKeptByADefectListNamesItsLinesByTheirChanges)
{
    const auto changed = AddRateWithLabour(10.0);
    const auto kept = AddRateWithLabour(10.0);
    EXP_MATERIAL record{};
    CopyText(record.wcName, WideView(L"Кирпич"));
    _EXTENDED_DATA data{};
    data.iType = RecordType::Blocks;
    data.Blocks.pBlocks[0] = &record;
    data.Blocks.cbBlocks[0] = sizeof(record);
    const auto material = Add(LT_MATERIAL, &data);
    SetLineItemChangeText(changed.Get(), "Разборка кладки");
    SetLineItemChangeText(material.Get(), "Кирпич б/у");
    const auto name = [](const ComPtr<devhost::FormLine>& line) {
        const _EXTENDED_DATA* data = line->GetData();
        return std::wstring(
            data->iType == RecordType::Expense
                ? TextOf(data->Expense.wcName)
                : TextOf(static_cast<const EXPENSE_MATERIAL*>(data->Blocks.pBlocks[0])->wcName));
    };
    ASSERT_EQ(name(material), L"Кирпич");

    EXPECT_EQ(change->BeginChange(&params), S_OK);
    EXPECT_EQ(name(changed), L"") << "only a table kept by a defect list";
    EXPECT_EQ(name(material), L"Кирпич");

    SetMasterPropertyInt(table, Property::ByDefectList, 1);
    EXPECT_EQ(change->BeginChange(&params), S_OK);
    EXPECT_EQ(name(changed), L"Разборка кладки");
    EXPECT_EQ(name(kept), L"");
    EXPECT_EQ(name(material), L"Кирпич б/у");
}

TEST_F(ChangeStartTest, BeginChangeFailsWithoutAStoreOrAForm)
{
    params.pPositionContexts = nullptr;
    EXPECT_EQ(change->BeginChange(&params), E_INVALIDARG);
    EXPECT_EQ(change->BeginChange(nullptr), E_INVALIDARG);

    // A table that stands on no form has no keys for its positions: the change fails, and nothing escapes.
    const auto loose = MakeCom<CMasterObject<ChangingTable>>();
    const auto looseChange = QueryOrThrow<IDatabaseChange>(static_cast<CQVKMaster*>(loose.Get()));
    params.pPositionContexts = CreatePositionContextStorage();
    EXPECT_EQ(looseChange->BeginChange(&params), E_FAIL);
}

/// The changing class as such a variant.
class SelfPricingTable : public ChangingTable
{
public:
    void AddInterfaces(ComRoot& identity) override
    {
        ChangingTable::AddInterfaces(identity);
        m_interfaces.Add<Part>(identity);
    }

private:
    class Part final : public ComPart<ISelfPricingMaster>
    {
    public:
        explicit Part(ComRoot& identity) : ComExtend(identity) {}
    };
};

using SelfPricingTest = ChangeDriverTest<SelfPricingTable>;

TEST_F(ChangeStartTest, AMasterThatChangesTheResourcesOfItsRatesUsesTheAverageMachinistGrade)
{
    EXPECT_EQ(QueryOrThrow<IExpenseMaster>(static_cast<CQVKMaster*>(table))->IsAverageMachinistGradeUsed(),
              1);
}

TEST_F(SelfPricingTest, AVariantThatPricesItsResourcesItselfDoesNot)
{
    EXPECT_EQ(QueryOrThrow<IExpenseMaster>(static_cast<CQVKMaster*>(table))->IsAverageMachinistGradeUsed(),
              0);
}

} // namespace
