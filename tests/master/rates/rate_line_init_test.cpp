// Rates put into lines from the stand-in reference database: picked by the user when the host inserts a rate
// line, taken from a base position, and loaded by a typed code.

#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/calc_engine.h"
#include "host/base_position.h"
#include "host/expense_factor.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/jobkind_interfaces.h"
#include "host/jobkind_record.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "host/resource_entry.h"
#include "master/expense/line_init_hooks.h"
#include "master/expense/master_object.h"
#include "master/rates/rate_reload_holder.h"
#include "master/zevu/expense_tabrelon.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/support/host_test.h"
#include "tests/support/message_boxes.h"

#include <gmock/gmock.h>

#include <map>
#include <span>
#include <utility>
#include <vector>

namespace {

using namespace devhost::sample;
using testing::ElementsAre;

constexpr int32_t kTypeBase = 4900;

std::wstring CodeOf(IFormLine* line)
{
    const _EXTENDED_DATA* data = line->GetData();
    return data && data->iType == RecordType::Expense ? std::wstring(data->Expense.wcCode) : L"<none>";
}

std::vector<int> FactorTypes(IFormLine* line)
{
    std::vector<int> types;
    if (const auto coefficients = QueryAs<ICoefficient>(line))
        for (int32_t i = 0; i < coefficients->GetCount(); ++i) {
            EXPENSE_FACTOR factor{};
            coefficients->GetFactor(i, &factor);
            types.push_back(factor.iType);
        }
    return types;
}

class RateLineInitTest : public HostTest
{
protected:
    RateLineInitTest()
    {
        form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, kRates2020);
        form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, kPrices2024);
        form.SetProperty(FormProperty::BasePriceBase, devhost::ValueClass::Text, kPrices2024);
    }

    devhost::ReferenceServer server;
    CQVKMaster& master = AddCostTable();
};

TEST_F(RateLineInitTest, ThreeRatesPickedAtOnceGoIntoThreeLinesInTheirOrder)
{
    server.data.BaseById(kRates2020Id)->rates[kConcrete] =
        server.data.BaseById(kRates2024Id)->rates[kConcrete];
    server.script.chosenRates = {{kExcavation, kBackfill, kConcrete}};

    const auto line = form.InsertLine(master, -1, {kTypeBase + LT_EXPENSE, 0, 0});

    std::vector<std::wstring> codes;
    std::vector<int32_t> definers;
    for (const int32_t id : LineIds(master)) {
        ComPtr<IFormLine> each;
        master.GetLine(id, each.Put());
        codes.push_back(CodeOf(each.Get()));
        each->GetDefiner(&definers.emplace_back());
    }
    EXPECT_THAT(codes, ElementsAre(kExcavation, kBackfill, kConcrete));
    EXPECT_THAT(definers, ElementsAre(kExcavationId, 102, 202)) << "the ids that the base gives the rates";
    EXPECT_EQ(CodeOf(line.Get()), kConcrete) << "the inserted line takes the last";
    EXPECT_THAT(FactorTypes(line.Get()), ElementsAre(SI_NONE)) << "one default coefficient";
}

TEST_F(RateLineInitTest, NoPickLeavesTheLineEmptyAndSaysSo)
{
    const auto line = form.InsertLine(master, -1, {kTypeBase + LT_EXPENSE, 0, 0});
    EXPECT_EQ(LineIds(master).size(), 1u);
    EXPECT_THAT(host.LogTexts(), testing::Contains(L"Не вставлена расценка"));
}

