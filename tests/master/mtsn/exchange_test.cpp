// Lines of an MTSN table copied to a second one through the transfer storage, as the host carries them.

#include "common/host_objects.h"
#include "common/host_values.h"
#include "devhost/storage/memory_storage.h"
#include "host/exchange_interfaces.h"
#include "host/host_ids.h"
#include "master/base/counted_arrays.h"
#include "master/persist/exchange_data.h"
#include "tests/master/mtsn/mtsn_table.h"

#include <gmock/gmock.h>

#include <vector>

namespace {

using testing::ElementsAre;
using testing::Pair;

class ExchangeTest : public MtsnTableTest
{
protected:
    ExchangeTest()
    {
        const auto object = MakeCom<CMasterObject<CExpenseMasterMTSNNew>>();
        devhost::Form& other = document->AddForm("Копия");
        CQVKMaster& added = other.AddMaster(static_cast<CQVKMaster*>(object.Get()));
        added.InitNew();
        target = object.Get();
    }

    /// The lines of the ids saved into a transfer storage, and read back one by one by the target.
    std::vector<HRESULT> Copy(const std::vector<int32_t>& ids)
    {
        devhost::MemoryStorage storage;
        std::vector<int> stored(ids.begin(), ids.end());
        const CountedArray<int> list{static_cast<int>(stored.size()), stored.data()};
        EXPECT_EQ(MakeMasterExchangeData(*master)->SaveExchangeData(&list, storage.Get()), S_OK);
        std::vector<HRESULT> results;
        const auto into = MakeMasterExchangeData(*target);
        for (const int32_t id : ids) {
            ComPtr<IFormLine> line;
            results.push_back(into->ReadExchangeLines(id, -1, storage.Get(), line.Put()));
            EXPECT_EQ(line != nullptr, results.back() == S_OK);
        }
        return results;
    }

    std::vector<std::pair<int32_t, int32_t>> TargetKinds() const
    {
        std::vector<std::pair<int32_t, int32_t>> kinds;
        for (const LineEntry& entry : target->Lines()) {
            const LINE_TYPE_KEY key = LineKeyOf(entry.line.Get());
            kinds.emplace_back(key.iTypeID - kBase, key.iKey);
        }
        return kinds;
    }

    CExpenseMasterMTSNNew* target = nullptr;
};

TEST_F(ExchangeTest, ARateTravelsWithItsRowsAndGetsAFreshBlock)
{
    const auto rate = Insert(LT_EXPENSE, 2);
    GetLineExpenseRecord(rate.Get())->dblSalary = 42.0;
    FindSpecialLineData(At(5))->dblCoefficient = 0.75;
    const auto text = Insert(LT_TEXT);
    SetLinePropertyText(text.Get(), LineField::Caption, L"Примечание");
    std::vector<int32_t> ids;
    for (const LineEntry& entry : master->Lines())
        ids.push_back(entry.id);
    const std::vector<HRESULT> results = Copy(ids);
    EXPECT_THAT(results, testing::Each(S_OK));

    // The rate read, its fresh block, then the rows that travelled, and the text.
    const auto kinds = TargetKinds();
    ASSERT_EQ(kinds.size(), 1 + 10 + 10 + 1);
    EXPECT_THAT(kinds[0], Pair(LT_EXPENSE, 2));
    EXPECT_THAT(kinds[1], Pair(LT_COMPONENT, 0));
    EXPECT_THAT(kinds[11], Pair(LT_COMPONENT, 0));
    EXPECT_THAT(kinds[21], Pair(LT_TEXT, 0));
    const std::vector<IFormLine*>& lines = target->Lines().Ordered();
    const int32_t rateId = lines[0]->GetLineID();
    EXPECT_EQ(GetLineExpenseRecord(lines[0])->dblSalary, 42.0);
    EXPECT_EQ(FindComponentData(lines[11])->dblPrice, 42.0) << "a travelled component takes the new rate's";
    EXPECT_EQ(FindExpMaterial(lines[11])->liExpenceLineID, rateId);
    EXPECT_EQ(FindSpecialLineData(lines[15])->dblCoefficient, 0.75);
    EXPECT_EQ(GetLinePropertyText(lines[21], LineField::Caption), L"Примечание");
}

TEST_F(ExchangeTest, AnOverheadAndProfitRowTravelsAsNoKind)
{
    Insert(LT_EXPENSE, 1);
    const auto both = Insert(LT_COST_PROFIT);
    EXPECT_THAT(Copy({both->GetLineID()}), ElementsAre(E_FAIL));
    EXPECT_TRUE(TargetKinds().empty());
}

TEST_F(ExchangeTest, EveryKindOfLineTravelsToTheSecondTable)
{
    const auto rate = Insert(LT_EXPENSE, 2);
    const auto material = Insert(LT_RESOURCE, 0, At(5)->GetLineID());
    CopyText(FindExpMaterial(material.Get())->wcCode, WideView(L"101-0001"));
    const auto back = Insert(LT_RESOURCE_BACK, 0, At(6)->GetLineID());
    for (const int32_t kind : {LT_MATERIAL, LT_MACHINE_RESOURCE, LT_TRANSPORT, LT_LOAD_UNLOAD,
                               LT_ADDITIONAL_SUM, LT_FACTOR, LT_SECTION, LT_TEXT, LT_TOTAL})
        Insert(kind, kind == LT_MATERIAL ? 1 : 0);
    static_cast<EXP_MACHINE2*>(LineBlockOfSize(At(master->Lines().size() - 9), 0, BlockSize::Machine))
        ->dblPrice = 3.25;
    std::vector<int32_t> ids;
    for (const LineEntry& entry : master->Lines())
        ids.push_back(entry.id);
    EXPECT_THAT(Copy(ids), testing::Each(S_OK));

    // The rate, its fresh block, then every line as it was.
    const auto source = Kinds();
    const auto copied = TargetKinds();
    ASSERT_EQ(copied.size(), source.size() + 10);
    EXPECT_EQ(copied.front(), source.front());
    EXPECT_EQ(std::vector(copied.begin() + 11, copied.end()), std::vector(source.begin() + 1, source.end()));
    const std::vector<IFormLine*>& lines = target->Lines().Ordered();
    EXPECT_STREQ(FindExpMaterial(lines[15])->wcCode, L"101-0001");
    // The material and machine lines come back with their component, of their record's price.
    EXPECT_NE(FindComponentDataSecond(lines[lines.size() - 10]), nullptr) << "the material line";
    ASSERT_NE(FindComponentDataSecond(lines[lines.size() - 9]), nullptr) << "the machine line";
    EXPECT_EQ(FindComponentDataSecond(lines[lines.size() - 9])->dblPrice, 3.25);
}

} // namespace
