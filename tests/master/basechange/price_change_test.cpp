// The changes of base and of current prices over a table, driven as a host drives them, on the stand-in
// reference database: every resource of the table is looked up in the chosen price base, and what the base
// cannot price once comes back as a conflict.
//
// The stand-in's price bases hold water 2.5 (buying 2.25), forgings 7000, the excavator 1500 (machinists'
// wage 450), workers of grade 3 at 10, transport 15, loading 3.5 and unloading 2.1 per unit, in 2020; the
// 2024 base holds each at 1.2 times that.

#include "tests/master/basechange/change_driver.h"

#include "common/host_objects.h"
#include "common/line_items.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "master/basechange/conflict_objects.h"
#include "master/resources/machinist_wages.h"

#include <gmock/gmock.h>

#include <cstring>

namespace {

using namespace devhost::sample;
using testing::ElementsAre;
using testing::Pair;

_EXTENDED_DATA MaterialEntry(const wchar_t* code, const wchar_t* unit, double price, uint8_t status,
                             int16_t pos)
{
    _EXTENDED_DATA entry{};
    entry.iType = RecordType::Material;
    CopyText(entry.Material.wcCode, WideView(code));
    CopyText(entry.Material.wcName, WideView(L"Материал сметы"));
    CopyText(entry.Material.wcUnit, WideView(unit));
    entry.Material.dblPrice = price;
    entry.Material.dblRate = 1.0;
    entry.Material.fUsed = status;
    entry.Material.iPos = pos;
    return entry;
}

_EXTENDED_DATA MachineEntry(double price, int16_t pos)
{
    _EXTENDED_DATA entry{};
    entry.iType = RecordType::Machine;
    CopyText(entry.Machine.wcCode, WideView(kExcavator));
    CopyText(entry.Machine.wcName, WideView(L"Экскаватор"));
    CopyText(entry.Machine.wcUnit, WideView(L"маш.-ч"));
    entry.Machine.dblPrice = price;
    entry.Machine.dblRate = 2.0;
    entry.Machine.iPos = pos;
    return entry;
}

_EXTENDED_DATA LabourEntry(const wchar_t* code, double grade, double price, int16_t pos)
{
    _EXTENDED_DATA entry{};
    entry.iType = RecordType::Labour;
    CopyText(entry.Labour.wcCode, WideView(code));
    CopyText(entry.Labour.wcName, WideView(L"Затраты труда"));
    CopyText(entry.Labour.wcUnit, WideView(L"чел.-ч"));
    entry.Labour.dblAverageGrade = grade;
    entry.Labour.dblPrice = price;
    entry.Labour.dblCost = 10.0;
    entry.Labour.iPos = pos;
    return entry;
}

/// What a conflict tells the user, in short: its kind, line, value and whether it is solved.
struct Seen
{
    int kind;
    int line;
    int value;
    bool solved;
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& seen, std::ostream* out)
{
    *out << "{" << seen.kind << ", line " << seen.line << ", value " << seen.value
         << (seen.solved ? ", solved}" : "}");
}

/// The registered class with IDatabaseChange, of its own master kind, which keeps the resources of its
/// rates when the base changes.
class PlainChangingTable : public CExpenseTabrelon
{
public:
    void AddInterfaces(ComRoot& identity) override
    {
        CExpenseTabrelon::AddInterfaces(identity);
        AddDatabaseChange(identity);
    }
};

template <class Table>
class PriceChangeFixture : public ChangeDriverTest<Table>
{
protected:
    using Base = ChangeDriverTest<Table>;
    using Base::Add;
    using Base::table;

