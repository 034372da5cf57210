// An MTSN table written into the document storage and read back by a second table: every kind of its lines
// comes back with its blocks, under new line ids and linked to the rates read with it.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/text.h"
#include "devhost/storage/compound_file.h"
#include "devhost/storage/memory_storage.h"
#include "host/amount_types.h"
#include "host/expense_master.h"
#include "tests/master/mtsn/mtsn_table.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <map>

namespace {

using devhost::CompoundFile;
using devhost::MemoryStorage;

class StorageTest : public MtsnTableTest
{
protected:
    StorageTest()
    {
        // Unaccounted and returned materials keep lines of their own under their rate.
        master->Options().addResources = true;
        rate = Insert(LT_EXPENSE, 2);
        SINGLE_EXPENSE& record = *GetLineExpenseRecord(rate.Get());
        record.dblQuantity = 3.0;
        record.dblSalary = 10.0;
        record.dblMaterials = 4.0;
        const std::vector<EXPENSE_FACTOR> factors = {
            GroupFactor(L"Коэффициенты пересчета", 1.5, 1.0),
            GroupFactor(L"Коэффициенты накладных расходов", 0.7, 0.6)};
        QueryAs<IExpenseMasterMTSN>(static_cast<CQVKMaster*>(master))->ApplyLineFactors(&factors, rate.Get());
        // A material under the materials component, and a returnable one after it.
        material = Insert(LT_RESOURCE, 0, At(5)->GetLineID());
        CopyText(FindExpMaterial(material.Get())->wcCode, WideView(L"101-0001"));
        FindComponentData(material.Get())->dblCorrection = 1.25;
        const auto returned = Insert(LT_RESOURCE_BACK, 0, At(6)->GetLineID());
        CopyText(FindExpMaterial(returned.Get())->wcCode, WideView(L"101-0782"));
        Insert(LT_TOTAL);
        master->Recalculate();
    }

    /// The table saved and read by a new MTSN table on a form of its own.
    CExpenseMasterMTSNNew&
    Reopen(const std::function<void(std::map<std::wstring, devhost::Bytes>&)>& damage = {})
    {
        CompoundFile saved;
        EXPECT_TRUE(master->SaveToDocument(saved.Get()));
        std::map<std::wstring, devhost::Bytes> streams = MemoryStorage::CopyOf(saved.Get()).Streams();
        if (damage)
            damage(streams);
        MemoryStorage storage;
        for (const auto& [path, bytes] : streams)
            storage.Put(path, bytes);
        const CompoundFile file = CompoundFile::CopyOf(storage.Get());
        const auto object = MakeCom<CMasterObject<CExpenseMasterMTSNNew>>();
        devhost::Form& other = document->AddForm("Копия");
        CQVKMaster& added = other.AddMaster(static_cast<CQVKMaster*>(object.Get()));
        added.InitNew();
        // A line of its own first, so that the stored lines arrive under other ids than they had.
        other.InsertLine(added, -1, {kBase + LT_TEXT, 0, 0});
        EXPECT_TRUE(added.LoadFromDocument(file.Get(), nullptr));
        return *object.Get();
    }

    /// The (kind, variant) of the lines a table read, without its own first line.
    static std::vector<std::pair<int32_t, int32_t>> KindsOf(CExpenseMasterMTSNNew& table)
    {
        std::vector<std::pair<int32_t, int32_t>> kinds;
        for (const LineEntry& entry : table.Lines()) {
            if (entry.id == table.Lines().begin()->id)
                continue;
            const LINE_TYPE_KEY key = LineKeyOf(entry.line.Get());
            kinds.emplace_back(key.iTypeID - kBase, key.iKey);
        }
        return kinds;
    }

    std::wstring PathOf(IFormLine* line, const wchar_t* name) const
    {
        return L"Lines/" + std::to_wstring(line->GetLineID()) + L"/" + name;
    }

