#include "master/basechange/rate_lookup.h"

#include "common/host_values.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "tests/support/host_test.h"
#include "tests/support/thread_time.h"

#include <gmock/gmock.h>

namespace {

constexpr int32_t kBase = 4900;

TEST(RateLookupTest, FindsResourcesByTheirNumbersMaterialsFirst)
{
    _EXTENDED_DATA materials[1]{};
    materials[0].iType = RecordType::Material;
    materials[0].Material.iPos = 4;
    _EXTENDED_DATA labour[2]{};
    labour[0].iType = labour[1].iType = RecordType::Labour;
    labour[0].Labour.iPos = 2;
    labour[1].Labour.iPos = 4;
    SINGLE_EXPENSE rate{};
    rate.iMaterialCount = 1;
    rate.pMaterials = materials;
    rate.iLabourCount = 2;
    rate.pLabourCosts = labour;

    EXPECT_EQ(FindResourceKindByNumber(&rate, 4), 1);
    EXPECT_EQ(FindResourceKindByNumber(&rate, 2), 3);
    EXPECT_EQ(FindResourceKindByNumber(&rate, 9), 0);
    EXPECT_EQ(FindLabourByNumber(&rate, 4), &labour[1].Labour);
    EXPECT_EQ(FindMachineByNumber(&rate, 4), nullptr);
    const SINGLE_EXPENSE empty{};
    EXPECT_EQ(FindResourceKindByNumber(&empty, 4), 0);
    EXPECT_EQ(FindResourceKindByNumber(nullptr, 4), 0);
}

TEST(RateLookupTest, HiddenResourceTextsAreCutTo99Characters)
{
    std::vector<HIDDEN_RESOURCE_ENTRY> entries(2);
    entries[0].iID = 1;
    entries[1].iID = 7;
    const std::wstring name(150, L'я');

    EXPECT_EQ(SetHiddenResourceTexts(entries, 7, name.c_str(), L"База"), 1);
    EXPECT_EQ(std::wstring(entries[1].wcBaseCode), name.substr(0, 99));
    EXPECT_EQ(std::wstring(entries[1].wcBaseName), L"База");
    EXPECT_EQ(SetHiddenResourceTexts(entries, 0, name.c_str(), L""), 0);
    EXPECT_EQ(SetHiddenResourceTexts(entries, 9, name.c_str(), L""), 0);
}

class ResourceLineOfRateTest : public HostTest
{
protected:
    ComPtr<IFormLine> Insert(int32_t kind) { return form.InsertLine(master, -1, {kBase + kind, 0, 0}); }

    ComPtr<IFormLine> AddMachine(int32_t rateId, int16_t number)
    {
        const auto line = Insert(LT_MACHINE_RESOURCE);
        EXP_MACHINE2 machine{};
        machine.iPos = number;
        _EXTENDED_DATA data{};
        data.iType = RecordType::Blocks;
        data.Blocks.pBlocks[0] = &machine;
        data.Blocks.cbBlocks[0] = sizeof(machine);
        ThrowIfFailed(line->SetData(&data));
        SetLinePropertyDouble(line.Get(), LineField::ParentRate, rateId);
        return line;
    }

    HRESULT Find(int32_t rateId, int number, ComPtr<IFormLine>& found)
    {
        return QueryAs<IExpenseMaster>(&master)->FindResourceLineOfRate(found.Put(), rateId, number);
    }

    CQVKMaster& master = AddCostTable();
};

TEST_F(ResourceLineOfRateTest, FindsTheLineOfTheNumberUntilAnotherPricedLine)
{
    const auto rate = Insert(LT_EXPENSE);
    const auto machine = AddMachine(rate->GetLineID(), 3);
    const auto material = Insert(LT_MATERIAL);
    ComPtr<IFormLine> found;

    EXPECT_EQ(Find(rate->GetLineID(), 3, found), S_OK);
    EXPECT_EQ(found, machine);
    EXPECT_EQ(Find(rate->GetLineID(), 5, found), S_FALSE) << "the material line ends the rate";
    EXPECT_EQ(Find(material->GetLineID(), 5, found), S_OK);
    EXPECT_EQ(found, nullptr) << "the table ended";
    EXPECT_EQ(Find(-1, 5, found), E_INVALIDARG);
    EXPECT_EQ(QueryAs<IExpenseMaster>(&master)->FindResourceLineOfRate(nullptr, rate->GetLineID(), 3),
              E_POINTER);
}

TEST_F(ResourceLineOfRateTest, FindingTheLineOfEachNewResourceTakesTimeInProportionToTheLines)
{
    // As rates arrive one by one, each with its machine, the machine's line is asked for.
    const auto timeOf = [&](int rates) {
        const double start = ThreadSeconds();
        for (int i = 0; i < rates; ++i) {
            const auto rate = Insert(LT_EXPENSE);
            const auto machine = AddMachine(rate->GetLineID(), 1);
            ComPtr<IFormLine> found;
            EXPECT_EQ(Find(rate->GetLineID(), 1, found), S_OK);
            EXPECT_EQ(found, machine);
        }
        return ThreadSeconds() - start;
    };
    const double small = timeOf(500);
    const double large = timeOf(2000);
    EXPECT_LT(large, 10 * (small + ThreadClockStep()) + 0.05)
        << small << " s for 500 rates, " << large << " s for 2000 more";
}

} // namespace
