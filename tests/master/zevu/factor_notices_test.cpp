#include "host/host_ids.h"
#include "master/expense/master_object.h"
#include "master/zevu/expense_tabrelon.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

namespace {

/// The table, counting the set-ups of its factor lines.
class CountingTable : public CExpenseTabrelon
{
public:
    bool SetupFactorLineEx(IFormLine* line) override
    {
        ++factorSetups;
        return CExpenseTabrelon::SetupFactorLineEx(line);
    }

    int factorSetups = 0;
};

class FactorNoticesTest : public HostTest
{
protected:
    FactorNoticesTest()
    {
        const auto object = MakeCom<CMasterObject<CountingTable>>();
        table = object.Get();
        form.AddMaster(static_cast<CQVKMaster*>(object.Get()));
        table->InitNew();
    }

    /// The set-ups of factor lines that one changed-value notice about the line brings.
    int SetupsAfterNoticeAbout(IFormLine* line)
    {
        document->DeliverAllNotices();
        const int before = table->factorSetups;
        document->NotifyChange(Notice::LineChanged, &form, table, line, 0, nullptr);
        document->DeliverNotices();
        return table->factorSetups - before;
    }

    CountingTable* table = nullptr;
};

TEST_F(FactorNoticesTest, AChangedFactorLineIsSetUpAgainAfterTheNoticesAreHandled)
{
    const ComPtr<IFormLine> factor = form.InsertLine(*table, -1, {4905, 0, 0});
    const ComPtr<IFormLine> rate = form.InsertLine(*table, -1, {4902, 0, 0});

    // The recalculation that a notice brings sets up the line it names; the table's own pass then sets up
    // a named factor line once more.
    const int forRate = SetupsAfterNoticeAbout(rate.Get());
    EXPECT_GT(SetupsAfterNoticeAbout(factor.Get()), forRate);

    // While calculation is suspended the pass leaves factor lines alone.
    table->SetCalcSuspended(true);
    EXPECT_EQ(SetupsAfterNoticeAbout(factor.Get()), 0);
}

} // namespace
