// New resource, material, machine, transport and loading lines as the host inserts them into the cost table
// of the DLL, from nothing and from a position of the stand-in reference database; and a material typed into
// its line by code.

#include "common/extended_data.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/base_position.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/jobkind_interfaces.h"
#include "host/jobkind_record.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "host/reference_objects.h"
#include "master/expense/master_object.h"
#include "master/zevu/expense_tabrelon.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/support/facade_stand_in.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace devhost::sample;

constexpr int32_t kTypeBase = 4900;

template <class Record>
const Record& RecordOf(IFormLine* line)
{
    return *static_cast<const Record*>(line->GetData()->Blocks.pBlocks[LineBlock::Record]);
}

int32_t RecordSize(IFormLine* line)
{
    const _EXTENDED_DATA* data = line->GetData();
    return data && data->iType == RecordType::Blocks ? data->Blocks.cbBlocks[LineBlock::Record] : -1;
}

int32_t DefinerOf(IFormLine* line)
{
    int32_t definer = 0;
    line->GetDefiner(&definer);
    return definer;
}

BASE_POSITION Position(int baseId, int id, int marker = 0)
{
    BASE_POSITION position{};
    position.iBaseID = baseId;
    position.iPositionID = id;
    position.iMarker = marker;
    return position;
}

/// The host initialises every line it inserts.
class ResourceLineInitTest : public HostTest
{
protected:
    ResourceLineInitTest()
    {
        form.SetProperty(FormProperty::PriceZone, devhost::ValueClass::Text, kPrices2020);
        form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, kPrices2020);
        form.SetProperty(FormProperty::BasePriceBase, devhost::ValueClass::Text, kPrices2024);
    }

    ComPtr<IFormLine> Insert(int kind, int variant = 0)
    {
        return form.InsertLine(master, -1, {kTypeBase + kind, 0, variant});
    }

    /// A rate line of item id 77, as the user has it before adding resources under it.
    ComPtr<IFormLine> InsertRate()
    {
        const auto rate = Insert(LT_EXPENSE);
        rate->SetDefiner(77);
        return rate;
    }

    devhost::ReferenceServer server;
    CQVKMaster& master = AddCostTable();
};

TEST_F(ResourceLineInitTest, ResourceLinesUnderARateStartUnlinkedWithTheRatesItemId)
{
    InsertRate();
    const auto material = Insert(LT_RESOURCE);
    const auto back = Insert(LT_RESOURCE_BACK);
    const auto machine = Insert(LT_MACHINE_RESOURCE);
    const auto workers = Insert(LT_LABOUR_RESOURCE);
    const auto machinists = Insert(LT_MACHINIST_LABOUR_RESOURCE);
    for (const auto& line : {material, back, machine, workers, machinists})
        EXPECT_EQ(DefinerOf(line.Get()), 77);

    EXPECT_EQ(RecordSize(material.Get()), int32_t(sizeof(EXP_MATERIAL)));
    EXPECT_EQ(RecordOf<EXP_MATERIAL>(material.Get()).iOldDBID, -material->GetLineID());
    EXPECT_EQ(RecordOf<EXP_MATERIAL>(material.Get()).liExpenceLineID, -1) << "no rate's line yet";
    EXPECT_EQ(RecordOf<EXP_MATERIAL>(back.Get()).fUsed, UM_BACK);
    EXPECT_EQ(RecordOf<EXP_MATERIAL>(back.Get()).dblPrice, 1.0);
    EXPECT_EQ(RecordOf<EXP_MATERIAL>(back.Get()).liExpenceLineID, -1);
    EXPECT_EQ(RecordSize(machine.Get()), int32_t(sizeof(EXPENSE_MACHINE)));
    EXPECT_EQ(RecordOf<EXPENSE_MACHINE>(machine.Get()).iOldDBID, -machine->GetLineID());
    EXPECT_STREQ(RecordOf<LabourCost>(workers.Get()).wcName, L"Трудозатраты рабочих");
    EXPECT_EQ(RecordOf<LabourCost>(workers.Get()).dblAverageGrade, 1.0);
    EXPECT_STREQ(RecordOf<LabourCost>(machinists.Get()).wcCode, L"2");
    EXPECT_STREQ(RecordOf<LabourCost>(machinists.Get()).wcUnit, L"чел.-ч.");
    EXPECT_EQ(RecordOf<LabourCost>(machinists.Get()).dblAverageGrade, 6.0);
}

