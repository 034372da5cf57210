#include "common/extended_data.h"
#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "host/host_ids.h"
#include "master/expense/line_kinds.h"
#include "master/resources/resource_line_order.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/support/error_of.h"
#include "tests/support/thread_time.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

EXPENSE_MATERIAL Material(const wchar_t* code, int status, double price = 1.0)
{
    EXPENSE_MATERIAL material{};
    wcscpy(material.wcCode, code);
    material.fUsed = static_cast<uint8_t>(status);
    material.dblRate = 1.0;
    material.dblPrice = price;
    return material;
}

class ResourceLinesTest : public InProcessMasterTest
{
protected:
    ComPtr<devhost::FormLine> AddRate(std::initializer_list<EXPENSE_MATERIAL> materials = {})
    {
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        const auto rate = Add(LT_EXPENSE, &data);
        for (const EXPENSE_MATERIAL& material : materials) {
            int32_t position = 0;
            EXPECT_EQ(rate->AddMaterial(&material, -1, &position), S_OK);
        }
        return rate;
    }

    /// A material resource line at the end, as pasted (rate -1) or linked.
    ComPtr<devhost::FormLine> AddMaterialLine(const EXPENSE_MATERIAL& material, int32_t rateId = -1,
                                              int kind = LT_RESOURCE)
    {
        EXP_MATERIAL record{};
        static_cast<EXPENSE_MATERIAL&>(record) = material;
        record.liExpenceLineID = rateId;
        _EXTENDED_DATA data = MakeBlockData(record);
        return AddKeepingLink(kind, data);
    }

    /// A line added as a paste that keeps the links of resource lines.
    ComPtr<devhost::FormLine> AddKeepingLink(int kind, const _EXTENDED_DATA& data)
    {
        auto line = MakeCom<devhost::FormLine>();
        line->InitLine(kBase + kind, 0, 0, -1);
        EXPECT_EQ(line->SetData(&data), S_OK);
        master->AddLine(-1, line.Get(), kKeepLink);
        return line;
    }

    static constexpr int32_t kKeepLink = 1;

    static const EXP_MATERIAL& RecordOf(IFormLine* line)
    {
        return *static_cast<const EXP_MATERIAL*>(QueryExpenseLine(line)->GetRecord());
    }

    /// The kinds and codes of the lines, in table order.
    std::vector<std::pair<int, std::wstring>> Table()
    {
        std::vector<std::pair<int, std::wstring>> lines;
        for (const LineEntry& entry : master->Lines()) {
            const int kind = LineKindOf(*master, entry.line.Get());
            std::wstring code;
            if (kind == LT_RESOURCE || kind == LT_RESOURCE_BACK)
                code = RecordOf(entry.line.Get()).wcCode;
            lines.emplace_back(kind, code);
        }
        return lines;
    }

    static const SINGLE_EXPENSE& Rate(devhost::FormLine& line) { return *line.GetExpense(); }
};

using Row = std::pair<int, std::wstring>;

TEST_F(ResourceLinesTest, TheMaterialsThatNeedALineGetOneRightAfterTheirRateInListOrder)
{
    const auto first =
        AddRate({Material(L"A", UM_UNUSED_BASE), Material(L"B", UM_USED), Material(L"C", UM_EQUIPMENT_BASE)});
    Add(LT_TEXT);
    const auto second = AddRate({Material(L"D", UM_UNUSED_BASE)});

    master->UpdateResourceLines();

    EXPECT_THAT(Table(), ElementsAre(Row{LT_EXPENSE, L""}, Row{LT_RESOURCE, L"A"}, Row{LT_RESOURCE, L"C"},
                                     Row{LT_TEXT, L""}, Row{LT_EXPENSE, L""}, Row{LT_RESOURCE, L"D"}));
    const std::vector<int32_t> ids = master->Lines().Ids();
    ComPtr<IFormLine> line;
    ASSERT_EQ(master->GetLine(ids[2], line.Put()), S_OK);
    EXPECT_EQ(RecordOf(line.Get()).liExpenceLineID, first->GetLineID());
    EXPECT_EQ(RecordOf(line.Get()).iPos, 3);
    EXPECT_EQ(QueryExpenseLine(line.Get())->GetRecordSize(), static_cast<int32_t>(sizeof(EXP_MATERIAL)));

    // A second run finds every line in place.
    const size_t count = master->Lines().size();
    master->UpdateResourceLines();
    EXPECT_EQ(master->Lines().size(), count);
    EXPECT_EQ(Rate(*second).iMaterialCount, 1);
}