TEST_F(RateLineInitTest, ARateFromABasePositionComesWithPricedResources)
{
    const auto line = form.InsertLine(master, -1, {kTypeBase + LT_EXPENSE, 0, 0}, CreateMode::Filled);
    BASE_POSITION position{};
    position.iBaseID = kRates2020Id;
    position.iExpenseID = kExcavationId;

    ASSERT_TRUE(master.InitNewLineFromBase(line.Get(), &position));

    const SINGLE_EXPENSE& rate = line->GetData()->Expense;
    EXPECT_STREQ(rate.wcCode, kExcavation);
    ASSERT_GE(rate.iMaterialCount, 1);
    EXPECT_STREQ(rate.pMaterials[0].Material.wcCode, kWater);
    int32_t definer = 0;
    line->GetDefiner(&definer);
    EXPECT_EQ(definer, kExcavationId);
    EXPECT_EQ(GetLineItemBaseCode(line.Get()), ToAnsi(kRates2020));

    // Without a server the line stays as it is.
    server.Withdraw();
    position.iExpenseID = 102;
    EXPECT_FALSE(master.InitNewLineFromBase(line.Get(), &position));
    EXPECT_STREQ(line->GetData()->Expense.wcCode, kExcavation);
}

TEST_F(RateLineInitTest, ARateFromABasePositionIsKeyedByTheIdOfTheRateAndTakesTheCoefficientsOfThePosition)
{
    // The base gives the excavation rate of item 101 the rate id 7001.
    constexpr int32_t kOwnId = 7001;
    server.data.BaseById(kRates2020Id)->rates[kExcavation].item.Number(ExpNumber::RateId, kOwnId);
    form.SetProperty(FormProperty::IndexBase, devhost::ValueClass::Text, kIndices2020);
    form.SetProperty(FormProperty::IndirectCostBase, devhost::ValueClass::Text, kIndirect2020);
    const auto line = form.InsertLine(master, -1, {kTypeBase + LT_EXPENSE, 0, 0}, CreateMode::Filled);
    BASE_POSITION position{};
    position.iBaseID = kRates2020Id;
    position.iExpenseID = kExcavationId;
    server.ClearCalls();

    ASSERT_TRUE(master.InitNewLineFromBase(line.Get(), &position));

    int32_t definer = 0;
    line->GetDefiner(&definer);
    EXPECT_EQ(definer, kOwnId);
    // The coefficients of the rate are those of the position, asked for by its base and item id: the two
    // that the base gives the rate, in the line's job-kind data.
    EXPECT_THAT(server.Calls(), testing::Contains("GetFactorsById(101)"));
    EXPECT_THAT(server.CallNames(), testing::Not(testing::Contains("GetFactorsByCode")));
    int32_t rateFactors = 0;
    QueryAs<IJobKindData>(line.Get())->Reserved16(&rateFactors);
    EXPECT_EQ(rateFactors, 2);

    // What the line counts for in a total is kept under the rate's id: 800 + 3900 + 300 for one unit.
    line->GetData()->Expense.dblQuantity = 1;
    const auto total = form.InsertLine(master, -1, {kTypeBase + LT_TOTAL, 0, 0});
    TOTAL_ITEM item{};
    TOTAL_BLOCK block{};
    int32_t none = 0;
    _EXTENDED_DATA blocks{};
    blocks.iType = RecordType::Blocks;
    blocks.Blocks.pBlocks[LineBlock::TotalItem] = &item;
    blocks.Blocks.cbBlocks[LineBlock::TotalItem] = sizeof(item);
    blocks.Blocks.pBlocks[LineBlock::Total] = &block;
    blocks.Blocks.cbBlocks[LineBlock::Total] = sizeof(block);
    blocks.Blocks.pBlocks[LineBlock::TotalRecords] = &none;
    blocks.Blocks.cbBlocks[LineBlock::TotalRecords] = sizeof(none);
    ThrowIfFailed(total->SetData(&blocks));
    master.Recalculate();
    const auto* records =
        static_cast<const KEYED_RECORD_ARRAY*>(total->GetData()->Blocks.pBlocks[LineBlock::TotalRecords]);
    std::map<int32_t, double> byDefiner;
    for (const KEYED_RECORD& record : std::span(records->Items(), records->iCount))
        if (record.key.iIndexJobKindID == -2 && record.key.iIndirectJobKindID == -2)
            byDefiner[record.key.iDefiner] = record.tvValue.dblDir;
    EXPECT_THAT(byDefiner, ElementsAre(testing::Pair(0, 5000.0), testing::Pair(kOwnId, 5000.0)));
}