    PriceChangeFixture()
    {
        this->form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, kRates2024);
        this->form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, kPrices2024);
        this->params.strBasePricesBase = ToAnsi(kPrices2020);
        this->params.strCurrentPricesBase = ToAnsi(kPrices2024);
    }

    ComPtr<devhost::FormLine> AddRate(std::vector<_EXTENDED_DATA> materials,
                                      std::vector<_EXTENDED_DATA> machines,
                                      std::vector<_EXTENDED_DATA> labour)
    {
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, WideView(kExcavation));
        CopyText(data.Expense.wcName, WideView(L"Разработка грунта"));
        data.Expense.dblQuantity = 1.0;
        data.Expense.iMaterialCount = static_cast<int>(materials.size());
        data.Expense.pMaterials = materials.data();
        data.Expense.iMachineCount = static_cast<int>(machines.size());
        data.Expense.pMachines = machines.data();
        data.Expense.iLabourCount = static_cast<int>(labour.size());
        data.Expense.pLabourCosts = labour.data();
        return Add(LT_EXPENSE, &data);
    }

    /// A free line of the kind, with the code and price of its resource.
    template <class Record>
    Record& AddFree(int32_t kind, int32_t variant, HRESULT (CExpenseMaster::*init)(IFormLine*),
                    const wchar_t* code, const wchar_t* unit, double price, ComPtr<devhost::FormLine>& line)
    {
        line = Add(kind, nullptr, variant);
        EXPECT_EQ((table->*init)(line.Get()), S_OK);
        auto* record = RecordOf<Record>(line);
        CopyText(record->wcCode, WideView(code));
        CopyText(record->wcName, WideView(L"Ресурс сметы"));
        CopyText(record->wcUnit, WideView(unit));
        record->dblPrice = price;
        return *record;
    }

    template <class Record>
    static Record* RecordOf(const ComPtr<devhost::FormLine>& line)
    {
        return static_cast<Record*>(QueryExpenseLine(AsUnknown(line.Get()))->GetRecord());
    }

    static SINGLE_EXPENSE& Rate(const ComPtr<devhost::FormLine>& line) { return line->GetData()->Expense; }

    std::vector<Seen> Conflicts() const
    {
        std::vector<Seen> seen;
        for (const ComPtr<IConflictInfo>& conflict : this->conflicts)
            seen.push_back({conflict->GetKind(), conflict->GetLineId(), conflict->GetJobKindID(),
                            conflict->IsSolved() != 0});
        return seen;
    }

    HRESULT ChangeCurrent()
    {
        return this->change->ChangeCurrentPrices(&this->params, &this->conflicts, &this->progress,
                                                 &this->earlier);
    }
    HRESULT ChangeBase()
    {
        return this->change->ChangeBasePrices(&this->params, &this->conflicts, &this->progress,
                                              &this->earlier);
    }

    devhost::ReferenceServer server;
};

/// A master that changes the resources of its rates with the base (master kind 1).
using CurrentPriceChangeTest = PriceChangeFixture<ChangingTable>;
/// The registered class's own kind, which keeps them.
using PlainPriceChangeTest = PriceChangeFixture<PlainChangingTable>;

