// A summary estimate that gathers the positions of the estimates grouped with it, through the DLL.

#include "common/extended_data.h"
#include "common/host_values.h"
#include "common/text.h"
#include "devhost/host/copied_master.h"
#include "devhost/host/form_line.h"
#include "devhost/module_dll.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "host/module_class.h"
#include "host/price_index.h"
#include "host/resource_entry.h"
#include "host/summary_interfaces.h"
#include "master/base/standard_master.h"
#include "platform/class_factory.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

namespace {

constexpr int kBase = 4900;
constexpr wchar_t kEarthworks[] = L"Земляные работы";

class ChildEstimatesTest : public HostTest
{
protected:
    ChildEstimatesTest()
    {
        for (devhost::Form* each : {&form, &first, &second}) {
            each->SetGroup(form.Id());
            each->DefineSection(1, kEarthworks);
        }
        for (CQVKMaster* table : {&summary, &firstTable, &secondTable})
            table->SetSection(1);
    }

    ComPtr<IFormLine> AddRate(devhost::Form& on, CQVKMaster& table, const wchar_t* code, double quantity,
                              const wchar_t* unit = L"м3")
    {
        const ComPtr<IFormLine> line =
            on.InsertLine(table, -1, {kBase + LT_EXPENSE, 0, 0}, CreateMode::NoInit);
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, code);
        CopyText(data.Expense.wcName, L"Разработка грунта");
        CopyText(data.Expense.wcUnit, unit);
        data.Expense.dblQuantity = quantity;
        EXPECT_EQ(line->SetData(&data), S_OK);
        return line;
    }

    struct Position
    {
        std::wstring code;
        std::wstring unit;
        double quantity;
        bool operator==(const Position&) const = default;
    };

    std::vector<Position> Rates(CQVKMaster& table)
    {
        std::vector<Position> rates;
        for (const SINGLE_EXPENSE* rate : RateRecords(table, kBase))
            rates.push_back({rate->wcCode, rate->wcUnit, rate->dblQuantity});
        return rates;
    }

    static int32_t GetLineTypeOf(IFormLine& line)
    {
        LINE_TYPE_KEY key{};
        line.GetLineType(&key);
        return key.iTypeID;
    }

    static HiddenResourceMap& HiddenOf(CQVKMaster& table)
    {
        return *QueryAs<IExpenseMaster>(&table)->GetHiddenResourceMap();
    }

    static RESOURCE_ENTRY Hidden(int id)
    {
        RESOURCE_ENTRY entry{};
        entry.iID = id;
        return entry;
    }

    HRESULT Collect() { return QueryAs<IResumptiveExpenseMaster>(&summary)->CollectChildData(0, nullptr); }

    CQVKMaster& summary = AddCostTable();
    devhost::Form& first = document->AddForm("Смета 1");
    CQVKMaster& firstTable = AddCostTable(first);
    devhost::Form& second = document->AddForm("Смета 2");
    CQVKMaster& secondTable = AddCostTable(second);
};

} // namespace

TEST_F(ChildEstimatesTest, EqualPositionsAddUpAndUnitsKeepThemApart)
{
    AddRate(first, firstTable, L"E01", 2.5);
    AddRate(second, secondTable, L"E01", 4.0);
    AddRate(second, secondTable, L"E01", 1.0, L"т");
    const std::vector<Position> before = Rates(summary);
    const auto priceIndex = QueryAs<IExpenseMasterPI>(&summary);
    ASSERT_EQ(priceIndex->SetPIMode(1), S_OK);

    ASSERT_EQ(Collect(), S_OK);
    // The summary ran with the price-index mode off, and has it back.
    EXPECT_NE(priceIndex->GetPIMode(), 0);
    std::vector<Position> added = Rates(summary);
    ASSERT_EQ(added.size(), before.size() + 2);
    added.erase(added.begin(), added.begin() + static_cast<std::ptrdiff_t>(before.size()));
    EXPECT_THAT(added,
                testing::UnorderedElementsAre(Position{L"E01", L"м3", 6.5}, Position{L"E01", L"т", 1.0}));
    // The children keep their lines.
    EXPECT_EQ(Rates(firstTable).size(), 1u);
}

