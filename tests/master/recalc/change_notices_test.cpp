// What the table does with a list of change notices: it reads the whole list, then runs each consequence
// once, and calculates the lines the notices named or the whole table.

#include "common/extended_data.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "devhost/host/form_line.h"
#include "devhost/host/notices.h"
#include "devhost/host/values.h"
#include "host/host_ids.h"
#include "host/jobkind_record.h"
#include "host/line_kinds.h"
#include "master/recalc/calculator_classes.h"
#include "master/expense/master_object.h"
#include "master/zevu/expense_tabrelon.h"
#include "platform/guid.h"
#include "tests/support/host_lines.h"
#include "tests/support/host_test.h"
#include "tests/support/thread_time.h"

#include <gmock/gmock.h>

#include <set>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// The registered table, noting what the handler asks of it instead of doing it.
class NotedTable : public CExpenseTabrelon
{
public:
    std::vector<std::string> calls;
    /// The ids of each Recalc, and the lines whose own data changed as the run saw them.
    std::vector<std::vector<int32_t>> recalcIds;
    std::vector<std::vector<int32_t>> changedDuringRecalc;
    /// The lines whose own data changed as each job-kind step saw them.
    std::vector<std::vector<int32_t>> changedDuringSteps;

    /// The kind of master the table plays; 7 uses the alternative transport and loading lines.
    int32_t kind = 0;
    int32_t MasterKind() override { return kind; }

    void Recalc(LineIdArray* changes) override
    {
        recalcIds.push_back(changes ? std::vector<int32_t>(changes->begin(), changes->end())
                                    : std::vector<int32_t>{});
        const std::set<int32_t>& changed = RecalcState().changedLines;
        changedDuringRecalc.emplace_back(changed.begin(), changed.end());
    }
    void ReapplyIndexingJobKinds(bool) override { Step("reapply indexing"); }
    void ReapplyIndirectJobKinds(bool) override { Step("reapply indirect"); }
    void ApplySectionNameAsJobKinds() override { calls.emplace_back("section job kinds"); }
    void RebuildDefectList() override { calls.emplace_back("rebuild defects"); }
    void UpdateDefectList() override { calls.emplace_back("update defects"); }
    void RebuildMaterialsList() override { calls.emplace_back("rebuild materials"); }

private:
    void Step(const char* name)
    {
        calls.emplace_back(name);
        const std::set<int32_t>& changed = RecalcState().changedLines;
        changedDuringSteps.emplace_back(changed.begin(), changed.end());
    }
};

class ChangeNoticesTest : public HostTest
{
protected:
    ChangeNoticesTest()
    {
        ComPtr<IUnknown> object;
        ThrowIfFailed(CreateComInstance<CMasterObject<NotedTable>>(nullptr, IID_IUnknown, object.PutVoid()));
        CQVKMaster& added = form.AddMaster(object.Get());
        added.InitNew();
        table = &static_cast<NotedTable&>(static_cast<CStandardMaster&>(added));
        table->SetAutoRecalc(true);
        table->calls.clear();
        table->recalcIds.clear();
        table->changedDuringRecalc.clear();
    }

    ComPtr<IFormLine> Insert(int32_t kind)
    {
        return form.InsertLine(*table, -1, {CExpenseTabrelon::kLineTypeBase + kind, 0, 0});
    }

    /// A line of a kind that the table does not offer for insertion, put in at the end.
    ComPtr<IFormLine> AddUnoffered(int32_t kind)
    {
        auto line = AddHostLine(*table, CExpenseTabrelon::kLineTypeBase + kind);
        return ComPtr<IFormLine>(line.Get());
    }

    /// A notice about a line or a value of this table.
    devhost::NoticeRecord About(int32_t kind, IFormLine* line = nullptr, int32_t value = 0) const
    {
        devhost::NoticeRecord notice;
        notice.kind = kind;
        notice.formId = form.Id();
        notice.masterId = table->GetMasterID();
        notice.lineId = line ? line->GetLineID() : -1;
        notice.line = line;
        notice.value = value;
        return notice;
    }

    devhost::NoticeRecord PropertyChange(int32_t property, ComPtr<IUnknown> previous = nullptr) const
    {
        devhost::NoticeRecord notice = About(Notice::PropertyChanged, nullptr, property);
        notice.valueObject = std::move(previous);
        return notice;
    }