TEST_F(ResourceLinesTest, PastedLinesAreFoldedIntoTheRateOrAttachedToIt)
{
    const auto rate = AddRate({Material(L"A", UM_UNUSED_BASE)});
    master->UpdateResourceLines();
    const auto accounted = AddMaterialLine(Material(L"P", UM_USED));
    const auto shown = AddMaterialLine(Material(L"Q", UM_UNUSED_BASE));

    master->UpdateResourceLines();

    // The accounted material needs no line: it joins the rate's list, and its line goes.
    EXPECT_FALSE(master->Lines().Contains(accounted->GetLineID()));
    ASSERT_EQ(Rate(*rate).iMaterialCount, 3);
    EXPECT_EQ(std::wstring(Rate(*rate).pMaterials[2].Material.wcCode), L"P");
    // The other is linked with the next number, and placed in the list after the material of the line above.
    ASSERT_TRUE(master->Lines().Contains(shown->GetLineID()));
    EXPECT_EQ(RecordOf(shown.Get()).liExpenceLineID, rate->GetLineID());
    EXPECT_EQ(RecordOf(shown.Get()).iPos, 3);
    EXPECT_EQ(std::wstring(Rate(*rate).pMaterials[1].Material.wcCode), L"Q");
    EXPECT_THAT(Table(), ElementsAre(Row{LT_EXPENSE, L""}, Row{LT_RESOURCE, L"A"}, Row{LT_RESOURCE, L"Q"}));
}

TEST_F(ResourceLinesTest, LinesThatNoLongerBelongAreRemoved)
{
    master->Options().addResources = false;
    const auto rate = AddRate({Material(L"A", UM_UNUSED)});
    // With "AddRes" off an unaccounted material needs no line; one of another rate, an old grade line and a
    // machine resource line do not belong either.
    const auto unneeded = AddMaterialLine(Material(L"A", UM_UNUSED), rate->GetLineID());
    const auto foreign = AddMaterialLine(Material(L"A", UM_UNUSED_BASE), rate->GetLineID() + 100);
    const auto grade = Add(LT_OLD_GRADE);
    EXP_MACHINE2 machine{};
    _EXTENDED_DATA data = MakeBlockData(&machine, sizeof(EXPENSE_MACHINE));
    const auto machineLine = AddKeepingLink(LT_MACHINE_RESOURCE, data);
    SetLinePropertyInt(machineLine.Get(), LineField::ParentRate, rate->GetLineID());

    master->UpdateResourceLines();

    EXPECT_THAT(Table(), ElementsAre(Row{LT_EXPENSE, L""}));
    EXPECT_EQ(Rate(*rate).iMaterialCount, 1);

    // With "AddRes" on it gets its line.
    master->Options().addResources = true;
    master->UpdateResourceLines();
    EXPECT_THAT(Table(), ElementsAre(Row{LT_EXPENSE, L""}, Row{LT_RESOURCE, L"A"}));
}

TEST_F(ResourceLinesTest, AMaterialThatBecameReturnableGetsTheReturnableKindOfLine)
{
    master->Options().addResources = true;
    const auto rate = AddRate({Material(L"A", UM_UNUSED)});
    master->UpdateResourceLines();
    EXPENSE_MATERIAL* material = nullptr;
    ASSERT_EQ(rate->GetMaterial(1, &material), S_OK);
    material->fUsed = UM_BACK;

    master->UpdateResourceLines();

    EXPECT_THAT(Table(), ElementsAre(Row{LT_EXPENSE, L""}, Row{LT_RESOURCE_BACK, L"A"}));
}