/// The registered table, noting which set-up hook of the resource lines under a rate ran for which line.
class HookNotingTable : public CExpenseTabrelon
{
public:
    std::vector<std::pair<std::string, int32_t>> setups;

    bool SetupMaterialResourceLine(IFormLine* line) override
    {
        Note("material", line);
        return CExpenseTabrelon::SetupMaterialResourceLine(line);
    }
    bool SetupReturnableMaterialResourceLine(IFormLine* line) override
    {
        Note("returnable", line);
        return CExpenseTabrelon::SetupReturnableMaterialResourceLine(line);
    }
    bool SetupMachineResourceLine(IFormLine* line) override { return Note("machine", line); }
    bool SetupLabourResourceLine(IFormLine* line) override { return Note("workers", line); }
    bool SetupMachinistLabourResourceLine(IFormLine* line) override { return Note("machinists", line); }

private:
    bool Note(const char* hook, IFormLine* line)
    {
        setups.emplace_back(hook, line->GetLineID());
        return true;
    }
};

class ResourceLineHooksTest : public ResourceLineInitTest
{
protected:
    ResourceLineHooksTest()
    {
        ComPtr<IUnknown> object;
        ThrowIfFailed(
            CreateComInstance<CMasterObject<HookNotingTable>>(nullptr, IID_IUnknown, object.PutVoid()));
        CQVKMaster& added = form.AddMaster(object.Get());
        added.InitNew();
        noting = &static_cast<HookNotingTable&>(static_cast<CStandardMaster&>(added));
        const auto rate = form.InsertLine(*noting, -1, {kTypeBase + LT_EXPENSE, 0, 0});
        rate->SetDefiner(77);
    }

    ComPtr<IFormLine> InsertUnderRate(int kind)
    {
        return form.InsertLine(*noting, -1, {kTypeBase + kind, 0, 0});
    }

    /// The hooks that ran for the line, and its definer.
    std::pair<std::vector<std::string>, int32_t> SetUp(const ComPtr<IFormLine>& line) const
    {
        std::vector<std::string> hooks;
        for (const auto& [hook, id] : noting->setups)
            if (id == line->GetLineID())
                hooks.push_back(hook);
        return {hooks, DefinerOf(line.Get())};
    }

    HookNotingTable* noting = nullptr;
};

// Each new line under a rate ends with the set-up of its own kind, and the rate's item as its definer,
// whether it starts empty or from a position of the base.
TEST_F(ResourceLineHooksTest, EachResourceLineUnderARateIsSetUpAsItsKind)
{
    const struct
    {
        int kind;
        const char* hook;
    } kinds[] = {{LT_RESOURCE, "material"},
                 {LT_RESOURCE_BACK, "returnable"},
                 {LT_MACHINE_RESOURCE, "machine"},
                 {LT_LABOUR_RESOURCE, "workers"},
                 {LT_MACHINIST_LABOUR_RESOURCE, "machinists"}};
    for (const auto& kind : kinds) {
        const auto line = InsertUnderRate(kind.kind);
        EXPECT_EQ(SetUp(line), std::pair(std::vector<std::string>{kind.hook}, 77)) << kind.hook;
    }

    BASE_POSITION excavator = Position(kPrices2020Id, kExcavatorId, 1);
    BASE_POSITION worker = Position(kPrices2020Id, kWorkerId);
    CopyText(worker.wcBaseCode, WideView(kPrices2020));
    const struct
    {
        int kind;
        BASE_POSITION* position;
        const char* hook;
    } picked[] = {{LT_MACHINE_RESOURCE, &excavator, "machine"},
                  {LT_LABOUR_RESOURCE, &worker, "workers"},
                  {LT_MACHINIST_LABOUR_RESOURCE, &worker, "machinists"}};
    for (const auto& kind : picked) {
        const auto line = InsertUnderRate(kind.kind);
        noting->setups.clear();
        ASSERT_TRUE(noting->InitNewLineFromBase(line.Get(), kind.position)) << kind.hook;
        EXPECT_EQ(SetUp(line), std::pair(std::vector<std::string>{kind.hook}, 77))
            << kind.hook << " from the base";
    }
}

