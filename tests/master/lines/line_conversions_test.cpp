#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/line_items.h"
#include "host/expense_factor.h"
#include "host/jobkind_record.h"
#include "host/machine_aux.h"
#include "host/resource_entry.h"
#include "common/text.h"
#include "master/expense/resource_state.h"
#include "master/lines/line_conversions.h"
#include "master/expense/line_kinds.h"
#include "master/sections/section_number.h"
#include "common/host_values.h"
#include "host/host_ids.h"
#include "devhost/storage/memory_storage.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

#include <tuple>

namespace {

class LineConversionsTest : public InProcessMasterTest
{
protected:
    /// A rate of quantity 10 with one material of that norm and status, which the keeping in step of the
    /// resource lines shows in a line below it; the material's number.
    int32_t AddRateWithShownMaterial(ComPtr<devhost::FormLine>& rate, double norm, uint8_t status)
    {
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        data.Expense.dblQuantity = 10.0;
        rate = Add(LT_EXPENSE, &data);
        EXPENSE_MATERIAL material{};
        wcscpy(material.wcCode, L"М-1");
        material.dblRate = norm;
        material.dblPrice = 4.0;
        material.fUsed = status;
        int32_t position = 0;
        EXPECT_EQ(rate->AddMaterial(&material, -1, &position), S_OK);
        return position;
    }
};

TEST_F(LineConversionsTest, AMaterialMovedOutOfARateTakesTheQuantityTheRateUsed)
{
    ComPtr<devhost::FormLine> rate;
    AddRateWithShownMaterial(rate, 0.5, UM_UNUSED_BASE);
    const auto text = Add(LT_TEXT);
    master->UpdateResourceLines();
    const int32_t shownId = master->Lines().Ids()[1];

    EXPECT_EQ(master->ExtractResourceAsMaterialLine(shownId), S_OK);

    EXPECT_EQ(rate->GetExpense()->iMaterialCount, 0);
    // The resource line goes with the next keeping in step.
    master->UpdateResourceLines();
    const std::vector<int32_t> ids = master->Lines().Ids();
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[2], text->GetLineID());
    ComPtr<IFormLine> line;
    ASSERT_EQ(master->GetLine(ids[1], line.Put()), S_OK);
    EXPECT_EQ(LineKindOf(*master, line.Get()), LT_MATERIAL);
    const ComPtr<IExpenseLineData> lineData = QueryExpenseLine(line.Get());
    ASSERT_EQ(lineData->GetRecordSize(), static_cast<int32_t>(sizeof(EXP_MATERIAL2)));
    const auto& moved = *static_cast<const EXP_MATERIAL2*>(lineData->GetRecord());
    EXPECT_EQ(std::wstring(moved.wcCode), L"М-1");
    EXPECT_DOUBLE_EQ(moved.dblQuantity, 5.0);
    EXPECT_DOUBLE_EQ(moved.dblRate, 1.0);
    EXPECT_EQ(moved.liExpenceLineID, -1);

    EXPECT_EQ(master->ExtractResourceAsMaterialLine(rate->GetLineID()), E_FAIL);
    EXPECT_EQ(master->ExtractResourceAsMaterialLine(9999), E_FAIL);
}

TEST_F(LineConversionsTest, AMaterialThatCannotLeaveItsRateMakesNoMaterialLine)
{
    ComPtr<devhost::FormLine> rate;
    const int32_t position = AddRateWithShownMaterial(rate, 0.5, UM_UNUSED_BASE);
    master->UpdateResourceLines();
    const std::vector<int32_t> before = master->Lines().Ids();
    ASSERT_EQ(before.size(), 2u);
    // The rate no longer holds the material its line still shows.
    ASSERT_EQ(rate->DeleteResource(position), S_OK);

    EXPECT_EQ(master->ExtractResourceAsMaterialLine(before[1]), E_FAIL);

    EXPECT_EQ(master->Lines().Ids(), before) << "the material line made for it is gone again";
}

TEST_F(LineConversionsTest, LinesOfThisMasterArePlacedBeforeTheFirstLineOfTheNext)
{
    EXPECT_EQ(GetFirstLineOfNextMaster(*master), -1);
    CQVKMaster& next = AddCostTable();
    EXPECT_EQ(GetFirstLineOfNextMaster(*master), -1);
    const ComPtr<IFormLine> first = form.InsertLine(next, -1, {kBase + LT_TEXT, 0, 0});
    form.InsertLine(next, -1, {kBase + LT_TEXT, 0, 0});
    ASSERT_TRUE(first);
    EXPECT_EQ(GetFirstLineOfNextMaster(*master), first->GetLineID());
}

} // namespace