TEST_F(ChildEstimatesTest, EachRateTakesTheHiddenResourcesOfItsOwnSource)
{
    const auto withResources = AddRate(first, firstTable, L"E01", 1.0);
    AddRate(second, secondTable, L"E02", 1.0);
    HiddenOf(firstTable)[withResources->GetLineID()] = {Hidden(11), Hidden(12)};

    ASSERT_EQ(Collect(), S_OK);
    const HiddenResourceMap& hidden = HiddenOf(summary);
    ASSERT_EQ(hidden.size(), 1u);
    ComPtr<IFormLine> line;
    ASSERT_EQ(summary.GetLine(hidden.begin()->first, line.Put()), S_OK);
    EXPECT_STREQ(line->GetData()->Expense.wcCode, L"E01");
    ASSERT_EQ(hidden.begin()->second.size(), 2u);
    EXPECT_EQ(hidden.begin()->second[1].iID, 12);
}

TEST_F(ChildEstimatesTest, APositionWhoseLineTheHostRefusesIsPassedOver)
{
    AddRate(first, firstTable, L"E01", 1.0);
    const auto refused = AddRate(second, secondTable, L"E02", 2.0);
    HiddenOf(secondTable)[refused->GetLineID()] = {Hidden(5)};
    const std::vector<Position> before = Rates(summary);
    form.SiteOf(summary).RefuseLineAt(1);

    ASSERT_EQ(Collect(), S_OK);
    // The positions are placed from the last gathered to the first: the refused one is the last, E02. Its
    // hidden resources are filed under no line.
    const std::vector<Position> after = Rates(summary);
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(std::ranges::count(after, L"E02", &Position::code), 0);
    EXPECT_EQ(std::ranges::count(after, L"E01", &Position::code), 1);
    EXPECT_THAT(HiddenOf(summary), IsEmpty());
}

TEST_F(ChildEstimatesTest, OtherSectionsAndSummedFormsContributeNothing)
{
    AddRate(first, firstTable, L"E01", 1.0);
    AddRate(second, secondTable, L"E02", 1.0);
    second.DefineSection(2, L"Кровля");
    secondTable.SetSection(2);
    first.SetProperty(FormProperty::SummaryMaster, devhost::ValueClass::Text,
                      L"{1A82DFF4-9599-4178-BE6D-B91372B114A3}");
    const size_t before = Rates(summary).size();

    ASSERT_EQ(Collect(), S_OK);
    EXPECT_EQ(Rates(summary).size(), before);
    EXPECT_EQ(QueryAs<IResumptiveExpenseMaster>(&summary)->CollectChildData(1, nullptr), E_INVALIDARG);
}

namespace {

/// A child estimate whose master the host has a summary read through a copy.
class CopiedChildTest : public ChildEstimatesTest
{
protected:
    CopiedChildTest()
    {
        third.SetGroup(form.Id());
        third.DefineSection(1, kEarthworks);
        copiedTable.InitNew();
        copiedTable.SetSection(1);
    }

    std::vector<Position> Added(const std::vector<Position>& before)
    {
        std::vector<Position> rates = Rates(summary);
        rates.erase(rates.begin(), rates.begin() + static_cast<std::ptrdiff_t>(before.size()));
        return rates;
    }

    devhost::Form& third = document->AddForm("Смета 3");
    ComPtr<devhost::CopiedMaster> copied = MakeCom<devhost::CopiedMaster>(devhost::ModuleDll().Factory());
    CQVKMaster& copiedTable = third.AddMaster(copied.Get());
};

/// A master of the summary's class whose load of a copy stops when it has put one line into the form.
template <bool Throws>
class HalfLoadingMaster : public CStandardMaster
{
public:
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    bool STDMETHODCALLTYPE LoadFromDocument(IStorage*, ICopyContext*) override
    {
        auto line = MakeCom<devhost::FormLine>();
        line->InitLine(kBase + LT_TEXT, 0, 0, -1);
        AddLine(-1, line.Get(), 0);
        if (Throws)
            throw ECOMError(E_FAIL);
        return false;
    }
};

template <bool Throws>
using HalfLoadingMasterObject = ComExtend<ComRoot, WithIids<HalfLoadingMaster<Throws>, IID_CQVKMaster>>;

template <bool Throws>
ComPtr<IClassFactory> HalfLoadingMasters()
{
    return MakeCom<ClassFactory>([](IUnknown* outer, REFIID iid, void** result) {
        return CreateComInstance<HalfLoadingMasterObject<Throws>>(outer, iid, result);
    });
}

} // namespace

