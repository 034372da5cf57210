// The host's price update over the table: job kinds chosen again and the coefficients they give rebuilt.

#include "common/extended_data.h"
#include "common/host_records.h"
#include "common/host_text.h"
#include "common/line_items.h"
#include "common/text.h"
#include "devhost/host/values.h"
#include "devhost/reference/reference_server.h"
#include "host/base_position.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "host/job_kind_receiver.h"
#include "host/jobkind_interfaces.h"
#include "host/line_kinds.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/priceupdate/recalc_price.h"
#include "master/priceupdate/resource_repricing.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/master/jobkinds/job_kind_values.h"
#include "tests/support/facade_stand_in.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <algorithm>

using testing::ElementsAre;
using testing::Pair;

namespace {

/// Hears of the job kinds the run changed.
class Receiver final : public IJobKindChangeReceiver
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = iid == IID_IUnknown ? this : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE IndexingJobKindChanged(int32_t oldId, int32_t newId) override
    {
        indexing.emplace_back(oldId, newId);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IndirectJobKindChanged(int32_t oldId, int32_t newId) override
    {
        indirect.emplace_back(oldId, newId);
        return S_OK;
    }

    std::vector<std::pair<int32_t, int32_t>> indexing;
    std::vector<std::pair<int32_t, int32_t>> indirect;
};

class RecalcPriceTest : public InProcessMasterTest
{
protected:
    RecalcPriceTest()
    {
        form.SetProperty(FormProperty::IndirectCostBase, devhost::ValueClass::Text,
                         devhost::sample::kIndirect2020);
        master->InitExpenseLineData(rate.Get());
        for (const EXPENSE_FACTOR& factor :
             {DirectFactor(SI_WINTER, LF_COMPONENT, 1.05), DirectFactor(SI_INDEXING, LF_COMPONENT, 3.0),
              DirectFactor(SI_INDEXING, LF_COMPONENT | LF_JOBKIND_INDICIAL, 7.5),
              DirectFactor(SI_OVERHEAD, LF_FOT, 0.9), DirectFactor(SI_OVERHEAD_CORRECTION, LF_DIRECT, 0.85)})
            rate->AddFactor(&factor);
    }

    devhost::ReferenceServer server;
    ComPtr<devhost::FormLine> rate = Add(LT_EXPENSE);
    ComPtr<IRecalcPrice> recalc = QueryAs<IRecalcPrice>(static_cast<CQVKMaster*>(master));
    Receiver receiver;
};

/// The periods that the reference base was asked for, as (month, year).
std::vector<std::pair<int, int>> g_periods;

int RecordIndexPeriod(const char*, int year, int month, int, const wchar_t*, BASE_INDEX_FACTOR**)
{
    g_periods.emplace_back(month, year);
    return 0;
}

int RecordChoicePeriod(const char*, const int* year, const int* month, const char*, const char*,
                       JOBKIND_RECORD*, const wchar_t*, int*)
{
    g_periods.emplace_back(month ? *month : -1, year ? *year : -1);
    return 0;
}

} // namespace

TEST_F(RecalcPriceTest, WithoutThePriceDateTheIndicesAreAskedForTheDefaultPeriod)
{
    FacadeStandIn facade;
    facade->GetJobKindIndexingFactors = &RecordIndexPeriod;
    facade->ChooseIndexingJobKind = &RecordChoicePeriod;
    g_periods.clear();
    master->Options().jobKindOptions = SELECT_EXPENSE_INDICIAL | USE_INDICIAL | SELECT_NONE_INDIRECT;

    // The form gives no price date: a job kind's indices are those of January 2000, whether the job kind
    // comes from a cell or from the price update, and the choice in a cell is asked for no period.
    const auto cell = MakeCom<devhost::CellValue>(devhost::ValueClass::General, true);
    cell->SetJobKindID(devhost::sample::kEarthWorksId);
    cell->SetJobKindName(MakeHostText(L"Земляные работы").Get());
    cell->SetByComponents(1);
    EXPECT_EQ(master->UpdateLineIndexingFactors(rate.Get(), cell.Get()), S_OK);
    EXPECT_EQ(recalc->RecalcPrice(RecalcFlag::Indexing, &receiver, nullptr), S_OK);
    EXPECT_EQ(master->ChooseIndexingJobKind(cell.Get(), nullptr, nullptr), S_FALSE);
    EXPECT_THAT(g_periods, ElementsAre(Pair(1, 2000), Pair(1, 2000), Pair(0, 0)));
}

