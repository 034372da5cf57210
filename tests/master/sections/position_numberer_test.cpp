#include "master/sections/position_numberer.h"

#include "common/host_values.h"
#include "host/host_ids.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/support/host_lines.h"

#include <gmock/gmock.h>

namespace {

class PositionNumbererTest : public InProcessMasterTest
{
protected:
    PositionNumbererTest()
    {
        SetMasterPropertyInt(master, Property::AutoNumbering, 1);
        SetMasterPropertyInt(master, Property::NumberResourcesApart, 1);
    }

    static std::wstring NumberOf(IFormLine* line) { return GetLinePropertyText(line, LineField::Caption); }

    /// One walk as a recalculation makes it: each rate numbered, then its resources.
    void Walk(CPositionNumberer& numberer, const std::vector<std::pair<IFormLine*, int>>& lines)
    {
        for (const auto& [line, what] : lines) {
            numberer.SetSection(line);
            if (what == kPosition)
                numberer.NumberLine();
            else
                numberer.FormatNumber(what == kReturnable);
        }
    }

    static constexpr int kPosition = 0;
    static constexpr int kResource = 1;
    static constexpr int kReturnable = 2;
};

TEST_F(PositionNumbererTest, PositionsCountOnAndTheirResourcesCountWithinThem)
{
    const auto first = Add(LT_EXPENSE);
    const auto material = Add(LT_RESOURCE);
    const auto back = Add(LT_RESOURCE_BACK);
    const auto second = Add(LT_EXPENSE);
    const auto machine = Add(LT_RESOURCE);

    CPositionNumberer numberer(*master);
    Walk(numberer, {{first.Get(), kPosition},
                    {material.Get(), kResource},
                    {back.Get(), kReturnable},
                    {second.Get(), kPosition},
                    {machine.Get(), kResource}});

    EXPECT_EQ(NumberOf(first.Get()), L"1");
    EXPECT_EQ(NumberOf(material.Get()), L"1.1");
    EXPECT_EQ(NumberOf(back.Get()), L"1.2В");
    EXPECT_EQ(NumberOf(second.Get()), L"2");
    EXPECT_EQ(NumberOf(machine.Get()), L"2.1");
    EXPECT_EQ(numberer.Current(), 2);
}

TEST_F(PositionNumbererTest, ASecondWalkWritesNothing)
{
    const auto rate = Add(LT_EXPENSE);
    const auto material = Add(LT_RESOURCE);
    CPositionNumberer once(*master);
    Walk(once, {{rate.Get(), kPosition}, {material.Get(), kResource}});
    const int rateChanges = rate->ChangeCount();
    const int materialChanges = material->ChangeCount();

    CPositionNumberer again(*master);
    Walk(again, {{rate.Get(), kPosition}, {material.Get(), kResource}});

    EXPECT_EQ(rate->ChangeCount(), rateChanges);
    EXPECT_EQ(material->ChangeCount(), materialChanges);
}

TEST_F(PositionNumbererTest, TheOptionsDecideWhatIsNumbered)
{
    const auto hidden = Add(LT_EXPENSE);
    const auto rate = Add(LT_EXPENSE);
    const auto material = Add(LT_RESOURCE);
    hidden->SetPrintFlag(0);
    SetMasterPropertyInt(master, Property::SkipUnprintedInNumbering, 1);
    SetMasterPropertyInt(master, Property::NumberResourcesApart, 0);

    CPositionNumberer numberer(*master);
    Walk(numberer, {{hidden.Get(), kPosition}, {rate.Get(), kPosition}, {material.Get(), kResource}});

    EXPECT_EQ(NumberOf(hidden.Get()), L"") << "not printed, not numbered";
    EXPECT_EQ(NumberOf(rate.Get()), L"1");
    EXPECT_EQ(NumberOf(material.Get()), L"") << "resources are not numbered apart";

    SetMasterPropertyInt(master, Property::AutoNumbering, 0);
    SetLinePropertyText(rate.Get(), LineField::Caption, L"7а");
    CPositionNumberer manual(*master);
    Walk(manual, {{rate.Get(), kPosition}});
    EXPECT_EQ(NumberOf(rate.Get()), L"7а") << "the user's own number stays";
}

TEST_F(PositionNumbererTest, WhereTheDocumentAsksANextTableNumbersOnFromTheOneBefore)
{
    SetMasterPropertyInt(master, Property::LastExpenseNumber, 4);
    ComPtr<IUnknown> object;
    ASSERT_EQ(CreateExpenseTabrelonInstance(nullptr, IID_IUnknown, object.PutVoid()), S_OK);
    CQVKMaster& added = form.AddMaster(object.Get());
    added.InitNew();
    auto& second = dynamic_cast<CExpenseMaster&>(added);
    SetMasterPropertyInt(&second, Property::AutoNumbering, 1);
    auto line = AddHostLine(second, kBase + LT_EXPENSE);

    CPositionNumberer apart(second);
    apart.SetSection(line.Get());
    EXPECT_EQ(apart.NumberLine(), 1) << "the document does not ask";

    document->SetDocumentOption(DocumentOption::ContinuedNumbering, 1);
    CPositionNumberer continued(second);
    continued.SetSection(line.Get());
    EXPECT_EQ(continued.NumberLine(), 5);
    EXPECT_EQ(NumberOf(line.Get()), L"5");
}

} // namespace