TEST_F(CurrentPriceChangeTest, EveryKindOfResourceTakesTheNewBasesPrice)
{
    params.fChangeCurrentPrices = 1;
    const auto rate = AddRate(
        {MaterialEntry(kWater, L"м3", 1.0, UM_UNUSED, 1), MaterialEntry(kForgings, L"т", 100.0, UM_USED, 2)},
        {MachineEntry(900.0, 3)}, {LabourEntry(kWorker, 3.0, 5.0, 4), LabourEntry(L"2", 4.0, 6.0, 5)});
    ComPtr<devhost::FormLine> material, transport, loading, unloading, machine;
    // The free water's unit differs from the base's in letter case only.
    AddFree<EXP_MATERIAL2>(LT_MATERIAL, 0, &CExpenseMaster::InitMaterialLineData, kWater, L"М3", 1.0,
                           material);
    AddFree<EXP_MATERIAL2>(LT_TRANSPORT, 0, &CExpenseMaster::InitTransportLineData, kTransport, L"т", 1.0,
                           transport);
    AddFree<EXP_MATERIAL2>(LT_LOAD_UNLOAD, 0, &CExpenseMaster::InitLoadingLineData, kLoading, L"т", 1.0,
                           loading);
    AddFree<EXP_MATERIAL2>(LT_LOAD_UNLOAD, 1, &CExpenseMaster::InitUnloadingLineData, kLoading, L"т", 1.0,
                           unloading);
    AddFree<EXP_MACHINE2>(LT_MACHINE, 0, &CExpenseMaster::InitMachineLineData, kExcavator, L"маш.-ч", 1.0,
                          machine);
    Add(LT_TOTAL);

    ASSERT_EQ(change->PrepareLabourCostCaches(&params), S_OK);
    ASSERT_EQ(ChangeCurrent(), S_OK);

    const SINGLE_EXPENSE& priced = Rate(rate);
    EXPECT_DOUBLE_EQ(priced.pMaterials[0].Material.dblPrice, 3.0) << "2.5 x 1.2";
    EXPECT_DOUBLE_EQ(priced.pMaterials[0].Material.dblBuyPrice, 2.7);
    EXPECT_DOUBLE_EQ(priced.pMaterials[1].Material.dblPrice, 100.0) << "used materials are switched off";
    EXPECT_DOUBLE_EQ(priced.pMachines[0].Machine.dblPrice, 1800.0);
    EXPECT_DOUBLE_EQ(priced.pLabourCosts[0].Labour.dblPrice, 12.0) << "the grade-3 workers";
    EXPECT_DOUBLE_EQ(priced.pLabourCosts[1].Labour.dblPrice, 6.0) << "no machinists of grade 4 in the base";
    const auto recordOf = [](const ComPtr<devhost::FormLine>& line) { return RecordOf<EXP_MATERIAL2>(line); };
    EXPECT_DOUBLE_EQ(recordOf(material)->dblPrice, 3.0);
    EXPECT_DOUBLE_EQ(recordOf(transport)->dblPrice, 18.0);
    EXPECT_EQ(recordOf(transport)->liExpenceLineID, 1) << "the transport kind of the base";
    EXPECT_DOUBLE_EQ(recordOf(loading)->dblPrice, 4.2);
    EXPECT_EQ(std::wstring(TextOf(recordOf(loading)->wcName)), L"Погрузочные работы: Погрузка и разгрузка");
    EXPECT_DOUBLE_EQ(recordOf(unloading)->dblPrice, 2.52);
    const auto* excavator = RecordOf<EXP_MACHINE2>(machine);
    EXPECT_DOUBLE_EQ(excavator->dblPrice, 1800.0);
    EXPECT_DOUBLE_EQ(excavator->dblMachSalary, 540.0);
    EXPECT_EQ(GetLineItemBaseCode(transport.Get()), ToAnsi(kPrices2024));

    const int r = rate->GetLineID();
    const int grade4 = 40;
    EXPECT_THAT(
        Conflicts(),
        ElementsAre(Seen{10, -1, grade4, false}, Seen{9, r, 3, true}, Seen{9, r, 1, true},
                    Seen{17, material->GetLineID(), 0, true}, Seen{20, material->GetLineID(), 0, false},
                    Seen{17, transport->GetLineID(), 0, true}, Seen{17, loading->GetLineID(), 0, true},
                    Seen{17, unloading->GetLineID(), 0, true}, Seen{17, machine->GetLineID(), 0, true}));
    EXPECT_EQ(
        conflicts[0]->GetTitle(),
        "Для ресурсов трудозатрат с разрядом 4 не найдена стоимость в выбранной базе \"Сметные цены 2024\"");
    ASSERT_EQ(conflicts[0]->GetChildCount(), 1);
    ComPtr<IConflictInfo> child;
    ASSERT_TRUE(conflicts[0]->GetChild(0, child.Put()));
    EXPECT_EQ(child->GetLineId(), r);
    EXPECT_EQ(child->GetJobKindID(), 5);
    EXPECT_EQ(conflicts[2]->GetTitle(),
              "Для ресурса \"101-0001 - Материал сметы\" из расценки \"01-01-001-01 - "
              "Разработка грунта\" найдена стоимость в выбранной базе \"Сметные цены 2024\"");
    EXPECT_EQ(conflicts[4]->GetTitle(),
              "Для свободного ресурса \"101-0001 - Ресурс сметы\" единица измерения \"М3\" не "
              "совпадает с единицей измерения стоимости \"м3\" в выбранной базе \"Сметные "
              "цены 2024\"");
    EXPECT_EQ(progress.calls.front(), "title: Смена текущих цен");
    EXPECT_EQ(progress.calls[1], "range: 7 by 1");
    EXPECT_EQ(progress.calls[2],
              "text: Ресурс \"1-100-30 - Затраты труда\" из расценки \"01-01-001-01 - Разработка "
              "грунта\"");
}

TEST_F(CurrentPriceChangeTest, ARatesMachineIsPricedInALongerRecordAndOnlyItsOwnBytesComeBack)
{
    params.fChangeCurrentPrices = 1;
    std::vector<_EXTENDED_DATA> machines{MachineEntry(900.0, 1)};
    // What follows the machine in its entry is none of the step's business.
    std::memset(reinterpret_cast<unsigned char*>(&machines[0].Machine) + sizeof(EXPENSE_MACHINE), 0x5A,
                sizeof(EXP_MACHINE2) - sizeof(EXPENSE_MACHINE));
    const auto rate = AddRate({}, machines, {});

    ASSERT_EQ(ChangeCurrent(), S_OK);

    const _EXTENDED_DATA& entry = Rate(rate).pMachines[0];
    EXPECT_DOUBLE_EQ(entry.Machine.dblPrice, 1800.0);
    const auto* after = reinterpret_cast<const unsigned char*>(&entry.Machine) + sizeof(EXPENSE_MACHINE);
    for (size_t i = 0; i < sizeof(EXP_MACHINE2) - sizeof(EXPENSE_MACHINE); ++i)
        ASSERT_EQ(after[i], 0x5A) << "byte " << sizeof(EXPENSE_MACHINE) + i;
}