TEST_F(RateLineInitTest, AMaterialOfTheRateIsReplacedByThePriceBasesAndTheUserAnswersTheUnitQuestion)
{
    // Water that the rate does not account for is priced from the current price base, which sells it by
    // the ton.
    server.data.BaseById(kRates2020Id)->rates[kExcavation].resources[0][0].status =
        ResourceStatus::Unaccounted;
    server.data.BaseById(kPrices2024Id)->resources[kWaterId].Text(ExpText::Unit, L"т");
    server.script.unitFactors = {0.5};
    const auto line = form.InsertLine(master, -1, {kTypeBase + LT_EXPENSE, 0, 0}, CreateMode::Filled);
    BASE_POSITION position{};
    position.iBaseID = kRates2020Id;
    position.iExpenseID = kExcavationId;
    {
        MessageBoxUser user({IDYES});
        ASSERT_TRUE(master.InitNewLineFromBase(line.Get(), &position));
        ASSERT_EQ(user.Shown().size(), 1u);
        EXPECT_EQ(user.Shown()[0].text,
                  L"Новая единица измерения [Т] не совпадает с исходной [М3].\r\nПересчитать норму расхода "
                  L"(количество)?");
    }
    const EXPENSE_MATERIAL& water = line->GetData()->Expense.pMaterials[0].Material;
    EXPECT_STREQ(water.wcUnit, L"т");
    EXPECT_DOUBLE_EQ(water.dblPrice, 3.0) << "the price of the current price base";
    EXPECT_DOUBLE_EQ(water.dblRate, 2.4) << "the norm of 1.2 over the factor 0.5 that the server gives";
}

TEST_F(RateLineInitTest, ARateWithLabourTakesTheJobKindOfTheRateAbove)
{
    ASSERT_EQ(QueryAs<IJobKindModule>(&master)->SetOptions(SELECT_EXPENSE_INDICIAL | SELECT_NONE_INDIRECT),
              S_OK);
    const auto above = form.InsertLine(master, -1, {kTypeBase + LT_EXPENSE, 0, 1});
    JOBKIND_RECORD earth{};
    earth.iID = kEarthWorksId;
    ASSERT_EQ(QueryAs<IJobKindData>(above)->SetIndexingJobKind(&earth), S_OK);

    const auto withLabour = form.InsertLine(master, -1, {kTypeBase + LT_EXPENSE, 0, 2});
    JOBKIND_RECORD taken{};
    QueryAs<IJobKindData>(withLabour)->GetIndexingJobKind(&taken);
    EXPECT_EQ(taken.iID, kEarthWorksId);
}

TEST_F(RateLineInitTest, ACodeTypedIntoAnAutomaticRateBringsTheRateWithPricedResources)
{
    const auto line = form.InsertLine(master, -1, {kTypeBase + LT_EXPENSE, 0, 1});
    ASSERT_EQ(CodeOf(line.Get()), L"");

    form.WriteField(*line.Get(), 1, kExcavation);
    const SINGLE_EXPENSE& rate = line->GetData()->Expense;
    EXPECT_STREQ(rate.wcCode, kExcavation);
    EXPECT_STRNE(rate.wcName, L"");
    ASSERT_EQ(rate.iMaterialCount, 2);
    EXPECT_DOUBLE_EQ(rate.pMaterials[0].Material.dblPrice, 2.5);
    EXPECT_EQ(GetLineItemBaseCode(line.Get()), ToAnsi(kRates2020));

    // A code that the base does not know stays in the field and leaves the rate as it was.
    MessageBoxUser user;
    user.Then(IDOK);
    form.WriteField(*line.Get(), 1, L"99-99");
    EXPECT_EQ(user.Shown().size(), 1u);
    EXPECT_STREQ(line->GetData()->Expense.wcCode, kExcavation);
}

