#include "common/host_text.h"
#include "common/line_items.h"
#include "devhost/reference/reference_server.h"
#include "host/calc_engine.h"
#include "common/host_values.h"
#include "host/host_values.h"
#include "master/recalc/act_correction.h"
#include "master/lines/line_attributes.h"
#include "master/expense/master_object.h"
#include "master/zevu/expense_tabrelon.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

class LineCreationTest : public InProcessMasterTest
{
protected:
    using Create = HRESULT (CLineCreationHooks::*)(IFormLine**);

    /// The formula of a line's field: its second text.
    static std::wstring FormulaOf(devhost::FormLine& line, int32_t field)
    {
        ComPtr<IHostText> second;
        EXPECT_EQ(line.Field(field).GetSecondValue(second.Put()), S_OK);
        return HostTextW(second.Get());
    }

    static std::vector<int> BlockSizes(IFormLine* line)
    {
        std::vector<int> sizes;
        const _EXTENDED_DATA* data = line->GetData();
        for (int i = 0; data && i < LineBlock::Count; ++i)
            if (data->Blocks.pBlocks[i])
                sizes.push_back(data->Blocks.cbBlocks[i]);
        return sizes;
    }

    template <class Record>
    static const Record& RecordOf(IFormLine* line)
    {
        return *static_cast<const Record*>(line->GetData()->Blocks.pBlocks[LineBlock::Record]);
    }
};

TEST_F(LineCreationTest, CreatesNoLineWithoutAPlaceForIt)
{
    const Create creators[] = {
        &CLineCreationHooks::CreateAdditionalSumLine, &CLineCreationHooks::CreateFactorLine,
        &CLineCreationHooks::CreateTotalLine,         &CLineCreationHooks::CreateExpenseLine,
        &CLineCreationHooks::CreateMaterialLine,      &CLineCreationHooks::CreateMachineLine,
        &CLineCreationHooks::CreateTransportLine,     &CLineCreationHooks::CreateLoadingLine,
        &CLineCreationHooks::CreateUnloadingLine,     &CLineCreationHooks::CreateTextLine,
    };
    for (const Create create : creators)
        EXPECT_EQ((master->*create)(nullptr), E_POINTER);
}

TEST_F(LineCreationTest, ANewTotalIncludesWhatPrecedesIt)
{
    const ComPtr<IFormLine> line = Add(LT_TOTAL);

    ASSERT_EQ(master->InitTotalLineData(line.Get()), S_OK);

    ASSERT_EQ(line->GetData()->iType, RecordType::Blocks);
    EXPECT_THAT(BlockSizes(line.Get()), ElementsAre(64, 520, 8, 4));
    const auto& total = *static_cast<const TOTAL_BLOCK*>(line->GetData()->Blocks.pBlocks[LineBlock::Total]);
    EXPECT_STREQ(total.wcCaption, L"ИТОГО:");
    EXPECT_EQ(total.dwTotalFlags, TotalFlag::IncludePrevious);
    EXPECT_EQ(total.iDefiner, 0);
    EXPECT_EQ(master->InitTotalLineData(nullptr), E_INVALIDARG);
}

TEST_F(LineCreationTest, FreeLinesStartWithTheRecordsOfTheirKinds)
{
    const auto material = Add(LT_MATERIAL);
    const auto transport = Add(LT_TRANSPORT);
    const auto unloading = Add(LT_LOAD_UNLOAD, nullptr, 1);
    const auto machine = Add(LT_MACHINE);

    ASSERT_EQ(master->InitMaterialLineData(material.Get()), S_OK);
    ASSERT_EQ(master->InitTransportLineData(transport.Get()), S_OK);
    ASSERT_EQ(master->InitUnloadingLineData(unloading.Get()), S_OK);
    ASSERT_EQ(master->InitMachineLineData(machine.Get()), S_OK);

    EXPECT_EQ(RecordOf<EXP_MATERIAL2>(material.Get()).liExpenceLineID, -1);
    EXPECT_EQ(RecordOf<EXP_MATERIAL2>(material.Get()).dblRate, 1.0);
    EXPECT_EQ(RecordOf<EXP_MATERIAL2>(material.Get()).iOldDBID, 1);
    EXPECT_EQ(RecordOf<EXP_MATERIAL2>(transport.Get()).fUsed, UM_TRANSPORT);
    EXPECT_EQ(RecordOf<EXP_MATERIAL2>(transport.Get()).dblRate, 0.0);
    EXPECT_EQ(RecordOf<EXP_MATERIAL2>(unloading.Get()).fUsed, UM_UNLOADING);
    EXPECT_EQ(RecordOf<EXP_MACHINE2>(machine.Get()).dblMachLabourCost, 1.0);
    EXPECT_THAT(BlockSizes(material.Get()), ElementsAre(int(sizeof(EXP_MATERIAL2))));
    EXPECT_THAT(BlockSizes(machine.Get()), ElementsAre(int(sizeof(EXP_MACHINE2))));
}