TEST_F(CurrentPriceChangeTest, AnOlderMachineLinesShortRecordIsPricedWideAndOnlyItsOwnBytesComeBack)
{
    params.fChangeCurrentPrices = 1;
    ComPtr<devhost::FormLine> machine;
    auto& record = AddFree<EXP_MACHINE2>(LT_MACHINE, 0, &CExpenseMaster::InitMachineLineData, kExcavator,
                                         L"маш.-ч", 1.0, machine);
    // The line of an older document holds the bare machine; what lies past it is not the line's.
    machine->GetData()->Blocks.cbBlocks[LineBlock::Record] = static_cast<int>(sizeof(EXPENSE_MACHINE));
    auto* past = reinterpret_cast<unsigned char*>(&record) + sizeof(EXPENSE_MACHINE);
    std::memset(past, 0x5A, sizeof(EXP_MACHINE2) - sizeof(EXPENSE_MACHINE));

    ASSERT_EQ(ChangeCurrent(), S_OK);

    EXPECT_DOUBLE_EQ(record.dblPrice, 1800.0) << "1500 x 1.2, priced as an unused machine";
    for (size_t i = 0; i < sizeof(EXP_MACHINE2) - sizeof(EXPENSE_MACHINE); ++i)
        ASSERT_EQ(past[i], 0x5A) << "byte " << sizeof(EXPENSE_MACHINE) + i;
    EXPECT_THAT(Conflicts(), ElementsAre(Seen{17, machine->GetLineID(), 0, true}));
}

TEST_F(CurrentPriceChangeTest, ACostFoundTwiceOrNotAtAllLeavesThePriceAndAsksTheUser)
{
    params.fChangeCurrentPrices = 1;
    devhost::RefBase& prices = *server.data.BaseById(kPrices2024Id);
    devhost::RefItem second = prices.resources[kWaterId];
    second.id = 399;
    prices.resources[second.id] = second;
    const auto rate = AddRate({MaterialEntry(kWater, L"м3", 1.0, UM_UNUSED, 1),
                               MaterialEntry(L"999-9999", L"м3", 2.0, UM_UNUSED, 2)},
                              {}, {});

    ASSERT_EQ(ChangeCurrent(), S_OK);

    EXPECT_DOUBLE_EQ(Rate(rate).pMaterials[0].Material.dblPrice, 1.0);
    EXPECT_DOUBLE_EQ(Rate(rate).pMaterials[1].Material.dblPrice, 2.0);
    const int r = rate->GetLineID();
    EXPECT_THAT(Conflicts(), ElementsAre(Seen{11, r, 1, false}, Seen{10, r, 2, false}));
    EXPECT_EQ(conflicts[0]->GetTitle(),
              "Для ресурса \"101-0001 - Материал сметы\" из расценки \"01-01-001-01 - "
              "Разработка грунта\" найдено 2 стоимостей в выбранной базе \"Сметные цены "
              "2024\"");
}

TEST_F(CurrentPriceChangeTest, WithZeroPricesAMissingCostZeroesThePriceAndIsSolved)
{
    params.fChangeCurrentPrices = 1;
    params.fZeroPriceWhenNotFound = 1;
    const auto rate =
        AddRate({MaterialEntry(L"999-9999", L"м3", 2.0, UM_UNUSED, 1)}, {}, {LabourEntry(L"2", 4.0, 6.0, 2)});

    ASSERT_EQ(ChangeCurrent(), S_OK);

    EXPECT_EQ(Rate(rate).pMaterials[0].Material.dblPrice, 0.0);
    EXPECT_EQ(Rate(rate).pLabourCosts[0].Labour.dblPrice, 0.0) << "and labour records no conflict";
    EXPECT_THAT(Conflicts(), ElementsAre(Seen{10, rate->GetLineID(), 1, true}));
    ComPtr<IUnknown> attached;
    ASSERT_TRUE(conflicts[0]->GetAttachment(attached.Put()));
    EXPECT_TRUE(QueryAs<IConflictSolution>(attached));
}

TEST_F(CurrentPriceChangeTest, OnlyZeroPricesAreLookedUpWhenAsked)
{
    params.fChangeCurrentPrices = 1;
    params.fOnlyZeroPrices = 1;
    const auto rate = AddRate(
        {MaterialEntry(kWater, L"м3", 0.0, UM_UNUSED, 1), MaterialEntry(kWater, L"м3", 1e-13, UM_UNUSED, 2)},
        {}, {});

    ASSERT_EQ(ChangeCurrent(), S_OK);

    EXPECT_DOUBLE_EQ(Rate(rate).pMaterials[0].Material.dblPrice, 3.0);
    EXPECT_EQ(Rate(rate).pMaterials[1].Material.dblPrice, 1e-13);
}

