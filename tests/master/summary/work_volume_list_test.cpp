// The rates of a cost table that follow the work-volume statement of its document, through the DLL.

#include "common/host_values.h"
#include "common/text.h"
#include "devhost/host/form_line.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "host/line_records.h"
#include "host/statement_masters.h"
#include "master/base/standard_master.h"
#include "tests/support/host_lines.h"
#include "tests/support/host_test.h"
#include "tests/support/message_boxes.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

/// The master of a work-volume statement: it keeps its rows and can be told to refuse its line walk.
class WorkVolumeMaster : public CStandardMaster
{
public:
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLines(IEnumLines** lines) override
    {
        return refuseWalk ? E_FAIL : CStandardMaster::GetLines(lines);
    }

    bool refuseWalk = false;
};

using WorkVolumeMasterObject =
    ComExtend<ComRoot, WithIids<WorkVolumeMaster, IID_CQVKMaster>, IWorkVolumeMaster>;

struct Row
{
    const wchar_t* number;
    const wchar_t* code;
    const wchar_t* name;
    const wchar_t* quantity;
    const wchar_t* section;
};

constexpr wchar_t kEarthworks[] = L"Земляные работы";

class WorkVolumeListTest : public HostTest
{
protected:
    WorkVolumeListTest()
    {
        form.SetGroup(form.Id());
        form.DefineSection(1, kEarthworks);
        statement.SetGroup(form.Id());
        statementMaster = MakeCom<WorkVolumeMasterObject>();
        statement.AddMaster(static_cast<CQVKMaster*>(statementMaster.Get()));
        table.SetSection(1);
        SetMasterPropertyInt(&table, Property::ByDefectList, 1);
        table.SetAutoRecalc(true);
    }

    ComPtr<IFormLine> AddRow(const Row& row)
    {
        auto line = AddHostLine(*statementMaster, 1);
        const std::pair<int32_t, const wchar_t*> fields[] = {
            {0, row.number}, {104, row.code},     {100, row.name},
            {102, L"м3"},    {103, row.quantity}, {105, row.section},
        };
        for (const auto& [field, text] : fields)
            SetLinePropertyText(line.Get(), field, text);
        return line;
    }

    /// Edits a row as the user does, and lets the document deliver what that caused.
    void Edit(IFormLine& row, int32_t field, const wchar_t* text)
    {
        statement.WriteField(row, field, text);
        document->DeliverAllNotices();
    }

    struct Rate
    {
        std::wstring code;
        std::wstring name;
        double quantity;
        bool operator==(const Rate&) const = default;
        friend void PrintTo(const Rate& rate, std::ostream* out)
        {
            *out << ToAnsi(WideView(rate.code)) << "|" << ToAnsi(WideView(rate.name)) << "|" << rate.quantity;
        }
    };

    std::vector<Rate> Rates()
    {
        std::vector<Rate> rates;
        for (const int32_t id : LineIds(table)) {
            ComPtr<IFormLine> line;
            table.GetLine(id, line.Put());
            LINE_TYPE_KEY key{};
            line->GetLineType(&key);
            if (key.iTypeID == 4900 + 2)
                rates.push_back({GetLinePropertyText(line.Get(), 1), GetLinePropertyText(line.Get(), 2),
                                 GetLinePropertyDouble(line.Get(), 4)});
        }
        return rates;
    }

    CQVKMaster& table = AddCostTable();
    devhost::Form& statement = document->AddForm("Ведомость объёмов работ", kWorkVolumeFormType);
    ComPtr<WorkVolumeMasterObject> statementMaster;
};

} // namespace

TEST_F(WorkVolumeListTest, RatesFollowTheRowsOfTheirSection)
{
    const auto dig = AddRow({L"1", L"-", L"Разработка грунта", L"10", kEarthworks});
    const auto fill = AddRow({L"", L"-", L"Засыпка", L"4", kEarthworks});
    const auto more = AddRow({L"3", L"-", L"Разработка грунта", L"5.5", kEarthworks});
    AddRow({L"4", L"-", L"Кровля", L"7", L"Кровля"});
    AddRow({L"5", L"-", L"Планировка", L"2", L"земляные работы"});

    Edit(*dig.Get(), 0, L"1");
    EXPECT_THAT(Rates(), ElementsAre(Rate{L"", L"Разработка грунта (1/10 + 3/5.5)", 15.5},
                                     Rate{L"", L"Засыпка (1/4)", 4.0}));
    const std::vector<int32_t> ids = LineIds(table);

    // Rows without a code of the base are kept by hand. A changed quantity changes the annotation: the rate
    // is paired again as a rate kept by hand, and keeps its line.
    Edit(*fill.Get(), 103, L"6");
    EXPECT_THAT(Rates(), ElementsAre(Rate{L"", L"Разработка грунта (1/10 + 3/5.5)", 15.5},
                                     Rate{L"", L"Засыпка (1/6)", 6.0}));
    EXPECT_EQ(LineIds(table), ids);
    EXPECT_THAT(form.RemovedLines(), IsEmpty());

    // Rows that leave the section take their rate with them.
    statement.WriteField(*dig.Get(), 105, L"Кровля");
    Edit(*more.Get(), 105, L"Кровля");
    EXPECT_THAT(Rates(), ElementsAre(Rate{L"", L"Засыпка (1/6)", 6.0}));
    const std::vector<int32_t> removed = form.RemovedLines();
    ASSERT_EQ(removed.size(), 1u);

    // A further run changes nothing.
    Edit(*fill.Get(), 0, L"1");
    EXPECT_THAT(Rates(), ElementsAre(Rate{L"", L"Засыпка (1/6)", 6.0}));
    EXPECT_EQ(form.RemovedLines(), removed);
}