    ComPtr<IFormLine> rate;
    ComPtr<IFormLine> material;
};

TEST_F(StorageTest, EveryKindComesBackWithItsBlocksAndItsRate)
{
    CExpenseMasterMTSNNew& copy = Reopen();
    ASSERT_EQ(KindsOf(copy), Kinds());
    // The stored lines follow the copy's own first line.
    const std::vector<IFormLine*> lines(copy.Lines().Ordered().begin() + 1, copy.Lines().Ordered().end());
    IFormLine* reread = lines.at(0);
    ASSERT_NE(reread->GetLineID(), rate->GetLineID()) << "the lines come back under new ids";
    const int32_t rateId = reread->GetLineID();

    // The components keep their coefficients, take their price from the rate read, and name it.
    const COMPONENT_DATA* wages = FindComponentData(lines[1]);
    ASSERT_NE(wages, nullptr);
    EXPECT_EQ(wages->dblCommon, 1.5);
    EXPECT_EQ(wages->dblPrice, 10.0);
    EXPECT_STREQ(wages->wcName, L"");
    EXPECT_EQ(FindExpMaterial(lines[1])->liExpenceLineID, rateId);
    EXPECT_EQ(FindExpMaterial(lines[1])->iOldDBID, -rateId) << "minus the id of its rate, as loading has it";
    // Overhead keeps its coefficient; its total and name are those of a new row.
    const COST_PROFIT_DATA* overhead = FindSpecialLineData(lines[7]);
    ASSERT_NE(overhead, nullptr);
    EXPECT_EQ(overhead->dblCoefficient, 0.7);
    EXPECT_EQ(overhead->iExpenseLineID, rateId);
    EXPECT_STREQ(overhead->wcName, L"НР от з.п. рабочих");
    // The materials with their components, linked to the rate read before them.
    const EXP_MATERIAL* water = FindExpMaterial(lines[5]);
    ASSERT_NE(water, nullptr);
    EXPECT_STREQ(water->wcCode, L"101-0001");
    EXPECT_EQ(water->liExpenceLineID, rateId);
    EXPECT_EQ(FindComponentData(lines[5])->dblCorrection, 1.25);
    EXPECT_STREQ(FindExpMaterial(lines[6])->wcCode, L"101-0782");
    EXPECT_NE(LineBlockOfSize(lines[6], 2, BlockSize::Component), nullptr);
    // The labour and the rate's total.
    EXPECT_EQ(static_cast<const COST_PROFIT_DATA*>(LineBlocksOf(lines[11])->pBlocks[2])->iExpenseLineID,
              rateId);
    EXPECT_EQ(FindSpecialLineData(lines[12])->iExpenseLineID, rateId);

    // Recalculated, the copy has the same figures, and the same amounts of the estimate.
    copy.Recalculate();
    EXPECT_EQ(FindSpecialLineData(lines[12])->dblTotal, FindSpecialLineData(At(12))->dblTotal);
    EXPECT_EQ(GetLineExpenseRecord(reread)->dblDirectTotal, GetLineExpenseRecord(rate.Get())->dblDirectTotal);
    ASSERT_GT(master->GetAmountOfType(AT_DIRECT, 0), 0.0);
    for (const int type : {AT_DIRECT, AT_SALARY, AT_MATERIALS})
        EXPECT_EQ(copy.GetAmountOfType(type, 0), master->GetAmountOfType(type, 0)) << "type " << type;
}

TEST_F(StorageTest, ARowWhoseVariantCannotBeReadIsNotMadeAndTheLogSaysSo)
{
    const std::wstring path = PathOf(At(1), L"Component");
    const struct
    {
        const char* damage;
        std::function<void(std::map<std::wstring, devhost::Bytes>&)> apply;
        const wchar_t* posted;
    } cases[] = {
        {"cut", [&](auto& streams) { streams[path].resize(2); }, L"from stream Component"},
        {"removed", [&](auto& streams) { streams.erase(path); }, L"child stream Component"},
        {"no such variant", [&](auto& streams) { std::memset(streams[path].data(), 0xFF, 4); },
         L"variant -1"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.damage);
        const size_t logged = host.Log().size();
        CExpenseMasterMTSNNew& copy = Reopen(one.apply);
        const auto kinds = KindsOf(copy);
        EXPECT_EQ(kinds.size(), Kinds().size() - 1);
        EXPECT_EQ(kinds.at(1), std::make_pair(int32_t{LT_COMPONENT}, 1));
        std::vector<std::wstring> notes;
        for (size_t i = logged; i < host.Log().size(); ++i)
            notes.push_back(host.Log()[i].text);
        EXPECT_THAT(notes, testing::Contains(testing::HasSubstr(one.posted)));
    }
}

TEST_F(StorageTest, AMaterialWithNoRateAboveItKeepsNoLinkToALineOfTheSavedTable)
{
    // The rate is not restored, and neither are its components: the material has no rate above it.
    const std::wstring type = PathOf(rate.Get(), L"Type");
    CExpenseMasterMTSNNew& copy = Reopen([&](auto& streams) {
        ASSERT_TRUE(streams.count(type));
        std::fill(streams[type].begin(), streams[type].end(), 0);
    });
    const EXP_MATERIAL* water = nullptr;
    for (const LineEntry& entry : copy.Lines())
        if (const EXP_MATERIAL* shown = FindExpMaterial(entry.line.Get());
            shown && std::wstring(shown->wcCode) == L"101-0001")
            water = shown;
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->liExpenceLineID, -1) << "not the id its rate had in the saved table";
}