namespace {

TEST_F(LineConversionsTest, ALineTakesTheJobKindsAndCoefficientListsOfAnother)
{
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    const auto source = Add(LT_EXPENSE, &data);
    const auto target = Add(LT_EXPENSE, &data);
    JOBKIND_RECORD jobKind{};
    jobKind.iID = 42;
    ASSERT_EQ(source->SetIndexingJobKind(&jobKind), S_OK);
    ASSERT_EQ(source->SetIndirectJobKind(&jobKind), S_OK);
    ASSERT_EQ(target->SetIndirectJobKind(&jobKind), S_OK);
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    ASSERT_EQ(source->AddIndirectFactor(&factor), S_OK);
    ASSERT_EQ(target->AddIndirectFactor(&factor), S_OK);
    ASSERT_EQ(target->AddIndirectFactor(&factor), S_OK);

    CopyLineJobKinds(source.Get(), target.Get());

    JOBKIND_RECORD copied{};
    ASSERT_EQ(target->GetIndexingJobKind(&copied), S_OK);
    EXPECT_EQ(copied.iID, 42);
    int32_t count = 0;
    ASSERT_EQ(target->GetIndirectFactorCount(&count), S_OK);
    EXPECT_EQ(count, 1);
    CopyLineJobKinds(nullptr, target.Get());
}

TEST_F(LineConversionsTest, AnAutoRateBecomesAPlainRateLineInItsPlace)
{
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    wcscpy(data.Expense.wcCode, L"01-01-001-01");
    data.Expense.dblQuantity = 4.0;
    const auto plain = Add(LT_EXPENSE, &data);
    const auto automatic = Add(LT_EXPENSE, &data, 1);
    automatic->SetDefiner(77);
    automatic->SetCalcFlags(0, 0x10);
    const auto text = Add(LT_TEXT);

    EXPECT_EQ(master->CopyToNewExpenseLine(plain->GetLineID()), -1) << "no auto-rate";
    EXPECT_EQ(master->CopyToNewExpenseLine(text->GetLineID()), -1);
    EXPECT_EQ(master->Lines().size(), 3u);

    const int32_t id = master->CopyToNewExpenseLine(automatic->GetLineID());

    ASSERT_NE(id, -1);
    EXPECT_THAT(master->Lines().Ids(), testing::ElementsAre(plain->GetLineID(), id, text->GetLineID()))
        << "the new line stands where the auto-rate stood, which the form removed";
    ComPtr<IFormLine> line;
    ASSERT_EQ(master->GetLine(id, line.Put()), S_OK);
    EXPECT_EQ(LineKeyOf(line.Get()).iKey, 0);
    EXPECT_STREQ(line->GetData()->Expense.wcCode, L"01-01-001-01");
    EXPECT_DOUBLE_EQ(line->GetData()->Expense.dblQuantity, 4.0);
    int32_t definer = 0;
    line->GetDefiner(&definer);
    EXPECT_EQ(definer, 77);
    EXPECT_NE(line->GetCalcFlags() & 0x10, 0u);
}

TEST_F(LineConversionsTest, APlainRateMadeOfAnAutoRateKeepsWhatTheMasterKnowsOfItsResources)
{
    _EXTENDED_DATA water{};
    water.iType = RecordType::Material;
    wcscpy(water.Material.wcCode, L"М-1");
    water.Material.iPos = 1;
    water.Material.fUsed = UM_UNUSED_BASE;
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    data.Expense.iMaterialCount = 1;
    data.Expense.pMaterials = &water;
    const auto automatic = Add(LT_EXPENSE, &data, 1);
    automatic->SetCellAttribute1(3, 0xFF00);
    const int32_t old = automatic->GetLineID();
    RESOURCE_ENTRY entry{};
    entry.iID = 1;
    entry.iKind = RecordType::Material;
    wcscpy(entry.wcCode, L"М-1");
    wcscpy(entry.wcBaseCode, L"ЦБ-2020");
    wcscpy(entry.wcBaseName, L"Цены 2020");
    master->ResourceState().m_mapHiddenResources[old] = {entry};
    EXPRES_ITEM wage{};
    wage.iPos = 2;
    wcscpy(wage.wcCode, L"020101");
    wage.dblMachSalary = 12.5;
    master->ResourceState().m_lstExpRes[old] = {wage};

    const int32_t id = master->CopyToNewExpenseLine(old);

    ASSERT_NE(id, -1);
    EXPECT_FALSE(master->ResourceState().m_mapHiddenResources.contains(old));
    EXPECT_FALSE(master->ResourceState().m_lstExpRes.contains(old));
    ASSERT_EQ(master->ResourceState().m_lstExpRes[id].size(), 1u);
    EXPECT_DOUBLE_EQ(master->ResourceState().m_lstExpRes[id][0].dblMachSalary, 12.5);
    ComPtr<IFormLine> line;
    ASSERT_EQ(master->GetLine(id, line.Put()), S_OK);
    int32_t attribute = 0;
    line->GetCellAttribute1(3, &attribute);
    EXPECT_EQ(attribute, 0xFF00);

    // The material's line under the new rate shows the base its material came from.
    master->UpdateResourceLines();
    const std::vector<int32_t> ids = master->Lines().Ids();
    ASSERT_EQ(ids.size(), 2u);
    ComPtr<IFormLine> shown;
    ASSERT_EQ(master->GetLine(ids[1], shown.Put()), S_OK);
    EXPECT_EQ(GetLineItemBaseCode(shown.Get()), ToAnsi(L"ЦБ-2020"));
    EXPECT_EQ(GetLineItemBaseName(shown.Get()), ToAnsi(L"Цены 2020"));
}

TEST_F(LineConversionsTest, TheRowOfColumnNumbersFollowsTheTableHeader)
{
    InsertColumnNumberLine(*master);
    EXPECT_EQ(master->Lines().size(), 0u) << "an empty table gets none";

    const auto header = Add(LT_TABLE_HEADER);
    const auto text = Add(LT_TEXT);

    InsertColumnNumberLine(*master);

    const std::vector<int32_t> ids = master->Lines().Ids();
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], header->GetLineID());
    EXPECT_EQ(ids[2], text->GetLineID());
    ComPtr<IFormLine> numbers;
    ASSERT_EQ(master->GetLine(ids[1], numbers.Put()), S_OK);
    EXPECT_EQ(LineKindOf(*master, numbers.Get()), LT_TABLE_SUBHEADER);
    EXPECT_EQ(static_cast<devhost::FormLine*>(numbers.Get())->ColumnNumberMark(), 1);
    EXPECT_EQ(header->ColumnNumberLine(), ids[1]);
    EXPECT_EQ(text->ColumnNumberLine(), ids[1]);
}