TEST_F(WorkVolumeListTest, AStatementThatCannotBeReadRemovesNothing)
{
    const auto dig = AddRow({L"1", L"-", L"Разработка грунта", L"10", kEarthworks});
    Edit(*dig.Get(), 103, L"10");
    ASSERT_EQ(Rates().size(), 1u);

    statementMaster->refuseWalk = true;
    Edit(*dig.Get(), 103, L"12");
    EXPECT_EQ(Rates().size(), 1u);
    EXPECT_THAT(form.RemovedLines(), IsEmpty());
}

TEST_F(WorkVolumeListTest, ARefusedLineIsPassedOver)
{
    const auto dig = AddRow({L"1", L"-", L"Разработка грунта", L"10", kEarthworks});
    AddRow({L"2", L"-", L"Засыпка", L"4", kEarthworks});
    form.SiteOf(table).RefuseLineAt(1);
    statement.WriteField(*dig.Get(), 0, L"1");
    document->DeliverNotices();
    EXPECT_EQ(Rates().size(), 1u);
    // The rebuild went on with no line the host refused: the notices of what it set up name lines of the
    // table.
    EXPECT_THAT(PendingNoticesOfUnplacedLines(), testing::IsEmpty());

    // A later run makes the line the host refused.
    document->DeliverAllNotices();
    EXPECT_EQ(Rates().size(), 2u);
}

namespace {

/// The statement's rows name rates of the reference base by their codes.
class WorkVolumeListOfBaseRatesTest : public WorkVolumeListTest
{
protected:
    WorkVolumeListOfBaseRatesTest()
    {
        using namespace devhost::sample;
        form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, kRates2020);
        form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, kPrices2024);
        form.SetProperty(FormProperty::BasePriceBase, devhost::ValueClass::Text, kPrices2024);
    }

    /// The key and record of the table's rate of that code.
    std::pair<LINE_TYPE_KEY, const SINGLE_EXPENSE*> RateOfCode(const std::wstring& code)
    {
        for (const int32_t id : LineIds(table)) {
            ComPtr<IFormLine> line;
            table.GetLine(id, line.Put());
            LINE_TYPE_KEY key{};
            line->GetLineType(&key);
            if (key.iTypeID == 4900 + 2 && GetLinePropertyText(line.Get(), 1) == code)
                return {key, &line->GetData()->Expense};
        }
        return {};
    }

    devhost::ReferenceServer server;
};

} // namespace

TEST_F(WorkVolumeListOfBaseRatesTest, ARowsCodeLoadsTheBasesRateAndACodeTheBaseLacksIsKeptByHand)
{
    using devhost::sample::kExcavation;
    const auto dig = AddRow({L"1", kExcavation, L"Разработка грунта", L"10", kEarthworks});
    const auto more = AddRow({L"2", kExcavation, L"Разработка грунта", L"5", kEarthworks});
    AddRow({L"3", L"99-99", L"Планировка", L"2", kEarthworks});

    // The base does not know one code: the user is told once, and its rows are kept by hand from then on.
    MessageBoxUser user({IDOK});
    Edit(*dig.Get(), 0, L"1");
    EXPECT_THAT(user.Texts(), ElementsAre(L"Расценка с шифром \"99-99\" не найдена в базе."));
    EXPECT_THAT(Rates(), ElementsAre(Rate{kExcavation, L"Разработка грунта (1/10 + 2/5)", 15.0},
                                     Rate{L"99-99", L"Планировка (3/2)", 2.0}));
    // The rate of the base's code is an automatic one, with the base's resources; the other one is kept by
    // hand and holds its code in its record.
    const auto [automatic, rate] = RateOfCode(kExcavation);
    ASSERT_TRUE(rate);
    EXPECT_EQ(automatic.iKey, 1);
    EXPECT_STREQ(rate->wcCode, kExcavation);
    EXPECT_EQ(rate->iMaterialCount, 2);
    EXPECT_EQ(rate->dblQuantity, 15.0);
    const auto [manual, kept] = RateOfCode(L"99-99");
    ASSERT_TRUE(kept);
    EXPECT_EQ(manual.iKey, 2);
    EXPECT_STREQ(kept->wcCode, L"99-99");

    // A further run changes nothing and asks nothing.
    const std::vector<int32_t> ids = LineIds(table);
    const std::vector<int32_t> removed = form.RemovedLines();
    Edit(*dig.Get(), 0, L"1");
    EXPECT_EQ(LineIds(table), ids);
    EXPECT_EQ(form.RemovedLines(), removed);
    EXPECT_EQ(user.Shown().size(), 1u);

    // A new quantity changes the annotation: the automatic rate is paired again by its code and takes it.
    Edit(*more.Get(), 103, L"7");
    EXPECT_THAT(Rates(), ElementsAre(Rate{kExcavation, L"Разработка грунта (1/10 + 2/7)", 17.0},
                                     Rate{L"99-99", L"Планировка (3/2)", 2.0}));
    EXPECT_EQ(LineIds(table), ids);
    EXPECT_EQ(form.RemovedLines(), removed);
    EXPECT_EQ(RateOfCode(kExcavation).second->iMaterialCount, 2);
}