TEST_F(StorageTest, MaterialLinesOfARateThatLostItsMaterialsAreToldToTheHostAsLost)
{
    const std::wstring path = PathOf(rate.Get(), L"Mat");
    const struct
    {
        const char* damage;
        std::function<void(std::map<std::wstring, devhost::Bytes>&)> apply;
        const wchar_t* posted;
    } cases[] = {
        {"removed", [&](auto& streams) { ASSERT_EQ(streams.erase(path), 1u); }, nullptr},
        {"a count below one", [&](auto& streams) { devhost::Overwrite(streams.at(path), 0, int32_t{-1}); },
         L"Can not read 681 bytes from stream Mat"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.damage);
        host.ClearLog();
        CExpenseMasterMTSNNew& copy = Reopen(one.apply);
        const std::vector<std::wstring> notes = host.LogTexts();
        // The material and the returned material, 5 and 6, name materials that their rate no longer has.
        std::vector<std::pair<int32_t, int32_t>> kept = Kinds();
        kept.erase(kept.begin() + 5, kept.begin() + 7);
        EXPECT_EQ(KindsOf(copy), kept);
        EXPECT_THAT(notes, testing::Contains(testing::HasSubstr(L"были утеряны строки - 1")).Times(2));
        if (one.posted) {
            EXPECT_THAT(notes, testing::Contains(testing::HasSubstr(one.posted)));
        }
        const std::vector<IFormLine*> lines(copy.Lines().Ordered().begin() + 1, copy.Lines().Ordered().end());
        EXPECT_EQ(GetLineExpenseRecord(lines.at(0))->iMaterialCount, 0);
        copy.Recalculate();
        EXPECT_EQ(KindsOf(copy), kept) << "a recalculation takes no line away unsaid";
    }
}

TEST_F(StorageTest, AnOverheadOrProfitRowOfAnyStoredVariantComesBackWithItsCoefficient)
{
    // Rows 7 and 8 are the rate's overhead and profit on workers' wages. The master makes no row of overhead
    // and profit together: the overhead row is stored as one, as another table of the family stores it. A
    // variant above 1 is taken by its lowest bit, and the host is told so once.
    const wchar_t* const costNote = L"Изменен тип строки накладных расходов";
    const wchar_t* const profitNote = L"Изменен тип строки сметной прибыли";
    const struct
    {
        int32_t kind;
        std::size_t row;
        const wchar_t* stream;
        const wchar_t* storedAs;
        int32_t code;
        const wchar_t* note;
    } kinds[] = {
        {LT_COST, 7, L"Cost", L"Cost", 17, costNote},
        {LT_PROFIT, 8, L"Profit", L"Profit", 18, profitNote},
        {LT_COST_PROFIT, 7, L"Cost", L"CostProfit", 23, costNote},
    };
    const std::vector<std::pair<int32_t, int32_t>> saved = Kinds();
    for (const auto& one : kinds) {
        for (const int32_t variant : {0, 1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "kind " << one.kind << " variant " << variant);
            const double coefficient = 0.37 + variant;
            const std::wstring stream = PathOf(At(one.row), one.stream);
            const std::wstring type = PathOf(At(one.row), L"Type");
            host.ClearLog();
            CExpenseMasterMTSNNew& copy = Reopen([&](auto& streams) {
                ASSERT_TRUE(streams.count(stream) && streams.count(type));
                devhost::Bytes bytes = streams[stream];
                streams.erase(stream);
                // The variant, then the block, whose coefficient follows the rate's id and four unused bytes.
                devhost::Overwrite(bytes, 0, variant);
                devhost::Overwrite(bytes, sizeof(int32_t) + offsetof(COST_PROFIT_DATA, dblCoefficient),
                                   coefficient);
                streams[PathOf(At(one.row), one.storedAs)] = bytes;
                devhost::Overwrite(streams[type], 0, one.code);
            });
            const std::vector<IFormLine*> lines(copy.Lines().Ordered().begin() + 1,
                                                copy.Lines().Ordered().end());
            std::vector<std::pair<int32_t, int32_t>> expected = saved;
            expected.at(one.row) = {one.kind, variant & 1};
            ASSERT_EQ(KindsOf(copy), expected) << "no line is lost";
            const COST_PROFIT_DATA* read = FindSpecialLineData(lines.at(one.row));
            ASSERT_NE(read, nullptr) << "the line comes back with its block";
            EXPECT_EQ(read->dblCoefficient, coefficient);
            EXPECT_EQ(read->iExpenseLineID, lines.at(0)->GetLineID());

            std::vector<std::pair<std::wstring, int>> notes;
            for (const devhost::LogEntry& entry : host.Log())
                if (entry.text == costNote || entry.text == profitNote)
                    notes.emplace_back(entry.text, entry.kind);
            if (variant > 1)
                EXPECT_THAT(notes, testing::ElementsAre(std::make_pair(std::wstring(one.note), 0)));
            else
                EXPECT_THAT(notes, testing::IsEmpty());
            EXPECT_THAT(host.LogTexts(),
                        testing::Not(testing::Contains(testing::HasSubstr(L"Can not create"))));
        }
    }
}