    static ComPtr<IUnknown> PreviousWord(int32_t word)
    {
        ComPtr<IQVCellData> number;
        devhost::MakeValue(devhost::ValueClass::Number)->QueryInterface(IID_IQVCellData, number.PutVoid());
        SetValueInt(number.Get(), word);
        return ComPtr<IUnknown>(number.Get());
    }

    void Deliver(const std::vector<devhost::NoticeRecord>& notices)
    {
        table->HandleChangeNotice(MakeCom<devhost::ChangeNoticeList>(notices).Get());
    }

    /// A material line whose record carries a marked identity.
    ComPtr<IFormLine> InsertMarkedMaterial(const GUID& identity)
    {
        const auto line = Insert(LT_MATERIAL);
        EXP_MATERIAL2 record{};
        record.wcIDFlag = IdentityMarker::First;
        record.guidID = identity;
        _EXTENDED_DATA data = MakeBlockData(record);
        ThrowIfFailed(line->SetData(&data));
        return line;
    }

    static GUID GuidOf(const ComPtr<IFormLine>& line)
    {
        return static_cast<const EXP_MATERIAL2*>(line->GetData()->Blocks.pBlocks[LineBlock::Record])->guidID;
    }

    NotedTable* table = nullptr;
};

TEST_F(ChangeNoticesTest, ALineOfARateIsCalculatedWithItsResourceLinesOnce)
{
    const auto rate = Insert(LT_EXPENSE);
    const auto first = Insert(LT_LABOUR_RESOURCE);
    const auto second = Insert(LT_LABOUR_RESOURCE);
    SetLinePropertyInt(first.Get(), LineField::ParentRate, rate->GetLineID());
    SetLinePropertyInt(second.Get(), LineField::ParentRate, rate->GetLineID());
    Insert(LT_MATERIAL);
    const auto next = Insert(LT_EXPENSE);
    const auto nextResource = Insert(LT_MACHINE_RESOURCE);
    SetLinePropertyInt(nextResource.Get(), LineField::ParentRate, next->GetLineID());

    Deliver({About(Notice::LineChanged, rate.Get()), About(Notice::HostLineChanged, rate.Get())});
    Deliver({About(Notice::LineChanged, second.Get())});

    ASSERT_EQ(table->recalcIds.size(), 2u);
    EXPECT_THAT(table->recalcIds[0], ElementsAre(rate->GetLineID(), first->GetLineID(), second->GetLineID()))
        << "the lines under the rate up to the next priced line";
    EXPECT_THAT(table->changedDuringRecalc[0], ElementsAre(rate->GetLineID()));
    EXPECT_THAT(table->recalcIds[1], ElementsAre(second->GetLineID()))
        << "a resource line has none of its own";
    EXPECT_THAT(table->RecalcState().changedLines, IsEmpty());
}

TEST_F(ChangeNoticesTest, OnlyThePropertiesThatTheTableDependsOnCalculateTheWholeTable)
{
    const auto text = Insert(LT_TEXT);

    Deliver({About(Notice::LineChanged, text.Get()), PropertyChange(Property::LastExpenseNumber)});
    Deliver({About(Notice::LineChanged, text.Get()), PropertyChange(Property::MoneyDigits)});

    ASSERT_EQ(table->recalcIds.size(), 2u);
    EXPECT_THAT(table->recalcIds[0], ElementsAre(text->GetLineID()))
        << "the table does not read property 136";
    EXPECT_THAT(table->recalcIds[1], IsEmpty());
}

TEST_F(ChangeNoticesTest, AChangedOptionWordReappliesOnlyTheJobKindsWhoseBitsChanged)
{
    const struct
    {
        int32_t previous;
        int32_t current;
        std::vector<std::string> calls;
    } cases[] = {
        {0x2242, 0x2244, {"reapply indexing"}},
        {0x2242, 0x2442, {"reapply indirect"}},
        {0x2242, 0x2202, {}},
        {0x2242, 0x0242, {}},
    };
    const auto text = Insert(LT_TEXT);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.current);
        table->calls.clear();
        table->recalcIds.clear();
        table->Options().jobKindOptions = static_cast<uint32_t>(each.current);

        Deliver({About(Notice::LineChanged, text.Get()),
                 PropertyChange(Property::JobKindOptions, PreviousWord(each.previous))});

        EXPECT_EQ(table->calls, each.calls);
        ASSERT_EQ(table->recalcIds.size(), 1u);
        EXPECT_THAT(table->recalcIds[0], IsEmpty()) << "the whole table";
    }
    table->calls.clear();
    Deliver({PropertyChange(Property::JobKindOptions)});
    EXPECT_THAT(table->calls, ElementsAre("reapply indexing", "reapply indirect"))
        << "without the previous word";
}