TEST_F(RecalcPriceTest, ExcludedPartsKeepTheUsersOwnCoefficients)
{
    ASSERT_TRUE(recalc);
    master->Options().jobKindOptions = SELECT_NONE_INDICIAL | SELECT_NONE_INDIRECT;
    for (const int flags : {RecalcFlag::CurrentPrices, RecalcFlag::Indexing | RecalcFlag::Indirect}) {
        ASSERT_EQ(recalc->RecalcPrice(flags, &receiver, nullptr), S_OK);
        EXPECT_THAT(DirectFactorsOf(*rate.Get()),
                    ElementsAre(Pair(SI_WINTER, 1.05), Pair(SI_INDEXING, 3.0), Pair(SI_OVERHEAD, 0.9),
                                Pair(SI_OVERHEAD_CORRECTION, 0.85)))
            << "only what a job kind supplied goes, flags " << flags;
    }
    EXPECT_THAT(receiver.indirect, testing::Each(Pair(-1, -1)));
}

TEST_F(RecalcPriceTest, ExcludedPartsLeaveARateThatKeepsItsCorrectionsAllOfThem)
{
    master->Options().jobKindOptions = SELECT_NONE_INDICIAL | SELECT_NONE_INDIRECT;
    const auto own = Add(LT_EXPENSE);
    master->InitExpenseLineData(own.Get());
    ASSERT_EQ(own->SetCalcFlags(0, LineFlag::OwnCorrections), S_OK);
    for (const EXPENSE_FACTOR& factor :
         {DirectFactor(SI_OVERHEAD_CORRECTION, LF_DIRECT | LF_JOBKIND_INDIRECT, 0.85),
          DirectFactor(SI_PROFIT_CORRECTION, LF_DIRECT, 0.9)})
        own->AddFactor(&factor);
    ASSERT_EQ(recalc->RecalcPrice(RecalcFlag::CurrentPrices, &receiver, nullptr), S_OK);
    EXPECT_THAT(DirectFactorsOf(*own.Get()),
                ElementsAre(Pair(SI_OVERHEAD_CORRECTION, 0.85), Pair(SI_PROFIT_CORRECTION, 0.9)));
}

TEST_F(RecalcPriceTest, RatesTakeTheNormsOfTheirJobKinds)
{
    master->Options().jobKindOptions = SELECT_NONE_INDICIAL | SELECT_EXPENSE_INDIRECT | USE_JOBKIND_INDIRECT;
    JOBKIND_RECORD mechanised = NoJobKind();
    mechanised.iID = devhost::sample::kMechanisedEarthWorksId;
    rate->SetIndirectJobKind(&mechanised);
    ASSERT_EQ(recalc->RecalcPrice(RecalcFlag::Indirect, &receiver, nullptr), S_OK);
    // The rate's own index stays, the job kind's norms replace its own, and no correction is in use.
    EXPECT_THAT(DirectFactorsOf(*rate.Get()), ElementsAre(Pair(SI_WINTER, 1.05), Pair(SI_INDEXING, 3.0),
                                                          Pair(SI_OVERHEAD, 0.95), Pair(SI_PROFIT, 0.5)));
    EXPECT_THAT(receiver.indirect, ElementsAre(Pair(mechanised.iID, mechanised.iID)));

    EXPECT_EQ(recalc->RecalcPrice(0, nullptr, nullptr), S_OK);
    EXPECT_EQ(recalc->RecalcPrice(RecalcFlag::Indirect, nullptr, nullptr), E_INVALIDARG);
}