TEST_F(ResourceLineInitTest, MachinistsTakeTheAverageGradeWhenTheirWagesFollowIt)
{
    InsertRate();
    const double grade = 4.5;
    QueryAs<IExpenseMaster>(&master)->SetAverageMachinistGrade(&grade);
    SetMasterPropertyInt(&master, Property::MachinistSalaryByAverageGrade, 0);
    const auto byDefault = Insert(LT_MACHINIST_LABOUR_RESOURCE);
    SetMasterPropertyInt(&master, Property::MachinistSalaryByAverageGrade, 1);
    const auto byAverage = Insert(LT_MACHINIST_LABOUR_RESOURCE);
    EXPECT_EQ(RecordOf<LabourCost>(byDefault.Get()).dblAverageGrade, 6.0);
    EXPECT_EQ(RecordOf<LabourCost>(byAverage.Get()).dblAverageGrade, 4.5);
}

TEST_F(ResourceLineInitTest, AResourceLineWithoutARateAboveIsNotInitialised)
{
    const auto material = Insert(LT_RESOURCE);
    const auto labour = Insert(LT_LABOUR_RESOURCE);
    EXPECT_FALSE(master.InitNewLine(material.Get()));
    EXPECT_FALSE(master.InitNewLine(labour.Get()));
    BASE_POSITION water = Position(kPrices2020Id, kWaterId, 1);
    EXPECT_FALSE(master.InitNewLineFromBase(material.Get(), &water));
    EXPECT_THAT(server.CallNames(), testing::IsEmpty()) << "nothing is chosen for a line that cannot take it";
}

TEST_F(ResourceLineInitTest, LinesFromBasePositionsCarryTheChosenResource)
{
    const auto material = Insert(LT_MATERIAL);
    const auto machine = Insert(LT_MACHINE);
    const auto transport = Insert(LT_TRANSPORT);
    const auto unloading = Insert(LT_LOAD_UNLOAD, 1);
    BASE_POSITION water = Position(kPrices2020Id, kWaterId, 1);
    BASE_POSITION excavator = Position(kPrices2020Id, kExcavatorId, 1);
    BASE_POSITION haul = Position(kPrices2020Id, kTransportId);
    BASE_POSITION load = Position(kPrices2020Id, kLoadingId);

    ASSERT_TRUE(master.InitNewLineFromBase(material.Get(), &water));
    ASSERT_TRUE(master.InitNewLineFromBase(machine.Get(), &excavator));
    ASSERT_TRUE(master.InitNewLineFromBase(transport.Get(), &haul));
    ASSERT_TRUE(master.InitNewLineFromBase(unloading.Get(), &load));

    const auto& water2 = RecordOf<EXP_MATERIAL2>(material.Get());
    EXPECT_STREQ(water2.wcCode, kWater);
    EXPECT_DOUBLE_EQ(water2.dblPrice, 2.5);
    EXPECT_EQ(water2.dblRate, 1.0);
    EXPECT_EQ(water2.iOldDBID, -material->GetLineID());
    EXPECT_EQ(water2.liExpenceLineID, -1) << "a line of its own, under no rate";
    EXPECT_EQ(GetLineItemBaseCode(material.Get()), ToAnsi(kPrices2020));
    EXPECT_EQ(RecordSize(material.Get()), int32_t(sizeof(EXP_MATERIAL2)));

    const auto& excavator2 = RecordOf<EXP_MACHINE2>(machine.Get());
    EXPECT_STREQ(excavator2.wcCode, kExcavator);
    EXPECT_DOUBLE_EQ(excavator2.dblPrice, 1500.0);
    EXPECT_DOUBLE_EQ(excavator2.dblMachSalary, 450.0);
    EXPECT_EQ(excavator2.dblMachLabourCost, 1.0);

    const auto& haul2 = RecordOf<EXP_MATERIAL2>(transport.Get());
    EXPECT_STREQ(haul2.wcCode, kTransport);
    EXPECT_EQ(haul2.fUsed, UM_TRANSPORT);
    EXPECT_EQ(haul2.liExpenceLineID, 1) << "the transport kind";
    EXPECT_EQ(GetLineItemDbText(transport.Get()), "Перевозка грузов I класса");

    const auto& load2 = RecordOf<EXP_MATERIAL2>(unloading.Get());
    EXPECT_STREQ(load2.wcCode, kLoading);
    EXPECT_EQ(load2.fUsed, UM_UNLOADING);
    EXPECT_DOUBLE_EQ(load2.dblPrice, 2.1);
}