TEST_F(RateLineInitTest, NewEmptyRatesAndRatesWithLabour)
{
    const auto empty = form.InsertLine(master, -1, {kTypeBase + LT_EXPENSE, 0, 1});
    const auto withLabour = form.InsertLine(master, -1, {kTypeBase + LT_EXPENSE, 0, 2});

    EXPECT_EQ(CodeOf(empty.Get()), L"");
    EXPECT_THAT(FactorTypes(empty.Get()), ElementsAre(SI_NONE));
    const SINGLE_EXPENSE& rate = withLabour->GetData()->Expense;
    EXPECT_STREQ(rate.wcCode, L"Шифр");
    EXPECT_STREQ(rate.wcUnit, L"ед.изм.");
    ASSERT_EQ(rate.iLabourCount, 2);
    EXPECT_STREQ(rate.pLabourCosts[0].Labour.wcName, L"Трудозатраты рабочих");
    EXPECT_EQ(rate.pLabourCosts[0].Labour.dblAverageGrade, 1.0);
    EXPECT_STREQ(rate.pLabourCosts[1].Labour.wcCode, L"2");
    EXPECT_EQ(rate.pLabourCosts[1].Labour.dblAverageGrade, 6.0);
}

/// The table, keeping the notices it hands to the form and giving rates typed by code a prefix of its
/// choosing.
class PrefixTable : public CExpenseTabrelon
{
public:
    void STDMETHODCALLTYPE NotifyForm(int32_t count, int32_t* ids, int32_t value) override
    {
        noticeCounts.push_back(count);
        CExpenseTabrelon::NotifyForm(count, ids, value);
    }
    std::string TextFromFirstDigit(std::string code) const override
    {
        return prefix.empty() ? CExpenseTabrelon::TextFromFirstDigit(code) : prefix + code;
    }

    std::vector<int32_t> noticeCounts;
    std::string prefix;
};

class PrefixTableTest : public RateLineInitTest
{
protected:
    PrefixTableTest()
    {
        const auto object = MakeCom<CMasterObject<PrefixTable>>();
        prefixed = object.Get();
        form.AddMaster(static_cast<CQVKMaster*>(object.Get()));
        prefixed->InitNew();
    }

    PrefixTable* prefixed = nullptr;
};

TEST_F(PrefixTableTest, TheFormHearsOfTheLinesThatTookNoRateAlsoWhenThereAreNone)
{
    server.data.BaseById(kRates2020Id)->rates[kConcrete] =
        server.data.BaseById(kRates2024Id)->rates[kConcrete];
    server.script.chosenRates = {{kExcavation, kBackfill, kConcrete}};

    form.InsertLine(*prefixed, -1, {kTypeBase + LT_EXPENSE, 0, 0});

    // Every rate took: one notice, of no lines, and no line is taken away.
    EXPECT_THAT(prefixed->noticeCounts, ElementsAre(0));
    EXPECT_EQ(LineIds(*prefixed).size(), 3u);
}

TEST_F(PrefixTableTest, ANewEmptyRateStartsWithThePrefixOfTheLastRateTypedByCode)
{
    const auto typed = form.InsertLine(*prefixed, -1, {kTypeBase + LT_EXPENSE, 0, 1});
    form.WriteField(*typed.Get(), 1, kExcavation);
    ASSERT_EQ(CodeOf(typed.Get()), kExcavation);
    EXPECT_EQ(CodeOf(form.InsertLine(*prefixed, -1, {kTypeBase + LT_EXPENSE, 0, 1}).Get()), L"")
        << "the table's own prefix is empty";

    // Given a prefix, a new empty rate takes it as its code, in the code page's letters and cut to the
    // field.
    prefixed->prefix = "ФЕР ";
    const auto second = form.InsertLine(*prefixed, -1, {kTypeBase + LT_EXPENSE, 0, 1});
    form.WriteField(*second.Get(), 1, kBackfill);
    ASSERT_EQ(CodeOf(second.Get()), kBackfill);
    EXPECT_EQ(CodeOf(form.InsertLine(*prefixed, -1, {kTypeBase + LT_EXPENSE, 0, 1}).Get()),
              std::wstring(L"ФЕР ") + kBackfill);
    prefixed->prefix = std::string(60, 'x');
    form.WriteField(*second.Get(), 1, kExcavation);
    EXPECT_EQ(CodeOf(form.InsertLine(*prefixed, -1, {kTypeBase + LT_EXPENSE, 0, 1}).Get()),
              std::wstring(49, L'x'));
}

} // namespace