TEST_F(ResourceLinesTest, OneRateIsKeptInStepAsTheWholeTableIs)
{
    const auto first = AddRate({Material(L"A", UM_UNUSED_BASE)});
    const auto second = AddRate({Material(L"B", UM_UNUSED_BASE), Material(L"C", UM_UNUSED_BASE)});

    master->UpdateExpenseResourceLines(second.Get());
    EXPECT_THAT(Table(), ElementsAre(Row{LT_EXPENSE, L""}, Row{LT_EXPENSE, L""}, Row{LT_RESOURCE, L"B"},
                                     Row{LT_RESOURCE, L"C"}));
    master->UpdateExpenseResourceLines(first.Get());
    EXPECT_THAT(Table(), ElementsAre(Row{LT_EXPENSE, L""}, Row{LT_RESOURCE, L"A"}, Row{LT_EXPENSE, L""},
                                     Row{LT_RESOURCE, L"B"}, Row{LT_RESOURCE, L"C"}));
    // Not a rate: nothing.
    const size_t count = master->Lines().size();
    master->UpdateExpenseResourceLines(nullptr);
    ComPtr<IFormLine> line;
    ASSERT_EQ(master->GetLine(master->Lines().Ids()[1], line.Put()), S_OK);
    master->UpdateExpenseResourceLines(line.Get());
    EXPECT_EQ(master->Lines().size(), count);
}

TEST_F(ResourceLinesTest, AnEditedResourceLineGoesBackIntoItsRate)
{
    const auto rate = AddRate({Material(L"A", UM_UNUSED_BASE, 2.0)});
    master->UpdateResourceLines();
    ComPtr<IFormLine> line;
    ASSERT_EQ(master->GetLine(master->Lines().Ids()[1], line.Put()), S_OK);
    const_cast<EXP_MATERIAL&>(RecordOf(line.Get())).dblPrice = 5.0;
    const int changes = rate->ChangeCount();

    EXPECT_TRUE(master->SyncResourceLine(line.Get(), -1));
    EXPECT_DOUBLE_EQ(Rate(*rate).pMaterials[0].Material.dblPrice, 5.0);
    EXPECT_EQ(rate->ChangeCount(), changes + 1);
    EXPECT_TRUE(master->SyncResourceLine(line.Get(), -1));
    EXPECT_EQ(rate->ChangeCount(), changes + 1);
    EXPECT_FALSE(master->SyncResourceLine(rate.Get(), -1));
}

TEST_F(ResourceLinesTest, TheMachinistsGradeGoesToTheMachinistsLabourOfARateOnly)
{
    // Workers, machinists, and an entry of another kind whose first word reads as the code "2".
    _EXTENDED_DATA labour[3]{};
    labour[0].iType = RecordType::Labour;
    wcscpy(labour[0].Labour.wcCode, L"1");
    labour[0].Labour.dblAverageGrade = 3.0;
    labour[1].iType = RecordType::Labour;
    wcscpy(labour[1].Labour.wcCode, L"2");
    labour[1].Labour.dblAverageGrade = 4.0;
    labour[2].iType = RecordType::Material;
    labour[2].Material.iOldDBID = L'2';
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    data.Expense.iLabourCount = 3;
    data.Expense.pLabourCosts = labour;
    const auto rate = Add(LT_EXPENSE, &data);
    const auto grades = [&] {
        const _EXTENDED_DATA* entries = Rate(*rate).pLabourCosts;
        return std::vector<double>{entries[0].Labour.dblAverageGrade, entries[1].Labour.dblAverageGrade,
                                   entries[2].Labour.dblAverageGrade};
    };

    master->SetMachinistGrade(rate.Get(), -1.0);
    EXPECT_THAT(grades(), ElementsAre(3.0, 4.0, 0.0));
    master->SetMachinistGrade(rate.Get(), 5.5);
    EXPECT_THAT(grades(), ElementsAre(3.0, 5.5, 0.0));
    master->SetMachinistGrade(rate.Get(), 0.0);
    EXPECT_THAT(grades(), ElementsAre(3.0, 0.0, 0.0));
    EXPECT_EQ(Rate(*rate).pLabourCosts[2].Material.iOldDBID, L'2');
    master->SetMachinistGrade(nullptr, 1.0);
}

/// A rate line whose record can be neither read nor written.
class LockedLine : public devhost::FormLine
{
public:
    _EXTENDED_DATA* STDMETHODCALLTYPE GetData() override
    {
        throw ECOMError(E_ACCESSDENIED, L"Строка занята");
    }
    HRESULT STDMETHODCALLTYPE SetData(const _EXTENDED_DATA*) override { return E_ACCESSDENIED; }
};