TEST_F(ResourceLineInitTest, AResourceOfARateInTheRateBaseIsPricedFromThePriceBaseOfTheForm)
{
    // The water and the excavator of a rate of the rate base, which holds no prices; the request names the
    // form's price base, where they cost 2.5 and 1500 with a wage of 450.
    const auto material = Insert(LT_MATERIAL);
    const auto machine = Insert(LT_MACHINE);
    BASE_POSITION water = Position(kRates2020Id, kRateWaterId, 1);
    BASE_POSITION excavator = Position(kRates2020Id, 1003, 1);
    ASSERT_TRUE(master.InitNewLineFromBase(material.Get(), &water));
    ASSERT_TRUE(master.InitNewLineFromBase(machine.Get(), &excavator));

    EXPECT_STREQ(RecordOf<EXP_MATERIAL2>(material.Get()).wcCode, kWater);
    EXPECT_DOUBLE_EQ(RecordOf<EXP_MATERIAL2>(material.Get()).dblPrice, 2.5);
    EXPECT_EQ(GetLineItemBaseCode(material.Get()), ToAnsi(kPrices2020));
    EXPECT_DOUBLE_EQ(RecordOf<EXP_MACHINE2>(machine.Get()).dblPrice, 1500.0);
    EXPECT_DOUBLE_EQ(RecordOf<EXP_MACHINE2>(machine.Get()).dblMachSalary, 450.0);
    EXPECT_THAT(server.Calls(), testing::Contains("MapPosition(1001|0)"));
}

TEST_F(ResourceLineInitTest, AResourceChosenForALineUnderARateBecomesAHiddenResourceOfTheRate)
{
    const auto rate = InsertRate();
    const auto material = Insert(LT_RESOURCE);
    const auto workers = Insert(LT_LABOUR_RESOURCE);
    BASE_POSITION water = Position(kPrices2020Id, kWaterId, 1);
    BASE_POSITION worker = Position(kPrices2020Id, kWorkerId);
    CopyText(worker.wcBaseCode, WideView(kPrices2020));

    ASSERT_TRUE(master.InitNewLineFromBase(material.Get(), &water));
    ASSERT_TRUE(master.InitNewLineFromBase(workers.Get(), &worker));

    EXPECT_STREQ(RecordOf<EXP_MATERIAL>(material.Get()).wcCode, kWater);
    EXPECT_EQ(RecordOf<EXP_MATERIAL>(material.Get()).liExpenceLineID, -1);
    EXPECT_EQ(DefinerOf(material.Get()), 77);
    EXPECT_STREQ(RecordOf<LabourCost>(workers.Get()).wcCode, kWorker);
    EXPECT_EQ(RecordOf<LabourCost>(workers.Get()).dblAverageGrade, 3.0);

    const auto expense = QueryAs<IExpenseMaster>(&master);
    ASSERT_TRUE(expense);
    const HiddenResourceMap& hidden = *expense->GetHiddenResourceMap();
    ASSERT_EQ(hidden.count(rate->GetLineID()), 1u);
    const RESOURCE_ENTRY& entry = hidden.at(rate->GetLineID()).front();
    EXPECT_EQ(entry.iID, -1);
    EXPECT_EQ(entry.iKind, 1);
    EXPECT_STREQ(entry.wcCode, kWater);
    EXPECT_STREQ(entry.wcBaseCode, kPrices2020);
    EXPECT_STREQ(entry.wcBaseName, L"Сметные цены 2020");
}

TEST_F(ResourceLineInitTest, AServerThatIsMissingFailsOrCannotPriceLeavesTheLineAsItWas)
{
    const auto material = Insert(LT_MATERIAL);
    ASSERT_TRUE(master.InitNewLine(material.Get()));
    const EXP_MATERIAL2 before = RecordOf<EXP_MATERIAL2>(material.Get());
    BASE_POSITION water = Position(kPrices2020Id, kWaterId, 1);

    const auto unchanged = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(master.InitNewLineFromBase(material.Get(), &water));
        EXPECT_EQ(std::memcmp(&RecordOf<EXP_MATERIAL2>(material.Get()), &before, sizeof before), 0);
        EXPECT_EQ(GetLineItemBaseCode(material.Get()), "");
    };
    server.data.BaseById(kPrices2020Id)->resources[kWaterId].texts.erase(ExpText::Text12);
    unchanged("half an answer");
    server.data = devhost::ReferenceData::Sample();
    server.script.failures["GetResource"] = E_FAIL;
    unchanged("throwing");
    server.script.failures.clear();
    server.Withdraw();
    unchanged("missing");
}