namespace {

/// A rate typed by its code, in the master built into this program.
class RateByCodeTest : public InProcessMasterTest
{
protected:
    RateByCodeTest()
    {
        form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, kRates2020);
        form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, kPrices2024);
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, WideView(kBackfill));
        data.Expense.dblQuantity = 7.0;
        line = Add(LT_EXPENSE, &data, 1);
    }

    bool Type(const wchar_t* code, uint32_t flags = 0, int32_t* status = nullptr)
    {
        return master->FillExpenseLineFromCode(line.Get(), code, 0, status, false, nullptr, flags);
    }

    const SINGLE_EXPENSE& Rate() const { return line->GetData()->Expense; }

    devhost::ReferenceServer server;
    ComPtr<devhost::FormLine> line;
};

TEST_F(RateByCodeTest, ATypedCodeBringsTheRateWithPricedResources)
{
    int32_t status = -1;
    ASSERT_TRUE(Type(L" 01-01-001-01 ", 0, &status));
    EXPECT_EQ(status, 1);
    EXPECT_STREQ(Rate().wcCode, kExcavation);
    ASSERT_EQ(Rate().iMaterialCount, 2);
    EXPECT_DOUBLE_EQ(Rate().pMaterials[0].Material.dblPrice, 2.5)
        << "an accounted material keeps the rate's price";
    EXPECT_NE(Rate().dblQuantity, 7.0) << "the loaded quantity without flag 8";
    EXPECT_THAT(FactorTypes(line.Get()), ElementsAre(SI_NONE));
    EXPECT_EQ(GetLineItemBaseCode(line.Get()), ToAnsi(kRates2020));
    EXPECT_EQ(master->ResourceState().m_mapHiddenResources.count(line->GetLineID()), 1u);
}

TEST_F(RateByCodeTest, EveryResourceOfATypedRateKeepsThePriceBaseItCameFrom)
{
    ASSERT_TRUE(Type(kExcavation));
    master->UpdateResourceLines();
    // Water, forgings and the excavator, each under its own number.
    std::vector<std::pair<int, std::wstring>> entries;
    for (const RESOURCE_ENTRY& entry : master->ResourceState().m_mapHiddenResources[line->GetLineID()])
        entries.emplace_back(entry.iID, entry.wcCode);
    const SINGLE_EXPENSE& rate = Rate();
    ASSERT_EQ(rate.iMaterialCount, 2);
    ASSERT_EQ(rate.iMachineCount, 1);
    EXPECT_THAT(entries, testing::UnorderedElementsAre(
                             std::pair<int, std::wstring>(rate.pMaterials[0].Material.iPos,
                                                          rate.pMaterials[0].Material.wcCode),
                             std::pair<int, std::wstring>(rate.pMaterials[1].Material.iPos,
                                                          rate.pMaterials[1].Material.wcCode),
                             std::pair<int, std::wstring>(rate.pMachines[0].Machine.iPos,
                                                          rate.pMachines[0].Machine.wcCode)));
    EXPECT_NE(rate.pMaterials[0].Material.iPos, rate.pMaterials[1].Material.iPos);
}