TEST_F(CopiedChildTest, TwoChildrenAddUpOneReadThroughItsCopyWhoseLinesLeaveTheForm)
{
    host.Offer(CLSID_ExpenseTabrelon, devhost::ModuleDll().Factory());
    AddRate(first, firstTable, L"E01", 2.5);
    AddRate(third, copiedTable, L"E01", 4.0);
    const auto own = AddRate(third, copiedTable, L"E03", 1.0);
    HiddenOf(copiedTable)[own->GetLineID()] = {Hidden(7)};
    const std::vector<Position> before = Rates(summary);
    const size_t childLines = LineIds(copiedTable).size();

    ASSERT_EQ(Collect(), S_OK);
    EXPECT_THAT(Added(before),
                UnorderedElementsAre(Position{L"E01", L"м3", 6.5}, Position{L"E03", L"м3", 1.0}));
    EXPECT_EQ(copied->PreparedCopies(), 1);
    // The copy went onto the summary's form, loaded the child's lines there, and handed them all back.
    ASSERT_EQ(form.MasterCount(), 2u);
    EXPECT_EQ(form.MasterFlags(1), FormMasterFlag::SummaryCopy);
    EXPECT_THAT(LineIds(form.Master(1)), IsEmpty());
    EXPECT_EQ(form.RemovedLines().size(), childLines);
    // The child keeps its lines, and the rate from the copy takes the child's hidden resources with it.
    EXPECT_EQ(LineIds(copiedTable).size(), childLines);
    const HiddenResourceMap& hidden = HiddenOf(summary);
    ASSERT_EQ(hidden.size(), 1u);
    ComPtr<IFormLine> line;
    ASSERT_EQ(summary.GetLine(hidden.begin()->first, line.Put()), S_OK);
    EXPECT_STREQ(line->GetData()->Expense.wcCode, L"E03");
    ASSERT_EQ(hidden.begin()->second.size(), 1u);
    EXPECT_EQ(hidden.begin()->second[0].iID, 7);
    // What the copy's lines told the document on their way through reaches the masters harmlessly.
    document->DeliverAllNotices();
    EXPECT_EQ(document->FailedDeliveries(), 0);
    EXPECT_EQ(Added(before).size(), 2u);
}

TEST_F(CopiedChildTest, ACopyThatFailsToLoadLeavesNoLineBehindAndContributesNothing)
{
    for (const ComPtr<IClassFactory>& factory : {HalfLoadingMasters<false>(), HalfLoadingMasters<true>()}) {
        host.Offer(CLSID_ExpenseTabrelon, factory);
        AddRate(third, copiedTable, L"E07", 1.0);
        const std::vector<Position> before = Rates(summary);
        const size_t removed = form.RemovedLines().size();

        ASSERT_EQ(Collect(), S_OK);
        EXPECT_THAT(Added(before), IsEmpty());
        ASSERT_EQ(form.RemovedLines().size(), removed + 1);
        EXPECT_THAT(LineIds(form.Master(form.MasterCount() - 1)), IsEmpty());
    }
}

TEST_F(CopiedChildTest, AHostThatGivesNoFormForTheCopyPassesOverOnlyTheCopiedChild)
{
    host.Offer(CLSID_ExpenseTabrelon, devhost::ModuleDll().Factory());
    AddRate(first, firstTable, L"E01", 2.5);
    AddRate(third, copiedTable, L"E02", 4.0);
    for (const HRESULT answer : {S_OK, E_FAIL}) {
        SCOPED_TRACE(answer);
        document->WithholdForm(form.Id(), answer);
        const std::vector<Position> before = Rates(summary);

        ASSERT_EQ(Collect(), S_OK);
        EXPECT_THAT(Added(before), ElementsAre(Position{L"E01", L"м3", 2.5}));
        EXPECT_EQ(form.MasterCount(), 1u);
    }
}

TEST_F(CopiedChildTest, AFormThatIsNoEstimateContributesNothing)
{
    host.Offer(CLSID_ExpenseTabrelon, devhost::ModuleDll().Factory());
    AddRate(third, copiedTable, L"E01", 4.0);
    third.SetEstimateForm(false);
    const std::vector<Position> before = Rates(summary);

    ASSERT_EQ(Collect(), S_OK);
    EXPECT_THAT(Added(before), IsEmpty());
    EXPECT_EQ(copied->PreparedCopies(), 0);
}