TEST_F(CurrentPriceChangeTest, AResourceWithAnOpenEarlierConflictIsLeftAlone)
{
    params.fChangeCurrentPrices = 1;
    const auto rate = AddRate({MaterialEntry(kWater, L"м3", 1.0, UM_UNUSED, 1)}, {}, {});
    const _EXTENDED_DATA none{};
    const ComPtr<IConflictInfo> open =
        CreateConflictFromSource(CreateConflictForLine(10, "earlier", 1, none, {}, -1, -1, -1).Get(), "",
                                 rate->GetLineID(), table->GetMasterID(), table->FormProxy().GetFormID());
    earlier.push_back(open);

    ASSERT_EQ(ChangeCurrent(), S_OK);
    EXPECT_DOUBLE_EQ(Rate(rate).pMaterials[0].Material.dblPrice, 1.0);

    open->SetSolved();
    ASSERT_EQ(ChangeCurrent(), S_OK);
    EXPECT_DOUBLE_EQ(Rate(rate).pMaterials[0].Material.dblPrice, 3.0);
}

TEST_F(CurrentPriceChangeTest, LabourOfOneGradeThatTheBaseCannotPriceIsOneConflict)
{
    params.fChangeCurrentPrices = 1;
    const auto first = AddRate({}, {}, {LabourEntry(L"2", 4.55, 6.0, 1)});
    const auto second = AddRate({}, {}, {LabourEntry(L"2", 4.59, 6.0, 1), LabourEntry(L"2", 4.7, 6.0, 2)});

    ASSERT_EQ(ChangeCurrent(), S_OK);

    EXPECT_THAT(Conflicts(), ElementsAre(Seen{10, -1, 45, false}, Seen{10, -1, 47, false}));
    ASSERT_EQ(conflicts[0]->GetChildCount(), 2);
    std::vector<std::pair<int, int>> children;
    for (int i = 0; i < 2; ++i) {
        ComPtr<IConflictInfo> child;
        ASSERT_TRUE(conflicts[0]->GetChild(i, child.Put()));
        children.emplace_back(child->GetLineId(), child->GetJobKindID());
    }
    EXPECT_THAT(children, ElementsAre(Pair(first->GetLineID(), 1), Pair(second->GetLineID(), 1)));
    EXPECT_EQ(conflicts[1]->GetTitle(), "Для ресурсов трудозатрат с разрядом 4.7 не найдена стоимость в "
                                        "выбранной базе \"Сметные цены 2024\"");
}

TEST_F(CurrentPriceChangeTest, ARateReloadedByTheNormativeBaseKeepsTheCurrentPricesItCameWith)
{
    params.fChangeCurrentPrices = 1;
    params.fChangeNormativeBase = 1;
    const auto rate = AddRate({MaterialEntry(kWater, L"м3", 1.0, UM_UNUSED, 1)}, {}, {});
    params.AddLine(AsUnknown(rate.Get()));

    ASSERT_EQ(ChangeCurrent(), S_OK);

    EXPECT_DOUBLE_EQ(Rate(rate).pMaterials[0].Material.dblPrice, 1.0);
    EXPECT_TRUE(conflicts.empty());
}

TEST_F(CurrentPriceChangeTest, ACancelMidwayKeepsTheRatesPricedAndLeavesTheOthers)
{
    params.fChangeCurrentPrices = 1;
    const auto first = AddRate({MaterialEntry(kWater, L"м3", 1.0, UM_UNUSED, 1)}, {}, {});
    const auto second = AddRate({MaterialEntry(kWater, L"м3", 1.0, UM_UNUSED, 1)}, {}, {});
    // Asked before the title, then before each line: the third question comes before the second rate.
    progress.cancelAt = 3;

    EXPECT_EQ(ChangeCurrent(), E_ABORT);

    EXPECT_DOUBLE_EQ(Rate(first).pMaterials[0].Material.dblPrice, 3.0);
    EXPECT_DOUBLE_EQ(Rate(second).pMaterials[0].Material.dblPrice, 1.0);
    EXPECT_THAT(Conflicts(), ElementsAre(Seen{9, first->GetLineID(), 1, true}));
}