TEST_F(ResourceLineInitTest, NewStandAloneLinesStartFromTheUsersPickOrTheirDefaults)
{
    SetMasterPropertyInt(&master, Property::ChooseMaterial, 1);
    server.script.chosenResources = {kWaterId, -1};
    const auto picked = Insert(LT_MATERIAL);
    const auto cancelled = Insert(LT_MATERIAL);
    const auto byCode = Insert(LT_MATERIAL, 1);

    EXPECT_STREQ(RecordOf<EXP_MATERIAL2>(picked.Get()).wcCode, kWater);
    EXPECT_EQ(GetLineItemBaseCode(picked.Get()), ToAnsi(kPrices2020));
    for (const auto& line : {picked, cancelled, byCode}) {
        EXPECT_EQ(RecordOf<EXP_MATERIAL2>(line.Get()).iOldDBID, -line->GetLineID());
        EXPECT_EQ(RecordOf<EXP_MATERIAL2>(line.Get()).liExpenceLineID, -1);
        EXPECT_EQ(RecordOf<EXP_MATERIAL2>(line.Get()).dblRate, 1.0);
    }
    EXPECT_STREQ(RecordOf<EXP_MATERIAL2>(cancelled.Get()).wcCode, L"");
    EXPECT_STREQ(RecordOf<EXP_MATERIAL2>(byCode.Get()).wcCode, L"") << "a material by code is never chosen";
    EXPECT_TRUE(server.script.chosenResources.empty());
}

TEST_F(ResourceLineInitTest, NewStandAloneLinesTakeTheJobKindOfTheRateAbove)
{
    ASSERT_EQ(QueryAs<IJobKindModule>(&master)->SetOptions(SELECT_EXPENSE_INDICIAL | SELECT_NONE_INDIRECT),
              S_OK);
    const auto rate = InsertRate();
    JOBKIND_RECORD earth{};
    earth.iID = kEarthWorksId;
    CopyText(earth.wcName, WideView(L"Земляные работы"));
    ASSERT_EQ(QueryAs<IJobKindData>(rate)->SetIndexingJobKind(&earth), S_OK);

    for (const int kind : {LT_MATERIAL, LT_MACHINE, LT_TRANSPORT, LT_LOAD_UNLOAD}) {
        const auto line = Insert(kind);
        JOBKIND_RECORD taken{};
        QueryAs<IJobKindData>(line)->GetIndexingJobKind(&taken);
        EXPECT_EQ(taken.iID, kEarthWorksId) << "line kind " << kind;
    }
}

TEST_F(ResourceLineInitTest, LoadingAndUnloadingLinesSetTheirBitsByTheOption)
{
    SetMasterPropertyInt(&master, Property::ChooseLoadUnload, 0);
    SetMasterPropertyInt(&master, Property::ChooseTransport, 0);
    const auto transport = Insert(LT_TRANSPORT);
    const auto loading = Insert(LT_LOAD_UNLOAD, 0);
    const auto unloading = Insert(LT_LOAD_UNLOAD, 1);
    EXPECT_EQ(transport->GetCalcFlags() & 0x10000, 0x10000u);
    EXPECT_EQ(RecordOf<EXP_MATERIAL2>(transport.Get()).fUsed, UM_TRANSPORT);
    EXPECT_EQ(RecordOf<EXP_MATERIAL2>(transport.Get()).dblRate, 0.0);
    EXPECT_EQ(loading->GetCalcFlags() & 0x180, 0x80u);
    EXPECT_EQ(RecordOf<EXP_MATERIAL2>(loading.Get()).fUsed, UM_LOADING);
    EXPECT_EQ(unloading->GetCalcFlags() & 0x180, 0x100u)
        << "the default names loading: unloading takes its partner";
    EXPECT_EQ(RecordOf<EXP_MATERIAL2>(unloading.Get()).fUsed, UM_UNLOADING);
}

} // namespace

namespace {

/// A material typed by code, in the master built into this program.
class MaterialByCodeTest : public InProcessMasterTest
{
protected:
    MaterialByCodeTest()
    {
        form.SetProperty(FormProperty::PriceZone, devhost::ValueClass::Text, kPrices2020);
        form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, kPrices2020);
        form.SetProperty(FormProperty::BasePriceBase, devhost::ValueClass::Text, kPrices2024);
        EXP_MATERIAL2 record;
        std::memset(&record, 0, sizeof record);
        CopyText(record.wcCode, WideView(kForgings));
        record.dblQuantity = 4.0;
        record.fUsed = UM_UNUSED_BASE;
        record.iOldDBID = -9;
        record.liExpenceLineID = -1;
        _EXTENDED_DATA data = MakeBlockData(record);
        line = Add(LT_MATERIAL, &data, 1);
    }