TEST_F(ChangeNoticesTest, TheChangedLinesAreForgottenAfterTheFirstStepThatTouchesTheWholeTable)
{
    const auto text = Insert(LT_TEXT);
    table->Options().jobKindOptions = 0x2244;

    Deliver({About(Notice::LineChanged, text.Get()),
             PropertyChange(Property::JobKindOptions, PreviousWord(0x2442))});

    EXPECT_THAT(table->calls, ElementsAre("reapply indexing", "reapply indirect"));
    EXPECT_THAT(table->changedDuringSteps, ElementsAre(ElementsAre(text->GetLineID()), IsEmpty()))
        << "the first step still sees the line, and forgets it";
    ASSERT_EQ(table->recalcIds.size(), 1u);
    EXPECT_THAT(table->recalcIds[0], IsEmpty());
    EXPECT_THAT(table->changedDuringRecalc[0], IsEmpty());
}

TEST_F(ChangeNoticesTest, WithoutAutomaticRecalculationASectionStillReappliesJobKinds)
{
    table->SetAutoRecalc(false);
    table->calls.clear();
    table->Options().jobKindOptions = SELECT_SECTION_INDICIAL | SELECT_SECTION_INDIRECT;

    Deliver({About(Notice::SectionChanged)});

    EXPECT_THAT(table->calls, ElementsAre("section job kinds", "reapply indexing", "reapply indirect"));
    EXPECT_THAT(table->recalcIds, IsEmpty());
}

TEST_F(ChangeNoticesTest, NoticesOfAnotherTableOfTheFormCalculateOnlyForItsLastNumber)
{
    devhost::NoticeRecord other = PropertyChange(Property::LastExpenseNumber);
    other.masterId = table->GetMasterID() + 100;
    devhost::NoticeRecord otherValue = PropertyChange(Property::MoneyDigits);
    otherValue.masterId = other.masterId;

    Deliver({otherValue});
    EXPECT_THAT(table->recalcIds, IsEmpty());
    Deliver({other});
    ASSERT_EQ(table->recalcIds.size(), 1u);
    EXPECT_THAT(table->recalcIds[0], IsEmpty());
}

TEST_F(ChangeNoticesTest, ASuspendedTableOrAnEmptyListDoesNothing)
{
    const auto rate = Insert(LT_EXPENSE);
    Deliver({});
    table->SetCalcSuspended(true);
    Deliver({About(Notice::LineChanged, rate.Get()), About(Notice::SectionChanged)});

    EXPECT_THAT(table->recalcIds, IsEmpty());
    EXPECT_THAT(table->calls, IsEmpty());
    table->SetCalcSuspended(false);
}

TEST_F(ChangeNoticesTest, AnUnknownCalculatorKeyKeepsTheClassAndAddsNoEntry)
{
    CEngineState& engine = table->EngineState();
    const GUID before = engine.engineClass;
    const std::size_t known = engine.classes.size();

    SetMasterPropertyInt(table, Property::Calculator, 9999);
    Deliver({PropertyChange(Property::Calculator)});

    EXPECT_EQ(engine.engineClass, before);
    EXPECT_EQ(engine.classes.size(), known);
    EXPECT_EQ(engine.classes.count(9999), 0u);
}