TEST_F(LineCreationTest, ANewRateHasAnEmptyRecordAndDefinerZero)
{
    const auto rate = Add(LT_EXPENSE);
    rate->SetDefiner(7);

    ASSERT_EQ(master->InitExpenseLineData(rate.Get()), S_OK);

    EXPECT_EQ(rate->GetData()->iType, RecordType::Expense);
    int32_t definer = -1;
    rate->GetDefiner(&definer);
    EXPECT_EQ(definer, 0);
}

TEST_F(LineCreationTest, DeclaresFourNamelessLineGroups)
{
    TaskArray<int32_t> groups;
    ASSERT_EQ(master->GetLineGroupIds(groups.Put()), S_OK);
    EXPECT_THAT(groups.ToVector(), ElementsAre(0, 1, 2, 3));

    ComPtr<IHostText> name;
    EXPECT_EQ(master->GetLineGroupName(4, name.Put()), S_OK);
    EXPECT_EQ(master->GetLineGroupName(5, name.Put()), E_FAIL);
    EXPECT_EQ(master->GetLineGroupName(0, nullptr), E_POINTER);
    EXPECT_EQ(master->GetLineGroupIds(nullptr), E_POINTER);
}

TEST_F(LineCreationTest, KeepsTheFirst99CharactersOfABaseName)
{
    const auto rate = Add(LT_EXPENSE);

    SetLineBaseName(rate.Get(), std::string(150, 'x'));

    EXPECT_EQ(GetLineItemBaseName(rate.Get()), std::string(99, 'x'));
}

TEST_F(LineCreationTest, KeepsTheSecondTextOfALinesBaseRecordBesideItsBaseName)
{
    const auto transport = Add(LT_TRANSPORT);

    SetLineDbText(transport.Get(), ToAnsi(L"Перевозка грузов I класса"));
    SetLineBaseName(transport.Get(), ToAnsi(L"ТССЦпг"));

    EXPECT_EQ(GetLineDbText(transport.Get()), ToAnsi(L"Перевозка грузов I класса"));
    EXPECT_EQ(GetLineItemBaseName(transport.Get()), ToAnsi(L"ТССЦпг"));
    EXPECT_EQ(GetLineDbText(Add(LT_TRANSPORT).Get()), "");
    SetLineDbText(nullptr, "x");
    EXPECT_EQ(GetLineDbText(nullptr), "");
}

TEST_F(LineCreationTest, GivesATotalItsArrayOfKeyedRecordsOnce)
{
    const auto total = Add(LT_TOTAL);
    ASSERT_EQ(master->InitTotalLineData(total.Get()), S_OK);
    EXPECT_FALSE(master->EnsureTotalIntBlock(total.Get()));

    _EXTENDED_DATA data{};
    data.iType = RecordType::Blocks;
    TOTAL_BLOCK block{};
    data.Blocks.pBlocks[LineBlock::Total] = &block;
    data.Blocks.cbBlocks[LineBlock::Total] = sizeof block;
    const auto old = Add(LT_TOTAL, &data);
    EXPECT_TRUE(master->EnsureTotalIntBlock(old.Get()));
    EXPECT_THAT(BlockSizes(old.Get()), ElementsAre(520, 4));
    EXPECT_FALSE(master->EnsureTotalIntBlock(Add(LT_TEXT).Get()));
}

TEST_F(LineCreationTest, ClearsTheFormulaOfTheFormulaFieldOfPricedLines)
{
    // A field's formula is its second text; the registered table empties it in the one field that each
    // priced line's kind names (4 for rates and machine lines, 7 for materials, transport, loading and
    // unloading), and the value that the field shows stays. A text line keeps both formulas.
    struct Case
    {
        const char* name;
        int kind, variant, emptied;
    };
    const Case cases[] = {
        {"rate", LT_EXPENSE, 0, 4},
        {"machine line", LT_MACHINE, 0, 4},
        {"material line", LT_MATERIAL, 0, 7},
        {"transport", LT_TRANSPORT, 0, 7},
        {"loading", LT_LOAD_UNLOAD, 0, 7},
        {"unloading", LT_LOAD_UNLOAD, 1, 7},
        {"text", LT_TEXT, 0, -1},
    };
    std::vector<ComPtr<devhost::FormLine>> lines;
    for (const Case& c : cases) {
        lines.push_back(Add(c.kind, nullptr, c.variant));
        for (const int32_t field : {4, 7}) {
            lines.back()->Field(field).SetText(L"6");
            lines.back()->Field(field).SetSecondText(MakeHostText(L"A*2").Get());
        }
    }
    const auto correction = QueryAs<IExpMastersActCorrection>(static_cast<CQVKMaster*>(master));
    ASSERT_TRUE(correction);
    EXPECT_EQ(correction->ClearFormulaFields(), S_OK);

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        devhost::FormLine& line = *lines[i].Get();
        for (const int32_t field : {4, 7}) {
            EXPECT_EQ(FormulaOf(line, field), field == cases[i].emptied ? L"" : L"A*2")
                << cases[i].name << ", field " << field;
            EXPECT_EQ(GetLinePropertyText(&line, field), L"6") << cases[i].name << ", field " << field;
        }
    }
}