TEST_F(RateByCodeTest, ARateTakenAgainFromAnotherBaseNamesThatBaseForItsResources)
{
    ASSERT_TRUE(Type(kExcavation));
    master->UpdateResourceLines();
    ASSERT_TRUE(master->FillExpenseLineFromCode(line.Get(), kExcavation, 0, nullptr, true, kRates2024,
                                                RateCodeFlag::Reload));
    master->UpdateResourceLines();

    // The rate of 2024 has water and an excavator; what the rate of 2020 had is forgotten.
    std::vector<std::pair<std::wstring, std::wstring>> entries;
    for (const RESOURCE_ENTRY& entry : master->ResourceState().m_mapHiddenResources[line->GetLineID()])
        entries.emplace_back(entry.wcCode, entry.wcBaseCode);
    ASSERT_EQ(Rate().iMaterialCount, 1);
    ASSERT_EQ(Rate().iMachineCount, 1);
    EXPECT_THAT(entries,
                testing::UnorderedElementsAre(
                    std::pair<std::wstring, std::wstring>(Rate().pMaterials[0].Material.wcCode, kRates2024),
                    std::pair<std::wstring, std::wstring>(Rate().pMachines[0].Machine.wcCode, kRates2024)));
}

TEST_F(RateByCodeTest, ARateTakenAgainForgetsTheMachinistsWagesOfTheRateItHeld)
{
    ASSERT_TRUE(Type(kExcavation));
    // The wage of the excavator as the rate of 2020 brought it from the user's selection.
    EXPRES_ITEM old{};
    CopyText(old.wcCode, WideView(kExcavator));
    old.dblMachSalary = 450.0;
    master->ResourceState().m_lstExpRes[line->GetLineID()] = {old};

    ASSERT_TRUE(master->FillExpenseLineFromCode(line.Get(), kExcavation, 0, nullptr, true, kRates2024,
                                                RateCodeFlag::Reload));

    EXPECT_EQ(master->ResourceState().m_lstExpRes.count(line->GetLineID()), 0u)
        << "the wage of 2020 would stand for the excavator of the rate of 2024";
}

TEST_F(RateByCodeTest, TheSameCodeIsReloadedOnlyWhenAsked)
{
    EXPECT_FALSE(Type(L"  01-01-002-01"));
    EXPECT_EQ(Rate().iMaterialCount, 0) << "unchanged";
    EXPECT_TRUE(Type(L"01-01-002-01", RateCodeFlag::Reload)) << "the loader stops at the same rate";
    EXPECT_EQ(Rate().iMaterialCount, 0);
    ASSERT_TRUE(master->FillExpenseLineFromCode(line.Get(), kBackfill, 0, nullptr, true, nullptr,
                                                RateCodeFlag::Reload | RateCodeFlag::KeepQuantity));
    EXPECT_EQ(Rate().iMaterialCount, 1);
    EXPECT_EQ(Rate().dblQuantity, 7.0);
}

TEST_F(RateByCodeTest, TechnicalPartCoefficientsStayWhenAsked)
{
    EXPENSE_FACTOR tech{};
    tech.cbSize = sizeof tech;
    tech.iType = SI_TECH_UNIT;
    EXPENSE_FACTOR other = tech;
    other.iType = SI_WINTER;
    const auto coefficients = QueryAs<ICoefficient>(static_cast<IFormLine*>(line.Get()));
    coefficients->AddFactor(&other);
    coefficients->AddFactor(&tech);
    coefficients->AddFactor(&other);

    ASSERT_TRUE(Type(kExcavation, RateCodeFlag::KeepTechFactors));
    EXPECT_THAT(FactorTypes(line.Get()), ElementsAre(SI_TECH_UNIT));
}