TEST_F(ResourceLinesTest, StepsOfTheTableThatSwallowAFailureLeaveTheThreadsErrorInformationAsItWas)
{
    const auto line = MakeCom<LockedLine>();
    line->InitLine(kBase + LT_EXPENSE, 0, 0, -1);
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    ErrorToHResult(ECOMError(E_ABORT, L"Прежняя ошибка"));

    EXPECT_FALSE(master->SetExpenseLineData(line.Get(), &data, 7, 0));
    master->SetMachinistGrade(line.Get(), 5.5);
    EXPECT_EQ(ThreadErrorText(), L"Прежняя ошибка");
}

// What the first pass finds of a line holds until a step that may change the lines or the rates runs, or the
// line order changes; a pass that runs inside another walks its own copy without any.
TEST_F(ResourceLinesTest, TheFactsOfTheFirstPassHoldUntilAStepMayChangeWhatTheyTell)
{
    using namespace ResourceLines;
    const auto first = AddRate();
    const auto second = AddRate();
    const ResourceLines::CSharedOrder order(*master);
    const auto found = [&](CExpenseMaster& table, const PASS_LINES& pass) {
        ASSERT_TRUE(pass.facts);
        ASSERT_EQ(pass.lines.size(), 2u);
        pass.facts->Found(1, {.kind = LT_EXPENSE, .rateId = second->GetLineID(), .numbered = true});
        pass.facts->Disturb();
        pass.facts->Found(0, {.kind = LT_EXPENSE, .rateId = first->GetLineID()});
        EXPECT_EQ(pass.facts->Of(1), nullptr);
        CSharedOrder::Walk(table, [](CExpenseMaster&, const PASS_LINES& inner) {
            EXPECT_EQ(inner.facts, nullptr);
            EXPECT_EQ(inner.lines.size(), 2u);
        });
        EXPECT_EQ(CSharedOrder::FactsOf(table), nullptr) << "while a pass walks";
    };
    CSharedOrder::Walk(*master, found);

    const CPassFacts* facts = CSharedOrder::FactsOf(*master);
    ASSERT_TRUE(facts);
    ASSERT_TRUE(facts->Of(0));
    EXPECT_EQ(facts->Of(0)->rateId, first->GetLineID());
    ASSERT_EQ(facts->KnownRates().size(), 1u);
    EXPECT_EQ(facts->KnownRates()[0].id, first->GetLineID());
    // The next pass walks the same copy, with what was found.
    CSharedOrder::Walk(*master, [&](CExpenseMaster&, const PASS_LINES& pass) {
        ASSERT_TRUE(pass.facts);
        EXPECT_TRUE(pass.facts->Of(0));
    });
    // A line added: the copy and its facts no longer hold, and the next pass takes a copy without any.
    AddRate();
    EXPECT_EQ(CSharedOrder::FactsOf(*master), nullptr);
    CSharedOrder::Walk(*master, [&](CExpenseMaster&, const PASS_LINES& pass) {
        ASSERT_TRUE(pass.facts);
        EXPECT_EQ(pass.lines.size(), 3u);
        EXPECT_EQ(pass.facts->Of(0), nullptr);
    });
}

TEST_F(ResourceLinesTest, KeepingALargeTableInStepIsLinear)
{
    const auto timeFor = [&](int rates) {
        for (int i = 0; i < rates; ++i)
            AddRate({Material(L"A", UM_UNUSED_BASE), Material(L"B", UM_UNUSED_BASE)});
        const double start = ThreadSeconds();
        master->UpdateResourceLines();
        master->UpdateResourceLines();
        return ThreadSeconds() - start;
    };
    // Large enough that the small table's passes take many ticks of the processor clock.
    const auto small = timeFor(1000);
    EXPECT_EQ(master->Lines().size(), 3000u);
    const auto large = timeFor(8000);
    EXPECT_EQ(master->Lines().size(), 27000u);
    // Nine times the lines: well under the eighty-one times that a quadratic walk would take.
    EXPECT_LT(large, 30 * (small + ThreadClockStep()))
        << small << " s for 3000 lines, " << large << " s for 27000";
}

} // namespace