TEST_F(ChangeNoticesTest, ANewPricedLineGetsItsOwnIdentityAndCalculatesTheWholeTable)
{
    constexpr GUID kShared = {0x5151, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
    const auto first = InsertMarkedMaterial(kShared);
    const auto second = InsertMarkedMaterial(kShared);
    const auto text = Insert(LT_TEXT);

    Deliver({About(Notice::LineAdded, second.Get())});
    Deliver({About(Notice::LineAdded, text.Get())});

    EXPECT_EQ(GuidOf(first), kShared);
    EXPECT_NE(GuidOf(second), kShared);
    ASSERT_EQ(table->recalcIds.size(), 2u);
    EXPECT_THAT(table->recalcIds[0], IsEmpty()) << "the whole table";
    EXPECT_THAT(table->recalcIds[1], ElementsAre(text->GetLineID()));
}

TEST_F(ChangeNoticesTest, AnAlternativeTransportOrLoadingLineCalculatesTheWholeTableWhereTheMasterUsesThem)
{
    constexpr int32_t kAlternativeLines = 7;
    const auto transport = AddUnoffered(LT_TRANSPORT_ALTERNATIVE);
    const auto loading = AddUnoffered(LT_LOAD_UNLOAD_ALTERNATIVE);

    Deliver({About(Notice::LineTouched, transport.Get())});
    table->kind = kAlternativeLines;
    Deliver({About(Notice::LineTouched, transport.Get())});
    Deliver({About(Notice::LineTouched, loading.Get())});

    ASSERT_EQ(table->recalcIds.size(), 3u);
    EXPECT_THAT(table->recalcIds[0], ElementsAre(transport->GetLineID())) << "an unknown kind elsewhere";
    EXPECT_THAT(table->recalcIds[1], IsEmpty()) << "the whole table";
    EXPECT_THAT(table->recalcIds[2], IsEmpty()) << "the whole table";
}

TEST_F(ChangeNoticesTest, OnlyAnotherCalculatorClassDropsTheEngine)
{
    CEngineState& engine = table->EngineState();
    ComPtr<ICalcEngine> created;
    ASSERT_EQ(CoCreateInstance(engine.engineClass, nullptr, CLSCTX_INPROC_SERVER, __uuidof(ICalcEngine),
                               created.PutVoid()),
              S_OK);
    engine.engine = created;
    const GUID current = engine.engineClass;

    SetMasterPropertyInt(table, Property::Calculator, RegisterGuidKey(*table, current));
    Deliver({PropertyChange(Property::Calculator)});
    EXPECT_EQ(engine.engine, created) << "the same class keeps its engine";

    constexpr GUID kOther = {0x7777, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
    SetMasterPropertyInt(table, Property::Calculator, RegisterGuidKey(*table, kOther));
    Deliver({PropertyChange(Property::Calculator)});
    EXPECT_FALSE(engine.engine);
    EXPECT_EQ(engine.engineClass, kOther);
    EXPECT_EQ(table->recalcIds.size(), 2u) << "each change calculates the whole table";
}

TEST_F(ChangeNoticesTest, LinesAddedTogetherAreMadeUniqueInTimeInProportionToTheLines)
{
    // Pairs of lines that share an identity, each line named by a notice of one list.
    unsigned long nextIdentity = 1;
    const auto timeOf = [&](int pairs) {
        std::vector<ComPtr<IFormLine>> lines;
        std::vector<devhost::NoticeRecord> notices;
        std::vector<GUID> shared;
        for (int i = 0; i < pairs; ++i) {
            shared.push_back({nextIdentity++, 0x77, 0x88, {1, 2, 3, 4, 5, 6, 7, 8}});
            for (int copy = 0; copy < 2; ++copy) {
                lines.push_back(InsertMarkedMaterial(shared.back()));
                notices.push_back(About(Notice::LineAdded, lines.back().Get()));
            }
        }
        const double start = ThreadSeconds();
        Deliver(notices);
        const double seconds = ThreadSeconds() - start;

        // The first of a pair meets its twin and is renewed; the second is then alone with its identity.
        std::set<GUID, GuidLess> renewed;
        for (int i = 0; i < pairs; ++i) {
            EXPECT_EQ(GuidOf(lines[2 * i + 1]), shared[i]);
            EXPECT_NE(GuidOf(lines[2 * i]), shared[i]);
            renewed.insert(GuidOf(lines[2 * i]));
        }
        EXPECT_EQ(renewed.size(), static_cast<size_t>(pairs));
        return seconds;
    };
    const double small = timeOf(250);
    const double large = timeOf(1000);
    EXPECT_LT(large, 10 * (small + ThreadClockStep()) + 0.05)
        << small << " s for 500 lines, " << large << " s for 2500";
}

} // namespace
