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

} // namespace