TEST_F(LineConversionsTest, ATableWithoutHeaderOrRateGetsItsColumnNumbersFirst)
{
    const auto text = Add(LT_TEXT);
    InsertColumnNumberLine(*master);
    const std::vector<int32_t> ids = master->Lines().Ids();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[1], text->GetLineID());
}

TEST_F(LineConversionsTest, ANumberingGoesOnFromThePrecedingCostTable)
{
    int32_t counter = -5;
    EXPECT_FALSE(GetPrecedingMasterCounter(*master, nullptr));
    EXPECT_TRUE(GetPrecedingMasterCounter(*master, &counter));
    EXPECT_EQ(counter, -5) << "no cost table before it";

    ComPtr<IUnknown> object;
    ASSERT_EQ(CreateExpenseTabrelonInstance(nullptr, IID_IUnknown, object.PutVoid()), S_OK);
    CQVKMaster& second = form.AddMaster(object.Get());
    second.InitNew();
    SetMasterPropertyInt(master, Property::LastExpenseNumber, 12);
    EXPECT_TRUE(GetPrecedingMasterCounter(dynamic_cast<CExpenseMaster&>(second), &counter));
    EXPECT_EQ(counter, 12);
}

TEST_F(LineConversionsTest, TheDesignOfAMastersLinesGoesToTheSameMasterReadAgain)
{
    const auto heading = Add(LT_TEXT);
    const auto rate = Add(LT_EXPENSE);
    SetLinePropertyText(heading.Get(), 1, L"Раздел");
    SetLinePropertyText(rate.Get(), 1, L"Е01");

    // The same master read again: another object of the same id, holding the same host lines.
    ComPtr<IUnknown> object;
    ASSERT_EQ(CreateExpenseTabrelonInstance(nullptr, IID_IUnknown, object.PutVoid()), S_OK);
    CQVKMaster* again = &form.AddMaster(object.Get());
    again->InitNew();
    again->SetMasterID(master->GetMasterID());
    std::vector<ComPtr<devhost::FormLine>> copies;
    for (const auto& line : {heading, rate}) {
        const ComPtr<IStream> stream = devhost::CreateMemoryStream();
        ASSERT_EQ(line->SaveToStream(stream.Get(), nullptr, 2, nullptr, nullptr), S_OK);
        ASSERT_EQ(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr), S_OK);
        copies.push_back(MakeCom<devhost::FormLine>());
        ASSERT_EQ(copies.back()->LoadFromStream(stream.Get(), nullptr, nullptr, nullptr), S_OK);
        again->AddLine(-1, copies.back().Get(), 0);
    }
    heading->SetCellShort(1, 9);
    heading->SetLineValue(3);
    rate->SetLineValue(4);

    const auto designed = [&] {
        int16_t word = 0;
        int32_t heading = 0;
        int32_t rate = 0;
        copies[0]->GetCellShort(1, &word);
        copies[0]->GetLineValue(&heading);
        copies[1]->GetLineValue(&rate);
        return std::tuple(word, heading, rate);
    };
    CopyLinesDesign(master, again);
    EXPECT_EQ(designed(), std::tuple(int16_t{9}, 3, 4));

    // Another master, or one line more, takes nothing.
    heading->SetLineValue(5);
    again->SetMasterID(master->GetMasterID() + 1);
    CopyLinesDesign(master, again);
    EXPECT_EQ(designed(), std::tuple(int16_t{9}, 3, 4));
    again->SetMasterID(master->GetMasterID());
    Add(LT_TEXT);
    CopyLinesDesign(master, again);
    EXPECT_EQ(designed(), std::tuple(int16_t{9}, 3, 4));
    CopyLinesDesign(nullptr, again);
    CopyLinesDesign(master, nullptr);
}

} // namespace