/// The registered class, which hands out no enumerator of its lines.
class LinelessTable : public CExpenseTabrelon
{
public:
    HRESULT STDMETHODCALLTYPE GetLines(IEnumLines**) override { return E_OUTOFMEMORY; }
};

// The expense master's own version, which the registered table runs with line synchronisation held off:
// the formula of the mapped field goes and the value stays; without an enumerator of the lines it fails and
// empties nothing, where the registered table answers S_OK.
TEST_F(LineCreationTest, TheExpenseMastersEmptyingKeepsTheValueAndFailsWithoutAnEnumeratorOfTheLines)
{
    const auto rate = Add(LT_EXPENSE);
    rate->Field(4).SetText(L"6");
    rate->Field(4).SetSecondText(MakeHostText(L"A*2").Get());
    EXPECT_EQ(master->CInterfaceHooks::ClearFormulaFields(), S_OK);
    EXPECT_EQ(FormulaOf(*rate.Get(), 4), L"");
    EXPECT_EQ(GetLinePropertyText(rate.Get(), 4), L"6");

    const auto object = MakeCom<CMasterObject<LinelessTable>>();
    CQVKMaster& added = form.AddMaster(static_cast<CQVKMaster*>(object.Get()));
    added.InitNew();
    auto& lineless = dynamic_cast<CExpenseMaster&>(added);
    const auto kept = AddHostLine(lineless, kBase + LT_EXPENSE);
    kept->Field(4).SetSecondText(MakeHostText(L"A*2").Get());
    EXPECT_EQ(lineless.CInterfaceHooks::ClearFormulaFields(), E_FAIL);
    EXPECT_EQ(FormulaOf(*kept.Get(), 4), L"A*2");
    EXPECT_EQ(QueryAs<IExpMastersActCorrection>(&added)->ClearFormulaFields(), S_OK);
    EXPECT_EQ(FormulaOf(*kept.Get(), 4), L"A*2");
}

} // namespace

namespace {

class LineBaseCodeTest : public InProcessMasterTest
{
protected:
    devhost::ReferenceServer server;
};

TEST_F(LineBaseCodeTest, ANewBaseCodeBringsTheNameOfItsBase)
{
    const auto rate = Add(LT_EXPENSE);

    SetLineBaseCode(rate.Get(), ToAnsi(devhost::sample::kRates2020));
    EXPECT_EQ(GetLineItemBaseName(rate.Get()), "Сметные нормы 2020");

    SetLineItemBaseName(rate.Get(), "как было");
    SetLineBaseCode(rate.Get(), ToAnsi(devhost::sample::kRates2020));
    EXPECT_EQ(GetLineItemBaseName(rate.Get()), "как было");

    SetLineBaseCode(rate.Get(), "НЕТ-ТАКОЙ");
    EXPECT_EQ(GetLineItemBaseName(rate.Get()), "");
    SetLineBaseCode(rate.Get(), ToAnsi(devhost::sample::kRates2020));
    SetLineBaseCode(rate.Get(), "");
    EXPECT_EQ(GetLineItemBaseCode(rate.Get()), "");
    EXPECT_EQ(GetLineItemBaseName(rate.Get()), "");
}

TEST_F(LineBaseCodeTest, ARateWithoutABaseCodeTakesTheCurrentBase)
{
    const auto rate = Add(LT_EXPENSE);
    const auto material = Add(LT_MATERIAL);

    EXPECT_EQ(GetLineBaseCode(*master, rate.Get()), ToAnsi(devhost::sample::kRates2020));
    EXPECT_EQ(GetLineBaseCode(*master, material.Get()), "");
    SetLineItemBaseCode(rate.Get(), "  СВОЯ-1  ");
    EXPECT_EQ(GetLineBaseCode(*master, rate.Get()), "СВОЯ-1");
}

} // namespace