TEST_F(CurrentPriceChangeTest, EachResourceOpensTheServerOnceAndTheBasesNameIsAskedOnceAWalk)
{
    params.fChangeCurrentPrices = 1;
    const int rates = 20;
    for (int i = 0; i < rates; ++i)
        AddRate({MaterialEntry(kWater, L"м3", 1.0, UM_UNUSED, 1),
                 MaterialEntry(kWater, L"м3", 1.0, UM_UNUSED, 2)},
                {}, {});
    const int before = server.Created();

    ASSERT_EQ(ChangeCurrent(), S_OK);

    // One server for each lookup and one for the name of the base that every conflict's text quotes.
    EXPECT_EQ(server.Created() - before, 2 * rates + 1);
    EXPECT_EQ(conflicts.size(), 2u * rates);
}

TEST_F(CurrentPriceChangeTest, TheAverageMachinistGradeIsLookedUpOnceAGradeOverAllRates)
{
    table->Options().averageMachinistGrade = 4.0;
    const auto first = AddRate({}, {}, {LabourEntry(L"2", 3.0, 6.0, 1)});
    const auto second = AddRate({}, {}, {LabourEntry(L"2", 5.0, 7.0, 2)});
    const int before = server.Created();

    table->ApplyAverageMachinistGrade(&params, &conflicts, &earlier);

    // The base has no machinists of grade 4: one lookup and the base's name, then the second rate joins
    // the first one's conflict; both keep their prices.
    EXPECT_EQ(server.Created() - before, 2);
    ASSERT_THAT(Conflicts(), ElementsAre(Seen{10, -1, 40, false}));
    ASSERT_EQ(conflicts[0]->GetChildCount(), 2);
    ComPtr<IConflictInfo> child;
    ASSERT_TRUE(conflicts[0]->GetChild(1, child.Put()));
    EXPECT_EQ(child->GetLineId(), second->GetLineID());
    EXPECT_EQ(child->GetJobKindID(), 2);
    for (const auto& [rate, price] : {std::pair{first, 6.0}, std::pair{second, 7.0}}) {
        EXPECT_DOUBLE_EQ(Rate(rate).pLabourCosts[0].Labour.dblAverageGrade, 4.0);
        EXPECT_DOUBLE_EQ(Rate(rate).pLabourCosts[0].Labour.dblPrice, price);
    }
}

TEST_F(PlainPriceChangeTest, BasePricesTakeTheResourcesTheirSwitchesName)
{
    params.fChangeBasePrices = 1;
    params.fBaseUsedMachines = 1;
    // Of the statuses only a base's unaccounted material, returnable material and base equipment are priced
    // in base prices by this kind of master; a rate's machines reach the step as accounted ones, and so
    // stay.
    const auto rate = AddRate({MaterialEntry(kWater, L"м3", 1.0, UM_UNUSED, 1),
                               MaterialEntry(kWater, L"м3", 1.0, UM_UNUSED_BASE, 2),
                               MaterialEntry(kWater, L"м3", 1.0, UM_BACK, 3),
                               MaterialEntry(kWater, L"м3", 1.0, UM_EQUIPMENT, 4)},
                              {MachineEntry(900.0, 5)}, {LabourEntry(kWorker, 3.0, 5.0, 6)});
    ComPtr<devhost::FormLine> machine, transport;
    AddFree<EXP_MACHINE2>(LT_MACHINE, 0, &CExpenseMaster::InitMachineLineData, kExcavator, L"маш.-ч", 1.0,
                          machine)
        .fUsed = 1;
    AddFree<EXP_MATERIAL2>(LT_TRANSPORT, 0, &CExpenseMaster::InitTransportLineData, kTransport, L"т", 1.0,
                           transport);

    ASSERT_EQ(ChangeBase(), S_OK);

    const SINGLE_EXPENSE& priced = Rate(rate);
    EXPECT_DOUBLE_EQ(priced.pMaterials[0].Material.dblPrice, 1.0);
    EXPECT_DOUBLE_EQ(priced.pMaterials[1].Material.dblPrice, 2.5);
    EXPECT_DOUBLE_EQ(priced.pMaterials[2].Material.dblPrice, 2.5);
    EXPECT_DOUBLE_EQ(priced.pMaterials[3].Material.dblPrice, 1.0);
    EXPECT_DOUBLE_EQ(priced.pMachines[0].Machine.dblPrice, 900.0);
    EXPECT_DOUBLE_EQ(priced.pLabourCosts[0].Labour.dblPrice, 5.0) << "labour is never priced in base prices";
    EXPECT_DOUBLE_EQ(RecordOf<EXP_MACHINE2>(machine)->dblPrice, 1500.0);
    // A transport line without a kind bit of base prices is left alone.
    EXPECT_DOUBLE_EQ(RecordOf<EXP_MATERIAL2>(transport)->dblPrice, 1.0);
    const int r = rate->GetLineID();
    EXPECT_THAT(Conflicts(), ElementsAre(Seen{5, r, 2, true}, Seen{5, r, 3, true},
                                         Seen{13, machine->GetLineID(), 0, true}));
    EXPECT_EQ(progress.calls.front(), "title: Смена базовых цен");
}