namespace {

/// The host's update run over a cost table of Corvant.dll whose prices come from the stand-in base.
class HostRecalcPriceTest : public HostTest
{
protected:
    static constexpr int kBase = 4900;

    HostRecalcPriceTest()
    {
        form.SetProperty(FormProperty::BasePriceBase, devhost::ValueClass::Text,
                         devhost::sample::kPrices2020);
        form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text,
                         devhost::sample::kPrices2024);
    }

    /// A rate whose only material is water at a price the base no longer has.
    ComPtr<IFormLine> AddRateWithWater()
    {
        const auto line = form.InsertLine(table, -1, {kBase + LT_EXPENSE, 0, 0});
        _EXTENDED_DATA water{};
        water.iType = RecordType::Material;
        CopyText(water.Material.wcCode, devhost::sample::kWater);
        CopyText(water.Material.wcName, L"Вода");
        CopyText(water.Material.wcUnit, L"м3");
        water.Material.dblPrice = 9.0;
        water.Material.dblRate = 1.2;
        water.Material.fUsed = UM_USED;
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, devhost::sample::kExcavation);
        data.Expense.iMaterialCount = 1;
        data.Expense.pMaterials = &water;
        ThrowIfFailed(line->SetData(&data));
        return line;
    }

    ComPtr<IFormLine> AddMachineLine(const wchar_t* code, int used)
    {
        const auto line = form.InsertLine(table, -1, {kBase + LT_MACHINE, 0, 0});
        EXP_MACHINE2 machine{};
        CopyText(machine.wcCode, code);
        machine.dblPrice = 40.0;
        machine.dblMachSalary = 6.0;
        machine.fUsed = used;
        _EXTENDED_DATA data = MakeBlockData(machine);
        ThrowIfFailed(line->SetData(&data));
        return line;
    }

    static const EXP_MACHINE2& Machine(IFormLine* line)
    {
        return *static_cast<const EXP_MACHINE2*>(QueryAs<IExpenseLineData>(line)->GetRecord());
    }

    devhost::ReferenceServer server;
    CQVKMaster& table = AddCostTable();
    ComPtr<IRecalcPrice> recalc = QueryAs<IRecalcPrice>(&table);
    Receiver receiver;
};

} // namespace

TEST_F(HostRecalcPriceTest, EachMaterialIsAskedForOnceAndPricesEveryRateThatUsesIt)
{
    ASSERT_TRUE(recalc);
    const std::vector<ComPtr<IFormLine>> rates = {AddRateWithWater(), AddRateWithWater(), AddRateWithWater()};
    server.ClearCalls();
    ASSERT_EQ(recalc->RecalcPrice(RecalcFlag::BasePrices, &receiver, nullptr), S_OK);
    const auto calls = server.CallNames();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "FindMaterial"), 1);
    for (const ComPtr<IFormLine>& rate : rates)
        EXPECT_DOUBLE_EQ(QueryAs<IExpenseLineData>(rate.Get())->GetExpense()->pMaterials[0].Material.dblPrice,
                         2.5)
            << "the price of the 2020 base";
    EXPECT_EQ(receiver.indexing.size(), 3u) << "each rate reported";
}