namespace {

class ChildSummariesTest : public ChildEstimatesTest
{
protected:
    ChildSummariesTest()
    {
        for (auto [on, table] : {std::pair{&form, &summary}, std::pair{&first, &firstTable}}) {
            for (const int32_t id : LineIds(*table))
                table->DeleteLine(id);
            on->InsertLine(*table, -1, {kBase + LT_TOTAL, 0, 0}, CreateMode::Interactive);
        }
    }

    /// A rate before the table's total line.
    ComPtr<IFormLine> AddGroupRate(devhost::Form& on, CQVKMaster& table, double quantity,
                                   const wchar_t* code = L"E01")
    {
        const ComPtr<IFormLine> line = AddRate(on, table, code, quantity);
        table.DeleteLine(line->GetLineID());
        const int32_t total = LineIds(table).back();
        table.AddLine(total, line.Get(), 0);
        return line;
    }

    HRESULT Summarise()
    {
        const CHILD_MASTER_REF child{first.Id(), firstTable.GetMasterID()};
        const TaskArray<CHILD_MASTER_REF> children{std::vector<CHILD_MASTER_REF>{child, child}};
        return QueryAs<IResumptiveExpenseMaster>(&summary)->CollectChildData(1, &children);
    }

    /// A material before the table's total line.
    ComPtr<IFormLine> AddGroupMaterial(devhost::Form& on, CQVKMaster& table, double quantity)
    {
        const ComPtr<IFormLine> line =
            on.InsertLine(table, -1, {kBase + LT_MATERIAL, 0, 0}, CreateMode::NoInit);
        EXP_MATERIAL2 record{};
        CopyText(record.wcCode, L"408-0122");
        CopyText(record.wcName, L"Песок");
        CopyText(record.wcUnit, L"м3");
        record.dblQuantity = quantity;
        record.dblPrice = 10.0;
        _EXTENDED_DATA data = MakeBlockData(record);
        EXPECT_EQ(line->SetData(&data), S_OK);
        table.DeleteLine(line->GetLineID());
        table.AddLine(LineIds(table).back(), line.Get(), 0);
        return line;
    }

    /// The quantities that the summary's rates and materials hold in their records, in table order.
    std::vector<double> Quantities()
    {
        std::vector<double> quantities;
        for (const int32_t id : LineIds(summary)) {
            ComPtr<IFormLine> line;
            summary.GetLine(id, line.Put());
            const _EXTENDED_DATA* data = line->GetData();
            if (GetLineTypeOf(*line.Get()) == kBase + LT_EXPENSE && data &&
                data->iType == RecordType::Expense)
                quantities.push_back(data->Expense.dblQuantity);
            else if (GetLineTypeOf(*line.Get()) == kBase + LT_MATERIAL && data &&
                     data->iType == RecordType::Blocks && data->Blocks.pBlocks[LineBlock::Record])
                quantities.push_back(
                    static_cast<const EXP_MATERIAL2*>(data->Blocks.pBlocks[LineBlock::Record])->dblQuantity);
        }
        return quantities;
    }

    std::vector<std::wstring> Captions()
    {
        std::vector<std::wstring> captions;
        for (const int32_t id : LineIds(summary)) {
            ComPtr<IFormLine> line;
            summary.GetLine(id, line.Put());
            if (GetLineTypeOf(*line.Get()) == kBase + LT_EXPENSE)
                captions.push_back(GetLinePropertyText(line.Get(), 4));
        }
        return captions;
    }
};

} // namespace

TEST_F(ChildSummariesTest, EqualChildPositionsBecomeOneLineBeforeTheGroupsTotal)
{
    AddGroupRate(first, firstTable, 2.0);
    AddGroupRate(first, firstTable, 3.0);

    ASSERT_EQ(Summarise(), S_OK);
    EXPECT_THAT(Captions(), ElementsAre(L"2+3"));
    const std::vector<int32_t> ids = LineIds(summary);
    ASSERT_EQ(ids.size(), 2u);
    ComPtr<IFormLine> last;
    summary.GetLine(ids.back(), last.Put());
    EXPECT_EQ(GetLineTypeOf(*last.Get()), kBase + LT_TOTAL);
    EXPECT_EQ(GetMasterPropertyInt(&summary, Property::AutoLabourPrice), 0);
}