TEST_F(RateByCodeTest, ACodeNotFoundIsToldAndChangesNothing)
{
    MessageBoxUser user;
    user.Then(IDOK);
    int32_t status = -1;
    EXPECT_FALSE(Type(L"99-99", 0, &status));
    EXPECT_EQ(status, 0);
    ASSERT_EQ(user.Shown().size(), 1u);
    EXPECT_EQ(user.Shown()[0].text, L"Расценка с шифром \"99-99\" не найдена в базе.");
    EXPECT_EQ(user.Shown()[0].caption, L"Внимание");
    EXPECT_STREQ(Rate().wcCode, kBackfill);
    EXPECT_EQ(Rate().dblQuantity, 7.0);

    server.Withdraw();
    EXPECT_FALSE(Type(kExcavation, RateCodeFlag::Quiet, &status));
    EXPECT_EQ(status, 0) << "no server is no rate";
    EXPECT_STREQ(Rate().wcCode, kBackfill);
    EXPECT_EQ(user.Shown().size(), 1u) << "quiet";
}

TEST_F(RateByCodeTest, BlanksEmptyTheRate)
{
    ASSERT_TRUE(Type(L"   "));
    EXPECT_STREQ(Rate().wcCode, L"");
    EXPECT_EQ(Rate().dblQuantity, 0.0);
    EXPECT_THAT(FactorTypes(line.Get()), ElementsAre(SI_NONE));
}

TEST_F(RateByCodeTest, AnEmptiedRateForgetsTheHiddenResourcesAndTheWagesOfTheRateItHeld)
{
    ASSERT_TRUE(Type(kExcavation));
    master->UpdateResourceLines();
    ASSERT_EQ(master->ResourceState().m_mapHiddenResources.count(line->GetLineID()), 1u);
    EXPRES_ITEM wage{};
    CopyText(wage.wcCode, WideView(kExcavator));
    wage.dblMachSalary = 450.0;
    master->ResourceState().m_lstExpRes[line->GetLineID()] = {wage};

    ASSERT_TRUE(Type(L""));

    EXPECT_EQ(Rate().iMaterialCount + Rate().iMachineCount, 0);
    EXPECT_EQ(master->ResourceState().m_mapHiddenResources.count(line->GetLineID()), 0u)
        << "the bases of the excavation's water, forgings and excavator would be stored with the empty rate";
    EXPECT_EQ(master->ResourceState().m_lstExpRes.count(line->GetLineID()), 0u);
}

TEST_F(RateByCodeTest, AReloadedRateKeepsItsQuantityAndIdentity)
{
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    CopyText(data.Expense.wcCode, WideView(kExcavation));
    data.Expense.dblQuantity = 7.0;
    data.Expense.wcIDFlag = IdentityMarker::First;
    data.Expense.guidID = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    CExpenseReloadHolder reload;
    reload.Load(master, &data, "", ToAnsi(kRates2020));

    const _EXTENDED_DATA* fresh = reload.LastRecord();
    ASSERT_TRUE(fresh);
    EXPECT_STREQ(fresh->Expense.wcCode, kExcavation);
    EXPECT_EQ(fresh->Expense.iMaterialCount, 2) << "the rate as the base has it";
    EXPECT_DOUBLE_EQ(fresh->Expense.pMaterials[0].Material.dblPrice, 3.0)
        << "priced in the current price base";
    EXPECT_EQ(fresh->Expense.dblQuantity, 7.0);
    EXPECT_EQ(fresh->Expense.wcIDFlag, IdentityMarker::First);
    EXPECT_TRUE(IsEqualGUID(fresh->Expense.guidID, data.Expense.guidID));

    reload.Release();
    EXPECT_EQ(reload.LastRecord(), nullptr);
    data.Expense.wcCode[0] = 0;
    reload.Load(master, &data, "", ToAnsi(kRates2020));
    EXPECT_EQ(reload.LastRecord(), nullptr) << "no code, no rate: nobody is asked to pick one";
    EXPECT_THAT(server.CallNames(), testing::Not(testing::Contains("ChooseExpenses")));
    data.iType = RecordType::Material;
    reload.Load(master, &data, "", "");
    EXPECT_EQ(reload.LastRecord(), nullptr);
}

} // namespace