TEST_F(HostRecalcPriceTest, AResourceLinePricedAgainKeepsItsNewBaseAtTheRecalculations)
{
    ASSERT_TRUE(recalc);
    const auto rate = AddRateWithWater();
    rate->GetData()->Expense.pMaterials[0].Material.fUsed = UM_UNUSED_BASE;
    table.Recalculate();
    ASSERT_EQ(LineIds(table).size(), 2u);
    const ComPtr<IFormLine> line = form.Line(LineIds(table)[1]);
    // Picked from the 2020 prices, the table's base prices, the rate keeps that base for its water.
    BASE_POSITION chosen{};
    chosen.iBaseID = devhost::sample::kPrices2020Id;
    chosen.iPositionID = devhost::sample::kWaterId;
    ASSERT_TRUE(table.CompareLines(line.Get(), &chosen, 1, nullptr));
    table.Recalculate();
    ASSERT_EQ(ToWide(GetLineItemBaseCode(line.Get())), devhost::sample::kPrices2020);

    // The estimate moves its base prices to the 2024 base and prices its resources again.
    form.SetProperty(FormProperty::BasePriceBase, devhost::ValueClass::Text, devhost::sample::kPrices2024);
    ASSERT_EQ(recalc->RecalcPrice(RecalcFlag::BasePrices, &receiver, nullptr), S_OK);
    ASSERT_EQ(ToWide(GetLineItemBaseCode(line.Get())), devhost::sample::kPrices2024);
    table.Recalculate();
    table.Recalculate();

    EXPECT_EQ(ToWide(GetLineItemBaseCode(line.Get())), devhost::sample::kPrices2024)
        << "the line keeps the base that priced it";
    EXPECT_DOUBLE_EQ(QueryAs<IExpenseLineData>(rate.Get())->GetExpense()->pMaterials[0].Material.dblPrice,
                     3.0);
}

TEST_F(HostRecalcPriceTest, TheTableNamedByItsJobKindsAfterTheHostAsked)
{
    form.SetProperty(FormProperty::IndexBase, devhost::ValueClass::Text, devhost::sample::kIndices2020);
    form.SetProperty(FormProperty::IndirectCostBase, devhost::ValueClass::Text,
                     devhost::sample::kIndirect2020);
    form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, devhost::sample::kRates2020);
    ASSERT_EQ(QueryAs<IJobKindModule>(&table)->SetOptions(SELECT_SECTION_INDICIAL | SELECT_NONE_INDIRECT),
              S_OK);
    JOBKIND_RECORD earth = NoJobKind();
    earth.iID = devhost::sample::kEarthWorksId;
    CopyText(earth.wcName, L"Земляные работы");
    ASSERT_EQ(QueryAs<IJobKindData>(&table)->SetIndexingJobKind(&earth), S_OK);
    server.ClearCalls();

    ASSERT_EQ(recalc->RecalcPrice(RecalcFlag::Indexing, &receiver, nullptr), S_OK);

    // The stand-in host has no selection window, so the question ends as a cancelled one that the run
    // tolerates: the job kind stays, and the table's section is named after its job kinds.
    EXPECT_THAT(server.Calls(), testing::Contains(testing::HasSubstr("FindBases"))) << "the window's base";
    ComPtr<IHostSection> section;
    ASSERT_EQ(form.GetFormSection(table.GetSection(), section.Put()), S_OK);
    EXPECT_EQ(HostTextW(section.Get()), L"Земляные работы; <Нет вида работ>");
    EXPECT_THAT(receiver.indexing,
                ElementsAre(Pair(devhost::sample::kEarthWorksId, devhost::sample::kEarthWorksId)));
}

TEST_F(HostRecalcPriceTest, APriceUpdateKeepsTheUsersOwnCoefficients)
{
    // The options as the host's configuration leaves them: no job kind on either side.
    ASSERT_EQ(QueryAs<IJobKindModule>(&table)->SetOptions(SELECT_NONE_INDICIAL | SELECT_NONE_INDIRECT), S_OK);
    const auto rate = AddRateWithWater();
    const ComPtr<ICoefficient> list = QueryAs<ICoefficient>(rate.Get());
    for (const EXPENSE_FACTOR& factor :
         {DirectFactor(SI_INDEXING, LF_COMPONENT, 3.0), DirectFactor(SI_OVERHEAD, LF_FOT, 0.9),
          DirectFactor(SI_OVERHEAD, LF_FOT | LF_JOBKIND_INDIRECT, 0.7),
          DirectFactor(SI_OVERHEAD_CORRECTION, LF_DIRECT, 0.85)})
        list->AddFactor(&factor);

    ASSERT_EQ(recalc->RecalcPrice(RecalcFlag::BasePrices, &receiver, nullptr), S_OK);

    EXPECT_DOUBLE_EQ(QueryAs<IExpenseLineData>(rate.Get())->GetExpense()->pMaterials[0].Material.dblPrice,
                     2.5);
    EXPECT_THAT(DirectFactorsOf(*list.Get()), ElementsAre(Pair(SI_INDEXING, 3.0), Pair(SI_OVERHEAD, 0.9),
                                                          Pair(SI_OVERHEAD_CORRECTION, 0.85)))
        << "only the record a job kind supplied goes";
}