TEST_F(ChildSummariesTest, AnEqualOwnLineTakesTheChildrensTermsFirst)
{
    AddGroupRate(first, firstTable, 2.0);
    AddGroupRate(first, firstTable, 3.0);
    AddGroupRate(form, summary, 4.0);

    ASSERT_EQ(Summarise(), S_OK);
    EXPECT_THAT(Captions(), ElementsAre(L"2+3+4"));
    EXPECT_THAT(Quantities(), ElementsAre(9.0));
}

TEST_F(ChildSummariesTest, TheLinesCountWhatTheirMergedCaptionsAddUpTo)
{
    // A new rate and a new material of two equal child lines each, and two equal own rates: the record of
    // each line holds the sum its caption reads, which is what the table's totals are computed from.
    AddGroupRate(first, firstTable, 2.0);
    AddGroupRate(first, firstTable, 3.0);
    AddGroupMaterial(first, firstTable, 1.5);
    AddGroupMaterial(first, firstTable, 2.5);
    AddGroupRate(form, summary, 1.0, L"E05");
    const auto merged = AddGroupRate(form, summary, 5.0, L"E05");

    ASSERT_EQ(Summarise(), S_OK);
    EXPECT_THAT(form.RemovedLines(), ElementsAre(merged->GetLineID()));
    EXPECT_THAT(Captions(), ElementsAre(L"1+5", L"2+3"));
    EXPECT_THAT(Quantities(), ElementsAre(6.0, 5.0, 4.0));
}

TEST_F(ChildSummariesTest, AChildOfAnotherStructureOrATrailingGroupTheSummaryLacksAddsNothing)
{
    // After the child's total: a trailing group that the summary does not have.
    AddGroupRate(first, firstTable, 2.0);
    AddRate(first, firstTable, L"E02", 5.0);
    ASSERT_EQ(Summarise(), S_OK);
    EXPECT_THAT(Captions(), ElementsAre(L"2"));

    // A summary with a line after its total takes the trailing positions at the end of its table.
    AddRate(form, summary, L"E09", 1.0);
    ASSERT_EQ(Summarise(), S_OK);
    const std::vector<int32_t> ids = LineIds(summary);
    ComPtr<IFormLine> last;
    ASSERT_EQ(summary.GetLine(ids.back(), last.Put()), S_OK);
    EXPECT_STREQ(last->GetData()->Expense.wcCode, L"E02");
    EXPECT_EQ(GetLinePropertyText(last.Get(), 4), L"5");

    // One total more in the child than in the summary: the child is passed over entirely.
    const size_t lines = LineIds(summary).size();
    first.InsertLine(firstTable, -1, {kBase + LT_TOTAL, 0, 0}, CreateMode::Interactive);
    ASSERT_EQ(Summarise(), S_OK);
    EXPECT_EQ(LineIds(summary).size(), lines);
}

TEST_F(ChildSummariesTest, AFormThatKeepsEqualLinesApartMergesNoneOfItsOwn)
{
    devhost::Form& keeping = document->AddForm("Сводная", MakeGuid("2A5ADC86-A24F-4A60-B3C9-14C4DA078500"));
    keeping.SetGroup(form.Id());
    keeping.DefineSection(1, kEarthworks);
    CQVKMaster& table = AddCostTable(keeping);
    table.SetSection(1);
    for (const int32_t id : LineIds(table))
        table.DeleteLine(id);
    keeping.InsertLine(table, -1, {kBase + LT_TOTAL, 0, 0}, CreateMode::Interactive);
    AddGroupRate(keeping, table, 1.0, L"E05");
    AddGroupRate(keeping, table, 5.0, L"E05");
    const std::vector<int32_t> ids = LineIds(table);

    const CHILD_MASTER_REF child{first.Id(), firstTable.GetMasterID()};
    const TaskArray<CHILD_MASTER_REF> children{std::vector<CHILD_MASTER_REF>{child}};
    ASSERT_EQ(QueryAs<IResumptiveExpenseMaster>(&table)->CollectChildData(1, &children), S_OK);
    EXPECT_EQ(LineIds(table), ids);
    EXPECT_THAT(keeping.RemovedLines(), IsEmpty());
    std::vector<double> quantities;
    for (const SINGLE_EXPENSE* rate : RateRecords(table, kBase))
        quantities.push_back(rate->dblQuantity);
    EXPECT_THAT(quantities, ElementsAre(1.0, 5.0));
}