TEST_F(StorageTest, MaterialAndMachineLinesKeepTheCoefficientsOfTheirComponent)
{
    // A material of 10 for 2 with a correction of 1.1, a winter rise of 1.2 and an index of 3: 79.2; a
    // machine of 20 for 0.5 with a winter rise of 1.5 and an index of 2: 30.
    const auto material = Insert(LT_MATERIAL, 1);
    EXP_MATERIAL2& stuff = *FindExpMaterial2(material.Get());
    stuff.dblPrice = 10.0;
    stuff.dblQuantity = 2.0;
    stuff.fUsed = UM_UNUSED_BASE;
    *FindComponentDataSecond(material.Get()) = MakeComponentData(10.0);
    FindComponentDataSecond(material.Get())->dblCorrection = 1.1;
    FindComponentDataSecond(material.Get())->dblWinterRise = 1.2;
    FindComponentDataSecond(material.Get())->dblCommon = 3.0;
    const auto machine = Insert(LT_MACHINE_RESOURCE);
    auto& crane = *static_cast<EXP_MACHINE2*>(LineBlockOfSize(machine.Get(), 0, BlockSize::Machine));
    crane.dblPrice = 20.0;
    crane.dblQuantity = 0.5;
    crane.fUsed = UM_UNUSED_BASE;
    FindComponentDataSecond(machine.Get())->dblWinterRise = 1.5;
    FindComponentDataSecond(machine.Get())->dblCommon = 2.0;
    for (IFormLine* line : {material.Get(), machine.Get()})
        line->SetCalcFlags(~0u, LineFlag::InTotal);
    master->Recalculate();
    ASSERT_DOUBLE_EQ(FindComponentDataSecond(material.Get())->dblTotal, 79.2);
    ASSERT_DOUBLE_EQ(FindComponentDataSecond(machine.Get())->dblTotal, 30.0);
    const double direct = master->GetAmountOfType(AT_DIRECT, 0);

    CExpenseMasterMTSNNew& copy = Reopen();
    ASSERT_EQ(KindsOf(copy), Kinds());
    IFormLine* materialCopy = copy.Lines().Ordered().end()[-2];
    IFormLine* machineCopy = copy.Lines().Ordered().back();
    const COMPONENT_DATA* component = FindComponentDataSecond(materialCopy);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->dblCorrection, 1.1);
    EXPECT_EQ(component->dblWinterRise, 1.2);
    EXPECT_EQ(component->dblCommon, 3.0);
    EXPECT_EQ(FindExpMaterial2(materialCopy)->dblPrice, 10.0) << "the multipliers stay in the component";
    ASSERT_NE(FindComponentDataSecond(machineCopy), nullptr);
    EXPECT_EQ(FindComponentDataSecond(machineCopy)->dblWinterRise, 1.5);
    EXPECT_EQ(FindComponentDataSecond(machineCopy)->dblCommon, 2.0);
    EXPECT_EQ(static_cast<EXP_MACHINE2*>(LineBlockOfSize(machineCopy, 0, BlockSize::Machine))->dblPrice,
              20.0);

    copy.Recalculate();
    EXPECT_DOUBLE_EQ(FindComponentDataSecond(materialCopy)->dblTotal, 79.2);
    EXPECT_DOUBLE_EQ(FindComponentDataSecond(machineCopy)->dblTotal, 30.0);
    EXPECT_EQ(copy.GetAmountOfType(AT_DIRECT, 0), direct);
}