TEST_F(PlainPriceChangeTest, FreeLinesAreLeftAloneWhenAskedAndSwitchedOffTheWalkOnlyClearsItsTitle)
{
    params.fChangeBasePrices = 1;
    params.fSkipFreeResourceLines = 1;
    params.fBaseUsedMachines = 1;
    ComPtr<devhost::FormLine> machine;
    AddFree<EXP_MACHINE2>(LT_MACHINE, 0, &CExpenseMaster::InitMachineLineData, kExcavator, L"маш.-ч", 1.0,
                          machine)
        .fUsed = 1;

    ASSERT_EQ(ChangeBase(), S_OK);
    EXPECT_DOUBLE_EQ(RecordOf<EXP_MACHINE2>(machine)->dblPrice, 1.0);

    progress.calls.clear();
    params.fChangeBasePrices = 0;
    ASSERT_EQ(ChangeBase(), S_OK);
    EXPECT_THAT(progress.calls, ElementsAre("title: "));
}

TEST_F(PlainPriceChangeTest, BasePricesOfARateWithAnOpenRateConflictStayAsTheyWere)
{
    params.fChangeBasePrices = 1;
    params.fChangeNormativeBase = 1;
    const auto rate = AddRate({MaterialEntry(kWater, L"м3", 1.0, UM_BACK, 1)}, {}, {});
    params.AddLine(AsUnknown(rate.Get()));
    const _EXTENDED_DATA none{};
    earlier.push_back(CreateConflictForLine(2, "not found", 0, none, {}, rate->GetLineID(),
                                            table->GetMasterID(), table->FormProxy().GetFormID()));

    ASSERT_EQ(ChangeBase(), S_OK);
    EXPECT_DOUBLE_EQ(Rate(rate).pMaterials[0].Material.dblPrice, 1.0);

    earlier.back()->SetSolved();
    ASSERT_EQ(ChangeBase(), S_OK);
    EXPECT_DOUBLE_EQ(Rate(rate).pMaterials[0].Material.dblPrice, 2.5);
}

} // namespace

namespace {

/// The conflicts of a finished change as the caller holds them, and the master's records they act on.
class PriceConflictProcessingTest : public ChangeDriverTest<>
{
protected:
    static constexpr int kLine = 7;
    static constexpr int kMachine = 3;

    ComPtr<IConflictInfo> Conflict(int kind, int value, bool solved)
    {
        const _EXTENDED_DATA none{};
        ComPtr<IConflictInfo> conflict = CreateConflictForLine(kind, "", value, none, {}, kLine, 1, 1);
        if (solved)
            conflict->SetSolved();
        return conflict;
    }

    double Wage()
    {
        EXPRES_ITEM item{};
        EXPECT_TRUE(GetExpResItemByPos(table->ResourceState().m_lstExpRes[kLine], kMachine, &item));
        return item.dblMachSalary;
    }

    std::wstring BaseText()
    {
        return std::wstring(TextOf(table->ResourceState().m_mapHiddenResources[kLine][0].wcBaseCode));
    }