TEST_F(HostRecalcPriceTest, MachineLinesArePricedByTheirStatus)
{
    const auto unknown = AddMachineLine(L"999-999", UM_UNUSED_BASE);
    const auto accounted = AddMachineLine(devhost::sample::kExcavator, UM_USED);
    const auto known = AddMachineLine(devhost::sample::kExcavator, UM_UNUSED_BASE);
    ASSERT_EQ(recalc->RecalcPrice(RecalcFlag::BasePrices | RecalcFlag::ZeroWhenNotFound, &receiver, nullptr),
              S_OK);
    EXPECT_EQ(Machine(unknown.Get()).dblPrice, 0.0);
    EXPECT_EQ(Machine(unknown.Get()).dblMachSalary, 0.0);
    EXPECT_EQ(Machine(accounted.Get()).dblPrice, 40.0) << "an accounted machine is never looked up";
    EXPECT_DOUBLE_EQ(Machine(known.Get()).dblPrice, 1500.0);

    // Current prices alone leave a machine kept in base prices as it is.
    const auto before = Machine(known.Get()).dblPrice;
    ASSERT_EQ(recalc->RecalcPrice(RecalcFlag::CurrentPrices, &receiver, nullptr), S_OK);
    EXPECT_EQ(Machine(known.Get()).dblPrice, before);
}

namespace {

int baseInfoRequests = 0;

int UnknownBase(FACADE_REQUEST*)
{
    ++baseInfoRequests;
    return 0;
}

} // namespace

TEST_F(RecalcPriceTest, AnUnknownBaseIsAskedForOnceARun)
{
    FacadeStandIn facade;
    facade->GetBaseInfo = &UnknownBase;
    baseInfoRequests = 0;
    std::vector<ComPtr<devhost::FormLine>> lines;
    for (int i = 0; i < 2; ++i) {
        EXP_MATERIAL2 material{};
        CopyText(material.wcCode, devhost::sample::kWater);
        _EXTENDED_DATA data = MakeBlockData(material);
        lines.push_back(Add(LT_MATERIAL, &data));
        SetLineItemBaseCode(lines.back().Get(), "ЦБ-1999");
    }
    const HRESULT answer = recalc->RecalcPrice(RecalcFlag::RefreshBaseNames, &receiver, nullptr);
    ASSERT_EQ(answer, S_OK);
    EXPECT_EQ(baseInfoRequests, 1);
    EXPECT_EQ(GetLineItemBaseCode(lines[1].Get()), "ЦБ-1999") << "an unknown base leaves the line as it was";
}

TEST_F(RecalcPriceTest, TheMastersOwnRunLeavesMachinesToThePriceBits)
{
    form.SetProperty(FormProperty::BasePriceBase, devhost::ValueClass::Text, devhost::sample::kPrices2020);
    EXP_MACHINE2 machine{};
    CopyText(machine.wcCode, devhost::sample::kExcavator);
    machine.dblPrice = 40.0;
    machine.fUsed = UM_UNUSED_BASE;
    _EXTENDED_DATA data = MakeBlockData(machine);
    const auto line = Add(LT_MACHINE, &data);
    const auto price = [&] { return static_cast<const EXP_MACHINE2*>(line->GetRecord())->dblPrice; };
    ASSERT_EQ(UpdateLineJobKinds(*master, RecalcFlag::BasePrices, &receiver), S_OK);
    EXPECT_EQ(price(), 40.0) << "base prices alone do not reach the machine lines in this run";
    ASSERT_EQ(recalc->RecalcPrice(RecalcFlag::BasePrices, &receiver, nullptr), S_OK);
    EXPECT_DOUBLE_EQ(price(), 1500.0);
}