    const EXP_MATERIAL2& Material() const { return RecordOf<EXP_MATERIAL2>(line.Get()); }

    devhost::ReferenceServer server;
    ComPtr<devhost::FormLine> line;
};

TEST_F(MaterialByCodeTest, AFoundMaterialTakesItsPriceAndKeepsTheQuantity)
{
    ASSERT_TRUE(master->FillMaterialLineFromText(line.Get(), L"  101-0001 "));
    EXPECT_STREQ(Material().wcCode, kWater);
    EXPECT_DOUBLE_EQ(Material().dblPrice, 3.0) << "a material in base prices is priced at the base level";
    EXPECT_DOUBLE_EQ(Material().dblQuantity, 4.0);
    EXPECT_EQ(Material().iOldDBID, -9);
    EXPECT_EQ(Material().dblRate, 1.0);
    EXPECT_EQ(Material().fUsed, UM_UNUSED_BASE) << "found in the base-price base";
    EXPECT_EQ(GetLineItemBaseCode(line.Get()), ToAnsi(kPrices2024));
}

TEST_F(MaterialByCodeTest, AMaterialTypedByCodeStaysALineOfItsOwn)
{
    ASSERT_TRUE(master->FillMaterialLineFromText(line.Get(), kWater));
    EXPECT_EQ(Material().liExpenceLineID, -1);
    ASSERT_TRUE(master->FillMaterialLineFromText(line.Get(), L"000-0000"));
    EXPECT_EQ(Material().liExpenceLineID, -1) << "nor when the base does not know the code";

    // Exchanged for a picked material, the line leaves no hidden resource with a rate of line id 0.
    BASE_POSITION chosen{};
    chosen.iBaseID = kPrices2020Id;
    chosen.iPositionID = kForgingsId;
    ASSERT_TRUE(master->CompareLines(line.Get(), &chosen, 1, nullptr));
    EXPECT_STREQ(Material().wcCode, kForgings);
    EXPECT_TRUE(master->ResourceState().m_mapHiddenResources.empty());
}

TEST_F(MaterialByCodeTest, TheSameCodeInBracketsChangesNothing)
{
    server.ClearCalls();
    EXPECT_FALSE(master->FillMaterialLineFromText(line.Get(), L" [ 101-0782 ] "));
    EXPECT_STREQ(Material().wcCode, kForgings);
    EXPECT_THAT(server.CallNames(), testing::IsEmpty());
}

TEST_F(MaterialByCodeTest, ACodeNotFoundKeepsTheQuantityAndAShortenedCode)
{
    const std::wstring longCode(25, L'7');
    ASSERT_TRUE(
        master->FillMaterialLineFromCode(line.Get(), longCode.c_str(), 1, 2020, kPrices2020, kPrices2020));
    EXPECT_EQ(std::wstring(Material().wcCode), std::wstring(19, L'7')) << "19 characters and a terminator";
    EXPECT_EQ(Material().dblPrice, 0.0);
    EXPECT_DOUBLE_EQ(Material().dblQuantity, 4.0);
    EXPECT_EQ(Material().fUsed, UM_UNUSED) << "no longer priced in base prices";
    EXPECT_EQ(GetLineItemBaseCode(line.Get()), "");
}

TEST_F(MaterialByCodeTest, WithoutTheLookupTheLineStaysAsItWas)
{
    FacadeStandIn facade;
    facade->FindMaterialCostEx = nullptr;
    const bool answer = master->FillMaterialLineFromText(line.Get(), kWater);
    EXPECT_FALSE(answer);
    EXPECT_STREQ(Material().wcCode, kForgings);
    EXPECT_DOUBLE_EQ(Material().dblQuantity, 4.0);
}

TEST_F(MaterialByCodeTest, AnEmptyCodeEmptiesTheLine)
{
    ASSERT_TRUE(master->FillMaterialLineFromText(line.Get(), L"  "));
    EXPECT_STREQ(Material().wcCode, L"");
    EXPECT_EQ(Material().dblQuantity, 0.0);
    EXPECT_FALSE(master->FillMaterialLineFromCode(line.Get(), L"x", 1, 2000, nullptr, L""));
}

} // namespace