TEST_F(StorageTest, AMaterialLineStoredWithoutItsComponentGetsAFreshOneOfItsPrice)
{
    const auto material = Insert(LT_MATERIAL, 1);
    FindExpMaterial2(material.Get())->dblPrice = 10.0;
    FindComponentDataSecond(material.Get())->dblCommon = 3.0;
    const std::wstring stored = PathOf(material.Get(), L"Component");
    CExpenseMasterMTSNNew& copy = Reopen([&](auto& streams) {
        ASSERT_TRUE(streams.count(stored));
        streams.erase(stored);
    });
    const COMPONENT_DATA* component = FindComponentDataSecond(copy.Lines().Ordered().back());
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->dblPrice, 10.0);
    EXPECT_EQ(component->dblCommon, 1.0);
}

TEST_F(StorageTest, AReturnableTotalIsStoredAsBeforeAndListsItsDefinersAgainWhenRecalculated)
{
    // The returnable material: 3 units of the rate, 2 a unit, of 1.0. The rate keeps what its lines show.
    const SINGLE_EXPENSE& record = *GetLineExpenseRecord(rate.Get());
    for (int32_t i = 0; i < record.iMaterialCount; ++i)
        if (std::wstring(record.pMaterials[i].Material.wcCode) == L"101-0782")
            record.pMaterials[i].Material.dblRate = 2.0;
    const auto total = Insert(LT_BACK_TOTAL);
    master->Recalculate();
    ASSERT_EQ(LineBlocksOf(total.Get())->cbBlocks[0], static_cast<int>(2 * sizeof(DEFINER_AMOUNT)));

    // Only its header is stored, as tables stored before keep it: the list is the calculation's.
    const std::wstring stored = PathOf(total.Get(), L"");
    CExpenseMasterMTSNNew& copy = Reopen([&](auto& streams) {
        std::vector<std::wstring> names;
        for (const auto& [path, bytes] : streams)
            if (path.starts_with(stored))
                names.push_back(path.substr(stored.size()));
        EXPECT_THAT(names, testing::UnorderedElementsAre(L"AssignedData", L"BackTotal", L"LineWorkType",
                                                         L"Print", L"Type", L"UseInTotal"));
        EXPECT_EQ(streams[stored + L"BackTotal"].size(), sizeof(TOTAL_BLOCK));
    });
    IFormLine* reread = copy.Lines().Ordered().back();
    ASSERT_EQ(LineKeyOf(reread).iTypeID, kBase + LT_BACK_TOTAL);
    EXPECT_STREQ(static_cast<const TOTAL_BLOCK*>(LineBlocksOf(reread)->pBlocks[LineBlock::Total])->wcCaption,
                 L"В том числе возврат материала");

    copy.Recalculate();
    const LINE_BLOCKS& blocks = *LineBlocksOf(reread);
    ASSERT_EQ(blocks.cbBlocks[0], static_cast<int>(2 * sizeof(DEFINER_AMOUNT)));
    const auto* list = static_cast<const DEFINER_AMOUNT*>(blocks.pBlocks[0]);
    EXPECT_EQ(list[0].iDefiner, 1);
    EXPECT_EQ(list[1].iDefiner, 0);
    EXPECT_DOUBLE_EQ(list[1].dblAmount, 6.0);
}

TEST_F(StorageTest, AWriterOfALineWithoutItsBlocksWritesNothing)
{
    CompoundFile file;
    const auto bare = MakeCom<devhost::FormLine>();
    EXPECT_FALSE(master->SaveComponentLine(file.Get(), bare.Get(), nullptr));
    EXPECT_FALSE(master->SaveCostLine(file.Get(), bare.Get(), nullptr));
    EXPECT_FALSE(master->SaveLabourCostLine(file.Get(), bare.Get(), nullptr));
    EXPECT_TRUE(MemoryStorage::CopyOf(file.Get()).Streams().empty());
    EXPECT_EQ(master->LoadComponentLine(nullptr, -1, nullptr, nullptr), -1);
}

} // namespace