namespace {

/// What the selection window was asked in a run, and the job kind it hands back for each side asked.
struct AskedChoice
{
    std::wstring code;
    std::wstring name;
    bool indexing = false;
    bool indirect = false;
};
std::vector<AskedChoice> asked;

int ChoosingWindow(JOBKIND_SELECT_REQUEST* request, JOBKIND_RECORD* indexing, JOBKIND_RECORD* indirect,
                   BASE_FACTOR** factors)
{
    asked.push_back({request->wcRateCode, request->wcRateName, request->fIndexJobKind != 0,
                     request->fIndirectJobKind != 0});
    *factors = nullptr;
    if (request->fIndexJobKind) {
        indexing->iID = 61;
        CopyText(indexing->wcName, L"Земляные работы");
    }
    if (request->fIndirectJobKind) {
        indirect->iID = 62;
        CopyText(indirect->wcName, L"Механизированные работы");
    }
    return 1;
}

} // namespace

TEST_F(RecalcPriceTest, TheRunAsksForTheJobKindsOfTheTableAndOfItsRates)
{
    // This class has no indirect-cost catalogue text, and the table's own choice no rate code: the bases
    // of the document are what the window works with.
    form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, devhost::sample::kRates2020);
    form.SetProperty(FormProperty::IndexBase, devhost::ValueClass::Text, devhost::sample::kIndices2020);
    master->Options().jobKindOptions =
        SELECT_SECTION_INDICIAL | SELECT_EXPENSE_INDIRECT | USE_JOBKIND_INDIRECT;
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    CopyText(data.Expense.wcCode, devhost::sample::kExcavation);
    CopyText(data.Expense.wcName, L"Разработка грунта");
    ASSERT_EQ(rate->SetData(&data), S_OK);

    FacadeStandIn facade;
    facade->GetCurrentBaseFactors = &ChoosingWindow;
    asked.clear();
    const HRESULT answer = recalc->RecalcPrice(RecalcFlag::Indexing | RecalcFlag::IndexingEvenWithout |
                                                   RecalcFlag::Indirect | RecalcFlag::IndirectEvenWithout,
                                               &receiver, nullptr);
    ASSERT_EQ(answer, S_OK);

    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].code, L"");
    EXPECT_EQ(asked[0].name, L"Расчет таблицы затрат УНЦС") << "the host's name of the table's class";
    EXPECT_TRUE(asked[0].indexing);
    EXPECT_TRUE(asked[0].indirect) << "the table's choice fills both records, and keeps what it chose again";
    EXPECT_EQ(asked[1].code, devhost::sample::kExcavation);
    EXPECT_EQ(asked[1].name, L"Разработка грунта");
    EXPECT_FALSE(asked[1].indexing);
    EXPECT_TRUE(asked[1].indirect);

    JOBKIND_RECORD chosen = NoJobKind();
    rate->GetIndirectJobKind(&chosen);
    EXPECT_EQ(chosen.iID, 62);
    EXPECT_EQ(master->JobKindState().indexing.jobKind.iID, 61);
    EXPECT_THAT(receiver.indexing, testing::Contains(Pair(-1, 61))) << "the table's change is reported";
}

namespace {

TEST(RecalcPriceStateTest, TheChoiceBytesFollowTheFlagsAndAPreferenceOnlyWithItsSearch)
{
    using Bytes = std::vector<int>;
    const auto bytes = [](int32_t flags) {
        RECALC_PRICE_STATE state;
        FillRecalcPriceState(flags, state);
        return Bytes(std::begin(state.bytes), std::end(state.bytes));
    };
    EXPECT_EQ(bytes(0x8 | 0x10 | 0x40 | 0x200), (Bytes{1, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(bytes(0x10 | 0x80 | 0x100 | 0x200), (Bytes{1, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(bytes(0), (Bytes{1, 0, 0, 0, 0, 0, 0}));
}

} // namespace