    PriceConflictProcessingTest()
    {
        EXPRES_ITEM item{.iPos = kMachine};
        CopyText(item.wcCode, WideView(kExcavator));
        item.dblMachSalary = 5.0;
        table->ResourceState().m_lstExpRes[kLine] = {item};
        RESOURCE_ENTRY entry{.iID = kMachine, .iKind = RecordType::Machine};
        table->ResourceState().m_mapHiddenResources[kLine] = {entry};
        params.strBasePricesBase = "база базисных цен";
        params.strCurrentPricesBase = "база текущих цен";
        params.strUnresolvedBase = "не решено";
    }
};

TEST_F(PriceConflictProcessingTest, AnOpenMachineConflictOfARateInDoubtClearsItsWage)
{
    conflicts = {Conflict(10, kMachine, false)};
    EXPECT_EQ(change->ProcessPriceConflicts(&conflicts, &params), S_OK);
    EXPECT_EQ(Wage(), 5.0) << "no rate conflict on the line";

    conflicts.push_back(Conflict(2, 0, false));
    conflicts.push_back(Conflict(9, kMachine, true));
    EXPECT_EQ(change->ProcessPriceConflicts(&conflicts, &params), S_OK);
    EXPECT_EQ(Wage(), 5.0) << "a current price was found for it after all";

    conflicts.pop_back();
    EXPECT_EQ(change->ProcessPriceConflicts(&conflicts, &params), S_OK);
    EXPECT_EQ(Wage(), 0.0);
    EXPECT_EQ(change->ProcessPriceConflicts(nullptr, &params), S_FALSE);
}

TEST_F(PriceConflictProcessingTest, HiddenResourcesAreNamedByTheBaseTheirPriceCameFrom)
{
    // An open conflict before any priced resource of the line changes nothing.
    conflicts = {Conflict(10, kMachine, false), Conflict(5, kMachine, true)};
    EXPECT_EQ(change->ProcessPriceConflictsEx(&conflicts, &params), S_OK);
    EXPECT_EQ(BaseText(), L"база базисных цен");

    conflicts = {Conflict(5, kMachine, true), Conflict(9, kMachine, true)};
    EXPECT_EQ(change->ProcessPriceConflictsEx(&conflicts, &params), S_OK);
    EXPECT_EQ(BaseText(), L"база текущих цен");

    // Only the first base price of a resource names it.
    params.strBasePricesBase = "другая база";
    conflicts = {Conflict(7, kMachine, true), Conflict(5, kMachine, true)};
    EXPECT_EQ(change->ProcessPriceConflictsEx(&conflicts, &params), S_OK);
    EXPECT_EQ(BaseText(), L"другая база");
    EXPECT_EQ(change->ProcessPriceConflictsEx(&conflicts, nullptr), S_FALSE);
}

TEST_F(PriceConflictProcessingTest, AKeptMaterialOfAReloadedRateTakesTheNewBasesPrice)
{
    form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, kRates2024);
    params.fChangeNormativeBase = 1;
    params.fChangeCurrentPrices = 1;
    params.fKeepMaterials = 1;
    params.strCurrentPricesBase = ToAnsi(kPrices2024);
    devhost::ReferenceServer server;
    devhost::RefBase& rates = *server.data.BaseById(kRates2024Id);
    rates.rates[L"~" + std::wstring(kExcavation)] = rates.rates[kExcavation];
    std::vector<_EXTENDED_DATA> materials{MaterialEntry(kForgings, L"т", 100.0, UM_BACK, 7)};
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    CopyText(data.Expense.wcCode, WideView(kExcavation));
    data.Expense.iMaterialCount = 1;
    data.Expense.pMaterials = materials.data();
    const auto rate = Add(LT_EXPENSE, &data);

    ASSERT_EQ(change->ChangeNormativeBase(&params, &conflicts, &progress, &earlier), S_OK);

    const SINGLE_EXPENSE& reloaded = rate->GetData()->Expense;
    ASSERT_EQ(reloaded.iMaterialCount, 2) << "the kept returnable forgings and the new rate's water";
    EXPECT_EQ(std::wstring(TextOf(reloaded.pMaterials[0].Material.wcCode)), kForgings);
    EXPECT_DOUBLE_EQ(reloaded.pMaterials[0].Material.dblPrice, 8400.0) << "7000 x 1.2";
    bool priced = false;
    for (const ComPtr<IConflictInfo>& conflict : conflicts)
        priced |= conflict->GetKind() == 9 && conflict->GetJobKindID() == 7 &&
                  conflict->GetLineId() == rate->GetLineID();
    EXPECT_TRUE(priced);
}

TEST_F(PriceConflictProcessingTest, TheAverageMachinistGradeGoesToEveryMachinistsLabour)
{
    std::vector<_EXTENDED_DATA> labour{LabourEntry(L"2", 4.0, 6.0, 1), LabourEntry(L"2 ", 4.0, 6.0, 2)};
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    data.Expense.iLabourCount = 2;
    data.Expense.pLabourCosts = labour.data();
    const auto rate = Add(LT_EXPENSE, &data);
    const auto grades = [&] {
        const SINGLE_EXPENSE& now = rate->GetData()->Expense;
        return std::pair{now.pLabourCosts[0].Labour.dblAverageGrade,
                         now.pLabourCosts[1].Labour.dblAverageGrade};
    };

    table->Options().averageMachinistGrade = -1.0;
    table->ApplyAverageMachinistGrade(&params, &conflicts, &earlier);
    EXPECT_EQ(grades(), std::pair(4.0, 4.0));

    table->Options().averageMachinistGrade = 0.0;
    table->ApplyAverageMachinistGrade(&params, &conflicts, &earlier);
    EXPECT_EQ(grades(), std::pair(0.0, 4.0)) << "the code \"2 \" is no machinists' code";
}

} // namespace
